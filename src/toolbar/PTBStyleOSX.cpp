/*
 * Paints a toolbar and its items: a banded background with a grey border, button faces in the
 * normal, selected, hovered, pressed, dragged and disabled looks, dotted spacers, a "»" chevron
 * and a drop-down mark, and it places the widgets embedded in items. Each look method sets the
 * caption font and pen colour and then branches. An item with a RectControl goes to DrawControl,
 * which moves and enables the widget. Any other item goes to DrawButton, which lays out icon and
 * caption by the bar's display mode. ButtonOver and ButtonSelected end in ButtonNormal.
 * ButtonBackground draws nothing.
 */
#include "toolbar/PTBStyleOSX.h"

#include <QPainter>
#include <QPolygon>

#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "toolbar/PaneToolBar.h"
#include "foundation/PixelRatio.h"

using namespace PTBGraphics;

namespace {

// Compared with the state argument: only this value greys a caption and the drop-down mark in
// DrawButton, and disables the widget in DrawControl.
const QString kDisabled = QStringLiteral("Disabled");
// The same character that GetMoreArrowWidth measures, so the chevron drawn fits the width reserved
// for it.
const QString kChevron = QStringLiteral("\u00BB");

// The button's icon with its mask and a tint blended over it.
QImage TintedIcon(const PTBButton& button, const QColor& tint, int maskGrey) {
  // Without an icon the face gets a null picture.
  if (!button.Icon) return QImage();
  // The mask is applied first and the tint goes over the masked result, so ButtonNormal's
  // write-back of the masked icon is not needed here.
  return Tinted(Masked(*button.Icon, button.IconMask ? *button.IconMask : QImage()), tint,
                maskGrey);
}

// Where the bar's point (0, 0) lies in the coordinates of the control's
// parent; an embedded control is usually the bar's sibling.
QPoint BarOrigin(const PaneToolBar& bar, const QWidget& control) {
  // Three cases. A sibling of the bar shares its parent's coordinates, so the bar's position is
  // the origin. A child of the bar uses (0, 0). Otherwise the origin goes through screen
  // coordinates, and a parentless control keeps the screen point.
  const QWidget* parent = control.parentWidget();
  if (parent == bar.parentWidget()) return bar.pos();
  if (parent == &bar) return QPoint(0, 0);
  const QPoint global = bar.mapToGlobal(QPoint(0, 0));
  return parent ? parent->mapFromGlobal(global) : global;
}

}  // namespace

// ---------------------------------------------------------------------------
// Metrics and background

int PTBStyleOSX::GetButtonGap() { return 8; }

// Captions are placed under big icons; DrawButton and DrawControl use this layout whenever icons
// and captions are both shown.
bool PTBStyleOSX::GetCaptionsUnder() { return true; }

// DrawButton takes these 2 pixels off the width of a menu button on a horizontal bar before
// centring its caption and picture.
int PTBStyleOSX::GetDropDownWidth() { return 2; }

int PTBStyleOSX::GetSpacerWidth() { return 16; }

// Sets the chevron font on the painter as a side effect, which DrawMoreArrow relies on. The width
// is the chevron plus the 8-pixel gap; a chevron 10 pixels wide gives 18.
int PTBStyleOSX::GetMoreArrowWidth(QPainter& g) {
  g.setFont(ChevronFont());
  return ToInt(StringWidth(g.font(), QStringLiteral("\u00BB")) + GetButtonGap());
}

// Empty, so every look's background call leaves the bar's own banded background showing behind the
// button.
void PTBStyleOSX::ButtonBackground(QPainter&, PTBButton&, PaneToolBar&, const QString&) {}

// A flat grey fill, then 2-pixel bands of a slightly darker grey every 4 rows (rows 2–3, 6–7, …).
void PTBStyleOSX::ToolbarBackground(QPainter& g, PaneToolBar& toolbar) {
  SetForeColor(g, QColor(247, 247, 247));
  FillRect(g, 0, 0, SurfaceWidth(g), SurfaceHeight(g));
  SetForeColor(g, QColor(244, 244, 244));
  for (int y = 2; y <= SurfaceHeight(g); y += 4) FillRect(g, 0, y, SurfaceWidth(g), 2);
  SetForeColor(g, QColor(160, 160, 160));
  // A bar at the top left of its parent that lies horizontally gets only a bottom line. A vertical
  // bar, or one moved off (0, 0), gets a full frame.
  if (toolbar.Vertical() || toolbar.y() > 0 || toolbar.x() > 0) {
    DrawRect(g, 0, 0, SurfaceWidth(g), SurfaceHeight(g));
  } else {
    DrawLine(g, 0, SurfaceHeight(g) - 1, SurfaceWidth(g), SurfaceHeight(g) - 1);
  }
}


// ---------------------------------------------------------------------------
// Button looks

void PTBStyleOSX::ButtonNormal(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  // Normal, hovered and selected faces all draw captions in black at 11 points.
  ButtonBackground(g, button, toolbar, QStringLiteral("Normal"));
  SetForeColor(g, QColor(0, 0, 0));
  g.setFont(SystemFont(11));
  // An embedded widget is only placed and enabled, not painted.
  if (button.RectControl) {
    DrawControl(g, button, toolbar, false, QString());
    return;
  }
  // The mask stays on the icon, shared with its item.
  if (button.Icon && button.IconMask) *button.Icon = Masked(*button.Icon, *button.IconMask);
  // The icon drawn here is the button's own, already masked by the line above.
  DrawButton(g, button, toolbar, button.Icon ? *button.Icon : QImage(), false, QString());
}

// The light tint and grey caption make the disabled look. kDisabled as state keeps the grey
// through DrawButton, and DrawControl disables the widget.
void PTBStyleOSX::ButtonDisabled(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  PaintTinted(g, button, toolbar, kDisabled, QColor(128, 128, 128), QColor(240, 240, 240), 100,
              false, kDisabled);
}

// Only this look passes pressed as true. That makes DrawButton draw a second caption offset by one
// pixel, and makes DrawControl leave the widget where it is when icons are shown.
void PTBStyleOSX::ButtonDown(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  // The pressed caption starts in grey, under its black copy.
  PaintTinted(g, button, toolbar, QStringLiteral("Down"), QColor(128, 128, 128), QColor(0, 0, 0),
              128, true, QString());
}

// Like the disabled look but with a mid-grey tint and no state, so a dragged widget stays enabled.
void PTBStyleOSX::ButtonDrag(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  PaintTinted(g, button, toolbar, QStringLiteral("Drag"), QColor(128, 128, 128),
              QColor(210, 210, 210), 100, false, QString());
}

// The tinted icon is a new image drawn for this paint only; button.Icon is passed by const
// reference and not reassigned.
void PTBStyleOSX::PaintTinted(QPainter& g, PTBButton& button, PaneToolBar& toolbar,
                              const QString& look, const QColor& textColor, const QColor& tint,
                              int maskGrey, bool pressed, const QString& state) {
  ButtonBackground(g, button, toolbar, look);
  g.setFont(SystemFont(11));
  SetForeColor(g, textColor);
  if (button.RectControl) {
    DrawControl(g, button, toolbar, pressed, state);
    return;
  }
  DrawButton(g, button, toolbar, TintedIcon(button, tint, maskGrey), pressed, state);
}

// Hover has no look of its own: a selected button keeps its selected band and any other button
// draws as normal.
void PTBStyleOSX::ButtonOver(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  if (button.Selected) {
    ButtonSelected(g, button, toolbar);
  } else {
    ButtonNormal(g, button, toolbar);
  }
}

// The band is a translucent black overlay across the button's box, edged by two grey lines. The
// lines run down the sides on a horizontal bar and across the top and bottom on a vertical one.
void PTBStyleOSX::ButtonSelected(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  ButtonBackground(g, button, toolbar, QStringLiteral("Selected"));
  if (!button.RectControl) {
    g.fillRect(QRect(button.x, button.y, button.Width, button.Height), QColor(0, 0, 0, 20));
    SetForeColor(g, QColor(185, 185, 185));
    const int right = button.x + button.Width - 1;
    if (!toolbar.Vertical()) {
      DrawLine(g, button.x, button.y, button.x, button.Height - 2);
      DrawLine(g, right, button.y, right, button.Height - 2);
    } else {
      const int bottom = button.y + button.Height - 1;
      DrawLine(g, button.x + 1, button.y, right, button.y);
      DrawLine(g, button.x + 1, bottom, right, bottom);
    }
  }
  // The face goes on top of the band, so a caption or icon is never hidden by it.
  ButtonNormal(g, button, toolbar);
}

// ---------------------------------------------------------------------------
// Spacer and chevron

void PTBStyleOSX::DrawSpacer(QPainter& g, PTBButton& button, PaneToolBar& toolbar) {
  // A dotted line across the bar's depth through the spacer's centre, one dot every 3 pixels. On a
  // 40-pixel-high horizontal bar the dots sit at rows 3, 6, … 36.
  SetForeColor(g, QColor(128, 128, 128));
  if (!toolbar.Vertical()) {
    const int column = ToInt(button.x + button.Width / 2.0);
    for (int row = 3; row <= SurfaceHeight(g) - 4; row += 3) Pixel(g, column, row);
  } else {
    const int row = ToInt(button.y + button.Height / 2.0);
    for (int column = 3; column <= SurfaceWidth(g) - 4; column += 3) Pixel(g, column, row);
  }
  // While the bar is being rearranged, each spacer also shows its box in black.
  if (toolbar.IsDragging()) {
    SetForeColor(g, QColor(0, 0, 0));
    DrawRect(g, button.x, button.y, button.Width, button.Height);
  }
}

void PTBStyleOSX::DrawMoreArrow(QPainter& g, PTBButton& /*button*/, PaneToolBar& toolbar) {
  // The chevron turns lighter when the bar reports lost focus.
  SetForeColor(g, toolbar.hasLostFocus() ? QColor(180, 180, 180) : QColor(133, 133, 133));
  g.setFont(ChevronFont());
  // Right-aligned: GetMoreArrowWidth also sets the font StringHeight measures next. On a 300-pixel
  // bar with an 18-pixel arrow width the chevron starts at x = 282.
  const int x = toolbar.width() - GetMoreArrowWidth(g);
  const int h = StringHeight(g.font(), kChevron, 1024);
  // With a chevron height of 30 on a 50-pixel horizontal bar, y = 30 − 23 + 25 = 32.
  const int y = toolbar.Vertical() ? SurfaceHeight(g) - h + 23
                                   : ToInt(h - 23 + SurfaceHeight(g) / 2.0);
  DrawString(g, kChevron, x, y, 0, false);
}

// ---------------------------------------------------------------------------
// Button face

void PTBStyleOSX::DrawButton(QPainter& g, PTBButton& button, PaneToolBar& toolbar,
                             const QImage& picture, bool pressed, const QString& state) {
  const int gap = GetButtonGap();
  const bool vertical = toolbar.Vertical();
  // Only a horizontal bar keeps room on the right for the drop-down mark; on a vertical bar the
  // mark sits in the inner gap instead.
  const int w = (button.Menu && !vertical) ? button.Width - GetDropDownWidth() : button.Width;
  const int x = button.x;
  const int y = button.y;
  const int height = button.Height;
  const QString& caption = button.Caption;
  const QFont font = g.font();
  const int lineHeight = StringHeight(font, QStringLiteral("W"), 1024);
  // A caption counts as several lines when, wrapped to the width between the two gaps, it is
  // taller than one line of "W".
  const bool severalLines = StringHeight(font, caption, w - 2 * gap) > lineHeight;
  const double captionWidth = StringWidth(font, caption);
  // The layout follows the button's own icon width, not the picture drawn. DrawControl's 1×1 blank
  // still leaves a big-icon button in the caption-under layout.
  const int iconWidth = button.Icon ? PixelRatio::SizeOf(*button.Icon).width() : 0;
  const QSize pictureSize = PixelRatio::SizeOf(picture);
  const QColor black(0, 0, 0);
  // A disabled caption keeps the grey its painter chose, as its icon is greyed.
  const QColor captionColor = state == kDisabled ? g.pen().color() : black;

  // A picture wider than 16 pixels puts the caption under the icon. Smaller or missing icons
  // (width 0) put the caption beside it.
  if (toolbar.UseIcon() && toolbar.UseCaption() && iconWidth > 16) {
    // Big icon, caption under it.
    if (severalLines) {
      if (pressed) {
        SetForeColor(g, QColor(128, 128, 128));
        // The pressed caption is drawn first in grey, one pixel right and down. The caption colour
        // is then drawn on top, leaving a shadow.
        toolbar.DrawMultiLineText(g, caption, x + 1, y + height - gap + 2, w - gap, w);
      }
      SetForeColor(g, captionColor);
      toolbar.DrawMultiLineText(g, caption, x, y + height - gap + 1, w - gap, w);
    } else {
      if (pressed) {
        SetForeColor(g, QColor(128, 128, 128));
        DrawString(g, caption, ToInt(x + 1 + (w - captionWidth) / 2), y + height - gap + 2,
                   w - 2 * gap, false);
      }
      SetForeColor(g, captionColor);
      // Centred on the face width: a 40-pixel caption on a 60-pixel button starts 10 pixels in,
      // with its baseline 7 pixels above the bottom.
      DrawString(g, caption, ToInt(x + (w - captionWidth) / 2), y + height - gap + 1, w - 2 * gap,
                 false);
    }
    // The big icon sits 6 pixels from the top, centred across: a 32-pixel icon on a 60-pixel
    // button starts at x + 14.
    DrawPicture(g, picture, ToInt(x + (w - pictureSize.width()) / 2.0), y + 6);
  } else if (toolbar.UseIcon() && toolbar.UseCaption()) {
    // Small icon, caption beside it.
    DrawPicture(g, picture, x + gap, ToInt(y + (height - pictureSize.height()) / 2.0));
    const int h = StringHeight(font, caption, 255);
    // The caption starts one and a half gaps past the icon: a 16-pixel icon puts it at x + 28.
    const double left = x + iconWidth + 1.5 * gap;
    const double baseline = y + height / 2.0 + h / 2.0 - 2;
    const double limit = w - 2 * gap - pictureSize.width();
    DrawString(g, caption, ToInt(left), ToInt(baseline), limit, true);
    // The first copy used the caller's pen (grey for Down), so the black copy one pixel down and
    // right gives the pressed look.
    if (pressed) {
      SetForeColor(g, black);
      DrawString(g, caption, ToInt(left + 1), ToInt(baseline + 1), limit, true);
    }
  } else if (toolbar.UseIcon()) {
    // Picture only.
    DrawPicture(g, picture, ToInt(x + (w - pictureSize.width()) / 2.0),
                ToInt(y + (height - pictureSize.height()) / 2.0));
  } else if (vertical && severalLines) {
    // Caption only, in lines.
    toolbar.DrawMultiLineText(g, caption, x, ToInt(y + height - 1.5 * gap + 1), w - gap, w);
    if (pressed) {
      SetForeColor(g, black);
      toolbar.DrawMultiLineText(g, caption, x + 1, ToInt(y + 1 + height - 1.5 * gap + 1), w - gap,
                                w);
    }
  } else {
    // Caption only, on one line.
    const int h = StringHeight(font, caption, 1024);
    // One-line captions sit one pixel higher than beside an icon (−3 rather than −2).
    const double left = x + (w - captionWidth) / 2;
    const double baseline = y + height / 2.0 + h / 2.0 - 3;
    DrawString(g, caption, ToInt(left), ToInt(baseline), w - 2 * gap, true);
    if (pressed) {
      SetForeColor(g, black);
      DrawString(g, caption, ToInt(left + 1), ToInt(baseline + 1), w - 2 * gap, true);
    }
  }

  if (button.Menu) {
    // The drop-down mark: a small triangle pointing down (right on a
    // vertical bar), filled and outlined in one colour.
    const QColor fill = state == kDisabled ? QColor(160, 160, 160) : black;
    QPolygon mark;
    if (!vertical) {
      // Horizontal mark at button x 0, width 60, y 0, height 40: ox = 56, oy = 18. The points are
      // (56, 22), (60, 18) and (52, 18), a triangle pointing down.
      const int ox = x + button.Width - 4;
      const int oy = ToInt(y + height / 2.0 - 2);
      mark << QPoint(ox, oy + 4) << QPoint(ox + 4, oy) << QPoint(ox - 4, oy);
    } else {
      // On a vertical bar the mark is a small right-pointing triangle near the top right, 8 pixels
      // in from the edge.
      const int ox = x + button.Width - gap;
      const int oy = y + 4;
      mark << QPoint(ox + 2, oy + 2) << QPoint(ox, oy) << QPoint(ox, oy + 4);
    }
    // Saving and restoring keeps the mark's pen, brush and aliasing off the painter for later
    // items.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(fill, 1));
    g.setBrush(fill);
    g.drawPolygon(mark);
    g.restore();
  }
}

// ---------------------------------------------------------------------------
// Embedded controls

void PTBStyleOSX::DrawControl(QPainter& g, PTBButton& button, PaneToolBar& toolbar, bool pressed,
                              const QString& state) {
  QWidget* control = button.RectControl;
  // Only looks that found a RectControl call this, so the exception marks an item without its
  // widget.
  if (!control) throw NilObjectException(QStringLiteral("The item has no control."));
  const int gap = GetButtonGap();
  const int w = button.Width;
  const int x = button.x;
  const int y = button.y;
  const int height = button.Height;
  // A widget that shows its own text gets no caption from the bar.
  const bool ownText = ShowsOwnText(control);
  const QString text = ownText ? QString() : button.Caption;
  // A pressed item on an icon bar leaves the widget where it is and leaves its enabled state as it
  // is.
  if (pressed && toolbar.UseIcon()) return;

  if (!toolbar.UseIcon()) {
    // Labels only: the control goes out of sight and the item shows as a
    // labelled button.
    const QWidget* area = control->parentWidget() ? control->parentWidget() : toolbar.window();
    // Parked just beyond the right edge and above the top of its parent (or the bar's window), so
    // it stays out of sight while captions alone are shown.
    ZNT_MoveTo::MoveTo(control, area->width(), -control->height());
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    // The caption-only branches of DrawButton draw no picture, so the blank only fills the
    // argument.
    DrawButton(g, button, toolbar, blank, pressed, state);
  } else {
    const QFont font = g.font();
    const double captionWidth = StringWidth(font, text);
    const bool severalLines =
        StringHeight(font, text, w - 2 * gap) > StringHeight(font, QStringLiteral("W"), 1024);
    const QPoint origin = BarOrigin(toolbar, *control);
    // The control's rectangle in the bar's coordinates.
    int left = control->x() - origin.x();
    int top = control->y() - origin.y();
    int cw = control->width();
    int ch = control->height();
    // Each lambda sets part of the rectangle. The sides are inset by one gap, or centred on the
    // item's box, or centred only in the item's height without its y, for widgets on a horizontal
    // bar.
    auto stretchAcross = [&] {
      cw = w - 2 * gap;
      left = x + gap;
    };
    auto centreAcross = [&] { left = ToInt(x + w / 2.0 - cw / 2.0); };
    auto innerTop = [&] { top = y + gap; };
    auto centreDownInBox = [&] { top = ToInt(y + height / 2.0 - ch / 2.0); };
    auto centreDownInBar = [&] { top = ToInt(height / 2.0 - ch / 2.0); };

    // Vertical bar with captions: the caption goes under the widget. Big icons centre check boxes
    // and radio buttons and stretch other widgets. Small icons centre narrow non-edit widgets and
    // stretch the rest.
    if (toolbar.UseCaption() && toolbar.Vertical()) {
      if (severalLines) {
        toolbar.DrawMultiLineText(g, text, x, y + height - gap + 1, w - gap, w);
      } else {
        DrawString(g, text, ToInt(x + (w - captionWidth) / 2), y + height - gap + 1, w - 2 * gap,
                   false);
      }
      if (!toolbar.SmallIcon()) {
        if (ownText) centreDownInBox(); else innerTop();
        if (IsCheckOrRadio(control)) centreAcross(); else stretchAcross();
      } else if (cw < w - 2 * gap && !IsEditField(control)) {
        centreAcross();
        innerTop();
      } else {
        left = x + gap;
        innerTop();
        cw = w - 2 * gap;
      }
    } else if (toolbar.UseCaption()) {
      if (!toolbar.SmallIcon()) {
        if (ownText) centreDownInBox(); else innerTop();
        centreAcross();
        DrawString(g, text, ToInt(x + w / 2.0 - captionWidth / 2), y + height - gap + 1, 0, false);
      } else {
        const int h = StringHeight(font, text, 1024);
        DrawString(g, text, x + gap, ToInt(y + height / 2.0 + h / 2.0 - 2), 0, false);
        // A widget taller than the bar is shrunk to the bar's height so it fits.
        if (SurfaceHeight(g) < ch) ch = SurfaceHeight(g);
        if (ownText) centreAcross(); else left = ToInt(x + 2 * gap + captionWidth);
        centreDownInBar();
      }
    } else if (toolbar.Vertical()) {
      if (IsCheckOrRadio(control)) {
        centreAcross();
        innerTop();
      } else {
        innerTop();
        stretchAcross();
      }
    } else {
      // Horizontal bar without captions: the widget is centred in the bar's height, e.g. a
      // 22-pixel widget on a 40-pixel bar gets top 9, and stretched across its box.
      centreDownInBar();
      stretchAcross();
    }
    // The rectangle goes back into the parent's coordinates before the move.
    ZNT_MoveTo::MoveTo(control, origin.x() + left, origin.y() + top, cw, ch);
  }

  const bool disable = state == kDisabled;
  // The widget follows the look on every paint: disabled only for kDisabled, enabled otherwise.
  // setEnabled runs only when the state differs.
  if (disable == control->isEnabled()) control->setEnabled(!disable);
}
