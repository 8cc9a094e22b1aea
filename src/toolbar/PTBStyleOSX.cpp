#include "toolbar/PTBStyleOSX.h"

#include <QPainter>

#include "toolbar/PaneToolBar.h"

using namespace PTBGraphics;

// ---------------------------------------------------------------------------
// Metrics and background

int PTBStyleOSX::GetButtonGap() { return 8; }

bool PTBStyleOSX::GetCaptionsUnder() { return true; }

int PTBStyleOSX::GetDropDownWidth() { return 2; }

int PTBStyleOSX::GetSpacerWidth() { return 16; }

int PTBStyleOSX::GetMoreArrowWidth(QPainter& g) {
  g.setFont(ChevronFont());
  return ToInt(StringWidth(g.font(), QStringLiteral("\u00BB")) + GetButtonGap());
}

void PTBStyleOSX::ButtonBackground(QPainter&, PTBButton&, PaneToolBar&, const QString&) {}

void PTBStyleOSX::ToolbarBackground(QPainter& g, PaneToolBar& toolbar) {
  SetForeColor(g, QColor(247, 247, 247));
  FillRect(g, 0, 0, SurfaceWidth(g), SurfaceHeight(g));
  SetForeColor(g, QColor(244, 244, 244));
  for (int y = 2; y <= SurfaceHeight(g); y += 4) FillRect(g, 0, y, SurfaceWidth(g), 2);
  SetForeColor(g, QColor(160, 160, 160));
  if (toolbar.Vertical() || toolbar.y() > 0 || toolbar.x() > 0) {
    DrawRect(g, 0, 0, SurfaceWidth(g), SurfaceHeight(g));
  } else {
    DrawLine(g, 0, SurfaceHeight(g) - 1, SurfaceWidth(g), SurfaceHeight(g) - 1);
  }
}

// ---------------------------------------------------------------------------
// Button looks

void PTBStyleOSX::ButtonNormal(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::ButtonDisabled(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::ButtonDown(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::ButtonDrag(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::ButtonOver(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::ButtonSelected(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::DrawButton(QPainter&, PTBButton&, PaneToolBar&, const QImage&, bool,
                             const QString&) {}
void PTBStyleOSX::DrawControl(QPainter&, PTBButton&, PaneToolBar&, bool, const QString&) {}
void PTBStyleOSX::DrawMoreArrow(QPainter&, PTBButton&, PaneToolBar&) {}
void PTBStyleOSX::DrawSpacer(QPainter&, PTBButton&, PaneToolBar&) {}
