#pragma once

#include <QLabel>
#include <QWidget>

// The About box: the logo, the application's name, its version, a build line
// and the maker's rights line, in a small window of fixed size. One box at a
// time: Instance() gives the open one or makes a new, hidden one; closing the
// box ends it. A click on the version line switches it between the short form
// ("Version 1.0.5") and the long one ("Version 1.0.5, Build 7, on <date>");
// a new box starts with the short form.
class winAboutBox : public QWidget {
  Q_OBJECT

 public:
  static winAboutBox* Instance();

  // Writes the next version form into the version line and moves on.
  void setAppText();

  // The labels whose texts the About command sets.
  QLabel* Name() const { return m_Name; }
  QLabel* Information() const { return m_Information; }
  QLabel* Credits() const { return m_Credits; }
  // The version line.
  QLabel* appVer() const { return m_appVer; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  winAboutBox();
  void Event_Open();

  int appTextID = 0;  // 0: the short form is written next, 1: the long form
  QLabel* m_Name = nullptr;
  QLabel* m_appVer = nullptr;
  QLabel* m_Information = nullptr;
  QLabel* m_Credits = nullptr;
};
