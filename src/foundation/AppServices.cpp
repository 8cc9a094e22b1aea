#include "foundation/AppServices.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/AlertCodes.h"
#include "foundation/AlertDetails.h"
#include "foundation/Exceptions.h"
#include "foundation/FoundationLog.h"
#include "foundation/MainThread.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/ZNT_ProgressThread.h"

namespace AppServices {
namespace {
std::mutex g_mutex;
ExceptionHandler g_handler;
FolderProvider g_dataFolder;
UserNotifier g_notifier;
AlertPresenter g_alert;
ProgressPresenter g_progress;

// A copy of the installed service, taken under the lock.
template <typename Service>
Service Installed(const Service& service) {
  std::lock_guard lock(g_mutex);
  return service;
}

// Where the failure comes from, as its exception tells; the reason, in the
// system's words where it gave an error number, else the first line of the
// message (a failing statement may follow); and what the failure left done.
struct Failure {
  RuntimeException::FailureCause cause = RuntimeException::FailureCause::kProgramError;
  QString reason;
  QString outcomeMessage;
  QString outcomeExplanation;
};
Failure FailureOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return {e.Cause(), e.Reason(), e.OutcomeMessage(), e.OutcomeExplanation()};
  } catch (...) {
    return {};
  }
}

// TellUser, with the icon of the message dialog (ZNT::AlertIcon).
void TellUserWith(int iconCode, const QString& message, const QString& explanation) {
  if (const UserNotifier notifier = Installed(g_notifier)) {
    notifier(message, explanation);
    return;
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(explanation));
    return;
  }
  // The message dialog belongs to the main thread.
  PostToMainThread(app, [iconCode, message, explanation] {
    Guard(QStringLiteral("AppServices::TellUser"), [&] { Alert(iconCode, message, explanation); });
  });
}

// Shows the words at once when called on the main thread outside any
// notifier; elsewhere as TellUser does.
void TellUserNow(int iconCode, const QString& message, const QString& explanation) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!Installed(g_notifier) && app && QThread::currentThread() == app->thread()) {
    Alert(iconCode, message, explanation);
    return;
  }
  TellUserWith(iconCode, message, explanation);
}

// The notices that the disk failed (TellDiskFailure), and the boxes that
// tell it otherwise (DiskFailureBox): how many such boxes were shown so
// far, and how many are open now. Main thread only: the runs with a
// progress window going on, and the notices held back until they end.
std::atomic<quint64> g_iDiskBoxes{0};
std::atomic<int> g_iDiskBoxesOpen{0};
int g_iRuns = 0;
struct DiskNotice {
  QString message, explanation;
  quint64 boxesBefore;  // g_iDiskBoxes when the notice was given
};
std::vector<DiskNotice> g_aroHeldNotices;

// A notice that the disk failed, on the main thread: folded into a box
// that told the disk's failure since it was given, or that is open now;
// held back while a run goes on, whose own box may tell it when the run
// ends; shown otherwise.
void ShowDiskNotice(const DiskNotice& notice) {
  if (g_iDiskBoxesOpen > 0 || g_iDiskBoxes.load() != notice.boxesBefore) {
    qCInfo(lcFoundation).noquote() << "Told already in a box of the disk's failure:" << notice.message;
    return;
  }
  if (g_iRuns > 0) {
    g_aroHeldNotices.push_back(notice);
    return;
  }
  const DiskFailureBox box;
  TellUserNow(ZNT::kAlertStop, notice.message, notice.explanation);
}

// While a run with a progress window goes on. After the last one, once the
// caller has told what the run did (a write that it refused, told by the
// caller, among it), the notices held back meanwhile are shown, unless a
// box told the disk's failure since they were given.
class RunGoingOn {
 public:
  RunGoingOn() { ++g_iRuns; }
  ~RunGoingOn() {
    if (--g_iRuns > 0 || g_aroHeldNotices.empty()) return;
    PostToMainThread(QCoreApplication::instance(), [] {
      for (const DiskNotice& notice : std::exchange(g_aroHeldNotices, {})) {
        Guard(QStringLiteral("AppServices::TellDiskFailure"), [&] { ShowDiskNotice(notice); });
      }
    });
  }
  RunGoingOn(const RunGoingOn&) = delete;
  RunGoingOn& operator=(const RunGoingOn&) = delete;
};

QString Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return QString::fromLatin1(e.TypeName()) + ": " + e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}
}  // namespace

void SetUnhandledExceptionHandler(ExceptionHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

void HandleUnhandledException(std::exception_ptr error, const QString& location) {
  // Failures that the user can put right, and that are no fault of the
  // program (the disk's among them), are not offered as bug reports.
  Failure failure = FailureOf(error);
  switch (failure.cause) {
    case RuntimeException::FailureCause::kDiskReadFailed:
      // The user was told when the disk failed to read the library file;
      // a run that it stopped tells what it did.
      if (failure.outcomeMessage.isEmpty()) {
        qCWarning(lcFoundation, "%s: the disk failed to read the library file: %s", qPrintable(location),
                  qPrintable(Describe(error)));
        return;
      }
      [[fallthrough]];
    case RuntimeException::FailureCause::kDiskFull:
    case RuntimeException::FailureCause::kReadOnlyDisk:
    case RuntimeException::FailureCause::kDiskError: {
      const bool full = failure.cause == RuntimeException::FailureCause::kDiskFull;
      const bool failed = failure.cause == RuntimeException::FailureCause::kDiskError ||
                          failure.cause == RuntimeException::FailureCause::kDiskReadFailed;
      qCWarning(lcFoundation, "%s: the disk %s: %s", qPrintable(location),
                full ? "is full" : failed ? "failed" : "is read-only", qPrintable(Describe(error)));
      if (failure.outcomeMessage.isEmpty()) {
        const QString undone = QStringLiteral("What Sheafwell was saving when that happened was undone; "
                                              "everything saved before it is kept.");
        if (full) {
          failure.outcomeMessage =
              QStringLiteral("The disk is full: Sheafwell could not finish, and nothing was changed.");
          failure.outcomeExplanation =
              QStringLiteral("%1. %2 Make room on the disk, then try again.")
                  .arg(DiskFullAccount(QStringLiteral("your library")), undone);
        } else if (failed) {
          // The disk still takes writes: what was in hand (a commit whose
          // log failed to sync) may yet have reached it.
          failure.outcomeMessage = QStringLiteral("The disk failed: Sheafwell could not finish.");
          failure.outcomeExplanation =
              QStringLiteral("%1. What Sheafwell was saving when that happened may not have been saved; "
                             "everything saved before it is kept. %2try again.")
                  .arg(DiskErrorAccount(QStringLiteral("your library")), DiskErrorTodo());
        } else {
          failure.outcomeMessage =
              QStringLiteral("The disk is read-only: Sheafwell could not finish, and nothing was changed.");
          failure.outcomeExplanation = QStringLiteral("%1. %2 Once the disk can be written again, try again.")
                                           .arg(ReadOnlyDiskAccount(QStringLiteral("your library")), undone);
        }
      }
      std::optional<DiskFailureBox> told;
      if (failed) told.emplace();
      TellUserNow(ZNT::kAlertStop, failure.outcomeMessage,
                  ZNT::AppendToExplanation(failure.outcomeExplanation, QStringLiteral("\n\n(%1)").arg(failure.reason)));
      return;
    }
    case RuntimeException::FailureCause::kItemInTheWay:
      qCWarning(lcFoundation, "%s: an item is in the way: %s", qPrintable(location),
                qPrintable(Describe(error)));
      // Put right by moving the item: a caution, the same wherever it stops
      // the work (an import, the renames after an edit).
      TellUserNow(ZNT::kAlertCaution, failure.outcomeMessage, failure.outcomeExplanation);
      return;
    case RuntimeException::FailureCause::kLibraryBusy:
      qCWarning(lcFoundation, "%s: the library file was busy: %s", qPrintable(location), qPrintable(Describe(error)));
      if (failure.outcomeMessage.isEmpty()) {
        failure.outcomeMessage = QStringLiteral("The library is busy: Sheafwell could not finish, and nothing was "
                                                "changed.");
        failure.outcomeExplanation = LibraryBusyAccount() +
                                     QStringLiteral(" What Sheafwell was saving was undone; everything saved before "
                                                    "it is kept. Wait a moment, then try again.");
      }
      TellUserNow(ZNT::kAlertStop, failure.outcomeMessage,
                  ZNT::AppendToExplanation(failure.outcomeExplanation, QStringLiteral("\n\n(%1)").arg(failure.reason)));
      return;
    case RuntimeException::FailureCause::kDamagedFile:
      // The user was told when the damage was found.
      qCWarning(lcFoundation, "%s: the library file is damaged: %s", qPrintable(location),
                qPrintable(Describe(error)));
      return;
    case RuntimeException::FailureCause::kProgramError:
      break;
  }
  if (const ExceptionHandler handler = Installed(g_handler)) {
    try {
      handler(error, location);
      return;
    } catch (...) {
      // The handler itself failed: fall through to stderr.
    }
  }
  std::fprintf(stderr, "Unhandled exception in %s: %s\n", qPrintable(location),
               qPrintable(Describe(error)));
}

bool Guard(const QString& location, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    HandleUnhandledException(std::current_exception(), location);
    return false;
  }
}

void SetUserNotifier(UserNotifier notifier) {
  std::lock_guard lock(g_mutex);
  g_notifier = std::move(notifier);
}

void TellUser(const QString& message, const QString& explanation) {
  TellUserWith(ZNT::kAlertStop, message, explanation);
}

void TellUser(const QString& message, const QString& explanation, int iconCode) {
  TellUserWith(iconCode, message, explanation);
}

void TellDiskFailure(const QString& message, const QString& explanation) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) {
    TellUserWith(ZNT::kAlertStop, message, explanation);
    return;
  }
  const DiskNotice notice{message, explanation, g_iDiskBoxes.load()};
  PostToMainThread(app, [notice] {
    Guard(QStringLiteral("AppServices::TellDiskFailure"), [&] { ShowDiskNotice(notice); });
  });
}

DiskFailureBox::DiskFailureBox() {
  g_iDiskBoxes.fetch_add(1);
  ++g_iDiskBoxesOpen;
}

DiskFailureBox::~DiskFailureBox() { --g_iDiskBoxesOpen; }

void SetDataFolderProvider(FolderProvider provider) {
  std::lock_guard lock(g_mutex);
  g_dataFolder = std::move(provider);
}

QString DataFolder() {
  const FolderProvider provider = Installed(g_dataFolder);
  return provider ? provider() : QString();
}

void SetAlertPresenter(AlertPresenter presenter) {
  std::lock_guard lock(g_mutex);
  g_alert = std::move(presenter);
}

int Alert(int iconCode, const QString& message, const QString& explanation,
          const QString& actionCaption, const QString& cancelCaption,
          const QString& alternateCaption) {
  if (const AlertPresenter presenter = Installed(g_alert))
    return presenter(iconCode, message, explanation, actionCaption, cancelCaption,
                     alternateCaption);
  qCWarning(lcFoundation) << "no message dialog to show:" << message << explanation;
  return ZNT::kAlertNone;
}

void SetProgressPresenter(ProgressPresenter presenter) {
  std::lock_guard lock(g_mutex);
  g_progress = std::move(presenter);
}

void RunWithProgress(ZNT_ProgressThread& thread) {
  const RunGoingOn run;
  if (const ProgressPresenter presenter = Installed(g_progress)) {
    presenter(thread);
    return;
  }
  QEventLoop loop;
  const auto ended = [&loop] { loop.quit(); };
  QObject::connect(&thread, &ZNT_UpdateUIThread::ThreadFinished, &loop, ended);
  QObject::connect(&thread, &ZNT_UpdateUIThread::ThreadFailed, &loop, ended);
  thread.Run();
  loop.exec();
}

}  // namespace AppServices
