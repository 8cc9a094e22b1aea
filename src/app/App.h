#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>

// The application object: one instance, created at start-up after the
// QApplication and before the event loop runs, and kept until the program
// ends. Creating it makes the shared ManagerMenuBar the application's menu bar.
class App : public QObject {
  Q_OBJECT

 public:
  App();
  ~App() override;

  // The running application object, or nullptr before start-up made it.
  static App* Instance();

  // The application's menu bar; also what AppServices::MenuBar() gives the
  // lower layers.
  QMenuBar* MenuBar() const { return m_oMenuBar.data(); }
  void setMenuBar(QMenuBar* menuBar);

 private:
  QPointer<QMenuBar> m_oMenuBar;
};
