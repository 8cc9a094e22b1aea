#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include <cerrno>
#include <functional>
#include <stdexcept>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "alertrecorder_fixture.h"
#include "progressworker_fixture.h"

namespace {

using Worker = testsupport::ProgressWorker;

// With no application to install them, the dialog services neither block nor
// fail: an alert is answered with no button, and a progress thread still runs
// to its end, whether its work returns or throws.
TEST(AppServices, DialogServicesWithoutAnApplication) {
  EXPECT_EQ(AppServices::Alert(ZNT::kAlertCaution, "Cannot start", "xdg-open is missing"),
            ZNT::kAlertNone);
  // No data folder is made behind the application's back.
  EXPECT_EQ(AppServices::DataFolder(), QString());

  QStringList unhandled;
  AppServices::SetUnhandledExceptionHandler(
      [&](std::exception_ptr, const QString&) { unhandled << "caught"; });
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws);
    Worker worker;
    worker.work = [throws](Worker&) {
      if (throws) throw IOException("disk gone");
    };
    AppServices::RunWithProgress(worker);
    EXPECT_EQ(worker.finished, throws ? 0 : 1);
    EXPECT_EQ(worker.failed, throws ? 1 : 0);
  }
  AppServices::SetUnhandledExceptionHandler(nullptr);
  EXPECT_EQ(unhandled, QStringList{"caught"});
}

TEST(AppServices, InstalledDialogServicesTakeTheCalls) {
  QStringList asked;
  AppServices::SetAlertPresenter([&](int icon, const QString& message, const QString& explanation,
                                     const QString& action, const QString& cancel,
                                     const QString& alternate) {
    asked << QString::number(icon) << message << explanation << action << cancel << alternate;
    return int{ZNT::kAlertAlternate};
  });
  EXPECT_EQ(AppServices::Alert(ZNT::kAlertNote, "m", "e", "", "", "Retry"), ZNT::kAlertAlternate);
  EXPECT_EQ(asked, QStringList({"1", "m", "e", "", "", "Retry"}));

  ZNT_ProgressThread* presented = nullptr;
  AppServices::SetProgressPresenter([&](ZNT_ProgressThread& thread) { presented = &thread; });
  Worker worker;
  AppServices::RunWithProgress(worker);
  EXPECT_EQ(presented, &worker);
  EXPECT_FALSE(worker.isRunning() || worker.isFinished()) << "the presenter runs it, or not";

  AppServices::SetAlertPresenter(nullptr);
  AppServices::SetProgressPresenter(nullptr);
}

// Failures the user can put right are no bug reports: of a full disk, a
// used-up quota, a disk that can only be read or one that failed to read or
// write (EIO) the user is told in plain words, with the system's reason and, where the failure says, what it left
// done; a damaged library file was
// made known when it was found. Everything else reaches the last-chance
// handler.
TEST(AppServices, FullDiskAndDamageAreNoBugReports) {
  QStringList reported;
  QStringList told;
  AppServices::SetUnhandledExceptionHandler(
      [&](std::exception_ptr, const QString& location) { reported << location; });
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + "|" + explanation;
  });
  const auto raised = [](int errnoValue) {
    try {
      ZNT_FolderItemExtends::RaiseExceptionOnErrno(errnoValue);
    } catch (...) {
      return std::current_exception();
    }
    return std::exception_ptr();
  };
  RuntimeException damaged("database disk image is malformed");
  damaged.setCause(RuntimeException::FailureCause::kDamagedFile);
  RuntimeException busy("database is locked");
  busy.setCause(RuntimeException::FailureCause::kLibraryBusy);
  IOException partly("Cannot write", 0, ENOSPC);
  partly.setOutcome("The disk is full: 2 of the 3 files were saved.", "The third was not.");
  // A disk that failed to read the library file was told when it was met;
  // a run that it stopped tells what the run did.
  RuntimeException unread("database disk image is malformed");
  unread.setCause(RuntimeException::FailureCause::kDiskReadFailed);
  unread.setSystemError(EIO);
  RuntimeException unreadInARun(unread);
  unreadInARun.setOutcome("The disk failed: 2 of the 3 PDF files were imported.", "The third was not.");
  const struct {
    const char* location;
    std::exception_ptr error;
  } cases[] = {
      {"full", raised(ENOSPC)},
      {"quota", raised(EDQUOT)},
      {"too large", std::make_exception_ptr(IOException("Cannot write", 0, EFBIG))},
      {"partly", std::make_exception_ptr(partly)},
      {"read-only", raised(EROFS)},
      {"disk error", raised(EIO)},
      {"unread", std::make_exception_ptr(unread)},
      {"unread in a run", std::make_exception_ptr(unreadInARun)},
      {"damaged", std::make_exception_ptr(damaged)},
      {"busy", std::make_exception_ptr(busy)},
      {"memory", raised(ENOMEM)},
      {"denied", raised(EACCES)},
      {"no cause", std::make_exception_ptr(IOException("disk gone"))},
      {"foreign", std::make_exception_ptr(std::runtime_error("bad"))},
  };
  for (const auto& c : cases) AppServices::HandleUnhandledException(c.error, c.location);
  EXPECT_EQ(reported, QStringList({"memory", "denied", "no cause", "foreign"}));
  const QString full =
      "The disk is full: Sheafwell could not finish, and nothing was changed.|There is no room left "
      "on the disk that holds your library, or your share of it is used up. What Sheafwell was "
      "saving when that happened was undone; everything saved before it is kept. Make room on the "
      "disk, then try again.\n\n";
  EXPECT_EQ(told, QStringList({full + "(No space left on device)", full + "(Disk quota exceeded)",
                               full + "(File too large)",
                               "The disk is full: 2 of the 3 files were saved.|The third was "
                               "not.\n\n(No space left on device)",
                               "The disk is read-only: Sheafwell could not finish, and nothing was changed.|The "
                               "disk that holds your library can only be read now (it is write-protected, or the "
                               "system made it read-only after a disk error). What Sheafwell was saving when that "
                               "happened was undone; everything saved before it is kept. Once the disk can be "
                               "written again, try again.\n\n(Read-only file system)",
                               "The disk failed: Sheafwell could not finish.|The disk that holds your library "
                               "reported an error while Sheafwell was reading or writing it (the disk, or its "
                               "connection, may be failing). What Sheafwell was saving when that happened may not "
                               "have been saved; everything saved before it is kept. Check the disk and its "
                               "connection, and that it has room, then try again.\n\n(Input/output error)",
                               "The disk failed: 2 of the 3 PDF files were imported.|The third was not.\n\n"
                               "(Input/output error)",
                               "The library is busy: Sheafwell could not finish, and nothing was changed.|The "
                               "library file was in use for longer than a change waits for it. What Sheafwell was "
                               "saving was undone; everything saved before it is kept. Wait a moment, then try "
                               "again.\n\n(database is locked)"}));
  AppServices::SetUnhandledExceptionHandler(nullptr);
  AppServices::SetUserNotifier(nullptr);
}

// A failing disk is told in one box: a notice that the disk failed to read
// the library (given on any thread) is folded into a box that tells the
// disk's failure, shown after it was given, or at the end of a run with a
// progress window whose own box told it; otherwise it is shown, at the end
// of a run that it came in.
TEST(AppServices, AFailingDiskIsToldInOneBox) {
  const auto notice = [] { AppServices::TellDiskFailure("The disk failed while reading.", "Check the disk."); };
  IOException failed("Cannot write", 0, EIO);
  IOException runStopped("Cannot write", 0, EIO);
  runStopped.setOutcome("The disk failed: 2 of the 3 files were imported.", "The third was not.");
  RuntimeException unread("database disk image is malformed");
  unread.setCause(RuntimeException::FailureCause::kDiskReadFailed);
  // A run whose worker meets the disk's failure, and then fails.
  const auto inARun = [&](const RuntimeException& failure) {
    return [&, failure] {
      Worker worker;
      worker.work = [&](Worker&) {
        notice();
        throw failure;
      };
      AppServices::RunWithProgress(worker);
    };
  };
  const struct {
    const char* name;
    std::function<void()> tell;
    QStringList shown;
  } cases[] = {
      {"alone", notice, {"The disk failed while reading."}},
      {"before the box of a failure",
       [&] {
         notice();
         AppServices::HandleUnhandledException(std::make_exception_ptr(failed), "save");
       },
       {"The disk failed: Sheafwell could not finish."}},
      {"in a run that tells it", inARun(runStopped), {"The disk failed: 2 of the 3 files were imported."}},
      {"in a run that leaves it to the notice", inARun(unread), {"The disk failed while reading."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::AlertRecorder dialogs;
    c.tell();
    QCoreApplication::sendPostedEvents();
    QStringList shown;
    for (const testsupport::ShownAlert& alert : dialogs.Shown()) shown << alert.text;
    EXPECT_EQ(shown, c.shown);
  }
}

// An item of the user's in the way is told in the failure's own words with
// the caution icon, wherever it stops the work; a full disk with the stop
// icon. Neither is a bug report.
TEST(AppServices, AnItemInTheWayIsToldWithTheCautionIcon) {
  QStringList reported;
  AppServices::SetUnhandledExceptionHandler(
      [&](std::exception_ptr, const QString& location) { reported << location; });
  ZNT_FileException inTheWay(0, "in the way", ENOTDIR);
  inTheWay.setCause(RuntimeException::FailureCause::kItemInTheWay);
  inTheWay.setOutcome("\u201cx\u201d is in the way: 2 of the 3 files were imported.", "Move it.");
  testsupport::AlertRecorder dialogs;
  AppServices::HandleUnhandledException(std::make_exception_ptr(inTheWay), "import");
  AppServices::HandleUnhandledException(std::make_exception_ptr(IOException("Cannot write", 0, ENOSPC)), "save");
  AppServices::SetUnhandledExceptionHandler(nullptr);
  EXPECT_EQ(reported, QStringList());
  ASSERT_EQ(dialogs.Shown().size(), 2);
  EXPECT_EQ(dialogs.Shown()[0].icon, ZNT::kAlertCaution);
  EXPECT_EQ(dialogs.Shown()[0].text, "\u201cx\u201d is in the way: 2 of the 3 files were imported.");
  EXPECT_EQ(dialogs.Shown()[0].explanation, "Move it.");
  EXPECT_EQ(dialogs.Shown()[1].icon, ZNT::kAlertStop);
  EXPECT_TRUE(dialogs.Shown()[1].text.startsWith("The disk is full")) << dialogs.Shown()[1].text.toStdString();
}

}  // namespace
