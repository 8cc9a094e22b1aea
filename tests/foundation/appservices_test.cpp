#include <gtest/gtest.h>

#include <QStringList>

#include <cerrno>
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
                               "The library is busy: Sheafwell could not finish, and nothing was changed.|The "
                               "library file was in use for longer than a change waits for it. What Sheafwell was "
                               "saving was undone; everything saved before it is kept. Wait a moment, then try "
                               "again.\n\n(database is locked)"}));
  AppServices::SetUnhandledExceptionHandler(nullptr);
  AppServices::SetUserNotifier(nullptr);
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
