#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// One bibliographic record found online. The clients fill it while they read
// an answer; from then on it is shared and only read.
class clsSearchResult {
 public:
  // The authors in the order the service lists them.
  QStringList arsAuthor;
  // The number of citing works the service reports; 0 when it reports none.
  int iCitations = 0;
  // The year of publication; 0 when the service gives none.
  int iYear = 0;
  // The abstract, or the text snippet of a result page.
  QString sAbstract;
  // The service's identifier of the work (for PubMed the PMID).
  QString sDocumentIdentifier;
  // The service that made the record: "PubMed" or "Google Scholar".
  QString sDocumentSource;
  QString sIssue;
  QString sJournal;
  QString sJournalAbbreviation;
  // The pages, as the service writes them.
  QString sPages;
  QString sTitle;
  // A web address of the work.
  QString sURL;
  QString sVolume;
};

using clsSearchResultPtr = std::shared_ptr<clsSearchResult>;
using clsSearchResultList = QList<clsSearchResultPtr>;
