// The author and journal commands: flags, rating and the new names of the
// PDF copies named after an author or a journal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTextEdit>

#include "database/Document.h"
#include "database/ZNT_ActiveRecordList.h"
#include "alert_fixture.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "records_fixture.h"
#include "support/QtPrinters.h"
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
  // The records the list holds follow without a reload.
  EXPECT_EQ(Listed(first)->sFileName(), "Nature 2009 Smythe.pdf");
  EXPECT_EQ(RowText(first, "Authors"), "John Smythe, Mary Jones");
  EXPECT_EQ(RowText(second, "Authors"), "Mary Jones, John Smythe");
  EXPECT_EQ(counter.reloads, 0);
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
  EXPECT_EQ(Listed(second)->sFileName(), "Science 2010 Jones-1.pdf");
  EXPECT_EQ(RowText(second, "Journal"), "Science");
  EXPECT_EQ(counter.reloads, 0);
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
  EXPECT_EQ(Listed(first)->sFileName(), "Science 2009 Smith.pdf");
  EXPECT_EQ(Listed(second)->sFileName(), "Nature 2010 Jones.pdf");
  EXPECT_EQ(counter.reloads, 0);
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

// A journal's new name that gives no file a new name (the part after a
// colon is no part of a file name) shows at once wherever the document shows
// it: its row, the record the list holds, the inspector and the edit form,
// whose save then keeps the journal as it is.
TEST_F(FollowUpTest, AJournalsNewNameThatRenamesNoFileShowsInEveryView) {
  const JournalPtr moss = AddJournal("Annals of Moss");
  const DocumentPtr paper = AddFiled("On moss", "Annals of Moss 2015 Smith.pdf", 2015, moss, {smith});
  RecordingWindow& window = Open();
  window.DocumentLibrary()->setSelectedDocument(Listed(paper));
  ASSERT_EQ(Field<QTextEdit>("efJournalName")->toPlainText(), "Annals of Moss");

  window.SwitchBaseView(winManager::kJournalView);
  moss->setsName("Annals of Moss: Series B");
  moss->Save();
  window.JournalUpdate(moss);
  EXPECT_EQ(LibraryFiles(), (QStringList{"Annals of Moss 2015 Smith.pdf", "Nature 2009 Smith.pdf",
                                         "Nature 2010 Jones.pdf", "Nature 2011.pdf"}));
  EXPECT_EQ(Listed(paper)->JournalName(), "Annals of Moss: Series B");
  EXPECT_EQ(RowText(paper, "Journal"), "Annals of Moss: Series B");

  window.SwitchBaseView(winManager::kLibraryView);
  EXPECT_EQ(RowText(paper, "Journal"), "Annals of Moss: Series B");
  ASSERT_TRUE(Inspector().Document());
  EXPECT_EQ(Inspector().Document()->ID(), paper->ID());
  EXPECT_EQ(Field<QTextEdit>("efJournalName")->toPlainText(), "Annals of Moss: Series B");
  Inspector().BeginEditing();
  ASSERT_TRUE(Inspector().IsEditing());
  EXPECT_EQ(Field<QTextEdit>("efJournalNameEdit")->toPlainText(), "Annals of Moss: Series B");
  Inspector().EditAction();
  ASSERT_FALSE(Inspector().IsEditing());
  EXPECT_EQ(Count(QStringLiteral("SELECT idJournal FROM tblDocument WHERE id=%1").arg(paper->ID())), moss->ID());
  EXPECT_EQ(Count("SELECT count(*) FROM tblJournal WHERE sName='Annals of Moss'"), 0);
  EXPECT_EQ(counter.reloads, 0);
}

// An author's new name shows in the rows of the documents where the author
// is no first author too, where no file gets a new name.
TEST_F(FollowUpTest, AnAuthorsNewNameShowsInTheRowsWhereItComesSecond) {
  const AuthorPtr lee = AddAuthor("Ann", "Lee", "A");
  const DocumentPtr paper = AddFiled("With Lee", "Nature 2012 Smith.pdf", 2012, nature, {smith, lee});
  RecordingWindow& window = Open();
  ASSERT_EQ(RowText(paper, "Authors"), "John Smith, Ann Lee");

  lee->setsLastname("Leigh");
  lee->Save();
  window.AuthorUpdate(lee);
  EXPECT_EQ(RowText(paper, "Authors"), "John Smith, Ann Leigh");
  EXPECT_EQ(Listed(paper)->sAuthors(), "John Smith, Ann Leigh");
  EXPECT_EQ(Stored(paper)->sFileName(), "Nature 2012 Smith.pdf");
}

// Renames stopped part-way: the views show the names stored before the stop
// is told, whether it is told by the renames themselves or goes on as an
// exception to the caller.
TEST_F(FollowUpTest, RenamesStoppedPartWayShowTheStoredNamesBeforeTheStopIsTold) {
  RecordingWindow& window = Open();
  testsupport::WriteBytes(m_sLibraryFolder + "/.sheafwell-pending", "a sync tool's copy");
  QStringList shownAtTheMessage;
  ZNT::SetAlertResponder([&](QMessageBox&) -> QAbstractButton* {
    shownAtTheMessage << RowText(first, "Journal") << Listed(second)->JournalName();
    return nullptr;
  });
  nature->setsName("Science");
  nature->Save();
  window.JournalUpdate(nature);
  ZNT::SetAlertResponder({});
  EXPECT_EQ(shownAtTheMessage, (QStringList{"Science", "Science"}));
}

TEST_F(FollowUpTest, RenamesStoppedByAnExceptionShowTheFilesRenamedBeforeItGoesOn) {
  m_failing = {"Nature 2010 Jones.pdf"};
  RecordingWindow& window = Open();
  nature->setsName("Science");
  nature->Save();
  EXPECT_THROW(window.JournalUpdate(nature), RuntimeException);

  EXPECT_EQ(Stored(first)->sFileName(), "Science 2009 Smith.pdf");
  EXPECT_EQ(Listed(first)->sFileName(), "Science 2009 Smith.pdf");
  EXPECT_EQ(Listed(second)->sFileName(), "Nature 2010 Jones.pdf");
  EXPECT_EQ(RowText(second, "Journal"), "Science");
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
