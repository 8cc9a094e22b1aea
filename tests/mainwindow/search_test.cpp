#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <QTimer>

#include "controls/CategoryListbox.h"
#include "controls/ccRoundedTextField.h"
#include "database/ZNT_ActiveRecordList.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "window_fixture.h"

namespace {

using wintest::RecordingWindow;
using wintest::WindowTest;

class SearchTest : public WindowTest, public ZNT_ActiveRecord::IListObserver {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    alpha = AddDocument("Alpha paper");
    beta = AddDocument("Beta paper");
    OpenWindow();
    m_window->DocumentLibrary()->Documents()->RegisterObserver(this);
  }

  void TearDown() override {
    m_window->DocumentLibrary()->Documents()->UnregisterObserver(this);
    WindowTest::TearDown();
  }

  void RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>&) override {
    if (code == ZNT_ActiveRecord::List::Notification::Reloaded) ++reloads;
  }

  ccRoundedTextField& Field() const { return *m_window->ctlSearch(); }
  QString Term() const { return m_window->DocumentLibrary()->sSearchTerm(); }
  void Type(const QString& text) { QTest::keyClicks(Field().ef(), text); }

  // Waits longer than the search delay.
  static void Settle() { QTest::qWait(250); }

  DocumentPtr alpha, beta;
  int reloads = 0;
};

TEST_F(SearchTest, ABurstOfTypingSearchesOnce) {
  Type("Alp");
  EXPECT_TRUE(m_window->tmrSearch()->isActive());
  EXPECT_TRUE(Field().SearchActive());
  EXPECT_EQ(reloads, 0);
  QTRY_COMPARE(reloads, 1);
  Settle();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(Term(), "Alp");
  EXPECT_FALSE(m_window->tmrSearch()->isActive());

  // A trailing blank leaves the term in force: nothing starts.
  Type(" ");
  EXPECT_FALSE(m_window->tmrSearch()->isActive());
  Settle();
  EXPECT_EQ(reloads, 1);

  // Clearing the field searches at once and hides the clear button.
  Field().setText("");
  EXPECT_EQ(reloads, 2);
  EXPECT_EQ(Term(), "");
  EXPECT_FALSE(Field().SearchActive());
}

TEST_F(SearchTest, ReturnSearchesAtOnce) {
  Type("Beta");
  QTest::keyClick(Field().ef(), Qt::Key_Return);
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(Term(), "Beta");
  EXPECT_FALSE(m_window->tmrSearch()->isActive());
  Settle();
  EXPECT_EQ(reloads, 1);
  // The same term again reloads nothing.
  QTest::keyClick(Field().ef(), Qt::Key_Return);
  EXPECT_EQ(reloads, 1);
}

// The menu chooses what the search looks in; with text in the field the
// search runs at once.
TEST_F(SearchTest, TheMenuChoosesWhatToSearch) {
  QStringList checked;
  QString pick = "Title";
  m_window->menuAnswer = [&](QMenu& menu) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* action : menu.actions()) {
      if (action->isChecked()) checked << action->text();
      if (action->text() == pick) chosen = action;
    }
    EXPECT_EQ(menu.actions().size(), 5);
    return chosen;
  };
  emit Field().ShowSearchMenu(3, 4);
  EXPECT_EQ(checked, QStringList{"Document"});
  EXPECT_EQ(m_window->SearchProvider(), "Title");
  EXPECT_EQ(reloads, 0);  // an empty field searches nothing

  Field().setText("Alpha");
  QTest::keyClick(Field().ef(), Qt::Key_Return);
  EXPECT_EQ(m_window->DocumentLibrary()->sSearchProvider(), "Title");
  EXPECT_EQ(ListedIds(), QList<int>{alpha->ID()});

  pick = "Journal";
  emit Field().ShowSearchMenu(3, 4);
  EXPECT_EQ(checked.last(), "Title");
  EXPECT_EQ(m_window->DocumentLibrary()->sSearchProvider(), "Journal");
  EXPECT_EQ(ListedIds(), QList<int>());

  // A dismissed menu changes nothing.
  pick = "none";
  const int before = reloads;
  emit Field().ShowSearchMenu(3, 4);
  EXPECT_EQ(m_window->SearchProvider(), "Journal");
  EXPECT_EQ(reloads, before);
}

// A search that fires after the user went to the authors brings the library
// back with the row of what it lists.
TEST_F(SearchTest, ALateSearchBringsTheLibraryBack) {
  m_window->lbViewList()->setListIndex(winManager::kTrashRow);
  Type("paper");
  m_window->lbViewList()->setListIndex(winManager::kAuthorsRow);
  ASSERT_EQ(m_window->BaseView(), winManager::kAuthorView);
  EXPECT_FALSE(Field().isVisible());
  QTRY_COMPARE(m_window->BaseView(), int{winManager::kLibraryView});
  EXPECT_EQ(m_window->lbViewList()->ListIndex(), winManager::kTrashRow);
  EXPECT_EQ(Term(), "paper");
  EXPECT_TRUE(Field().isVisible());
}

}  // namespace
