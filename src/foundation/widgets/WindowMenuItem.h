#pragma once

#include <QPointer>
#include <QWidget>

#include "foundation/widgets/MenuItem.h"

// The Window menu's entry for one window, appended at the end of the Window
// menu when it is made. At each menu update its caption follows the window's
// title; once the window is closed or destroyed, the entry takes itself out of
// the menu. Choosing it shows the window and brings it to the front.
class WindowMenuItem : public MenuItem {
  Q_OBJECT

 public:
  explicit WindowMenuItem(QWidget* window);

  QWidget* Window() const { return mWindow.data(); }

  // Shows the window; returns false.
  bool Action() override;
  void EnableMenu() override;

 private:
  QPointer<QWidget> mWindow;
};
