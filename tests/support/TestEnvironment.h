#pragma once

#include <QString>

namespace testsupport {

// Points HOME and the XDG folders at a fresh temporary folder, so that no test
// touches the real home folder. Called by every test main before the
// application object exists; the folder is removed when the process ends.
void IsolateHome();

// Gives the offscreen platform one screen of a desktop's size (1280 by 1024)
// in place of its small default, so that windows of their usual size fit on
// it. Called by the widget test main before the application object exists;
// another platform chosen by QT_QPA_PLATFORM is kept.
void UseDesktopScreen();

// The temporary home folder made by IsolateHome().
QString HomeFolder();

// A new empty folder below the temporary home, unique for each call.
QString MakeTempFolder(const QString& prefix = QStringLiteral("tmp"));

// Does nothing. A helper program that the tests start calls it so that it
// gets the tests' ThreadSanitizer suppressions (defined beside it) too.
void UseSanitizerSuppressions();

}  // namespace testsupport
