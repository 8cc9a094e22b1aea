#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "pdf/IPDFDocument.h"

namespace Poppler {
class Document;
}
class clsPopplerPDFDocumentDelegate;

// A PDF document opened through Poppler. Its Poppler document belongs to the
// thread that opened it. A search runs on a worker thread that opens the file
// once more for itself; its events reach the main thread through the search
// event queue, each marked with its search, so that the delegate passes on
// only those of the current search.
class clsPopplerPDFDocument : public IPDFDocument {
 public:
  // Opens the file. A missing, damaged, empty, encrypted or page-less file
  // raises RuntimeException "Unable to open file (" + file name + ")".
  explicit clsPopplerPDFDocument(const QString& path);
  // Cancels every search still running and waits for its thread.
  ~clsPopplerPDFDocument() override;

  clsPopplerPDFDocument(const clsPopplerPDFDocument&) = delete;
  clsPopplerPDFDocument& operator=(const clsPopplerPDFDocument&) = delete;

  // Searches belong to the main thread: start, cancel and poll them there.
  void BeginSearch(const QString& text, std::shared_ptr<IPDFSearchDelegate> receiver) override;
  void CancelSearch() override;
  bool IsSearching() const override;
  int PageCount() const override;
  QString PageText(int index) const override;

  // The Poppler document, for the viewer on the opening thread.
  Poppler::Document& PopplerDocument() const { return *m_oDocument; }
  // The file the document was opened from.
  const QString& FilePath() const { return m_sPath; }

 private:
  struct SearchJob;
  // Joins the threads of searches that have run to their end.
  void ReapFinishedSearches();

  QString m_sPath;
  std::unique_ptr<Poppler::Document> m_oDocument;
  std::shared_ptr<clsPopplerPDFDocumentDelegate> m_oDelegate;
  std::vector<std::unique_ptr<SearchJob>> m_arSearches;
};
