// The view and inspector contract as the main window drives it: activation,
// the lent status line, switching, closing and menu commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

#include "foundation/AppServices.h"
#include "foundation/widgets/MenuHandlers.h"
#include "support/QtPrinters.h"
#include "views/ViewTestHost.h"
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"

namespace {

// A view with its answers set by the test; it may bind a menu command.
class TestView : public clsView {
 public:
  explicit TestView(const QString& caption = QString(), bool preview = false,
                    bool hideSearch = false)
      : m_sCaption(caption), m_bPreview(preview), m_bHideSearch(hideSearch) {}
  QString Caption() const override { return m_sCaption; }
  bool HasPreview() const override { return m_bPreview; }
  bool HideDocumentSearch() const override { return m_bHideSearch; }
  // Counts layouts, so a test can see that the host laid the view out on switching.
  void PositionControls() override { ++positioned; }
  void BindPrint(int* calls) {
    // The handler counts each command and returns true, so Dispatch reports it handled.
    AddMenuHandler(QStringLiteral("FilePrint"), [calls] {
      ++*calls;
      return true;
    });
  }
  int positioned = 0;

 private:
  QString m_sCaption;
  bool m_bPreview;
  bool m_bHideSearch;
};

class CountingInspector : public ccInspector {
 public:
  // Counts updates, so a test can see which inspector the host updated.
  void Update() override { ++updates; }
  int updates = 0;
};

// Logs each event of the view as "name:Event", with "+bar" when the view held
// the status line and "+inspector" when it held its inspector at that moment.
void Record(clsView* view, const QString& name, QStringList& log) {
  // The held status line and inspector are read when the signal fires, so each entry shows what
  // the view held at that moment.
  auto entry = [view, name, &log](const char* event) {
    QString line = name + QLatin1Char(':') + QLatin1String(event);
    if (view->ctlStatusBar()) line += QStringLiteral("+bar");
    if (view->ctlInspector()) line += QStringLiteral("+inspector");
    log << line;
  };
  // The view is the context object, so these connections go when the view is deleted.
  QObject::connect(view, qOverload<clsView*>(&clsView::ActivateView), view,
                   [entry] { entry("Activate"); });
  QObject::connect(view, qOverload<clsView*>(&clsView::DeactivateView), view,
                   [entry] { entry("Deactivate"); });
  QObject::connect(view, qOverload<clsView*>(&clsView::Close), view, [entry] { entry("Close"); });
  QObject::connect(view, qOverload<clsView*>(&clsView::EnableMenuItems), view,
                   [entry] { entry("EnableMenuItems"); });
}

TEST(ViewTest, BaseAnswersAndUncountedActivation) {
  clsView view;
  EXPECT_EQ(view.Caption(), QString());
  EXPECT_FALSE(view.HasPreview());
  EXPECT_FALSE(view.HideDocumentSearch());
  EXPECT_FALSE(view.IsActive());

  QStringList log;
  Record(&view, QStringLiteral("v"), log);
  // Activation is not counted: two calls raise two signals, and a single deactivation would end
  // it.
  view.ActivateView();
  view.ActivateView();
  EXPECT_TRUE(view.IsActive());
  view.DeactivateView();
  view.DeactivateView();
  EXPECT_FALSE(view.IsActive());
  view.EnableMenuItems();
  EXPECT_EQ(log, QStringList({"v:Activate", "v:Activate", "v:Deactivate", "v:Deactivate",
                              "v:EnableMenuItems"}));
}

TEST(ViewTest, CloseOrderOfActiveAndInactiveView) {
  struct Case {
    const char* name;
    bool active;
    QStringList expected;
  };
  // An active view deactivates before it closes, both times still holding its status line and
  // inspector; an inactive view only closes.
  const Case cases[] = {
      {"active", true, {"v:Deactivate+bar+inspector", "v:Close+bar+inspector"}},
      {"inactive", false, {"v:Close+bar+inspector"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ccStatusBar bar;
    ccInspector inspector;
    clsView view;
    view.setctlInspector(&inspector);
    view.setctlStatusBar(&bar);
    if (c.active) view.ActivateView();
    QStringList log;
    Record(&view, QStringLiteral("v"), log);

    // After close the view holds neither the status line nor the inspector.
    view.close();
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(view.IsActive());
    EXPECT_EQ(view.ctlInspector(), nullptr);
    EXPECT_EQ(view.ctlStatusBar(), nullptr);

    view.close();  // a second close raises nothing more
    EXPECT_EQ(log, c.expected);
  }
}

TEST(ViewTest, FailingCloseHandlerStillLetsGoAndReachesLastChanceHandler) {
  QStringList unhandled;
  AppServices::SetUnhandledExceptionHandler([&](std::exception_ptr, const QString& where) {
    unhandled << where;
  });
  ccInspector inspector;
  clsView view;
  view.setctlInspector(&inspector);
  QObject::connect(&view, qOverload<clsView*>(&clsView::Close), &view,
                   [] { throw std::runtime_error("close failed"); });
  // The throwing handler does not stop the close: close returns true, the view lets its inspector
  // go, and the exception reaches the handler once.
  EXPECT_TRUE(view.close());
  EXPECT_EQ(unhandled.size(), 1);
  EXPECT_EQ(view.ctlInspector(), nullptr);
  EXPECT_TRUE(view.IsClosed());
  // Reset before unhandled goes out of scope, so no later test calls into it.
  AppServices::SetUnhandledExceptionHandler(nullptr);
}

TEST(ViewTest, HostSwitchLendsStatusLineToActiveViewOnly) {
  QStringList log;  // outlives the host, whose views close last
  viewtest::ViewTestHost host;
  auto* inspectorA = host.AddInspector(new CountingInspector);
  auto* inspectorB = host.AddInspector(new CountingInspector);
  auto* library = new TestView(QStringLiteral("Library"), /*preview=*/true);
  auto* authors = new TestView(QStringLiteral("Authors"), false, /*hideSearch=*/true);
  auto* tab = new TestView(QStringLiteral("Paper"));
  library->setctlInspector(inspectorA);
  authors->setctlInspector(inspectorB);
  // The tab and the library share inspectorA.
  tab->setctlInspector(inspectorA);
  auto* preview = new QWidget;
  host.SetPreview(preview);
  Record(library, QStringLiteral("library"), log);
  Record(authors, QStringLiteral("authors"), log);
  Record(tab, QStringLiteral("tab"), log);
  host.AddView(library);
  host.AddView(authors);
  host.AddView(tab);
  EXPECT_EQ(host.tabCaptions, QStringList({"Library", "Authors", "Paper"}));
  host.window.show();

  host.SwitchTabView(0);
  // The text a new bar has; the host does not clear it when it lends the bar.
  EXPECT_EQ(host.ctlStatusBar->Text(), QStringLiteral("<item count>"));  // nobody wrote yet
  host.ctlStatusBar->setText(QStringLiteral("3 documents"));
  host.SwitchTabView(0);  // already active: nothing at all
  host.SwitchTabView(1);
  // The library has already given up the status line when it deactivates, and authors holds it
  // when it activates.
  EXPECT_EQ(log, QStringList({"library:Activate+bar+inspector", "library:Deactivate+inspector",
                              "authors:Activate+bar+inspector"}));
  EXPECT_TRUE(authors->IsActive());
  EXPECT_FALSE(library->IsActive());
  EXPECT_EQ(library->ctlStatusBar(), nullptr);
  EXPECT_EQ(authors->ctlStatusBar(), host.ctlStatusBar);
  EXPECT_EQ(host.ctlStatusBar->Text(), QStringLiteral("3 documents"));  // kept until written
  // Authors has no preview and hides the search, so the preview and the search field go, along
  // with the library's inspector and the library itself.
  EXPECT_TRUE(inspectorA->isHidden());
  EXPECT_FALSE(inspectorB->isHidden());
  EXPECT_TRUE(preview->isHidden());
  EXPECT_TRUE(host.searchField->isHidden());
  EXPECT_TRUE(library->isHidden());
  EXPECT_GT(authors->positioned, 0);

  host.SwitchTabView(2);
  host.SwitchTabView(0);
  // Through the tab back to the library, inspectorA is not hidden on the way.
  EXPECT_FALSE(inspectorA->isHidden());  // the same inspector stays up
  EXPECT_TRUE(inspectorB->isHidden());
  EXPECT_FALSE(preview->isHidden());
  EXPECT_FALSE(host.searchField->isHidden());
  int holders = 0;
  for (const auto& view : host.views) holders += view->ctlStatusBar() != nullptr;
  // Exactly one view holds the status line after any switch.
  EXPECT_EQ(holders, 1);
  EXPECT_EQ(library->ctlStatusBar(), host.ctlStatusBar);

  // The update reaches only the inspector shown: A once, B never.
  host.DocumentUpdate(nullptr);
  EXPECT_EQ(inspectorA->updates, 1);
  EXPECT_EQ(inspectorB->updates, 0);
}

TEST(ViewTest, RemovingActiveTabDeactivatesClosesAndSwitchesOn) {
  QStringList log;
  viewtest::ViewTestHost host;
  auto* library = new TestView(QStringLiteral("Library"));
  auto* first = new TestView(QStringLiteral("First"));
  auto* second = new TestView(QStringLiteral("Second"));
  for (auto [view, name] : {std::pair{library, "library"}, {first, "first"}, {second, "second"}}) {
    host.AddView(view);
    Record(view, QLatin1String(name), log);
  }
  host.SwitchTabView(1);
  log.clear();

  host.RemoveTab(1);
  // The removed active tab deactivates and closes, and the tab that takes its place is activated.
  EXPECT_EQ(log, QStringList({"first:Deactivate+bar", "first:Close+bar", "second:Activate+bar"}));
  EXPECT_EQ(host.activeView, second);
  EXPECT_EQ(host.tabCaptions, QStringList({"Library", "Second"}));
  log.clear();

  host.RemoveTab(0);  // an inactive tab: closed only
  // An inactive tab is closed without deactivating, and the active view stays.
  EXPECT_EQ(log, QStringList({"library:Close"}));
  EXPECT_EQ(host.activeView, second);
}

TEST(ViewTest, ClosingTheWindowClosesItsViews) {
  QStringList log;
  auto host = std::make_unique<viewtest::ViewTestHost>();
  auto* active = new TestView;
  auto* inactive = new TestView;
  host->AddView(active);
  host->AddView(inactive);
  Record(active, QStringLiteral("active"), log);
  Record(inactive, QStringLiteral("inactive"), log);
  host->SwitchTabView(0);
  host->window.show();
  log.clear();

  host->window.close();
  // The active view deactivates and closes before the inactive one closes; no view is activated.
  EXPECT_EQ(log, QStringList({"active:Deactivate+bar", "active:Close+bar", "inactive:Close"}));
}

TEST(ViewTest, MenuCommandReachesOnlyTheActiveShownView) {
  viewtest::ViewTestHost host;
  auto* a = new TestView;
  auto* b = new TestView;
  int printsA = 0;
  int printsB = 0;
  a->BindPrint(&printsA);
  b->BindPrint(&printsB);
  host.AddView(a);
  host.AddView(b);
  host.window.show();
  QApplication::setActiveWindow(&host.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.window));

  host.SwitchTabView(0);
  // Each command goes only to the view active at that moment.
  EXPECT_TRUE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  host.SwitchTabView(1);
  EXPECT_TRUE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  EXPECT_EQ(printsA, 1);
  EXPECT_EQ(printsB, 1);

  b->DeactivateView();  // shown but no longer active
  // b is still shown but inactive, and a is hidden, so no view takes the command.
  EXPECT_FALSE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  b->ActivateView();
  // Removing b activates a again, and the next command reaches a only.
  host.RemoveTab(1);  // closed; a is active again
  EXPECT_TRUE(MenuHandlers::Dispatch(QStringLiteral("FilePrint")));
  EXPECT_EQ(printsA, 2);
  EXPECT_EQ(printsB, 1);
}

}  // namespace
