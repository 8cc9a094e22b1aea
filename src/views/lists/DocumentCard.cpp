/*
 * Paints a document as two text lines in a list cell: the title, and under it the journal and
 * publication details in a smaller font. The painter's state is saved and restored around the
 * drawing, so callers keep their pen and font.
 */
#include "views/lists/DocumentCard.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include "controls/ControlFonts.h"
#include "database/Document.h"
#include "database/Journal.h"

namespace DocumentCard {

namespace {

constexpr int kLeft = 3;

}  // namespace

QString PublicationLine(DataFile::Document& document) {
  QString journal;
  if (const auto record = document.Journal()) {
    // An empty abbreviation falls back to the journal's full name.
    journal = record->sAbbreviation().isEmpty() ? record->sName() : record->sAbbreviation();
  }
  // Without a journal, the line starts with the lone blank.
  return journal + QLatin1Char(' ') + document.sPublicationInfo();
}

void Paint(QPainter& g, const QSize& cell, DataFile::Document& document, bool selected) {
  PaintLines(g, cell, document.sTitle(), PublicationLine(document), selected);
}

void PaintLines(QPainter& g, const QSize& cell, const QString& title, const QString& details,
                bool selected) {
  // Clamped so that a cell narrower than the 3-pixel margin elides to nothing rather than to a
  // negative width.
  const int width = std::max(0, cell.width() - kLeft);
  g.save();
  g.setPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));

  g.setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  const QFontMetrics first(g.font());
  g.drawText(kLeft, first.ascent(), first.elidedText(title, Qt::ElideRight, width));
  // The second line's baseline sits one full first-line height below the top, plus its own ascent.
  const int offset = first.height();

  g.setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  const QFontMetrics second(g.font());
  g.drawText(kLeft, offset + second.ascent(), second.elidedText(details, Qt::ElideRight, width));
  g.restore();
}

}  // namespace DocumentCard
