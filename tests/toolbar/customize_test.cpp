// The toolbar's own texts and its customise dialog.
//
// The dialog's bar ("Main Toolbar", mode 0) holds, in order: "a" Alpha, "h"
// Hidden (not shown), "b" Beta, a spacer and "c" Gamma.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTranslator>

#include "foundation/Exceptions.h"
#include "support/QtPrinters.h"
#include "toolbar/PTBLanguage.h"
#include "toolbar/PTBWindow.h"
#include "toolbar_fixture.h"

using namespace tbtest;

namespace {

// Answers every key with the key in angle brackets.
class KeyTranslator : public QTranslator {
 public:
  // Reports itself as holding translations although no catalogue is loaded into it.
  bool isEmpty() const override { return false; }
  // Ignores the context and disambiguation, so the result shows only the source text that was
  // asked for. The test expects "<PTBLanguage.Key>", so each text passes its key with the
  // "PTBLanguage." prefix as source text.
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    return QStringLiteral("<%1>").arg(QString::fromLatin1(sourceText));
  }
};

// Each row is checked three times: English with no translator installed, the bracketed key while
// the translator is installed, and English again after it is removed.
TEST(ToolbarTexts, EachTextLooksUpItsKeyWithAnEnglishDefault) {
  // One row per text function: the function itself, the key it should look up and the English it
  // falls back to.
  const struct {
    QString (*text)();
    const char* key;
    const char* english;
  } rows[] = {
      {PTBLanguage::PTBCustomWindowBtnAdd, "PTBCustomWindowBtnAdd", "Add"},
      {PTBLanguage::PTBCustomWindowBtnCancel, "PTBCustomWindowBtnCancel", "Cancel"},
      {PTBLanguage::PTBCustomWindowBtnDown, "PTBCustomWindowBtnDown", "Move Down"},
      {PTBLanguage::PTBCustomWindowBtnOK, "PTBCustomWindowBtnOK", "OK"},
      {PTBLanguage::PTBCustomWindowBtnRemove, "PTBCustomWindowBtnRemove", "Remove"},
      {PTBLanguage::PTBCustomWindowBtnReset, "PTBCustomWindowBtnReset", "Reset Defaults"},
      {PTBLanguage::PTBCustomWindowBtnUp, "PTBCustomWindowBtnUp", "Move Up"},
      {PTBLanguage::KTBCustomWindowTxt1, "KTBCustomWindowTxt1", "Available toolbar buttons:"},
      {PTBLanguage::KTBCustomWindowTxt2, "KTBCustomWindowTxt2", "Current toolbar buttons:"},
      {PTBLanguage::KTBCustomWindowTxt3, "KTBCustomWindowTxt3", "View as:"},
      {PTBLanguage::KTBPopUp1, "KTBPopUp1", "Big Icons with Labels"},
      {PTBLanguage::KTBPopUp2, "KTBPopUp2", "Small Icons with Labels"},
      {PTBLanguage::KTBPopUp3, "KTBPopUp3", "Big Icons"},
      {PTBLanguage::KTBPopUp4, "KTBPopUp4", "Small Icons"},
      {PTBLanguage::KTBPopUp5, "KTBPopUp5", "Labels Only"},
      {PTBLanguage::KTBPopUp6, "KTBPopUp6", "Customize"},
  };
  // A single translator is installed and removed again for each row, so no row sees it left over
  // from another.
  KeyTranslator translator;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(row.text(), QString::fromUtf8(row.english));
    // Asserted because without an installed translator the next expectation would only repeat the
    // English check.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // For the first row this reads "<PTBLanguage.PTBCustomWindowBtnAdd>".
    EXPECT_EQ(row.text(), QStringLiteral("<PTBLanguage.%1>").arg(row.key));
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(row.text(), QString::fromUtf8(row.english)) << "nothing is cached";
  }
}

// Rebuilds the bar described in the file header before each test. Tests that loop over rows call
// SetUp again, so each of their rows starts from that same bar.
class ToolbarCustomize : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bar pointer comes from the host and is used only while that host lives. A repeated SetUp
    // replaces both.
    host = std::make_unique<Host>(400, 0);
    bar = host->bar;
    AddButton(*bar, "a", "Alpha");
    const QImage icon = Solid(32, 32);
    const QImage mask = GreyMask(32, 32);
    // Created invisible, so it sits in the available list and not on the bar, and Order shows it
    // as "[h]".
    bar->CreateButton("h", "Hidden", "", icon, mask, icon, mask, false, true);
    AddButton(*bar, "b", "Beta");
    // A visible spacer, which the dialog lists as "----".
    bar->CreateSpacer(true);
    AddButton(*bar, "c", "Gamma");
    // Lays the bar out so ButtonsUsed matches the items before any dialog opens.
    bar->Update();
  }

  PTBWindow* Open() {
    // Style 5 is no display mode: it asks the bar to open its customise dialog and leaves the
    // current mode as it is.
    bar->SetToolbarStyle(5);
    // The dialog is looked up as a child of the bar; a null result means it did not open.
    dialog = bar->findChild<PTBWindow*>();
    return dialog;
  }
  // Row texts from top to bottom, e.g. {"Alpha", "Beta", "----", "Gamma"} for the used list right
  // after opening.
  static QStringList Rows(const QListWidget* list) {
    QStringList rows;
    for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
    return rows;
  }
  // The enabled ones of Add, Remove, Move Up and Move Down.
  QString Enabled() const {
    // Names are joined in a fixed order, so a middle row gives "Remove Up Down" and no selection
    // gives an empty string.
    QStringList names;
    if (dialog->BtnAdd()->isEnabled()) names << "Add";
    if (dialog->BtnRemove()->isEnabled()) names << "Remove";
    if (dialog->BtnMoveUp()->isEnabled()) names << "Up";
    if (dialog->BtnMoveDown()->isEnabled()) names << "Down";
    return names.join(' ');
  }
  // The dialog counts as closed only once its object is gone. Pending deferred deletions are run
  // first, and the QPointer then reads null.
  bool Closed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
  }
  // Sends only a press, synchronously and straight to the dialog.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(dialog, &press);
  }

  std::unique_ptr<Host> host;
  PaneToolBar* bar = nullptr;
  // A QPointer, so it turns null when the dialog is destroyed instead of dangling.
  QPointer<PTBWindow> dialog;
};

// Mode 4 is set before opening, so the popup must show the bar's current mode, and opening leaves
// the bar at 4.
TEST_F(ToolbarCustomize, OpensLabelledAndFilledFromTheBar) {
  bar->SetToolbarStyle(4);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Customize Main Toolbar");
  EXPECT_EQ(dialog->Owner(), bar);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  // The dialog opens at a fixed size.
  EXPECT_EQ(dialog->size(), QSize(560, 328));

  EXPECT_EQ(dialog->Txt1()->text(), "Available toolbar buttons:");
  EXPECT_EQ(dialog->Txt2()->text(), "Current toolbar buttons:");
  EXPECT_EQ(dialog->Txt3()->text(), "View as:");
  EXPECT_EQ(dialog->BtnAdd()->text(), QString::fromUtf8("Add \u2192"));
  EXPECT_EQ(dialog->BtnRemove()->text(), QString::fromUtf8("\u2190 Remove"));
  EXPECT_EQ(dialog->BtnMoveUp()->text(), "Move Up");
  EXPECT_EQ(dialog->BtnMoveDown()->text(), "Move Down");
  EXPECT_EQ(dialog->BtnReset()->text(), "Reset Defaults");
  EXPECT_EQ(dialog->BtnCancel()->text(), "Cancel");
  EXPECT_EQ(dialog->BtnOK()->text(), "OK");
  EXPECT_TRUE(dialog->BtnOK()->isDefault());

  QStringList modes;
  for (int r = 0; r < dialog->ToolBarStyle()->count(); ++r) {
    modes << dialog->ToolBarStyle()->itemText(r);
  }
  EXPECT_EQ(modes, (QStringList{"Big Icons with Labels", "Small Icons with Labels", "Big Icons",
                                "Small Icons", "Labels Only"}));
  EXPECT_EQ(dialog->ToolBarStyle()->currentText(), "Labels Only");
  EXPECT_EQ(bar->ToolbarStyle(), 4);

  // Only the invisible item is available; the used list holds the visible items in bar order.
  EXPECT_EQ(Rows(dialog->ListAvail()), QStringList{"Hidden"});
  EXPECT_EQ(Rows(dialog->ListUsed()), (QStringList{"Alpha", "Beta", "----", "Gamma"}));
  QList<int> tags;
  // Row tags are positions in ButtonsAvail. Hidden holds position 1 and has no row, so the tags
  // run 0, 2, 3, 4.
  for (int r = 0; r < 4; ++r) tags << PTBWindow::RowTag(dialog->ListUsed(), r);
  EXPECT_EQ(tags, (QList<int>{0, 2, 3, 4}));
  EXPECT_FALSE(dialog->ListUsed()->item(0)->icon().isNull());
  // Used rows carry the item's icon and are 20 pixels high.
  EXPECT_EQ(dialog->ListUsed()->visualItemRect(dialog->ListUsed()->item(0)).height(), 20);
  // Nothing is selected on opening, so none of the four buttons is enabled.
  EXPECT_EQ(PTBWindow::Selection(dialog->ListUsed()), -1);
  EXPECT_EQ(Enabled(), "");
}

TEST_F(ToolbarCustomize, RemoveAndAddFollowTheSelection) {
  Open();
  QListWidget* used = dialog->ListUsed();
  QListWidget* avail = dialog->ListAvail();
  const struct {
    int row;
    const char* enabled;
  } selections[] = {{0, "Remove Down"}, {3, "Remove Up"}, {1, "Remove Up Down"}};
  for (const auto& s : selections) {
    used->setCurrentRow(s.row);
    EXPECT_EQ(Enabled(), s.enabled) << s.row;
  }

  // Removing the last row selects the new last; any other, the row that
  // took its place.
  used->setCurrentRow(3);
  // Removing Gamma makes it invisible on the bar, but it keeps its place in the item order, shown
  // as "[c]".
  dialog->BtnRemove()->click();
  EXPECT_EQ(Rows(used), (QStringList{"Alpha", "Beta", "----"}));
  EXPECT_EQ(PTBWindow::Selection(used), 2);
  EXPECT_EQ(Order(*bar), "a [h] b - [c]");
  used->setCurrentRow(0);
  dialog->BtnRemove()->click();
  EXPECT_EQ(Rows(used), (QStringList{"Beta", "----"}));
  // Beta moved up into row 0 after Alpha's removal and is selected there.
  EXPECT_EQ(PTBWindow::Selection(used), 0);
  // Removing Beta leaves the spacer as the only row, still selected.
  dialog->BtnRemove()->click();
  EXPECT_EQ(Enabled(), "Remove") << "a single row can only be removed";
  dialog->BtnRemove()->click();
  EXPECT_TRUE(Rows(used).isEmpty());
  EXPECT_EQ(Enabled(), "");
  EXPECT_TRUE(bar->ButtonsUsed().empty());

  // The available list shows each invisible item in bar order, so all five are back, Hidden among
  // them.
  EXPECT_EQ(Rows(avail), (QStringList{"Alpha", "Hidden", "Beta", "----", "Gamma"}));
  // Row 2 is Beta.
  avail->setCurrentRow(2);
  EXPECT_EQ(Enabled(), "Add");
  dialog->BtnAdd()->click();
  EXPECT_EQ(Rows(used), QStringList{"Beta"});
  EXPECT_EQ(PTBWindow::Selection(avail), 0) << "always the first row, not the next one";
  avail->setCurrentRow(3);  // Gamma
  dialog->BtnAdd()->click();
  avail->setCurrentRow(0);  // Alpha
  dialog->BtnAdd()->click();
  EXPECT_EQ(Rows(used), (QStringList{"Alpha", "Beta", "Gamma"})) << "in bar order";
  // The selection returned to row 0 after each Add, so these two clicks add Hidden and then the
  // spacer.
  dialog->BtnAdd()->click();
  dialog->BtnAdd()->click();
  EXPECT_TRUE(Rows(avail).isEmpty());
  EXPECT_FALSE(dialog->BtnAdd()->isEnabled());
  // Each item is visible again, Hidden included, in the original order.
  EXPECT_EQ(Order(*bar), "a h b - c");
}

// A move takes the item out of the bar order and puts it before the previous visible item (Up) or
// after the next one (Down). Invisible items between them are passed over and shift by one: moving
// Alpha down puts it after Beta, leaving Hidden first.
TEST_F(ToolbarCustomize, MovesPassHiddenItemsAndKeepTheRowSelected) {
  const struct {
    QPushButton* (PTBWindow::*button)() const;
    int row;
    const char* order;
    int selected;
  } rows[] = {
      {&PTBWindow::BtnMoveUp, 1, "b a [h] - c", 0},
      {&PTBWindow::BtnMoveDown, 0, "[h] b a - c", 1},
      {&PTBWindow::BtnMoveDown, 2, "a [h] b c -", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.order);
    // Each row starts from a fresh bar and a fresh dialog.
    SetUp();
    Open();
    dialog->ListUsed()->setCurrentRow(row.row);
    (dialog->*row.button)()->click();
    EXPECT_EQ(Order(*bar), row.order);
    // The moved item stays selected in its new row: Beta from 1 to 0, Alpha from 0 to 1, the
    // spacer from 2 to 3.
    EXPECT_EQ(PTBWindow::Selection(dialog->ListUsed()), row.selected);
    EXPECT_EQ(bar->ButtonsUsed()[row.selected]->IndexAvail,
              PTBWindow::RowTag(dialog->ListUsed(), row.selected))
        << "the bar is laid out in the new order";
  }
}

// Choosing in the popup sets the bar's mode and its flags right away without closing the dialog.
// Index 3 is Small Icons.
TEST_F(ToolbarCustomize, ThePopupSwitchesTheModeAtOnce) {
  Open();
  dialog->ToolBarStyle()->setCurrentIndex(3);
  EXPECT_EQ(bar->ToolbarStyle(), 3);
  EXPECT_EQ(bar->GetToolbarStyle(), 3);
  EXPECT_TRUE(bar->SmallIcon());
  EXPECT_FALSE(Closed());
}

TEST_F(ToolbarCustomize, CancelRestoresOnlyWhatTheDialogChanged) {
  bar->SetToolbarStyle(2);
  Open();
  // The snapshot holds the item pointers, so the comparison after Cancel checks the very same
  // objects and their order.
  const std::vector<std::shared_ptr<PTBList>> before = bar->ButtonsAvail();
  dialog->ListUsed()->setCurrentRow(0);
  dialog->BtnRemove()->click();
  dialog->ListUsed()->setCurrentRow(2);
  dialog->BtnMoveUp()->click();
  dialog->ToolBarStyle()->setCurrentIndex(1);
  // Reset Defaults is among the steps Cancel must undo; it goes back past the reset to the state
  // at opening.
  dialog->BtnReset()->click();
  dialog->ListAvail()->setCurrentRow(0);
  dialog->BtnAdd()->click();
  // Meanwhile the owner disables and selects buttons of its own.
  bar->EnableButton("a", false);
  bar->SelectButton("b", true);

  dialog->BtnCancel()->click();
  EXPECT_TRUE(Closed());
  // Back to the order at opening: Alpha, Beta, the spacer and Gamma visible, Hidden invisible.
  EXPECT_EQ(Order(*bar), "a [h] b - c");
  EXPECT_EQ(bar->ButtonsAvail(), before) << "the same items, in the order they had";
  // The Index fields are renumbered to match the restored positions.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->ButtonsAvail()[i]->Index, i);
  EXPECT_EQ(bar->ToolbarStyle(), 2);
  EXPECT_EQ(bar->GetToolbarStyle(), 2);
  EXPECT_FALSE(bar->ButtonEnabled("a")) << "the owner's changes stay";
  EXPECT_TRUE(bar->ButtonSelected("b"));
  // The bar is laid out again with its four visible items.
  EXPECT_EQ(bar->ButtonsUsed().size(), 4u);
}

// Each row first removes Alpha and picks Labels Only. The act then decides only whether the dialog
// closes; the changes stay either way.
TEST_F(ToolbarCustomize, OkReturnAndTheCloseBoxKeepTheChangesAndEscapeDoesNothing) {
  const struct {
    const char* name;
    std::function<void()> act;
    bool closes;
  } rows[] = {
      {"OK", [this] { dialog->BtnOK()->click(); }, true},
      {"Return", [this] { Key(Qt::Key_Return); }, true},
      {"close box", [this] { dialog->close(); }, true},
      {"Escape", [this] { Key(Qt::Key_Escape); }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    Open();
    dialog->ListUsed()->setCurrentRow(0);
    dialog->BtnRemove()->click();
    dialog->ToolBarStyle()->setCurrentIndex(4);
    row.act();
    EXPECT_EQ(Closed(), row.closes);
    EXPECT_EQ(Order(*bar), "[a] [h] b - c");
    EXPECT_EQ(bar->ToolbarStyle(), 4);
    // Escape left the dialog open, so OK ends it before the next row.
    if (dialog) dialog->BtnOK()->click();
  }
}

TEST_F(ToolbarCustomize, ResetDefaultsRestoresTheCreationStateAndStaysOpen) {
  // The owner rearranged the bar and changed its mode after setting it up.
  bar->ReplaceArrayItem(0, 4);
  // After the move, position 0 holds Hidden, which is made visible here.
  bar->ButtonsAvail()[0]->Visible = true;
  bar->EnableButton("c", false);
  bar->SetToolbarStyle(2);
  ASSERT_EQ(Order(*bar), "h b - c a");
  Open();
  // Beta's row is a middle row, hence Remove, Up and Down are all enabled.
  dialog->ListUsed()->setCurrentRow(1);
  ASSERT_EQ(Enabled(), "Remove Up Down");

  // Reset returns order, visibility and mode to how the bar was set up, mode 0 here.
  dialog->BtnReset()->click();
  EXPECT_EQ(Order(*bar), "a [h] b - c");
  EXPECT_EQ(bar->ToolbarStyle(), 0);
  EXPECT_EQ(dialog->ToolBarStyle()->currentIndex(), 0);
  EXPECT_EQ(Rows(dialog->ListUsed()), (QStringList{"Alpha", "Beta", "----", "Gamma"}));
  EXPECT_EQ(Enabled(), "") << "refilling the lists ends their selections";
  // Reset leaves the enabled state alone, so Gamma stays disabled.
  EXPECT_FALSE(bar->ButtonEnabled("c"));
  EXPECT_FALSE(Closed());

  dialog->BtnCancel()->click();
  EXPECT_EQ(Order(*bar), "h b - c a") << "Cancel returns to the opening, not the defaults";
  EXPECT_EQ(bar->ToolbarStyle(), 2);
}

// ResizeButtons moves the top edge of each direct child push button up by the amount given.
// Bottoms stay put, and so do all other controls.
TEST_F(ToolbarCustomize, ResizeButtonsGrowsOnlyThePushButtonsUpwards) {
  Open();
  QList<QRect> before;
  // Geometries are recorded per direct child in findChildren order and compared in the same order
  // afterwards.
  const QList<QWidget*> controls = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* control : controls) before << control->geometry();
  dialog->ResizeButtons(10);
  int grown = 0;
  for (int i = 0; i < controls.size(); ++i) {
    QRect expected = before[i];
    if (qobject_cast<QPushButton*>(controls[i])) {
      expected.setTop(expected.top() - 10);
      ++grown;
    }
    EXPECT_EQ(controls[i]->geometry(), expected) << controls[i]->metaObject()->className();
  }
  // Seven push buttons: Add, Remove, Move Up, Move Down, Reset Defaults, Cancel and OK.
  EXPECT_EQ(grown, 7);
}

// A dialog made without an owner bar throws on Initialize.
TEST(ToolbarCustomizeWindow, RefusesToWorkWithoutAToolbar) {
  PTBWindow window;
  EXPECT_THROW(window.Initialize(), NilObjectException);
}

}  // namespace
