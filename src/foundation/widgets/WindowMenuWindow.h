#pragma once

#include <QMainWindow>

// A window that lists itself in the Window menu and serves its Minimize and
// Zoom items. When it is first shown it appends its entry to the Window menu
// and then emits Open; at each menu update while it is in front it enables
// Minimize, enables Zoom when it has a zoom box, and then emits
// EnableMenuItems.
class WindowMenuWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit WindowMenuWindow(QWidget* parent = nullptr);

  // The handlers of "WindowMinimize" and "WindowZoom", bound on this window.
  // Zoom switches between the maximised and the normal size. Both return
  // false, as the command counts as not handled.
  bool WindowMinimize_Action();
  bool WindowZoom_Action();

  // Whether the window has a zoom (maximise) box.
  bool ZoomIcon() const;

 signals:
  void Open();
  void EnableMenuItems();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Event_EnableMenuItems();

  bool m_bOpened = false;
};
