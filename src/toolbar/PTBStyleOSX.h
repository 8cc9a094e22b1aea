#pragma once

#include <QColor>

#include "toolbar/PTBStyle.h"

// The toolbar's one drawing style: a light banded bar with a grey border,
// buttons with big or small icons and captions, tinted icons for the pressed,
// dragged and disabled looks, a darkened band for selected buttons, dotted
// spacers and a "»" chevron. It keeps no state.
class PTBStyleOSX : public PTBStyle {
 public:
  void ButtonBackground(QPainter& g, PTBButton& button, PaneToolBar& toolbar,
                        const QString& state) override;
  void ButtonDisabled(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void ButtonDown(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void ButtonDrag(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void ButtonNormal(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void ButtonOver(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void ButtonSelected(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void DrawButton(QPainter& g, PTBButton& button, PaneToolBar& toolbar, const QImage& picture,
                  bool pressed, const QString& state) override;
  void DrawControl(QPainter& g, PTBButton& button, PaneToolBar& toolbar, bool pressed,
                   const QString& state) override;
  void DrawMoreArrow(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  void DrawSpacer(QPainter& g, PTBButton& button, PaneToolBar& toolbar) override;
  int GetButtonGap() override;
  bool GetCaptionsUnder() override;
  int GetDropDownWidth() override;
  int GetMoreArrowWidth(QPainter& g) override;
  int GetSpacerWidth() override;
  void ToolbarBackground(QPainter& g, PaneToolBar& toolbar) override;

 private:
  // The disabled, pressed and dragged looks: the caption colour set, then
  // the control placed, or the face drawn with a tinted copy of the icon.
  void PaintTinted(QPainter& g, PTBButton& button, PaneToolBar& toolbar, const QString& look,
                   const QColor& textColor, const QColor& tint, int maskGrey, bool pressed,
                   const QString& state);
};
