/*
 * A bottom bar that holds one centred label carrying the whole status text; the label is refitted
 * whenever the bar resizes.
 */
#include "views/document/ccStatusBar.h"

#include <QLabel>

#include "views/document/BarControls.h"

ccStatusBar::ccStatusBar(QWidget* parent) : ccBottomBar(338, 75, parent) {
  m_stItemCount = BarControls::MakeLabel(this, QStringLiteral("stItemCount"),
                                         QStringLiteral("<item count>"), Qt::AlignCenter,
                                         QStringLiteral("System"), QRect(0, 47, 338, 20));
}

QString ccStatusBar::Text() const { return m_stItemCount->text(); }

void ccStatusBar::setText(const QString& text) { m_stItemCount->setText(text); }

void ccStatusBar::PositionControls() {
  // One pixel down, so the label leaves the bar's top line visible; it takes the rest of the
  // height.
  m_stItemCount->move(0, 1);
  m_stItemCount->resize(width(), height() - m_stItemCount->y());
}

void ccStatusBar::resizeEvent(QResizeEvent* event) {
  ccBottomBar::resizeEvent(event);
  PositionControls();
}
