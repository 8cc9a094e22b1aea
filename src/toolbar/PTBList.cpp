/*
 * Builds a toolbar's available items. Spacers and controls get the same shared transparent
 * one-pixel picture in all four icon slots, so they carry pictures as buttons do. Each constructor
 * records the index and visibility it was given as the item's defaults.
 */
#include "toolbar/PTBList.h"

#include "foundation/Exceptions.h"

namespace {
PTBPicture NewDot() {
  // Each call makes a new picture; its four slots in one item share it.
  auto dot = std::make_shared<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
  dot->fill(Qt::transparent);
  return dot;
}
}  // namespace

PTBList::PTBList(bool visible, int index)
    : Caption(QStringLiteral("----")),
      Visible(visible),
      Enabled(true),
      IsSpace(true),
      Index(index),
      DefaultIndex(index),
      DefaultVisible(visible) {
  // A spacer's caption is "----" and it is always enabled.
  Icon = IconMask = Icon16 = IconMask16 = NewDot();
}

PTBList::PTBList(const QString& name, const QString& caption, const QString& helpTag,
                 bool visible, int index, QWidget* control, bool stretch)
    : Name(name),
      Caption(caption),
      HelpTag(helpTag),
      Visible(visible),
      Enabled(true),
      Index(index),
      DefaultIndex(index),
      DefaultVisible(visible),
      RectControl(control),
      Stretch(stretch) {
  // A null control throws ZNT_ArgumentException, naming the parameter, before its width is read.
  if (!control) {
    throw ZNT_ArgumentException(QStringLiteral("A control item needs a control."),
                                QStringLiteral("control"));
  }
  Icon = IconMask = Icon16 = IconMask16 = NewDot();
  // The default width is the control's width when the item is made; a button keeps 0.
  DefaultWidth = control->width();
}

PTBList::PTBList(const QString& name, const QString& caption, const QString& helpTag,
                 PTBPicture icon, PTBPicture iconMask, PTBPicture icon16, PTBPicture iconMask16,
                 bool visible, bool enabled, bool selected, int index, QMenu* menu)
    : Name(name),
      Caption(caption),
      HelpTag(helpTag),
      Icon(std::move(icon)),
      IconMask(std::move(iconMask)),
      Icon16(std::move(icon16)),
      IconMask16(std::move(iconMask16)),
      Visible(visible),
      Enabled(enabled),
      Selected(selected),
      Index(index),
      DefaultIndex(index),
      DefaultVisible(visible),
      Menu(menu) {}
