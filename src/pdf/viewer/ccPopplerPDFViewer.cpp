/*
 * Shows a Poppler PDF as pages in a scroll area, placed by m_oLayout in single or two-up rows,
 * continuous or not. setDocument opens the document's bytes to read page sizes, and Relayout turns
 * sizes and zoom into page positions and scroll ranges. ScheduleRenders asks the PDFPageRenderer
 * thread for the rows in sight and their neighbours. Rendered images return through OnPageRendered
 * into a cache whose cost is counted in kilobytes, and PaintPages draws them, scaling older
 * renders until new ones arrive. A generation number, raised on every document change, keeps stale
 * renders out.
 */
#include "pdf/viewer/ccPopplerPDFViewer.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <poppler-qt6.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "pdf/viewer/PDFPageRenderer.h"
#include "pdf/PDFViewer.h"
#include "pdf/PopplerDocument.h"
#include "pdf/PopplerErrors.h"
#include "pdf/clsPopplerPDFDocument.h"
#include "pdf/clsPopplerPDFSearchResult.h"

namespace {

const QColor kBackground(0x8E, 0x95, 0x9D);
const QColor kShadow(0, 0, 0, 45);
constexpr double kZoomStep = 1.41421356237;      // two steps double the size
// Cache costs are counted in kilobytes, so this allows about 128 megabytes.
constexpr qsizetype kCacheKilobytes = 128 * 1024;  // rendered pages kept, per viewer
constexpr double kMaxRenderPixels = 24e6;          // per page, at any zoom
constexpr int kPrintDpiLimit = 300;
// Qt reports wheel angles in eighths of a degree, and one notch of a common wheel is 120.
constexpr int kWheelNotch = 120;

// The resolution for a page at this many pixels per inch, held below the
// largest image a page may take.
double CappedDpi(const QSizeF& points, double dpi, double maxPixels) {
  // The page area in square inches: a page of w by h inches at d dpi takes w·h·d² pixels, so the
  // cap is sqrt(maxPixels / area). A 612 by 792 point page is 93.5 square inches, which caps it
  // near 507 dpi at 24 million pixels.
  const double area = points.width() * points.height() / (72.0 * 72.0);
  // An empty size leaves the resolution uncapped.
  if (area <= 0) return dpi;
  return std::min(dpi, std::sqrt(maxPixels / area));
}

// The largest image for each of `pages` pages wanted at once, so that all of
// them fit in the cache together; else each new render would push out
// another wanted page, to be rendered again, without end.
double MaxPixelsPerPage(qsizetype pages) {
  // About 30.2 million four-byte pixels fit in 90% of the cache. Six wanted pages get about 5
  // million pixels each; a single page gets the 24 million limit.
  const double cachePixels = 0.9 * double(kCacheKilobytes) * 1024 / 4;  // 32-bit pixels
  return std::min(kMaxRenderPixels, cachePixels / double(std::max<qsizetype>(pages, 1)));
}

}  // namespace

// The scrolling area that shows the pages; it hands its events to the viewer.
class ccPopplerPDFViewer::PageView : public QAbstractScrollArea {
 public:
  explicit PageView(ccPopplerPDFViewer* owner) : QAbstractScrollArea(owner), m_pOwner(owner) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // PaintPages fills every exposed pixel, so Qt does not need to clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(viewport());
    m_pOwner->PaintPages(painter, event->rect());
  }

  void resizeEvent(QResizeEvent*) override {
    AppServices::Guard(QStringLiteral("clsPDFViewer.Resized"),
                       [this] { m_pOwner->Relayout(m_pOwner->CenterAnchor()); });
  }

  // The whole viewport is repainted, because page positions are worked out from the scroll values.
  // m_bPositioning marks scrolls that the viewer makes itself, and those must not move the current
  // page.
  void scrollContentsBy(int, int) override {
    viewport()->update();
    AppServices::Guard(QStringLiteral("clsPDFViewer.Scrolled"), [this] {
      if (!m_pOwner->m_bPositioning) m_pOwner->TrackScrolledPage();
      m_pOwner->ScheduleRenders();
    });
  }

  void keyPressEvent(QKeyEvent* event) override {
    bool handled = false;
    AppServices::Guard(QStringLiteral("clsPDFViewer.KeyDown"), [&] {
      handled = m_pOwner->HandleKeyDown(event->text());
      // In continuous mode, page keys scroll as usual; otherwise PageDown at the bottom or PageUp
      // at the top turns the page.
      if (handled || m_pOwner->IsContinuous()) return;
      const QScrollBar* bar = verticalScrollBar();
      if (event->key() == Qt::Key_PageDown && bar->value() >= bar->maximum())
        handled = m_pOwner->FlipPageAtEdge(true);
      else if (event->key() == Qt::Key_PageUp && bar->value() <= bar->minimum())
        handled = m_pOwner->FlipPageAtEdge(false);
    });
    if (handled)
      event->accept();
    else
      QAbstractScrollArea::keyPressEvent(event);
  }

  void wheelEvent(QWheelEvent* event) override {
    const int delta = event->angleDelta().y();
    if (!m_pOwner->IsContinuous() && delta != 0) {
      const QScrollBar* bar = verticalScrollBar();
      const bool forward = delta < 0;
      if (forward ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum()) {
        // At the end of the page the wheel turns it, one notch at a time.
        m_pOwner->m_iWheelAtEdge += delta;
        if (std::abs(m_pOwner->m_iWheelAtEdge) >= kWheelNotch) {
          m_pOwner->m_iWheelAtEdge = 0;
          AppServices::Guard(QStringLiteral("clsPDFViewer.Wheel"),
                             [&] { m_pOwner->FlipPageAtEdge(forward); });
        }
        event->accept();
        return;
      }
      m_pOwner->m_iWheelAtEdge = 0;
    }
    QAbstractScrollArea::wheelEvent(event);
  }

 private:
  ccPopplerPDFViewer* m_pOwner;
};

ccPopplerPDFViewer::ccPopplerPDFViewer(QWidget* parent) : clsPDFViewer(parent) {
  // Costs are in kilobytes, the same unit OnPageRendered uses when it inserts pages.
  m_oCache.setMaxCost(kCacheKilobytes);
  m_pView = new PageView(this);
  m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusProxy(m_pView);
  m_pRenderer = new PDFPageRenderer(this);
  connect(m_pRenderer, &PDFPageRenderer::PageRendered, this, &ccPopplerPDFViewer::OnPageRendered);
  PositionControls();
}

ccPopplerPDFViewer::~ccPopplerPDFViewer() {
  // Stop the render thread before the pages and document go.
  delete m_pRenderer;
}

// ---------------------------------------------------------------- properties

bool ccPopplerPDFViewer::AutoScales() const { return m_bAutoScales; }

void ccPopplerPDFViewer::setAutoScales(bool autoScales) {
  m_bAutoScales = autoScales;
  if (autoScales) Relayout(CenterAnchor());
}

bool ccPopplerPDFViewer::CanGoToNextPage() const {
  // Moves go by row, so in two-up the next page is the first page of the next row.
  return m_iCurrentPage >= 0 && CurrentRow() + 1 < m_oLayout.RowCount();
}

bool ccPopplerPDFViewer::CanGoToPreviousPage() const {
  return m_iCurrentPage >= 0 && CurrentRow() > 0;
}

// Numbered from one for display, and 0 when no document is shown.
int ccPopplerPDFViewer::CurrentPageNumber() const { return m_oDocument ? m_iCurrentPage + 1 : 0; }

std::shared_ptr<clsPDFSearchResult> ccPopplerPDFViewer::CurrentSelection() const {
  return m_bSelectionShown ? m_oSelection : nullptr;
}

void ccPopplerPDFViewer::setCurrentSelection(std::shared_ptr<clsPDFSearchResult> hit) {
  // A null hit hides the selection but keeps it.
  if (!hit) {
    m_bSelectionShown = false;
    m_pView->viewport()->update();
    return;
  }
  const auto found = std::dynamic_pointer_cast<clsPopplerPDFSearchResult>(hit);
  // A hit of another kind, or of no page of this document, changes nothing.
  if (!found || found->PageIndex() < 0 || found->PageIndex() >= m_arPageSizes.size()) return;
  m_oSelection = hit;
  m_bSelectionShown = true;
  RevealHit(*found);
}

PDFViewer::PDFDisplayMode ccPopplerPDFViewer::DisplayMode() const {
  return static_cast<PDFViewer::PDFDisplayMode>(m_iDisplayMode);
}

void ccPopplerPDFViewer::setDisplayMode(int mode) {
  // Modes outside the known range are ignored.
  if (mode < PDFViewer::kSinglePage || mode > PDFViewer::kTwoUpContinuous) return;
  if (mode == m_iDisplayMode) return;
  m_iDisplayMode = mode;
  m_pView->setVerticalScrollBarPolicy(IsContinuous() ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAsNeeded);
  Relayout(Anchor{});
  // The current row goes to the top: in continuous mode its top less the margin, otherwise the top
  // of the view.
  if (m_iCurrentPage >= 0)
    ScrollTo(m_pView->horizontalScrollBar()->value(),
             IsContinuous() ? m_oLayout.RowTop(CurrentRow()) - PDFPageLayout::kMargin : 0);
}

std::shared_ptr<IPDFDocument> ccPopplerPDFViewer::Document() const { return m_oDocument; }

void ccPopplerPDFViewer::setDocument(std::shared_ptr<IPDFDocument> document) {
  if (document == m_oDocument) return;
  std::unique_ptr<PopplerDocument> opened;
  std::shared_ptr<PopplerErrors::Tally> errors;
  QList<QSizeF> sizes;
  QString path;
  // Everything that can throw happens before any member changes, so a document that fails leaves
  // the viewer showing the old one.
  if (document) {
    const auto* poppler = dynamic_cast<const clsPopplerPDFDocument*>(document.get());
    if (!poppler)
      throw ZNT_ArgumentException(
          QStringLiteral("clsPDFViewer.Document takes documents of PDFViewer.OpenDocument"));
    path = poppler->FilePath();
    errors = poppler->ErrorTally();
    const PopplerErrors::Scope counted(errors);
    // The bytes the document was opened from: the file may have changed since.
    opened = std::make_unique<PopplerDocument>(poppler->FileContents());
    // Unreadable, locked and empty documents are all refused with a message naming the file.
    if (!opened->IsOpen() || (*opened)->isLocked() || (*opened)->numPages() == 0)
      throw RuntimeException(QStringLiteral("Unable to open file (") +
                             QFileInfo(path).fileName() + QStringLiteral(")"));
    for (int i = 0; i < (*opened)->numPages(); ++i) {
      const std::unique_ptr<Poppler::Page> page = (*opened)->page(i);
      const QSizeF size = page ? page->pageSizeF() : QSizeF();
      // A page with no size is given 612 by 792 points, so the layout still has something to
      // place.
      sizes.append(size.isEmpty() ? QSizeF(612, 792) : size);
    }
  }
  // Nothing can fail from here on.
  m_pRenderer->Cancel();
  // The new generation makes the renderer open its document again, and makes OnPageRendered drop
  // pages of the old document that are still on their way.
  ++m_quGeneration;
  m_oCache.clear();
  // Cleared so that ScheduleRenders does not mistake the new document's first request for one it
  // has already made.
  m_arRequested.clear();
  m_oDocument = std::move(document);
  m_oPoppler = std::move(opened);
  m_oErrors = std::move(errors);
  m_sPath = path;
  m_arPageSizes = sizes;
  m_bSelectionShown = false;
  m_iCurrentPage = m_oDocument ? 0 : -1;
  Relayout(Anchor{});
  ScrollTo(0, 0);
  HandlePageChange();
}

void ccPopplerPDFViewer::GoToNextPage() {
  if (CanGoToNextPage()) ShowPage(m_oLayout.FirstPageOfRow(CurrentRow() + 1));
}

void ccPopplerPDFViewer::GoToPreviousPage() {
  if (CanGoToPreviousPage()) ShowPage(m_oLayout.FirstPageOfRow(CurrentRow() - 1));
}

void ccPopplerPDFViewer::ZoomIn() { SetZoom(m_dZoom * kZoomStep); }

void ccPopplerPDFViewer::ZoomOut() { SetZoom(m_dZoom / kZoomStep); }

int ccPopplerPDFViewer::RenderedPageCount() const { return m_pRenderer->RenderedCount(); }

// ---------------------------------------------------------------- printing

void ccPopplerPDFViewer::Print() {
  if (!m_oPoppler) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QFileInfo(m_sPath).fileName());
  bool accepted = false;
  // A setup function, when one is given, takes the place of the dialog and decides whether to
  // print.
  if (m_fnPrintSetup) {
    accepted = m_fnPrintSetup(printer);
  } else {
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, (*m_oPoppler)->numPages());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  if (accepted) PrintTo(printer);
}

void ccPopplerPDFViewer::PrintTo(QPrinter& printer) {
  if (!m_oPoppler) return;
  const PopplerErrors::Scope counted(m_oErrors);
  int first = 0;
  int last = (*m_oPoppler)->numPages() - 1;
  // Printer page numbers start at one and may be given backwards: from 3 to 2 prints only the
  // third page.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    first = std::max(first, printer.fromPage() - 1);
    last = std::min(last, std::max(printer.toPage(), printer.fromPage()) - 1);
  } else if (printer.printRange() == QPrinter::CurrentPage) {
    // With no current page, the first page is printed.
    first = last = std::max(m_iCurrentPage, 0);
  }
  QPainter painter;
  if (!painter.begin(&printer))
    throw IOException(QStringLiteral("Unable to print (") + printer.printerName() +
                      QStringLiteral(")"));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Pages are rendered at no more than 300 dpi and scaled up to the printer's resolution when
  // drawn.
  const double dpi = std::min(printer.resolution(), kPrintDpiLimit);
  for (int index = first; index <= last; ++index) {
    if (index > first) printer.newPage();
    const std::unique_ptr<Poppler::Page> page = (*m_oPoppler)->page(index);
    if (!page) continue;
    const QImage image = page->renderToImage(dpi, dpi);
    // Fitted to the printable area, centred, never rotated.
    const QRect area = painter.viewport();
    // The page size in printer pixels is scaled, up or down, to fit the printable area: a Letter
    // page at 1200 dpi, 10200 by 13200, fitted into 9600 by 12600 becomes 9600 by about 12424.
    QSizeF size = page->pageSizeF() * printer.resolution() / 72.0;
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.x() + (area.width() - size.width()) / 2,
                        area.y() + (area.height() - size.height()) / 2, size.width(),
                        size.height());
    painter.drawImage(target, image);
  }
  painter.end();
}

// ---------------------------------------------------------------- layout

void ccPopplerPDFViewer::keyPressEvent(QKeyEvent* event) {
  // Keys arrive through the page view, which has the focus; those it leaves
  // alone are not asked about twice.
  event->ignore();
}

void ccPopplerPDFViewer::resizeEvent(QResizeEvent* event) {
  clsPDFViewer::resizeEvent(event);
  PositionControls();
}

void ccPopplerPDFViewer::PositionControls() {
  ZNT_MoveTo::MoveTo(m_pView, 0, 0, width(), height());
}

// At zoom 1 and 96 logical dpi, one point is 1.333 pixels.
double ccPopplerPDFViewer::PixelsPerPoint() const { return m_dZoom * logicalDpiX() / 72.0; }

bool ccPopplerPDFViewer::IsContinuous() const {
  return m_iDisplayMode == PDFViewer::kSinglePageContinuous ||
         m_iDisplayMode == PDFViewer::kTwoUpContinuous;
}

bool ccPopplerPDFViewer::IsTwoUp() const {
  return m_iDisplayMode == PDFViewer::kTwoUp || m_iDisplayMode == PDFViewer::kTwoUpContinuous;
}

int ccPopplerPDFViewer::CurrentRow() const { return m_oLayout.RowOfPage(m_iCurrentPage); }

// The document's top-left corner in viewport coordinates: the negated scroll values when it
// overflows the view, a centring offset when it is smaller.
QPoint ccPopplerPDFViewer::ContentOrigin() const {
  const QSize document = m_oLayout.DocumentSize();
  const QSize view = m_pView->viewport()->size();
  // A document smaller than the view is centred in it.
  const int x = document.width() < view.width() ? (view.width() - document.width()) / 2
                                                : -m_pView->horizontalScrollBar()->value();
  const int y = document.height() < view.height() ? (view.height() - document.height()) / 2
                                                  : -m_pView->verticalScrollBar()->value();
  return {x, y};
}

ccPopplerPDFViewer::Anchor ccPopplerPDFViewer::CenterAnchor() const {
  // While the layout does not yet match the page list, its page rects would be wrong, so no anchor
  // is given.
  if (m_arPageSizes.isEmpty() || m_oLayout.PageCount() != m_arPageSizes.size()) return {};
  const QPoint center = m_pView->viewport()->rect().center() - ContentOrigin();
  const int first = m_oLayout.ShownRowsBetween(center.y(), center.y() + 1).first;
  // In a gap between rows the row below counts; past the last row, the last.
  const int row = std::clamp(first, m_oLayout.FirstShownRow(), m_oLayout.LastShownRow());
  // The page of the row nearest the centre.
  int page = m_oLayout.FirstPageOfRow(row);
  int best = INT_MAX;
  // Picks the page in the row that lies horizontally nearest the centre; a centre inside a page
  // gives a distance of 0.
  for (int i = 0; i < m_oLayout.PagesInRow(row); ++i) {
    const QRect rect = m_oLayout.PageRect(m_oLayout.FirstPageOfRow(row) + i);
    const int distance = center.x() < rect.left()    ? rect.left() - center.x()
                         : center.x() > rect.right() ? center.x() - rect.right()
                                                     : 0;
    if (distance < best) {
      best = distance;
      page = m_oLayout.FirstPageOfRow(row) + i;
    }
  }
  const QRect rect = m_oLayout.PageRect(page);
  // The centre relative to the page, in unscaled points, so it still holds after a zoom; bAtTop
  // keeps a view that was at the very top at the top after the relayout.
  return {page, QPointF(center - rect.topLeft()) / m_oLayout.Scale(),
          m_pView->verticalScrollBar()->value() == 0};
}

void ccPopplerPDFViewer::Relayout(const Anchor& anchor) {
  if (m_bAutoScales && !m_arPageSizes.isEmpty()) {
    // FitScale gives pixels per point, and multiplying by 72 / logical dpi turns that into a zoom:
    // a fit of 1.0 at 96 dpi is zoom 0.75, before clamping.
    const double fit = PDFPageLayout::FitScale(m_arPageSizes, IsTwoUp(),
                                               m_pView->viewport()->size(), !IsContinuous());
    m_dZoom = std::clamp(fit * 72.0 / logicalDpiX(), kMinZoom, kMaxZoom);
  }
  m_oLayout.Reset(m_arPageSizes, IsTwoUp(), IsContinuous(), PixelsPerPoint(), m_iCurrentPage);
  UpdateScrollBars();
  // The anchor's page point is brought back to the centre of the view, or to the top when bAtTop
  // is set.
  if (anchor.iPage >= 0 && m_oLayout.IsShown(anchor.iPage)) {
    const QRect rect = m_oLayout.PageRect(anchor.iPage);
    const QPointF point = QPointF(rect.topLeft()) + anchor.oPoint * m_oLayout.Scale();
    const QSize view = m_pView->viewport()->size();
    ScrollTo(int(std::lround(point.x() - view.width() / 2.0)),
             anchor.bAtTop ? 0 : int(std::lround(point.y() - view.height() / 2.0)));
  }
  m_pView->viewport()->update();
  ScheduleRenders();
}

void ccPopplerPDFViewer::UpdateScrollBars() {
  const QSize document = m_oLayout.DocumentSize();
  const QSize view = m_pView->viewport()->size();
  // Changing a range can clamp the scroll value and call scrollContentsBy; the flag keeps that
  // from moving the current page.
  m_bPositioning = true;
  QScrollBar* h = m_pView->horizontalScrollBar();
  QScrollBar* v = m_pView->verticalScrollBar();
  h->setRange(0, std::max(0, document.width() - view.width()));
  h->setPageStep(view.width());
  v->setRange(0, std::max(0, document.height() - view.height()));
  v->setPageStep(view.height());
  m_bPositioning = false;
}

void ccPopplerPDFViewer::ScrollTo(int x, int y) {
  m_bPositioning = true;
  m_pView->horizontalScrollBar()->setValue(x);
  m_pView->verticalScrollBar()->setValue(y);
  m_bPositioning = false;
}

void ccPopplerPDFViewer::ShowPage(int page) {
  const bool changed = page != m_iCurrentPage;
  // Compared with the row from before the current page changes.
  const bool newRow = m_oLayout.RowOfPage(page) != CurrentRow();
  m_iCurrentPage = page;
  if (IsContinuous()) {
    ScrollTo(m_pView->horizontalScrollBar()->value(),
             m_oLayout.RowTop(CurrentRow()) - PDFPageLayout::kMargin);
  } else if (newRow) {
    Relayout(Anchor{});
    ScrollTo(m_pView->horizontalScrollBar()->value(), 0);
  }
  if (changed) HandlePageChange();
}

void ccPopplerPDFViewer::RevealHit(const clsPopplerPDFSearchResult& hit) {
  const int page = hit.PageIndex();
  const bool changed = page != m_iCurrentPage;
  const bool newRow = m_oLayout.RowOfPage(page) != CurrentRow();
  m_iCurrentPage = page;
  // The layout has to be rebuilt before the page rect is read.
  if (!IsContinuous() && newRow) Relayout(Anchor{});

  const QRect pageRect = m_oLayout.PageRect(page);
  const double scale = m_oLayout.Scale();
  QRectF bounds;
  // Hit boxes are in page points, and their scaled union is the area to show; with no boxes, a
  // one-pixel rect at the page corner stands in.
  for (const QRectF& box : hit.Boxes())
    bounds |= QRectF(pageRect.topLeft() + box.topLeft() * scale, box.size() * scale);
  if (bounds.isEmpty()) bounds = QRectF(pageRect.topLeft(), QSizeF(1, 1));
  // Scroll only when the hit is not wholly in sight, and then centre it.
  const QRectF shown(-ContentOrigin(), m_pView->viewport()->size());
  if (!shown.contains(bounds)) {
    const QSize view = m_pView->viewport()->size();
    ScrollTo(int(std::lround(bounds.center().x() - view.width() / 2.0)),
             int(std::lround(bounds.center().y() - view.height() / 2.0)));
  }
  m_pView->viewport()->update();
  ScheduleRenders();
  if (changed) HandlePageChange();
}

void ccPopplerPDFViewer::SetZoom(double zoom) {
  m_bAutoScales = false;
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (std::abs(zoom - m_dZoom) < 1e-9) return;
  // Taken before the zoom changes, because CenterAnchor reads the old layout.
  const Anchor anchor = CenterAnchor();
  m_dZoom = zoom;
  Relayout(anchor);
}

void ccPopplerPDFViewer::TrackScrolledPage() {
  if (!IsContinuous() || m_arPageSizes.isEmpty()) return;
  // The current page is the first of the row that takes up most of the view.
  const int top = -ContentOrigin().y();
  const int bottom = top + m_pView->viewport()->height();
  // When row 0 shows 100 pixels and row 1 shows 500, row 1 wins and its first page becomes the
  // current page.
  const auto [first, last] = m_oLayout.ShownRowsBetween(top, bottom);
  int bestRow = -1;
  int bestHeight = -1;
  for (int row = first; row <= last; ++row) {
    const int rowTop = m_oLayout.RowTop(row);
    const int visible = std::min(bottom, rowTop + m_oLayout.RowHeight(row)) - std::max(top, rowTop);
    if (visible > bestHeight) {
      bestHeight = visible;
      bestRow = row;
    }
  }
  if (bestRow < 0 || bestRow == CurrentRow()) return;
  m_iCurrentPage = m_oLayout.FirstPageOfRow(bestRow);
  HandlePageChange();
}

// ---------------------------------------------------------------- rendering

void ccPopplerPDFViewer::ScheduleRenders() {
  if (!m_oPoppler || m_arPageSizes.isEmpty()) return;
  // The resolution in device pixels: zoom 1, 96 logical dpi and a pixel ratio of 2 give 192 dpi.
  const double dpi = PixelsPerPoint() * 72.0 * devicePixelRatioF();
  const int top = -ContentOrigin().y();
  auto [first, last] = m_oLayout.ShownRowsBetween(top, top + m_pView->viewport()->height());
  if (first > last) return;
  // The rows in sight, then the next row and the one before them.
  QList<int> rows;
  for (int row = first; row <= last; ++row) rows.append(row);
  if (last + 1 < m_oLayout.RowCount()) rows.append(last + 1);
  if (first > 0) rows.append(first - 1);

  qsizetype wanted = 0;
  for (int row : rows) wanted += m_oLayout.PagesInRow(row);
  const double maxPixels = MaxPixelsPerPage(wanted);
  QList<PDFPageRenderer::Job> jobs;
  for (int row : rows) {
    for (int i = 0; i < m_oLayout.PagesInRow(row); ++i) {
      const int page = m_oLayout.FirstPageOfRow(row) + i;
      const double pageDpi = CappedDpi(m_arPageSizes[page], dpi, maxPixels);
      const RenderedPage* rendered = m_oCache.object(page);
      // A page already cached at this resolution needs no new render.
      if (rendered && std::abs(rendered->dDpi - pageDpi) < 1e-6) continue;
      jobs.append({page, pageDpi});
    }
  }
  QList<std::pair<int, double>> requested;
  for (const auto& job : jobs) requested.append({job.iPage, job.dDpi});
  // An unchanged list is not sent again, so scrolling within the same rows does not restart the
  // renderer's queue.
  if (requested == m_arRequested) return;
  m_arRequested = requested;
  const auto* poppler = static_cast<const clsPopplerPDFDocument*>(m_oDocument.get());
  // m_iReceived lets the renderer drop its records of pages that have arrived, so those pages can
  // be asked for again if the cache evicts them.
  m_pRenderer->Request(m_quGeneration, poppler->FileContents(), m_oErrors, jobs, m_iReceived);
}

void ccPopplerPDFViewer::OnPageRendered(quint64 generation, int page, double dpi,
                                        const QImage& image, int sequence) {
  // Raised even for a stale page, because the renderer counts that page as sent.
  m_iReceived = std::max(m_iReceived, sequence);
  if (generation != m_quGeneration || page >= m_arPageSizes.size()) return;
  auto* rendered = new RenderedPage{image, dpi};
  // With the screen's pixel ratio set, the image's device-independent size matches the page rect
  // used in PaintPages.
  rendered->oImage.setDevicePixelRatio(devicePixelRatioF());
  // The cache takes ownership and may evict older pages; the cost is in kilobytes and never less
  // than 1.
  m_oCache.insert(page, rendered, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
  m_pView->viewport()->update();
  // Asks again: the page just stored is now skipped, and any pages still missing are sent.
  AppServices::Guard(QStringLiteral("clsPDFViewer.Rendered"), [this] { ScheduleRenders(); });
}

void ccPopplerPDFViewer::PaintPages(QPainter& painter, const QRect& exposed) {
  painter.fillRect(exposed, kBackground);
  if (m_arPageSizes.isEmpty()) return;
  const QPoint origin = ContentOrigin();
  // Only rows that cross the exposed rectangle are drawn.
  const auto [first, last] =
      m_oLayout.ShownRowsBetween(exposed.top() - origin.y(), exposed.bottom() + 1 - origin.y());
  const auto selection = std::dynamic_pointer_cast<clsPopplerPDFSearchResult>(CurrentSelection());
  QColor highlight = palette().color(QPalette::Highlight);
  highlight.setAlpha(110);

  for (int row = first; row <= last; ++row) {
    for (int i = 0; i < m_oLayout.PagesInRow(row); ++i) {
      const int page = m_oLayout.FirstPageOfRow(row) + i;
      const QRect rect = m_oLayout.PageRect(page).translated(origin);
      // Widened by the reach of the shadow, so that a shadow edge inside the exposed area is drawn
      // again.
      if (!rect.adjusted(-2, -2, 3, 3).intersects(exposed)) continue;
      painter.fillRect(rect.translated(1, 2), kShadow);
      painter.fillRect(rect, Qt::white);
      if (const RenderedPage* rendered = m_oCache.object(page)) {
        const QSizeF size = rendered->oImage.deviceIndependentSize();
        // A tolerance of one pixel absorbs rounding between the layout size and the render size.
        if (std::abs(size.width() - rect.width()) <= 1 && std::abs(size.height() - rect.height()) <= 1) {
          painter.drawImage(rect.topLeft(), rendered->oImage);
        } else {
          // An older render, at another scale, stands in until the new one is ready.
          painter.save();
          painter.setRenderHint(QPainter::SmoothPixmapTransform);
          painter.drawImage(QRectF(rect), rendered->oImage);
          painter.restore();
        }
      }
      if (selection && selection->PageIndex() == page) {
        const double scale = m_oLayout.Scale();
        for (const QRectF& box : selection->Boxes())
          painter.fillRect(QRectF(rect.topLeft() + box.topLeft() * scale, box.size() * scale),
                           highlight);
      }
    }
  }
}

bool ccPopplerPDFViewer::FlipPageAtEdge(bool forward) {
  // Returning false lets the key fall through to normal scrolling.
  if (forward ? !CanGoToNextPage() : !CanGoToPreviousPage()) return false;
  if (forward) {
    GoToNextPage();
  } else {
    GoToPreviousPage();
    // Going back lands at the bottom of the previous page, so reading continues upward.
    ScrollTo(m_pView->horizontalScrollBar()->value(), m_pView->verticalScrollBar()->maximum());
  }
  return true;
}
