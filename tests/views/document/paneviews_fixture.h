#pragma once

// Helpers for the tests of the views with a toolbar over a PDF (the document
// tab and the full-screen reader): a library with the test host standing in
// for the main window, toolbar clicks and their states, and running what the
// event loop has queued.

#include <QString>
#include <QStringList>

#include <memory>

#include "views/ViewTestHost.h"
#include "views/ViewTestLibrary.h"

class PaneToolBar;

namespace paneviewtest {

// Chooses the button on the bar as the mouse does, once the bar has laid out
// which buttons fit; a test failure when the bar does not show it.
void Click(PaneToolBar* bar, const QString& name);
// The names of the bar's items in bar order, "-" for a spacer.
QStringList ItemNames(const PaneToolBar* bar);
// The names of the selected buttons among those given, joined by blanks.
QString Selected(const PaneToolBar* bar, const QStringList& names);
// Lets every queued event run, deferred deletes too.
void DrainEvents();

// A library, the test host's window shown, and message dialogs shown (and
// answerable) through the widget layer.
class HostLibraryTest : public viewtest::ViewLibraryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<viewtest::ViewTestHost> m_host;
};

}  // namespace paneviewtest
