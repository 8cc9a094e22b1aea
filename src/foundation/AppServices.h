#pragma once

#include <QString>

#include <exception>
#include <functional>

class ZNT_ProgressThread;

// Services of the application object that lower layers call. The application
// shell fills these in at start-up; tests fill them with their own.
namespace AppServices {

// The last-chance handler: receives an exception that escaped an event
// handler, a slot or a worker thread. Unset, it writes the message to stderr.
using ExceptionHandler = std::function<void(std::exception_ptr, const QString& location)>;
void SetUnhandledExceptionHandler(ExceptionHandler handler);
// Hands the exception to the last-chance handler, except for the failures
// that are no fault of the program (RuntimeException::Cause): of a full disk
// the user is told in plain words (at once on the main thread, else as
// TellUser does), with what the failure left done where the exception says
// (RuntimeException::OutcomeMessage) and the system's reason; of an item in
// the way in the exception's own words, with the caution icon wherever it
// arose; a damaged library file was made known when it was found, and is
// only logged, as is a disk that failed to read the library file, unless
// the exception tells what a run did (its outcome).
void HandleUnhandledException(std::exception_ptr error, const QString& location);

// Runs fn and hands any exception it throws to the last-chance handler.
// Returns true when fn finished normally.
bool Guard(const QString& location, const std::function<void()>& fn);

// Tells the user something they must know, in plain words: a message and an
// explanation below it. Any thread may call it. Without a notifier set (tests
// set one to record the words), the main thread shows them with Alert, or,
// before there is an application object, they go to stderr.
using UserNotifier = std::function<void(const QString& message, const QString& explanation)>;
void SetUserNotifier(UserNotifier notifier);
void TellUser(const QString& message, const QString& explanation);
// The same with the icon (ZNT::AlertIcon) the message dialog shows: a
// notice of what was done, rather than of a failure.
void TellUser(const QString& message, const QString& explanation, int iconCode);

// Tells the user that the disk that holds the library failed, as TellUser
// does (to the notifier, where one is set), in one box with whatever else
// tells it: from the main thread's event loop, a notice that comes while a
// box that tells the disk's failure (DiskFailureBox) is open, or after one
// was shown since the notice was given, is folded into it; one that comes
// while a run with a progress window (RunWithProgress) goes on waits for
// the run's end, when the run's own box, or the caller's, may have told
// it. Any thread.
void TellDiskFailure(const QString& message, const QString& explanation);
// While it lives, a box that tells that the disk failed is being shown:
// notices of the disk's failure given before it or meanwhile are folded
// into it (TellDiskFailure).
class DiskFailureBox {
 public:
  DiskFailureBox();
  ~DiskFailureBox();
  DiskFailureBox(const DiskFailureBox&) = delete;
  DiskFailureBox& operator=(const DiskFailureBox&) = delete;
};

// The application-data folder (cookie files live there), as the installed
// provider gives it: the application installs App.DataFolder, which makes the
// folder when it is missing and raises ZNT_FileException when it cannot.
// Without a provider there is no data folder ("").
using FolderProvider = std::function<QString()>;
void SetDataFolderProvider(FolderProvider provider);
QString DataFolder();

// The message dialog, for layers that link no widgets: shows a modal alert
// with the icon (ZNT::AlertIcon), the message, the explanation and the
// buttons, and returns the button pressed (ZNT::AlertResult). The
// application installs ZNT::Alert. Unset, the message is logged as a warning
// under sheafwell.foundation and kAlertNone returned. Main thread only.
using AlertPresenter =
    std::function<int(int iconCode, const QString& message, const QString& explanation,
                      const QString& actionCaption, const QString& cancelCaption,
                      const QString& alternateCaption)>;
void SetAlertPresenter(AlertPresenter presenter);
int Alert(int iconCode, const QString& message, const QString& explanation,
          const QString& actionCaption = QString(), const QString& cancelCaption = QString(),
          const QString& alternateCaption = QString());

// The modal progress window, for layers that link no widgets: runs the
// thread (Run()) and returns once its run has ended, finished or failed,
// while the window shows its progress. The application installs
// ZNT_winProgress::RunModal. Unset, the thread runs to its end with no
// window while a local event loop turns. Main thread only. Notices that
// the disk failed, given meanwhile, wait for the run's end
// (TellDiskFailure).
using ProgressPresenter = std::function<void(ZNT_ProgressThread& thread)>;
void SetProgressPresenter(ProgressPresenter presenter);
void RunWithProgress(ZNT_ProgressThread& thread);

}  // namespace AppServices
