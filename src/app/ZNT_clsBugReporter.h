#pragma once

#include <QString>

#include <exception>

// Tells the user about an exception that nothing else handled and offers to
// e-mail a report of it: the first dialog names the kind of exception and
// where it occurred; "Email Report..." opens the report window
// (ZNT_winBugReporter), which asks what the user was doing and opens a new
// message to sEmailAddress in the user's mail program.
//
// Exceptions that only end the run or a thread (EndException,
// ThreadEndException) are passed over. One report is shown at a time: an
// exception raised while a report is on screen is logged, not reported over
// it. Main thread only.
class ZNT_clsBugReporter {
 public:
  QString sCompanyName;   // shown in the report window
  QString sEmailAddress;  // where the report is mailed
  QString sProductName;   // name and version, shown in the report window

  // The road of an unhandled exception, which happened at location; a
  // message that is not empty is added to the explanation.
  void Report(std::exception_ptr error, const QString& location, const QString& message);

  // Shows title and message in the first dialog and, for "Email Report...",
  // sends details as the report's stack.
  void Report(const QString& title, const QString& message, const QString& details);

  // Whether a report is on screen.
  static bool IsReporting();

 private:
  // The first dialog: "OK" and "Email Report..."; returns ZNT::Alert's code.
  static int ErrorMessage(const QString& message, const QString& explanation);
  void SendReport(const QString& message, const QString& location, const QString& stack) const;
};
