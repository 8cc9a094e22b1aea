/*
 * Configures, measures and lays out the toolbar. Setup and SetToolbarStyle turn a display mode
 * into three flags (caption, icon, small icon) through a mode table, and most changes end in
 * Update followed by Refresh. The create calls append PTBList items to the available list, cutting
 * strip icons into halves and scaling them. Update turns the visible items into PTBButton objects
 * placed end to end, each sized by the width or height measures for the current flags. After calls
 * that lay out or emit signals, a QPointer guard stops the work if the bar was deleted meanwhile.
 */
#include "toolbar/PaneToolBar.h"

#include <QPointer>

#include <algorithm>

#include "foundation/Exceptions.h"
#include "foundation/PixelRatio.h"

using namespace PTBGraphics;

namespace {

// Built once, on first use, and shared by every caption measurement in this file, so bar heights
// and button sizes do not follow the widget's own font.
const QFont& MeasuringFont() {
  static const QFont font = SystemFont(11);
  return font;
}

struct ModeFlags {
  bool useCaption;
  bool useIcon;
  bool smallIcon;
};

// Indexed by display mode 0 to 4; GetToolbarStyle maps the flags back to the index by searching
// this table.
constexpr ModeFlags kModes[] = {
    {true, true, false},    // 0 big icons with labels
    {true, true, true},     // 1 small icons with labels
    {false, true, false},   // 2 big icons
    {false, true, true},    // 3 small icons
    {false, false, false},  // 4 labels only
};

// Always throws, so callers treat a call as the end of the function.
void Refuse(const char* what, const char* parameter) {
  throw ZNT_ArgumentException(QString::fromLatin1(what), QString::fromLatin1(parameter));
}

}  // namespace

// Mouse tracking lets move events arrive with no button held, which hover highlighting needs.
PaneToolBar::PaneToolBar(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

PaneToolBar::~PaneToolBar() = default;

PTBStyle& PaneToolBar::RequireStyle() const {
  if (!m_ButtonStyle) throw NilObjectException(QStringLiteral("The toolbar has no drawing style."));
  return *m_ButtonStyle;
}

// ---------------------------------------------------------------------------
// Set-up and display modes

void PaneToolBar::Setup(const QString& name, int left, int top, int width, int height,
                        bool vertical, std::shared_ptr<PTBStyle> style, int mode, bool preference,
                        int iconSize) {
  // Checked before any state changes, so a refused Setup leaves the bar untouched.
  if (!style) Refuse("A toolbar needs a drawing style.", "style");
  QPointer<PaneToolBar> alive(this);
  // Keeps the current height on purpose; the requested height goes through SetBarHeight below,
  // which a horizontal bar overrides by mode.
  setGeometry(left, top, width, this->height());
  setObjectName(name);
  m_Vertical = vertical;
  m_ButtonStyle = std::move(style);
  // Mode 5 is folded to 0 as well, so Setup never opens the customise dialog.
  m_ToolbarStyle = (mode >= 1 && mode <= 4) ? mode : 0;
  m_DefaultStyle = m_ToolbarStyle;
  SetToolbarStyle(m_ToolbarStyle);
  if (!alive) return;
  SetBarHeight(height);
  if (!alive) return;
  // Set last, after the first layout; CreateButton scales big icons to m_IconSize, so Setup must
  // come before any button is created.
  m_IsPreference = preference;
  m_IconSize = iconSize;
}

void PaneToolBar::SetToolbarStyle(int mode) {
  // Mode 5 only opens the dialog and leaves the flags and stored mode as they were.
  if (mode == 5) {
    CustomizeToolbar();
    return;
  }
  if (mode > 5) return;
  // For a negative mode only m_ToolbarStyle changes below; the flags keep the previous mode.
  if (mode >= 0) {
    m_UseCaption = kModes[mode].useCaption;
    m_UseIcon = kModes[mode].useIcon;
    m_SmallIcon = kModes[mode].smallIcon;
  }
  QPointer<PaneToolBar> alive(this);
  m_ToolbarStyle = mode;
  // Dropped because Update replaces every laid-out button, so the hovered one would point at a
  // stale object.
  m_MouseMoveBtn.reset();
  Update();
  if (!alive) return;
  Refresh(false);
}

int PaneToolBar::GetToolbarStyle() const {
  // Reads the flags, not m_ToolbarStyle, so after a negative mode it still reports the mode last
  // applied. Flags {false, true, true} give 3; a set not in the table, such as captions without
  // icons, gives 5.
  for (int mode = 0; mode < 5; ++mode) {
    const ModeFlags& f = kModes[mode];
    if (f.useCaption == m_UseCaption && f.useIcon == m_UseIcon && f.smallIcon == m_SmallIcon) {
      return mode;
    }
  }
  return 5;
}

void PaneToolBar::SetButtonStyle(std::shared_ptr<PTBStyle> style) {
  if (!style) Refuse("A toolbar needs a drawing style.", "style");
  QPointer<PaneToolBar> alive(this);
  m_ButtonStyle = std::move(style);
  Update();
  if (!alive) return;
  Refresh(false);
}

void PaneToolBar::Refresh(bool /*erase*/) {
  // The flag tells the paint handler to redraw the whole bar; update() only schedules the paint,
  // and the erase argument is ignored.
  m_FullPaintPending = true;
  update();
}

// Throws NilObjectException before any resize when no style is set.
void PaneToolBar::SetBarHeight(int height) {
  PTBStyle& style = RequireStyle();
  const int gap = style.GetButtonGap();
  int newHeight = height;
  // A vertical bar keeps the given height; a horizontal one ignores it and derives its height from
  // the mode. With gap 4, tallest icon 32 and text height 14: small icons give 20, captions under
  // give 32 + 6 + 14 - 1 = 51, icons without captions under give 37 or 36, labels only 9.
  if (!m_Vertical) {
    if (m_UseIcon && m_SmallIcon) {
      newHeight = gap + 16;
    } else if (m_UseIcon && style.GetCaptionsUnder() && m_UseCaption) {
      const int textHeight = StringHeight(MeasuringFont(), QStringLiteral("W"), 1024);
      newHeight = ToInt(GetButtonHeight() + 1.5 * gap + textHeight - 1);
    } else if (m_UseIcon && style.GetCaptionsUnder()) {
      newHeight = GetButtonHeight() + 2 * gap - 3;
    } else if (m_UseIcon) {
      newHeight = GetButtonHeight() + gap;
    } else {
      newHeight = 3 * gap - 3;
    }
  }
  resize(this->width(), newHeight);
  // Emitted after every call, even when the size did not change.
  emit Resized(x(), y(), this->width(), this->height());
}

// ---------------------------------------------------------------------------
// Items

QImage PaneToolBar::ExtractIcon(const QImage& strip) {
  // The left half of a strip, at least one pixel wide: a 64×32 strip gives a 32×32 icon, a
  // 1-pixel-wide one is returned whole.
  const int half = std::max(strip.width() / 2, 1);
  return As32Bit(strip.copy(0, 0, half, strip.height()));
}

QImage PaneToolBar::ExtractMask(const QImage& strip) {
  const int half = strip.width() / 2;
  // A strip narrower than two pixels has no right half, so the whole picture is used as its mask.
  // With odd widths the last column is dropped: 33 wide gives columns 16 to 31.
  if (half < 1) return ExtractIcon(strip);
  return As32Bit(strip.copy(half, 0, half, strip.height()));
}

QImage PaneToolBar::IconResize(const QImage& picture, int size) {
  if (picture.isNull()) Refuse("There is no picture to scale.", "picture");
  // Measured and scaled in device-independent pixels; the picture keeps its
  // pixel ratio.
  const qreal ratio = picture.devicePixelRatio();
  const int w = PixelRatio::SizeOf(picture).width();
  const int h = PixelRatio::SizeOf(picture).height();
  int newWidth = size;
  int newHeight = size;
  // The longer side becomes size: a 48×32 picture at size 24 becomes 24×16. Aspect ratio is
  // already handled here, hence IgnoreAspectRatio below.
  if (h < w) {
    newHeight = ToInt(size * (static_cast<double>(h) / w));
  } else if (w < h) {
    newWidth = ToInt(size * (static_cast<double>(w) / h));
  }
  newWidth = std::max(newWidth, 1);
  newHeight = std::max(newHeight, 1);
  // The target is multiplied by the pixel ratio so a ratio-2 picture is scaled to 48×32 device
  // pixels and still measures 24×16 after the ratio is restored.
  QImage scaled = picture.scaled(QSize(newWidth, newHeight) * ratio, Qt::IgnoreAspectRatio,
                                 Qt::FastTransformation);
  scaled.setDevicePixelRatio(ratio);
  return As32Bit(scaled);
}

void PaneToolBar::CreateButton(const QString& name, const QString& caption,
                               const QString& helpTag, const QImage& icon,
                               const QImage& iconMask, const QImage& icon16,
                               const QImage& iconMask16, bool visible, bool enabled,
                               QMenu* menu) {
  if (icon.isNull()) Refuse("A button needs an icon.", "icon");
  if (iconMask.isNull()) Refuse("A button needs an icon mask.", "iconMask");
  if (icon16.isNull()) Refuse("A button needs a small icon.", "icon16");

  QImage big = icon;
  QImage bigMask = iconMask;
  QImage small = icon16;
  QImage smallMask = iconMask16;
  // A non-square big icon is taken as a strip, and its mask is assumed to be a strip of the same
  // layout.
  if (big.width() != big.height()) {
    big = ExtractIcon(big);
    bigMask = ExtractMask(bigMask);
  }
  const bool cutSmall = small.width() != small.height();
  if (cutSmall) small = ExtractIcon(small);
  // A small icon as wide as the big one counts as supplied at big size and is scaled to 16 below;
  // this compares after the big icon was cut.
  const bool scaleSmall = PixelRatio::SizeOf(big).width() == PixelRatio::SizeOf(small).width();
  if ((cutSmall || scaleSmall) && smallMask.isNull()) {
    Refuse("A small icon that is cut or scaled needs its mask.", "iconMask16");
  }
  if (cutSmall) smallMask = ExtractMask(smallMask);
  if (scaleSmall) {
    small = IconResize(small, 16);
    smallMask = IconResize(smallMask, 16);
  }
  // Always scaled to m_IconSize; before Setup that is 0, which IconResize turns into a 1×1
  // picture.
  big = IconResize(big, m_IconSize);
  bigMask = IconResize(bigMask, m_IconSize);

  // In a preference-style bar only the first visible button created starts selected; m_IsSelected
  // latches so later ones do not.
  const bool selected = m_IsPreference && visible && !m_IsSelected;
  if (selected) m_IsSelected = true;
  auto share = [](const QImage& picture) {
    // Null images are stored as empty pictures, which Update tests before dereferencing.
    return picture.isNull() ? PTBPicture() : std::make_shared<QImage>(picture);
  };
  m_ButtonsAvail.push_back(std::make_shared<PTBList>(
      name, caption, helpTag, share(big), share(bigMask), share(small), share(smallMask), visible,
      enabled, selected, static_cast<int>(m_ButtonsAvail.size()), menu));
}

void PaneToolBar::CreateControl(const QString& name, const QString& caption,
                                const QString& helpTag, bool visible, QWidget* control,
                                bool stretch) {
  if (!control) Refuse("A control item needs a control.", "control");
  // Hidden when added; whether it shows is decided by layout and painting.
  control->setVisible(false);
  // Only the first control that asks to stretch is granted it; later requests are stored as not
  // stretching.
  const bool granted = stretch && !m_FoundStretch;
  if (granted) m_FoundStretch = true;
  m_ButtonsAvail.push_back(std::make_shared<PTBList>(
      name, caption, helpTag, visible, static_cast<int>(m_ButtonsAvail.size()), control, granted));
}

void PaneToolBar::CreateSpacer(bool visible) {
  m_ButtonsAvail.push_back(
      std::make_shared<PTBList>(visible, static_cast<int>(m_ButtonsAvail.size())));
}

bool PaneToolBar::ButtonEnabled(const QString& name) const {
  for (const auto& item : m_ButtonsAvail) {
    if (item->Name == name) return item->Enabled;
  }
  return false;
}

bool PaneToolBar::ButtonSelected(const QString& name) const {
  for (const auto& item : m_ButtonsAvail) {
    if (item->Name == name) return item->Selected;
  }
  return false;
}

void PaneToolBar::EnableButton(const QString& name, bool enabled) {
  for (const auto& found : m_ButtonsAvail) {
    if (found->Name != name) continue;
    // Holds its own reference so the item stays alive through Update even if the list changes
    // while it runs.
    const std::shared_ptr<PTBList> item = found;
    QPointer<PaneToolBar> alive(this);
    item->Enabled = enabled;
    Update();
    if (!alive) return;
    if (item->RectControl) Refresh(false);
    return;
  }
}

void PaneToolBar::EnableAll(bool enabled) {
  for (const auto& item : m_ButtonsAvail) item->Enabled = enabled;
  Update();
}

void PaneToolBar::SelectButton(const QString& name, bool selected) {
  for (const auto& item : m_ButtonsAvail) {
    if (item->Name != name) continue;
    item->Selected = selected;
    Update();
    return;
  }
}

void PaneToolBar::DeselectAllButtons() {
  // Changes only the available items; the laid-out buttons keep their look until the next Update.
  for (const auto& item : m_ButtonsAvail) item->Selected = false;
}

// ---------------------------------------------------------------------------
// Measures

int PaneToolBar::GetButtonHeight() const {
  int tallest = 0;
  for (const auto& item : m_ButtonsAvail) {
    // Big icons only, in device-independent pixels; controls and spacers are skipped, so a bar
    // without buttons gives 0.
    if (item->Icon) tallest = std::max(tallest, PixelRatio::SizeOf(*item->Icon).height());
  }
  return tallest;
}

int PaneToolBar::GetTextHeight(const QFont& font, const QString& text, int width) {
  int height = 0;
  // The caption is wrapped at the given width and the line heights summed.
  for (const QString& line : BreakCaption(font, text, width)) {
    height += StringHeight(font, line, width);
  }
  return height;
}

int PaneToolBar::GetAvailableButtonWidth(const PTBList& item, const QImage& icon, int gap) {
  PTBStyle& style = RequireStyle();
  // Captions sit under the icon only with big icons.
  const bool captionsUnder = !m_SmallIcon && style.GetCaptionsUnder();
  const double captionWidth = StringWidth(MeasuringFont(), item.Caption);

  if (QWidget* control = item.RectControl) {
    // A control is first grown back to the width it was added with if it became narrower.
    if (control->width() < item.DefaultWidth) control->resize(item.DefaultWidth, control->height());
    const int controlWidth = control->width();
    if (m_UseIcon && m_UseCaption && captionsUnder) {
      const int width = ToInt(captionWidth + 1.5 * gap + gap);
      // Caption 40 and gap 4 give 50; a control 80 wide is wider, so the slot is 88.
      return width < controlWidth ? controlWidth + 2 * gap : width;
    }
    if (m_UseIcon && m_UseCaption) {
      // A control that shows its own text gets no extra caption space beside it.
      if (ShowsOwnText(control)) return controlWidth + 2 * gap;
      return ToInt(controlWidth + 1.5 * gap + captionWidth + gap);
    }
    if (m_UseIcon) return controlWidth + 2 * gap;
    return ToInt(captionWidth + 2 * gap);
  }

  int width = 0;
  const int iconWidth = PixelRatio::SizeOf(icon).width();
  if (m_UseIcon && m_UseCaption && captionsUnder) {
    // Caption 50, icon 32, gap 4 give max(50, 32) + 12 = 62.
    width = std::max(ToInt(captionWidth), iconWidth) + 3 * gap;
  } else if (m_UseIcon && m_UseCaption) {
    width = ToInt(iconWidth + 1.5 * gap + captionWidth + gap);
  } else if (m_UseIcon) {
    width = iconWidth + 2 * gap;
  } else {
    width = ToInt(captionWidth + 2 * gap);
  }
  // A button with a menu adds room for its drop-down arrow.
  if (item.Menu) width += style.GetDropDownWidth();
  return width;
}

int PaneToolBar::GetAvailableButtonHeight(const PTBList& item, int gap) {
  // Used for vertical bars, where captions wrap at the bar's width less one gap.
  const int textHeight = GetTextHeight(MeasuringFont(), item.Caption, width() - gap);
  if (QWidget* control = item.RectControl) {
    const int controlHeight = control->height();
    if (m_UseIcon && m_UseCaption) {
      if (ShowsOwnText(control)) return controlHeight + 2 * gap;
      return controlHeight + textHeight + 2 * gap;
    }
    if (m_UseIcon) return controlHeight + 2 * gap;
    return textHeight + 2 * gap;
  }
  if (m_UseIcon && m_UseCaption && !m_SmallIcon) {
    return (item.Icon ? PixelRatio::SizeOf(*item.Icon).height() : 0) + textHeight + 2 * gap;
  }
  if (m_UseIcon && m_UseCaption) {
    const int iconHeight = (item.Icon16 ? PixelRatio::SizeOf(*item.Icon16).height() : 0) + gap;
    // Text 14, gap 4 and a 16-pixel icon give max(22, 20) = 22.
    return std::max(textHeight + 2 * gap, iconHeight);
  }
  // The same formula SetBarHeight uses for a horizontal bar with big icons and no captions under.
  if (m_UseIcon && !m_SmallIcon) return GetButtonHeight() + 2 * RequireStyle().GetButtonGap() - 3;
  if (m_UseIcon) return gap + 16;
  return textHeight + 2 * gap;
}

// ---------------------------------------------------------------------------
// Layout pass

void PaneToolBar::Update() {
  // Throws before the laid-out buttons are cleared, so a missing style leaves the old layout.
  PTBStyle& style = RequireStyle();
  QPointer<PaneToolBar> alive(this);
  const int gap = style.GetButtonGap();
  m_ButtonsUsed.clear();
  m_StretchBtn.reset();
  int columnWidth = 0;
  if (!m_Vertical) {
    // Fits a horizontal bar's height to the mode first, because every button below takes height();
    // the 0 is ignored horizontally.
    SetBarHeight(0);
    if (!alive) return;
  } else {
    columnWidth = width();
  }

  bool chosen = false;
  const size_t count = m_ButtonsAvail.size();
  for (size_t i = 0; i < count; ++i) {
    const std::shared_ptr<PTBList> item = m_ButtonsAvail[i];
    if (!item->Visible) {
      // A hidden item's control is hidden too, so it does not stay on screen at an old place.
      if (item->RectControl) item->RectControl->setVisible(false);
      continue;
    }
    const PTBPicture& icon = m_SmallIcon ? item->Icon16 : item->Icon;
    const PTBPicture& mask = m_SmallIcon ? item->IconMask16 : item->IconMask;
    const int n = static_cast<int>(m_ButtonsUsed.size());
    int bx = 0;
    int by = 0;
    int bw = 0;
    int bh = 0;
    if (!m_Vertical) {
      // Buttons sit end to end: one at x 0 and width 40 puts the next at 40.
      if (!m_ButtonsUsed.empty()) bx = m_ButtonsUsed.back()->x + m_ButtonsUsed.back()->Width;
      bh = height();
      bw = item->IsSpace ? style.GetSpacerWidth()
                         : GetAvailableButtonWidth(*item, icon ? *icon : QImage(), gap);
    } else {
      if (!m_ButtonsUsed.empty()) by = m_ButtonsUsed.back()->y + m_ButtonsUsed.back()->Height;
      bw = columnWidth;
      bh = item->IsSpace ? style.GetSpacerWidth() : GetAvailableButtonHeight(*item, gap);
    }

    std::shared_ptr<PTBButton> button;
    if (item->IsSpace) {
      // n is the place among laid-out buttons, item->Index the place in the available list;
      // dragging needs both.
      button = std::make_shared<PTBButton>(bx, by, bw, bh, this, n, item->Index);
    } else if (item->RectControl) {
      button = std::make_shared<PTBButton>(item->Name, item->Caption, item->HelpTag, bx, by, bw,
                                           bh, this, item->Enabled, n, item->Index,
                                           item->RectControl.data());
    } else {
      button = std::make_shared<PTBButton>(item->Name, item->Caption, item->HelpTag, icon, mask,
                                           bx, by, bw, bh, this, item->Enabled, item->Selected, n,
                                           item->Index, item->Menu.data());
    }
    m_ButtonsUsed.push_back(button);

    // Only the first visible control flagged to stretch, in a mode with icons and at least its
    // default width, is chosen.
    if (QWidget* control = item->RectControl; control && !item->IsSpace && m_UseIcon &&
                                              item->Stretch && !chosen &&
                                              control->width() >= item->DefaultWidth) {
      m_StretchBtn = button;
      m_StretchStart = control->width();
      m_StretchDefault = item->DefaultWidth;
      chosen = true;
    }
  }

  StretchControl();
  if (!alive) return;
  Refresh(false);
}

void PaneToolBar::StretchControl() {
  // No stretching while a button is dragged, or in labels-only mode.
  if (!m_StretchBtn || !m_UseIcon || m_IsDragging) return;
  QWidget* control = m_StretchBtn->RectControl;
  if (!control) return;
  // With the buttons already past the bar's edge and the control at its default width, there is
  // nothing left to shrink.
  if (width() < m_LastButtonEnd && control->width() == m_StretchDefault) return;
  const int extra = width() - m_LastButtonEnd;
  // The same free width as last time means nothing changed; this ends the nested Update below.
  if (extra == m_StretchWidth) return;
  // Never narrower than the width the control was added with: what does not
  // fit goes to the overflow menu instead.
  control->resize(std::max(m_StretchStart + extra, m_StretchDefault), control->height());
  m_StretchWidth = extra;
  // The new control width needs a new layout; that Update calls back here with m_StretchWidth
  // already stored, so it returns unless m_LastButtonEnd moved.
  if (control->width() < width()) Update();
}
