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
    journal = record->sAbbreviation().isEmpty() ? record->sName() : record->sAbbreviation();
  }
  return journal + QLatin1Char(' ') + document.sPublicationInfo();
}

void Paint(QPainter& g, const QSize& cell, DataFile::Document& document, bool selected) {
  const int width = std::max(0, cell.width() - kLeft);
  g.save();
  g.setPen(selected ? QColor(255, 255, 255) : QColor(0, 0, 0));

  g.setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  const QFontMetrics title(g.font());
  g.drawText(kLeft, title.ascent(), title.elidedText(document.sTitle(), Qt::ElideRight, width));
  const int offset = title.height();

  g.setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  const QFontMetrics details(g.font());
  g.drawText(kLeft, offset + details.ascent(),
             details.elidedText(PublicationLine(document), Qt::ElideRight, width));
  g.restore();
}

}  // namespace DocumentCard
