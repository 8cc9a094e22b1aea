#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

#include "pdf/IPDFDocument.h"

namespace Poppler {
class Document;
}
namespace PopplerErrors {
class Tally;
}
class PopplerDocument;
class clsPopplerPDFDocumentDelegate;

// A PDF document opened through Poppler from the file's bytes, read into
// memory once. Its Poppler document belongs to the thread that opened it.
// Whatever else works on the same document (a search, a viewer, its page
// renderer) makes a Poppler document of its own from the same bytes, never
// from the file again, which may have been renamed or replaced meanwhile.
// A search runs on a worker thread; its events reach the main thread through
// the search event queue, each marked with its search, so that the delegate
// passes on only those of the current search.
class clsPopplerPDFDocument : public IPDFDocument {
 public:
  // Reads and opens the file. A missing, unreadable, damaged, empty,
  // encrypted or page-less file raises RuntimeException "Unable to open
  // file (" + file name + ")".
  explicit clsPopplerPDFDocument(const QString& path);
  // Opens the bytes read from the file at path, which is not read again.
  clsPopplerPDFDocument(const QString& path, const QByteArray& bytes);
  // Cancels every search still running and waits for its thread.
  ~clsPopplerPDFDocument() override;

  clsPopplerPDFDocument(const clsPopplerPDFDocument&) = delete;
  clsPopplerPDFDocument& operator=(const clsPopplerPDFDocument&) = delete;

  // Searches belong to the main thread: start, cancel and poll them there.
  void BeginSearch(const QString& text, std::shared_ptr<IPDFSearchDelegate> receiver) override;
  void CancelSearch() override;
  bool IsSearching() const override;
  int PageCount() const override;
  // The text of the whole visible page (its crop box), wherever the box lies.
  QString PageText(int index) const override;

  // The Poppler document, for the viewer on the opening thread.
  Poppler::Document& PopplerDocument() const;
  // The file the document was opened from.
  const QString& FilePath() const { return m_sPath; }
  // The bytes the document was opened from; shared, never changed.
  const QByteArray& FileContents() const { return m_arBytes; }
  // Where Poppler's errors on this document count; whoever reads the same
  // bytes on another thread counts its errors here too.
  const std::shared_ptr<PopplerErrors::Tally>& ErrorTally() const { return m_oErrors; }

 private:
  struct SearchJob;
  // Joins the threads of searches that have run to their end.
  void ReapFinishedSearches();

  QString m_sPath;
  QByteArray m_arBytes;
  std::shared_ptr<PopplerErrors::Tally> m_oErrors;
  std::unique_ptr<::PopplerDocument> m_oDocument;
  std::shared_ptr<clsPopplerPDFDocumentDelegate> m_oDelegate;
  std::vector<std::unique_ptr<SearchJob>> m_arSearches;
};
