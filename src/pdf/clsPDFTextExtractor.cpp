/*
 * Opens the document through PDFViewer and collects each page's text in page order. An opening
 * failure propagates before any text is gathered.
 */
#include "pdf/clsPDFTextExtractor.h"

#include "pdf/PDFViewer.h"

QStringList clsPDFTextExtractor::ExtractText(const QString& path) { return DocumentText(path); }

QStringList clsPDFTextExtractor::DocumentText(const QString& path) {
  QStringList pages;
  const std::shared_ptr<IPDFDocument> document = PDFViewer::OpenDocument(path);
  const int count = document->PageCount();
  pages.reserve(count);
  for (int index = 0; index < count; ++index) pages.append(document->PageText(index));
  return pages;
}
