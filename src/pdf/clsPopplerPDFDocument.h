#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

#include "pdf/IPDFDocument.h"
#include "pdf/clsPDFSearchResult.h"

namespace Poppler {
class Document;
}

// A PDF file opened through Poppler, for the main thread. Other threads open
// their own Poppler document on FilePath().
class clsPopplerPDFDocument : public IPDFDocument {
 public:
  // Raises RuntimeException "Unable to open file (<name>)" for a file that is
  // no readable PDF or has no pages.
  explicit clsPopplerPDFDocument(const QString& path);
  ~clsPopplerPDFDocument() override;

  const QString& FilePath() const { return m_sPath; }

  void BeginSearch(const QString& text, std::shared_ptr<IPDFSearchDelegate> receiver) override;
  void CancelSearch() override;
  bool IsSearching() override;
  int PageCount() override;
  QString PageText(int index) override;

 private:
  QString m_sPath;
  std::unique_ptr<Poppler::Document> m_oDocument;
};

// A hit of a Poppler document: its page and the boxes of the found text, in
// points from the page's top-left corner.
class clsPopplerPDFSearchResult : public clsPDFSearchResult {
 public:
  clsPopplerPDFSearchResult(int pageIndex, QList<QRectF> boxes, QString context);

  QString Context() const override { return m_sContext; }
  int PageNumber() const override { return m_iPageIndex + 1; }
  int PageIndex() const { return m_iPageIndex; }
  const QList<QRectF>& Boxes() const { return m_arBoxes; }

 private:
  int m_iPageIndex;
  QList<QRectF> m_arBoxes;
  QString m_sContext;
};

namespace PDFViewer {
// Opens a PDF file; raises as clsPopplerPDFDocument's constructor does.
std::shared_ptr<IPDFDocument> OpenDocument(const QString& path);
}  // namespace PDFViewer
