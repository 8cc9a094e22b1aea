/*
 * Helpers for tests that drive a pane toolbar, plus a fixture that hosts views in a shown window.
 * Click paints the bar, finds the named button among those in use, and sends a mouse press and
 * release at its centre. ItemNames and Selected turn the bar's state into strings that tests can
 * compare. HostLibraryTest builds the host window and installs the alert presenter after the base
 * setup, and TearDown undoes both before draining pending events and running the base teardown.
 */
#include "paneviews_fixture.h"

#include <QCoreApplication>

#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "toolbar/PaneToolBar.h"

namespace paneviewtest {

void Click(PaneToolBar* bar, const QString& name) {
  // The bar is painted first so that the button list and its rectangles are current before a click
  // is aimed at one.
  bar->Event_Paint();
  const auto& buttons = bar->ButtonsUsed();
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    const auto& button = buttons[i];
    if (button->Name != name) continue;
    // A button beyond the visible count is not clicked, and the test fails instead.
    if (i > bar->TotalVisibleButtons()) {
      ADD_FAILURE() << name.toStdString() << " does not fit on the bar";
      return;
    }
    const QPoint centre = button->Rect().center();
    bar->Event_MouseDown(centre.x(), centre.y());
    bar->Event_MouseUp(centre.x(), centre.y());
    return;
  }
  ADD_FAILURE() << "no button " << name.toStdString() << " on the bar";
}

QStringList ItemNames(const PaneToolBar* bar) {
  QStringList names;
  // Spaces show as "-" so an expected list can mark the separators.
  for (const auto& item : bar->ButtonsAvail()) names << (item->IsSpace ? QStringLiteral("-") : item->Name);
  return names;
}

QString Selected(const PaneToolBar* bar, const QStringList& names) {
  QStringList selected;
  for (const QString& name : names) {
    if (bar->ButtonSelected(name)) selected << name;
  }
  // For names A, B and C with B and C selected, the result is "B C".
  return selected.join(QLatin1Char(' '));
}

void DrainEvents() {
  QCoreApplication::sendPostedEvents();
  // The plain call leaves deferred deletions alone, so they are sent separately and objects
  // deleted later are gone before the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void HostLibraryTest::SetUp() {
  ViewLibraryTest::SetUp();
  // After a fatal failure in the base setup, no host window is built.
  if (HasFatalFailure()) return;
  // Wide enough for the whole toolbar of a tab beside the inspector.
  m_host = std::make_unique<viewtest::ViewTestHost>(1400, 800);
  m_host->window.show();
  AppServices::SetAlertPresenter(&ZNT::Alert);
}

void HostLibraryTest::TearDown() {
  // Teardown runs in the reverse order of setup: the presenter is cleared, the host is destroyed,
  // and then its pending deletions are drained.
  AppServices::SetAlertPresenter(nullptr);
  m_host.reset();
  DrainEvents();
  ViewLibraryTest::TearDown();
}

}  // namespace paneviewtest
