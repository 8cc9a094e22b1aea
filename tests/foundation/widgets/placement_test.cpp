/*
 * Tests WindowPlacement. OntoScreen takes a frame rectangle and a least size and returns where the
 * frame should go within the primary screen's available area. KeepFrameOnScreen applies this to a
 * real main window, either before or after it shows. The FramedWindow fixture builds a main window
 * with a File menu over content that has a 300 by 200 minimum. Each case calls SetUp again, so a
 * fresh window replaces the previous one.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <memory>

#include "foundation/widgets/WindowPlacement.h"

namespace {

// Every expectation is computed from this area, so the tests hold whatever the screen's size.
QRect UsableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(WindowPlacement, OntoScreenMovesAndShrinksTheWholeFrame) {
  const QRect area = UsableArea();
  struct Case {
    const char* name;
    QRect frame;
    QSize least;
    QRect expected;
  };
  // A frame is shifted back by its overflow. Example: a frame 310 high whose top is at bottom-300
  // ends at bottom+9, so it moves up 9 to bottom-309. Since QRect's right() and bottom() are the
  // last pixels inside, the right-edge case lands at right-399. A frame larger than the area
  // shrinks to fit it, but never below its least size, which then sticks out on the right.
  const Case cases[] = {
      {"on the screen stays", QRect(100, 100, 400, 300), QSize(100, 100), QRect(100, 100, 400, 300)},
      {"its bottom border below the screen",
       QRect(100, area.bottom() - 300, 400, 310), QSize(100, 100),
       QRect(100, area.bottom() - 309, 400, 310)},
      {"past the right edge", QRect(area.right() - 10, 50, 400, 300), QSize(100, 100),
       QRect(area.right() - 399, 50, 400, 300)},
      {"larger than the screen", QRect(10, 10, area.width() + 300, area.height() + 200), QSize(100, 100),
       area},
      {"larger, and its least size wider than the screen",
       QRect(10, 10, area.width() + 300, area.height() + 200), QSize(area.width() + 50, 100),
       QRect(area.topLeft(), QSize(area.width() + 50, area.height()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowPlacement::OntoScreen(c.frame, c.least), c.expected);
  }
}

// A main window with a menu bar over content of a least size: all of it,
// the frame the window manager draws included, ends on the screen, whether
// the frame was known when it was placed or only once it showed.
class FramedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QMainWindow>();
    window->menuBar()->addMenu(QStringLiteral("File"));
    content = new QWidget;
    content->setMinimumSize(kLeast);
    window->setCentralWidget(content);
  }

  void Show() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
  }

  static constexpr QSize kLeast{300, 200};
  std::unique_ptr<QMainWindow> window;
  QWidget* content = nullptr;
};

TEST_F(FramedWindow, KeepFrameOnScreenBringsTheWholeWindowOn) {
  const QRect area = UsableArea();
  struct Case {
    const char* name;
    QRect geometry;
    bool beforeShowing;
  };
  const Case cases[] = {
      {"below the screen, shown", QRect(100, area.bottom() - 100, 400, 300), false},
      {"below the screen, not shown yet", QRect(100, area.bottom() - 100, 400, 300), true},
      {"larger than the screen, shown", QRect(0, 0, area.width() + 100, area.height() + 100), false},
      {"larger than the screen, not shown yet", QRect(0, 0, area.width() + 100, area.height() + 100),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again for each case, on top of the run gtest made; resetting the unique_ptr
    // destroys the previous window.
    SetUp();
    window->setGeometry(c.geometry);
    if (c.beforeShowing) {
      WindowPlacement::KeepFrameOnScreen(window.get());
      Show();
    } else {
      Show();
      // Once the window is shown, its frame must differ from the client geometry, or the case
      // would not test the frame at all.
      ASSERT_NE(window->frameGeometry(), window->geometry()) << "the platform draws no frame";
      WindowPlacement::KeepFrameOnScreen(window.get());
    }
    // Processing events lets the move or resize from KeepFrameOnScreen take effect before the
    // frame is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(window->frameGeometry())) << window->frameGeometry().bottom();
    // The menu bar is part of the window, over content kept at its least size or more.
    EXPECT_EQ(window->menuBar()->geometry().top(), 0);
    EXPECT_GE(content->height(), kLeast.height());
    // The menu bar and the content together fill the window's height, so shrinking the window took
    // nothing from the menu bar.
    EXPECT_EQ(window->menuBar()->height() + content->height(), window->height());
  }
}

}  // namespace
