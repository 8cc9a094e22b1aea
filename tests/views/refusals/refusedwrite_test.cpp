// A write refused for a cause that is no fault of the program: told in the
// cause's words with what was not done, or passed on; gathered into one
// message for one action, and at the close of the window as lost.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include "database/DataFile.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/refusals/RefusedWrite.h"
#include "support/AlertRecorder.h"

namespace {

using Cause = RuntimeException::FailureCause;

class RefusedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZNT::SetAlertResponder(testsupport::RecordAlerts(m_arsAlerts));
  }
  void TearDown() override { ZNT::SetAlertResponder({}); }

  static RuntimeException Failure(Cause cause) {
    RuntimeException failure(QStringLiteral("The write failed\nin detail"));
    failure.setCause(cause);
    return failure;
  }

  QWidget m_window;
  QStringList m_arsAlerts;
};

// Each disk cause is told on its own with its headline, what was not done,
// what is kept and what to do (a form's typed text stays in it); a damaged
// library file, or one its disk failed to read, with what was not done
// above its notice. A program's own
// failure, and an item in the way (whose raiser words it), are not taken.
TEST_F(RefusedWriteTest, EachCauseIsToldInItsOwnWordsAndOthersPassOn) {
  const QString damage = DataFile::DamageNoticeTitle();
  const struct {
    Cause cause;
    RefusedWrite what;
    QString message;
    QString explanationStart;
    QString explanationEnd;
  } cases[] = {
      {Cause::kReadOnlyDisk, RefusedWrite::kEdit, "The disk is read-only: your changes were not saved.",
       "The disk that holds your library can only be read now",
       "The edit was not saved. What you typed stays in the form, and everything saved before is kept. Once the "
       "disk can be written again, click Save again.\n\n(The write failed)"},
      {Cause::kDiskFull, RefusedWrite::kChange, "The disk is full: your changes were not saved.",
       "There is no room left on the disk that holds your library",
       "The edit was not saved. Everything saved before is kept. Make room on the disk, then try again.\n\n(The "
       "write failed)"},
      {Cause::kDiskError, RefusedWrite::kEdit, "The disk failed: your changes were not saved.",
       "The disk that holds your library reported an error",
       "The edit was not saved. What you typed stays in the form, and everything saved before is kept. Check the "
       "disk and its connection, and that it has room, then click Save again.\n\n(The write failed)"},
      {Cause::kDamagedFile, RefusedWrite::kEdit, "The edit was not saved.", damage, "from a backup."},
      // A disk that failed to read the library: the notice given when it
      // was met, nothing of a backup.
      {Cause::kDiskReadFailed, RefusedWrite::kEdit, "The edit was not saved.", DataFile::DiskFailureNoticeTitle(),
       "Check the disk and its connection, then start Sheafwell again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    m_arsAlerts.clear();
    EXPECT_TRUE(TellWriteRefused(&m_window, "The edit was not saved.", Failure(c.cause), c.what));
    ASSERT_EQ(m_arsAlerts.size(), 1);
    const QString message = m_arsAlerts.front().section(u'|', 0, 0);
    const QString explanation = m_arsAlerts.front().section(u'|', 1);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(explanation.startsWith(c.explanationStart)) << explanation.toStdString();
    EXPECT_TRUE(explanation.endsWith(c.explanationEnd)) << explanation.toStdString();
  }
  m_arsAlerts.clear();
  for (const Cause cause : {Cause::kProgramError, Cause::kItemInTheWay}) {
    EXPECT_FALSE(TellWriteRefused(&m_window, "The edit was not saved.", Failure(cause)));
    EXPECT_THROW(WriteOrTellRefusal(&m_window, "The edit was not saved.", [&] { throw Failure(cause); }),
                 RuntimeException);
  }
  EXPECT_EQ(m_arsAlerts, QStringList());
}

// Refusals of one action are told once at its end, naming each, with each
// cause once; at the close of the window the message says that they are
// lost and gives no advice to save again. A gathering within another leaves
// the telling to the outer one.
TEST_F(RefusedWriteTest, RefusalsGatheredAreToldOnceAndAtACloseAsLost) {
  const QString readOnly = "The disk is read-only. The disk that holds your library can only be read now (it is "
                           "write-protected, or the system made it read-only after a disk error).";
  {
    RefusalsTogether action(&m_window);
    for (const char* notDone : {"A was not saved.", "B was not saved."}) {
      EXPECT_FALSE(WriteOrTellRefusal(&m_window, notDone, [] { throw Failure(Cause::kReadOnlyDisk); }));
    }
    EXPECT_EQ(m_arsAlerts, QStringList());
  }
  EXPECT_EQ(m_arsAlerts, QStringList{"2 changes were not saved.|A was not saved.\nB was not saved.\n\n" + readOnly +
                                     " Everything saved before is kept. Once the disk can be written again, try "
                                     "again."});

  m_arsAlerts.clear();
  {
    RefusalsTogether close(&m_window, RefusalsTogether::At::kClose);
    {
      RefusalsTogether inner(&m_window);
      TellWriteRefused(&m_window, "A was not saved.", Failure(Cause::kReadOnlyDisk), RefusedWrite::kEdit);
    }
    TellWriteRefused(&m_window, "B was not saved.", Failure(Cause::kDiskFull), RefusedWrite::kEdit);
    TellWriteRefused(&m_window, "C was not saved.", Failure(Cause::kReadOnlyDisk), RefusedWrite::kEdit);
    EXPECT_EQ(m_arsAlerts, QStringList());
  }
  EXPECT_EQ(m_arsAlerts,
            QStringList{"3 changes were not saved.|A was not saved.\nB was not saved.\nC was not saved.\n\n" + readOnly +
                        "\n\nThe disk is full. There is no room left on the disk that holds your library, or your "
                        "share of it is used up.\n\nSheafwell closes all the same: what was not saved is lost."});
}

}  // namespace
