/*
 * Checks that the standard Edit menu items follow the focused widget. A main window carries the
 * shared menu bar and holds a line edit, a text edit and a button. Each test moves the focus and
 * reads which Edit items are enabled. StandardMenuCommands is installed once for the whole suite,
 * before any fixture is set up.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "foundation/widgets/MenuBarItems.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/StandardMenuCommands.h"
#include "menus_fixture.h"

namespace {

class EditCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StandardMenuCommands::Install(); }

  void SetUp() override {
    menutest::InstallMenuBar(window);
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    line = new QLineEdit(central);
    text = new QTextEdit(central);
    button = new QPushButton("Go", central);
    layout->addWidget(line);
    layout->addWidget(text);
    layout->addWidget(button);
    window.setCentralWidget(central);
    menutest::ShowActive(window);
  }

  // Focuses the widget and lets the update that the focus change asks for run.
  static void Focus(QWidget* widget) {
    widget->setFocus();
    QCoreApplication::processEvents();
  }

  // The Edit items that are enabled, by name.
  static QStringList Enabled() {
    QStringList names;
    // The result keeps this fixed order, so expectations must list the items in the same order.
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
      if (MenuBarItem(name)->isEnabled()) names << name;
    }
    return names;
  }

  QMainWindow window;
  QLineEdit* line = nullptr;
  QTextEdit* text = nullptr;
  QPushButton* button = nullptr;
};

TEST_F(EditCommands, ApplyToTheFocusedTextField) {
  QGuiApplication::clipboard()->clear();
  line->setText("hello");
  line->selectAll();
  Focus(line);
  // With all the text selected and the clipboard empty, Undo and Paste stay off.
  EXPECT_EQ(Enabled(), QStringList({"EditCut", "EditCopy", "EditClear", "EditSelectAll"}));

  MenuBarItem("EditCut")->trigger();
  EXPECT_EQ(line->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
  // The cut brings no focus change, so the update is run directly to see Undo and Paste come on.
  MenuUpdater::UpdateMenus();
  EXPECT_EQ(Enabled(), QStringList({"EditUndo", "EditPaste"}));

  // The focus moves on: the update follows it.
  text->setPlainText("read only");
  text->setReadOnly(true);
  text->selectAll();
  Focus(text);
  // A read-only text edit allows only copying and selecting.
  EXPECT_EQ(Enabled(), QStringList({"EditCopy", "EditSelectAll"}));

  Focus(button);
  // A push button serves no Edit command, so every item is off.
  EXPECT_EQ(Enabled(), QStringList());
}

TEST_F(EditCommands, AWindowThatServesAnItemComesFirst) {
  int copies = 0;
  // Returning true tells dispatch that the copy was handled.
  MenuHandlers::Bind(&window, "EditCopy", [&] { ++copies; return true; });
  Focus(button);
  // The focused button serves no Edit command, yet the window's binding enables Copy, and only
  // Copy.
  EXPECT_EQ(Enabled(), QStringList({"EditCopy"}));
  MenuBarItem("EditCopy")->trigger();
  EXPECT_EQ(copies, 1);
}

}  // namespace
