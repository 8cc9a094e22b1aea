// The document inspector's action bar: which controls show for each order of
// settings, where they stay on resize, and where a press goes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "foundation/AppServices.h"
#include "support/QtPrinters.h"
#include "views/document/IDocumentInspectorActions.h"
#include "views/document/ccDocumentStatusBar.h"
#include "views/document/ccInspector.h"

namespace {

// "E M N": action button, Match and notice on screen, "-" for hidden.
QString Shown(const ccDocumentStatusBar& bar) {
  // isHidden reads each widget's own hidden flag, so the string reflects what the bar itself
  // decided.
  return QStringList{bar.pbEdit()->isHidden() ? "-" : "E", bar.pbMatch()->isHidden() ? "-" : "M",
                     bar.stNotice()->isHidden() ? "-" : "N"}
      .join(QLatin1Char(' '));
}

// Steps: "B+"/"B-" ButtonsVisible, "M+"/"M-" MatchButtonVisible, "N+"/"N-"
// the host showing or hiding the notice, "C" a new caption.
void Apply(ccDocumentStatusBar& bar, const QString& steps) {
  // Steps are separated by spaces and empty parts are skipped, so an empty string applies nothing.
  for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // Only a trailing plus turns a setting on. "C" yields false, which no setter uses.
    const bool on = step.endsWith(QLatin1Char('+'));
    if (step.startsWith(QLatin1Char('B'))) bar.setButtonsVisible(on);
    if (step.startsWith(QLatin1Char('M'))) bar.setMatchButtonVisible(on);
    if (step.startsWith(QLatin1Char('N'))) bar.stNotice()->setVisible(on);
    // The caption step always sets the same word; it only shows that a caption change leaves
    // visibility alone.
    if (step == QLatin1String("C")) bar.setActionCaption(QStringLiteral("Restore"));
  }
}

TEST(DocumentStatusBarTest, VisibilityFollowsTheMatchRule) {
  struct Case {
    const char* steps;
    const char* shown;
    bool matchWanted;
  };
  // Per the table, a Match request made while the buttons are hidden is kept and takes effect once
  // they show. "B-" hides every control but keeps the request, and a caption change alters no
  // visibility.
  const Case cases[] = {
      {"", "- - -", false},
      {"M+", "- - -", true},
      {"M+ B+", "E M -", true},
      {"B+ M+", "E M -", true},
      {"B+ M+ M-", "E - -", false},
      {"N+ B+ M+ B-", "- - -", true},
      {"N+ B+ M+ B- B+", "E M -", true},
      {"B+ N+ B+", "E - N", false},
      {"B+ M+ C", "E M -", true},
      {"C", "- - -", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    QWidget host;
    // A fresh host owns the bar each round, so no state carries from one case to the next.
    auto* bar = new ccDocumentStatusBar(&host);
    host.show();
    Apply(*bar, QString::fromUtf8(c.steps));
    EXPECT_EQ(Shown(*bar), QString::fromUtf8(c.shown));
    EXPECT_EQ(bar->MatchButtonVisible(), c.matchWanted);
    // ButtonsVisible must agree with the action button's own hidden flag.
    EXPECT_EQ(bar->ButtonsVisible(), !bar->pbEdit()->isHidden());
  }
}

TEST(DocumentStatusBarTest, CaptionAndPlacesAcrossWidths) {
  ccDocumentStatusBar bar;
  bar.show();
  // A new bar's caption is Edit until one is set.
  EXPECT_EQ(bar.ActionCaption(), QStringLiteral("Edit"));
  bar.setActionCaption(QStringLiteral("Import"));
  EXPECT_EQ(bar.ActionCaption(), QStringLiteral("Import"));
  EXPECT_EQ(bar.stNotice()->text(), QStringLiteral("Document is in the trash"));
  for (const int width : {256, 420, 300}) {
    SCOPED_TRACE(width);
    bar.resize(width, 32);
    // Both buttons keep 68 by 18 and hug the right edge. At width 256, Edit sits at x 182 and
    // Match at 105, ending at 173, 9 pixels before Edit.
    EXPECT_EQ(bar.pbEdit()->geometry(), QRect(width - 6 - 68, 5, 68, 18));
    EXPECT_EQ(bar.pbMatch()->geometry(), QRect(width - 83 - 68, 5, 68, 18));
    EXPECT_EQ(bar.pbEdit()->x() - (bar.pbMatch()->x() + bar.pbMatch()->width()), 9);
    // The notice keeps a fixed place at the left whatever the width.
    EXPECT_EQ(bar.stNotice()->geometry(), QRect(6, 4, 167, 20));
  }
}

// An inspector that also takes the document actions and records each by name. With fail set, Edit
// throws after it has been recorded.
class ActionsInspector : public ccInspector, public IDocumentInspectorActions {
 public:
  void EditAction() override {
    calls << QStringLiteral("Edit");
    if (fail) throw std::runtime_error("edit failed");
  }
  void MatchAction() override { calls << QStringLiteral("Match"); }
  void DocumentAttachPDF(const QString&) override { calls << QStringLiteral("Attach"); }
  QStringList calls;
  bool fail = false;
};

// In the narrow inspector of the least window the trash notice reaches
// under the action button: a click anywhere on the button's face is the
// button's.
TEST(DocumentStatusBarTest, TheNoticeLeavesTheWholeButtonToTheMouse) {
  ActionsInspector inspector;
  auto* bar = new ccDocumentStatusBar(&inspector);
  // At 205 wide the Edit button starts at x 131 while the notice reaches to x 172, so the two
  // overlap.
  inspector.resize(205, 32);
  bar->resize(205, 32);
  bar->setActionCaption(QStringLiteral("Restore"));
  bar->setButtonsVisible(true);
  bar->stNotice()->show();
  inspector.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&inspector));
  const QRect button = bar->pbEdit()->geometry();
  // Guards the premise: if the rectangles stopped overlapping, the clicks below would prove
  // nothing.
  ASSERT_TRUE(button.intersects(bar->stNotice()->geometry())) << "the case of the least window";
  // The clicks land near the left edge, at the centre and near the right edge of the button's
  // face.
  for (const int x : {button.left() + 3, button.center().x(), button.right() - 3}) {
    SCOPED_TRACE(x);
    inspector.calls.clear();
    // The widget that the window hands a click at that point to.
    const QPoint at = bar->mapTo(&inspector, QPoint(x, button.center().y()));
    // childAt answers the topmost widget at the point, which is the one a real click would reach.
    QWidget* target = inspector.childAt(at);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&inspector, at));
    // Each click must reach Edit exactly once, wherever on the face it lands.
    EXPECT_EQ(inspector.calls, QStringList{"Edit"});
  }
}

TEST(DocumentStatusBarTest, PressesReachOnlyTheDocumentInspectorHoldingTheBar) {
  QStringList unhandled;
  // Catches any exception that escapes a press and records where it was reported.
  AppServices::SetUnhandledExceptionHandler([&](std::exception_ptr, const QString& where) {
    unhandled << where;
  });
  enum class Host { DocumentInspector, OtherInspector, PlainContainer };
  struct Case {
    const char* name;
    Host host;
    QStringList calls;
  };
  const Case cases[] = {
      {"document inspector", Host::DocumentInspector, {"Edit", "Match"}},
      {"other inspector", Host::OtherInspector, {}},
      {"plain container", Host::PlainContainer, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionsInspector actions;
    ccInspector inspector;
    QWidget plain;
    QWidget* host = c.host == Host::DocumentInspector ? static_cast<QWidget*>(&actions)
                    : c.host == Host::OtherInspector  ? static_cast<QWidget*>(&inspector)
                                                      : &plain;
    auto* bar = new ccDocumentStatusBar(host);
    bar->setButtonsVisible(true);
    bar->setMatchButtonVisible(true);
    host->show();
    QTest::mouseClick(bar->pbEdit(), Qt::LeftButton);
    QTest::mouseClick(bar->pbMatch(), Qt::LeftButton);
    // Presses arrive only when the bar sits in the document inspector; with the other hosts,
    // actions stays untouched.
    EXPECT_EQ(actions.calls, c.calls);
  }
  // A bar in a host without the actions stays silent and raises nothing.
  EXPECT_TRUE(unhandled.isEmpty());

  ActionsInspector failing;
  failing.fail = true;
  auto* bar = new ccDocumentStatusBar(&failing);
  bar->setButtonsVisible(true);
  failing.show();
  // The throwing Edit is reported once through the handler instead of escaping the click.
  QTest::mouseClick(bar->pbEdit(), Qt::LeftButton);
  EXPECT_EQ(unhandled.size(), 1);
  // Clears the handler so it cannot outlive the local list it captured.
  AppServices::SetUnhandledExceptionHandler(nullptr);
}

}  // namespace
