#include "controls/ListCells.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "controls/ControlFonts.h"
#include "controls/ControlPictures.h"
#include "controls/clsLibraryListbox.h"
#include "foundation/ZNT_Debug.h"

namespace {

// Only a library list reports cell clicks to its owner. A click on a row other
// than the list's current one is left to the list.
clsLibraryListbox* ReportingList(CustomCellListbox& listbox, int row) {
  if (row != listbox.ListIndex()) return nullptr;
  auto* library = qobject_cast<clsLibraryListbox*>(&listbox);
  ZNT_Debug::Assert(library != nullptr, QString());
  return library;
}

void DrawPictureAtCorner(QPainter& g, const char* name) {
  const QImage picture = ControlPictures::Picture(QLatin1String(name));
  if (!picture.isNull()) g.drawImage(1, 1, picture);
}

}  // namespace

int clsRatingCell::RatingAt(int x) { return std::clamp((x + 3) / 13, 0, 5); }

bool clsRatingCell::CellClick(CustomCellListbox& listbox, int row, int column, int x, int) {
  clsLibraryListbox* library = ReportingList(listbox, row);
  if (!library) return false;
  emit library->CellRatingAction(row, column, RatingAt(x));
  return true;
}

void clsRatingCell::CellPaint(CustomCellListbox& listbox, QPainter& g, const QSize& cell, int row,
                              int) {
  const QColor grey(136, 136, 136);
  g.setPen(grey);
  const QFont saved = g.font();
  g.setFont(ControlFonts::Font(QStringLiteral("arial"), 24));
  // The asterisk sits high above its baseline, by an amount that differs from
  // font to font: its baseline is placed so that its ink is centred on the
  // cell, whatever the font and the row height.
  const QString asterisk = QStringLiteral("*");
  // (The outline gives the ink exactly; the font's tight bounding box of this
  // glyph may reach down to the baseline.)
  QPainterPath outline;
  outline.addText(0, 0, g.font(), asterisk);
  const QRectF ink = outline.boundingRect();
  const int baseline = qRound(cell.height() / 2.0 - ink.center().y());
  const bool selected = listbox.Selected(row);
  for (int k = 1; k <= 5; ++k) {
    const int x = 13 * k;
    if (k <= iRating) {
      g.drawText(x - 4, baseline, asterisk);
    } else if (selected) {
      // A 2 x 2 oval covers exactly these four pixels.
      g.fillRect(QRect(x, cell.height() / 2, 2, 2), grey);
    }
  }
  g.setFont(saved);
}

bool clsFlagCell::CellClick(CustomCellListbox& listbox, int row, int column, int, int) {
  clsLibraryListbox* library = ReportingList(listbox, row);
  if (!library) return false;
  emit library->CellFlagAction(row, column);
  return true;
}

void clsFlagCell::CellPaint(CustomCellListbox&, QPainter& g, const QSize&, int, int) {
  if (bValue) DrawPictureAtCorner(g, "signal_flag_yellow");
}

void clsCheckmarkCell::CellPaint(CustomCellListbox&, QPainter& g, const QSize&, int, int) {
  if (bValue) DrawPictureAtCorner(g, "check");
}
