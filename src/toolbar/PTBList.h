#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "toolbar/PTBGraphics.h"

// One available item of a toolbar: a button, a spacer or an embedded control,
// with its texts, both icon sizes, its states and the defaults it was created
// with. Pictures, menu and control are shared by reference, never copied; a
// plain copy of an item shares them with its source.
class PTBList {
 public:
  // Spacer.
  PTBList(bool visible, int index);
  // Embedded control. A null control is refused.
  PTBList(const QString& name, const QString& caption, const QString& helpTag, bool visible,
          int index, QWidget* control, bool stretch);
  // Button.
  PTBList(const QString& name, const QString& caption, const QString& helpTag, PTBPicture icon,
          PTBPicture iconMask, PTBPicture icon16, PTBPicture iconMask16, bool visible,
          bool enabled, bool selected, int index, QMenu* menu);

  QString Name;
  QString Caption;
  QString HelpTag;
  PTBPicture Icon;
  PTBPicture IconMask;
  PTBPicture Icon16;
  PTBPicture IconMask16;
  bool Visible = false;
  bool Enabled = false;
  bool IsSpace = false;
  bool Selected = false;
  int Index = 0;
  int DefaultIndex = 0;
  bool DefaultVisible = false;
  QPointer<QMenu> Menu;
  QPointer<QWidget> RectControl;
  int DefaultWidth = 0;
  bool Stretch = false;
};
