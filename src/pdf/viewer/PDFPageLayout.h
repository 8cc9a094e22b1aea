#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <vector>

// Where the pages of a document lie in a viewer, in pixels of the document
// area. Pages stand in rows of one or two (two: left page against the spine
// on the right of its column, right page against it on the left). Continuous
// layouts stack every row; the others hold the current row alone.
class PDFPageLayout {
 public:
  static constexpr int kMargin = 12;  // around the pages
  static constexpr int kGap = 12;     // between rows and between two pages

  // pageSizes in points; scale in pixels per point.
  void Reset(const QList<QSizeF>& pageSizes, bool twoUp, bool continuous, double scale,
             int currentPage);

  int PageCount() const { return static_cast<int>(m_arPageSizes.size()); }
  int RowCount() const;
  int RowOfPage(int page) const;
  int FirstPageOfRow(int row) const;
  int PagesInRow(int row) const;
  double Scale() const { return m_dScale; }

  // Rows shown, first and last (inclusive); an empty range when none.
  int FirstShownRow() const { return m_iFirstShownRow; }
  int LastShownRow() const { return m_iLastShownRow; }
  bool IsShown(int page) const;
  // The shown rows that meet the band [top, bottom).
  std::pair<int, int> ShownRowsBetween(int top, int bottom) const;
  // The top and height of a shown row.
  int RowTop(int row) const;
  int RowHeight(int row) const;
  // A shown page's rectangle.
  QRect PageRect(int page) const;
  QSize DocumentSize() const { return m_oDocumentSize; }

  // The scale at which the widest page column fills the width of a viewport
  // (and, with fitHeight, the tallest page its height).
  static double FitScale(const QList<QSizeF>& pageSizes, bool twoUp, QSize viewport,
                         bool fitHeight);

 private:
  QList<QSizeF> m_arPageSizes;
  bool m_bTwoUp = false;
  double m_dScale = 1.0;
  int m_iColumnWidth = 0;
  int m_iFirstShownRow = 0;
  int m_iLastShownRow = -1;
  std::vector<int> m_arRowTop;  // of the shown rows, from m_iFirstShownRow
  std::vector<int> m_arRowHeight;
  std::vector<int> m_arRowBottom;
  QSize m_oDocumentSize;
};
