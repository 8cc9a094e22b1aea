/*
 * Computes where each page lies in pixels. Reset stores the page sizes, the widest page as the
 * column width, and the top, height and bottom of each shown row. The row and page queries index
 * those arrays from the first shown row, so they need a Reset first and hold only for shown rows.
 */
#include "pdf/viewer/PDFPageLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds to the nearest pixel but never below 1, so even a zero-size page takes up space.
int Pixels(double points, double scale) { return std::max(1, int(std::lround(points * scale))); }
}  // namespace

void PDFPageLayout::Reset(const QList<QSizeF>& pageSizes, bool twoUp, bool continuous,
                          double scale, int currentPage) {
  m_arPageSizes = pageSizes;
  m_bTwoUp = twoUp;
  m_dScale = scale;
  m_arRowTop.clear();
  m_arRowHeight.clear();
  m_arRowBottom.clear();
  m_iColumnWidth = 0;
  for (const QSizeF& size : pageSizes)
    m_iColumnWidth = std::max(m_iColumnWidth, Pixels(size.width(), scale));

  if (pageSizes.isEmpty()) {
    m_iFirstShownRow = 0;
    m_iLastShownRow = -1;
    m_oDocumentSize = QSize();
    return;
  }
  if (continuous) {
    m_iFirstShownRow = 0;
    m_iLastShownRow = RowCount() - 1;
  } else {
    // In single-row mode only the row holding currentPage is shown, with currentPage clamped into
    // range. For example, two-up with page 5 shows row 2.
    m_iFirstShownRow = m_iLastShownRow = RowOfPage(std::clamp(currentPage, 0, PageCount() - 1));
  }
  // Rows stack from the top margin with kGap between them. For example, heights 100 and 200 give
  // tops 12 and 124.
  int top = kMargin;
  for (int row = m_iFirstShownRow; row <= m_iLastShownRow; ++row) {
    int height = 0;
    for (int i = 0; i < PagesInRow(row); ++i)
      height = std::max(height, Pixels(m_arPageSizes[FirstPageOfRow(row) + i].height(), scale));
    m_arRowTop.push_back(top);
    m_arRowHeight.push_back(height);
    m_arRowBottom.push_back(top + height);
    top += height + kGap;
  }
  const int width = 2 * kMargin + (twoUp ? 2 * m_iColumnWidth + kGap : m_iColumnWidth);
  // Takes back the last row's trailing gap and adds the bottom margin. In the example above, top
  // ends at 336, so the height is 336.
  m_oDocumentSize = QSize(width, top - kGap + kMargin);
}

int PDFPageLayout::RowCount() const {
  // Two-up rounds up, so an odd last page gets a row of its own: 5 pages make 3 rows.
  return m_bTwoUp ? (PageCount() + 1) / 2 : PageCount();
}

int PDFPageLayout::RowOfPage(int page) const { return m_bTwoUp ? page / 2 : page; }

int PDFPageLayout::FirstPageOfRow(int row) const { return m_bTwoUp ? row * 2 : row; }

int PDFPageLayout::PagesInRow(int row) const {
  return std::min(m_bTwoUp ? 2 : 1, PageCount() - FirstPageOfRow(row));
}

bool PDFPageLayout::IsShown(int page) const {
  const int row = RowOfPage(page);
  return page >= 0 && page < PageCount() && row >= m_iFirstShownRow && row <= m_iLastShownRow;
}

std::pair<int, int> PDFPageLayout::ShownRowsBetween(int top, int bottom) const {
  // Row tops and bottoms both grow with the row, so two binary searches do.
  const auto first = std::upper_bound(m_arRowBottom.begin(), m_arRowBottom.end(), top);
  const auto end = std::lower_bound(m_arRowTop.begin(), m_arRowTop.end(), bottom);
  return {m_iFirstShownRow + int(first - m_arRowBottom.begin()),
          m_iFirstShownRow + int(end - m_arRowTop.begin()) - 1};
}

int PDFPageLayout::RowTop(int row) const { return m_arRowTop[row - m_iFirstShownRow]; }

int PDFPageLayout::RowHeight(int row) const { return m_arRowHeight[row - m_iFirstShownRow]; }

QRect PDFPageLayout::PageRect(int page) const {
  const int row = RowOfPage(page);
  const QSizeF points = m_arPageSizes[page];
  const int w = Pixels(points.width(), m_dScale);
  const int h = Pixels(points.height(), m_dScale);
  int x = kMargin + (m_iColumnWidth - w) / 2;
  if (m_bTwoUp)
    x = (page % 2 == 0) ? kMargin + m_iColumnWidth - w : kMargin + m_iColumnWidth + kGap;
  const int y = RowTop(row) + (RowHeight(row) - h) / 2;
  return QRect(x, y, w, h);
}

double PDFPageLayout::FitScale(const QList<QSizeF>& pageSizes, bool twoUp, QSize viewport,
                               bool fitHeight) {
  double widest = 0, tallest = 0;
  for (const QSizeF& size : pageSizes) {
    widest = std::max(widest, size.width());
    tallest = std::max(tallest, size.height());
  }
  if (widest <= 0 || tallest <= 0) return 1.0;
  // One pixel to spare, so that rounding never calls for a scroll bar.
  const double across = viewport.width() - 2 * kMargin - (twoUp ? kGap : 0) - 1;
  // For example, a 600-pixel viewport in two-up with a widest page of 300 points gives (600 - 24 -
  // 12 - 1) / 600, about 0.94 pixels per point.
  double scale = across / (twoUp ? 2 * widest : widest);
  // With fitHeight the smaller of the two scales is used, so the tallest page fits as well.
  if (fitHeight) scale = std::min(scale, (viewport.height() - 2 * kMargin - 1) / tallest);
  return scale;
}
