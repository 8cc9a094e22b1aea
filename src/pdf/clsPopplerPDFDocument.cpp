#include "pdf/clsPopplerPDFDocument.h"

#include <QFileInfo>

#include <poppler-qt6.h>

#include "foundation/Exceptions.h"

clsPopplerPDFDocument::clsPopplerPDFDocument(const QString& path) : m_sPath(path) {
  m_oDocument = Poppler::Document::load(path);
  if (!m_oDocument || m_oDocument->isLocked() || m_oDocument->numPages() == 0)
    throw RuntimeException(QStringLiteral("Unable to open file (") + QFileInfo(path).fileName() +
                           QStringLiteral(")"));
}

clsPopplerPDFDocument::~clsPopplerPDFDocument() = default;

void clsPopplerPDFDocument::BeginSearch(const QString&, std::shared_ptr<IPDFSearchDelegate>) {
  throw ZNT_NotImplementedException(QStringLiteral("clsPopplerPDFDocument.BeginSearch"));
}

void clsPopplerPDFDocument::CancelSearch() {}

bool clsPopplerPDFDocument::IsSearching() { return false; }

int clsPopplerPDFDocument::PageCount() { return m_oDocument->numPages(); }

QString clsPopplerPDFDocument::PageText(int index) {
  const std::unique_ptr<Poppler::Page> page = m_oDocument->page(index);
  if (!page) throw OutOfBoundsException(QStringLiteral("No page ") + QString::number(index));
  return page->text(QRectF());
}

clsPopplerPDFSearchResult::clsPopplerPDFSearchResult(int pageIndex, QList<QRectF> boxes,
                                                     QString context)
    : m_iPageIndex(pageIndex), m_arBoxes(std::move(boxes)), m_sContext(std::move(context)) {}

namespace PDFViewer {
std::shared_ptr<IPDFDocument> OpenDocument(const QString& path) {
  return std::make_shared<clsPopplerPDFDocument>(path);
}
}  // namespace PDFViewer
