/*
 * Turns an unhandled exception into a dialog for the user and, on request, into a report for the
 * report window. Report first rethrows the exception to fill a Facts, and passes over the kinds
 * that only end the run or a thread. It then shows the first dialog and builds the stack text. A
 * file-wide flag, set by a ReportScope for as long as a dialog is up, stops a second report from
 * opening over the first. Both Report overloads check that flag before they show anything.
 */
#include "app/ZNT_clsBugReporter.h"

#include <QApplication>

#include <typeinfo>

#include "app/AppLog.h"
#include "app/ZNT_StackCleaner.h"
#include "app/ZNT_winBugReporter.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/ZNT_Debug.h"

namespace {

const QString kEol = QStringLiteral("\n");

// True only while a ReportScope lives; read by IsReporting and by both Report overloads.
bool g_reporting = false;

// Marks a report as on screen while it lives.
class ReportScope {
 public:
  ReportScope() { g_reporting = true; }
  // Cleared in the destructor, so the flag drops even when the dialog code throws, and one failed
  // report does not block every later one.
  ~ReportScope() { g_reporting = false; }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;
};

// What the report tells of an exception.
struct Facts {
  bool passOver = false;  // it only ends the run or a thread
  QString type;
  int errorNumber = 0;
  QString message;
  QStringList stack;  // cleaned
};

// Rethrows the stored exception so that the catch clauses, tried in order, pick its kind.
// EndException and ThreadEndException are matched before RuntimeException and std::exception, so
// they are passed over whatever they derive from.
Facts FactsOf(std::exception_ptr error) {
  Facts facts;
  try {
    std::rethrow_exception(error);
  } catch (const EndException&) {
    facts.passOver = true;
  } catch (const ThreadEndException&) {
    facts.passOver = true;
  } catch (const RuntimeException& e) {
    facts.type = QString::fromLatin1(e.TypeName());
    facts.errorNumber = e.ErrorNumber();
    facts.message = e.Message();
    facts.stack = ZNT_StackCleaner::CleanStack(e);
  } catch (const std::exception& e) {
    // typeid on the reference gives the dynamic type, so a class derived from std::exception is
    // named as itself.
    facts.type = Demangle(typeid(e).name());
    facts.message = QString::fromLocal8Bit(e.what());
  } catch (...) {
    // The error number stays 0 and the message and stack stay empty.
    facts.type = QStringLiteral("unknown exception");
  }
  return facts;
}

}  // namespace

bool ZNT_clsBugReporter::IsReporting() { return g_reporting; }

int ZNT_clsBugReporter::ErrorMessage(const QString& message, const QString& explanation) {
  return ZNT::Alert(ZNT::kAlertCaution, message, explanation,
                    QCoreApplication::translate("ZNT_clsBugReporter", "OK"), QString(),
                    QCoreApplication::translate("ZNT_clsBugReporter", "Email Report..."));
}

void ZNT_clsBugReporter::Report(std::exception_ptr error, const QString& location,
                                const QString& message) {
  ZNT_Debug::Assert(!sCompanyName.isEmpty() && !sEmailAddress.isEmpty() &&
                        !sProductName.isEmpty(),
                    QStringLiteral("the reporter's names and address are set"));
  const Facts facts = FactsOf(error);
  if (facts.passOver) return;
  // Checked after FactsOf, so the log line can still name the type and message of the exception
  // that is dropped.
  if (g_reporting) {
    qCWarning(lcApp, "%s in %s not reported: another report is on screen: %s",
              qPrintable(facts.type), qPrintable(location), qPrintable(facts.message));
    return;
  }
  const ReportScope scope;

  QString explanation = facts.type + QStringLiteral(" occurred in ") + location;
  if (!message.isEmpty()) explanation += QStringLiteral(".  ") + message;
  const int answer = ErrorMessage(
      QCoreApplication::translate("ZNT_clsBugReporter", "An Unknown Error Occurred"),
      explanation);

  // A std::exception leaves the number at 0, so its text starts "0: " and its what() text; each
  // cleaned frame then follows on a line of its own.
  QString stack = QString::number(facts.errorNumber) + QStringLiteral(": ") + facts.message + kEol;
  for (const QString& line : facts.stack) stack += line + kEol;

  // Only the alternate button, "Email Report...", sends; "OK" ends the report here.
  if (answer == ZNT::kAlertAlternate)
    SendReport(QStringLiteral("RuntimeException: ") + facts.type, location, stack);
}

void ZNT_clsBugReporter::Report(const QString& title, const QString& message,
                                const QString& details) {
  if (g_reporting) {
    qCWarning(lcApp, "\"%s\" not reported: another report is on screen", qPrintable(title));
    return;
  }
  const ReportScope scope;
  if (ErrorMessage(title, message) == ZNT::kAlertAlternate) SendReport(title, message, details);
}

void ZNT_clsBugReporter::SendReport(const QString& message, const QString& location,
                                    const QString& stack) const {
  // Parented to the window in front, so the dialog sits over it; it lives on the stack and is
  // destroyed once askToSend returns.
  ZNT_winBugReporter window(QApplication::activeWindow());
  window.sCompanyName = sCompanyName;
  window.sProductName = sProductName;
  window.sEmailAddress = sEmailAddress;
  window.askToSend(message, location, stack);
}
