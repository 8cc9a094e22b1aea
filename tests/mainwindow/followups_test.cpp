// The author and journal commands: flags, rating and the new names of the
// PDF copies named after an author or a journal.
#include <gtest/gtest.h>

#include "database/Document.h"
#include "database/ZNT_ActiveRecordList.h"
#include "alert_fixture.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "records_fixture.h"
#include "support/TestPdf.h"
#include "views/lists/ccRecordView.h"

namespace {

using testsupport::AlertAnswerer;
using wintest::RecordingWindow;
using wintest::ReloadCounter;
using wintest::RecordsTest;

class FollowUpTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    smith = AddAuthor("John", "Smith", "J");
    jones = AddAuthor("Mary", "Jones", "M");
    nature = AddJournal("Nature");
    // Each copy is named after its metadata already.
    first = AddFiled("Smith first", "Nature 2009 Smith.pdf", 2009, nature, {smith, jones});
    second = AddFiled("Smith second", "Nature 2010 Jones.pdf", 2010, nature, {jones, smith});
    trashed = AddFiled("Trashed", "Nature 2011.pdf", 2011, nature);
    trashed->setbTrash(true);
    trashed->Save();
  }

  RecordingWindow& Open() {
    RecordingWindow& window = OpenRealWindow();
    window.DocumentLibrary()->Documents()->RegisterObserver(&counter);
    return window;
  }

  void TearDown() override {
    if (m_window) m_window->DocumentLibrary()->Documents()->UnregisterObserver(&counter);
    RecordsTest::TearDown();
  }

  AuthorPtr smith, jones;
  JournalPtr nature;
  DocumentPtr first, second, trashed;
  ReloadCounter counter;
};

TEST_F(FollowUpTest, AnAuthorsNewNameRenamesOnlyTheFilesWhereItComesFirst) {
  RecordingWindow& window = Open();
  smith->setsLastname("Smythe");
  smith->Save();
  window.AuthorUpdate(smith);

  EXPECT_EQ(Stored(first)->sFileName(), "Nature 2009 Smythe.pdf");
  EXPECT_EQ(Stored(second)->sFileName(), "Nature 2010 Jones.pdf");
  EXPECT_EQ(LibraryFiles(), (QStringList{"Nature 2009 Smythe.pdf", "Nature 2010 Jones.pdf", "Nature 2011.pdf"}));
  EXPECT_EQ(counter.reloads, 1);
}

TEST_F(FollowUpTest, AJournalsNewNameRenamesAllItsFilesAndNumbersAClash) {
  AddFiled("Elsewhere", "Science 2010 Jones.pdf");
  RecordingWindow& window = Open();
  nature->setsName("Science");
  nature->Save();
  window.JournalUpdate(nature);

  EXPECT_EQ(Stored(first)->sFileName(), "Science 2009 Smith.pdf");
  EXPECT_EQ(Stored(second)->sFileName(), "Science 2010 Jones-1.pdf");
  EXPECT_EQ(Stored(trashed)->sFileName(), "Science 2011.pdf");
  EXPECT_EQ(LibraryFiles(), (QStringList{"Science 2009 Smith.pdf", "Science 2010 Jones-1.pdf",
                                         "Science 2010 Jones.pdf", "Science 2011.pdf"}));
  EXPECT_EQ(counter.reloads, 1);
}

TEST_F(FollowUpTest, ABlockedMoveIsReportedAndTheOthersAreRenamed) {
  m_blocked = {"Nature 2010 Jones.pdf"};
  RecordingWindow& window = Open();
  AlertAnswerer answerer(QStringList{"OK"});
  nature->setsName("Science");
  nature->Save();
  window.JournalUpdate(nature);

  ASSERT_EQ(answerer.Texts(), QStringList{"An error occurred while trying to update the file name"});
  EXPECT_TRUE(answerer.Shown().first().explanation.startsWith("Document: Smith second\nError Message: "));
  EXPECT_EQ(Stored(second)->sFileName(), "Nature 2010 Jones.pdf");
  EXPECT_EQ(LibraryFiles(), (QStringList{"Nature 2010 Jones.pdf", "Science 2009 Smith.pdf", "Science 2011.pdf"}));
  EXPECT_EQ(counter.reloads, 1);
}

// Something in the library folder in the way of the renames (here a file
// where the program keeps its folder of pending marks) stops them at the
// first, told once in the words an import that meets it uses.
TEST_F(FollowUpTest, AnItemInTheWayStopsTheRenamesAtTheFirstWithOneMessage) {
  RecordingWindow& window = Open();
  testsupport::WriteBytes(m_sLibraryFolder + "/.sheafwell-pending", "a sync tool's copy");
  AlertAnswerer answerer(QStringList{"OK"});
  nature->setsName("Science");
  nature->Save();
  window.JournalUpdate(nature);

  ASSERT_EQ(answerer.Texts(),
            QStringList{"\u201c.sheafwell-pending\u201d in the library folder is in the way: nothing was imported or "
                        "renamed."});
  const QString explanation = answerer.Shown().first().explanation;
  EXPECT_TRUE(explanation.startsWith("Sheafwell keeps what it needs to finish an import or a rename safely"))
      << explanation.toStdString();
  EXPECT_TRUE(explanation.endsWith("Move it out of the library folder, or rename it, then try again."))
      << explanation.toStdString();
  EXPECT_EQ(LibraryFiles(), (QStringList{"Nature 2009 Smith.pdf", "Nature 2010 Jones.pdf", "Nature 2011.pdf"}));
  EXPECT_EQ(counter.reloads, 0);
}

TEST_F(FollowUpTest, FlagsAndRatingAreStoredAndRenameNothing) {
  RecordingWindow& window = Open();
  emit window.ctlAuthorView()->AuthorFlagAction(smith);
  emit window.ctlJournalView()->JournalFlagAction(nature);
  emit window.ctlJournalView()->JournalRatingAction(nature, 4);

  EXPECT_EQ(Count(QStringLiteral("SELECT bFlag FROM tblAuthor WHERE id=%1").arg(smith->ID())), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT bFlag FROM tblJournal WHERE id=%1").arg(nature->ID())), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT iRating FROM tblJournal WHERE id=%1").arg(nature->ID())), 4);
  EXPECT_EQ(LibraryFiles(), (QStringList{"Nature 2009 Smith.pdf", "Nature 2010 Jones.pdf", "Nature 2011.pdf"}));
  EXPECT_EQ(counter.reloads, 0);

  emit window.ctlAuthorView()->AuthorFlagAction(smith);
  EXPECT_EQ(Count(QStringLiteral("SELECT bFlag FROM tblAuthor WHERE id=%1").arg(smith->ID())), 0);
}

}  // namespace
