// The author and journal commands: flags, rating and the new names of the
// PDF copies named after an author or a journal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextEdit>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_ActiveRecordList.h"
#include "alert_fixture.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/IDocumentLibraryObserver.h"
#include "records_fixture.h"
#include "support/OneFilePerGroup.h"
#include "support/PlainFileRights.h"
#include "support/ReadOnlyDisk.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "controls/CustomListboxCell.h"
#include "views/lists/ccRecordView.h"

namespace {

using testsupport::AlertAnswerer;
using wintest::RecordingWindow;
using wintest::ReloadCounter;
using wintest::RecordsTest;

// Does something to the library folder once the rename of that count has
// given up its old name: the renames after it meet what it did.
struct AfterARename {
  int after;
  void (*act)(const QString& library);
  QString library = QString();
  int renames = 0;
};
AfterARename* g_pAfterARename = nullptr;

void ActAfterARename(const char* step) {
  AfterARename& when = *g_pAfterARename;
  if (std::strcmp(step, "removed") == 0 && ++when.renames == when.after) when.act(when.library);
}

// Puts a file in the place of the folder of pending marks.
void PutAnItemInTheWay(const QString& library) {
  ASSERT_TRUE(QDir(library).rename(".sheafwell-pending", "moved-aside"));
  testsupport::WriteBytes(library + "/.sheafwell-pending", "a sync tool's copy");
}

// Makes the library folder one that this user may not change (mode 555).
// The folder of pending marks stays, as the library folder keeps it now.
void ShutTheLibraryFolder(const QString& library) {
  ASSERT_EQ(::chmod(QFile::encodeName(library).constData(), 0555), 0);
}

class FollowUpTest : public RecordsTest {
 protected:
  // The item in the way is told through the application's message dialog.
  testsupport::AppAlerts m_alerts;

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

  // Nine more documents of the journal, each named after its metadata.
  void AddNinePapers() {
    for (int year = 2012; year <= 2020; ++year) {
      AddFiled(QStringLiteral("Paper %1").arg(year), QStringLiteral("Nature %1.pdf").arg(year), year, nature);
    }
  }

  // Saves the journal's new name "Science" and gives its files their new
  // names, with something done to the library folder part-way, when given.
  void RenameTheJournal(RecordingWindow& window, AfterARename* after = nullptr) {
    if (after) {
      after->library = m_sLibraryFolder;
      g_pAfterARename = after;
      clsDocumentFiles::setStepHook(&ActAfterARename);
    }
    nature->setsName("Science");
    nature->Save();
    window.JournalUpdate(nature);
    clsDocumentFiles::setStepHook(nullptr);
    g_pAfterARename = nullptr;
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
// first, told once, with the caution icon, in words that match what was
// saved: the journal's new name, and no file's.
TEST_F(FollowUpTest, AnItemInTheWayStopsTheRenamesAtTheFirstWithOneMessage) {
  RecordingWindow& window = Open();
  testsupport::WriteBytes(m_sLibraryFolder + "/.sheafwell-pending", "a sync tool's copy");
  AlertAnswerer answerer(QStringList{"OK"});
  nature->setsName("Science");
  nature->Save();
  window.JournalUpdate(nature);

  ASSERT_EQ(answerer.Texts(),
            QStringList{"\u201c.sheafwell-pending\u201d in the library folder is in the way: the 3 PDF files keep "
                        "their old names."});
  EXPECT_EQ(answerer.Shown().first().icon, QMessageBox::Warning);
  // The files are named in the order of the list.
  const QString explanation = answerer.Shown().first().explanation;
  const QString kept = explanation.section(QStringLiteral(". "), 0, 0);
  EXPECT_TRUE(kept.startsWith("Your changes were saved, but these PDF files keep their old names: "))
      << explanation.toStdString();
  for (const char* name : {"Nature 2009 Smith.pdf", "Nature 2010 Jones.pdf", "Nature 2011.pdf"}) {
    EXPECT_TRUE(kept.contains(QStringLiteral("\u201c%1\u201d").arg(name))) << name;
  }
  EXPECT_EQ(explanation.mid(kept.size()),
            QStringLiteral(". Sheafwell keeps what it needs to finish an import or a rename safely in a folder named "
                           "\u201c.sheafwell-pending\u201d in the library folder, but \u201c%1/.sheafwell-pending"
                           "\u201d is a file, not such a folder. Sheafwell left it as it is. Move it out of the "
                           "library folder, or rename it, then try again.")
                .arg(m_sLibraryFolder));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE sName='Science'")), 1);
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
  // The renames are committed one by one, so that the run stops after some.
  const testsupport::OneFilePerGroup oneByOne;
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

// The names in the quotes of a text.
QStringList Quoted(const QString& text) {
  QStringList names;
  for (auto it = QRegularExpression("\u201c([^\u201d]+)\u201d").globalMatch(text); it.hasNext();) {
    names << it.next().captured(1);
  }
  return names;
}

// The renames of a journal's twelve files stopped after four by an item in
// the way: told once, saying that the change was saved, how many files got
// their new names and which keep their old ones.
TEST_F(FollowUpTest, RenamesStoppedPartWayTellWhatWasSavedAndRenamed) {
  // The renames are committed one by one, so that the run stops after some.
  const testsupport::OneFilePerGroup oneByOne;
  AddNinePapers();
  RecordingWindow& window = Open();
  AlertAnswerer answerer(QStringList{"OK"});
  AfterARename inTheWay{4, &PutAnItemInTheWay};
  RenameTheJournal(window, &inTheWay);

  ASSERT_EQ(answerer.Texts(),
            QStringList{"\u201c.sheafwell-pending\u201d in the library folder is in the way: 4 of the 12 PDF files "
                        "got their new names."});
  EXPECT_EQ(answerer.Shown().first().icon, QMessageBox::Warning);
  // Which files were renamed first depends on the order of the list.
  const QString explanation = answerer.Shown().first().explanation;
  const QString kept = explanation.section(QStringLiteral(" and 3 more. "), 0, 0);
  ASSERT_TRUE(kept.startsWith("Your changes were saved, but these PDF files keep their old names: \u201c"))
      << explanation.toStdString();
  ASSERT_NE(kept, explanation) << "five named, the rest counted";
  EXPECT_TRUE(explanation.endsWith("Sheafwell left it as it is. Move it out of the library folder, or rename it, "
                                   "then try again."))
      << explanation.toStdString();
  const QStringList old = LibraryFiles().filter(QRegularExpression("^Nature "));
  EXPECT_EQ(old.size(), 8);
  const QStringList named = Quoted(kept);
  EXPECT_EQ(named.size(), 5);
  for (const QString& name : named) EXPECT_TRUE(old.contains(name)) << name.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE sName='Science'")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE sFileName LIKE 'Science %'")), 4);
  EXPECT_EQ(counter.reloads, 0);
}

// A file that fails on its own (the third of the twelve) is told on its own
// and the run goes on; an item in the way after the sixth file stops it.
// The stop counts every file of the run, and names the one that failed
// before among those that keep their old names.
TEST_F(FollowUpTest, RenamesStoppedAfterAFileFailedOnItsOwnCountEveryFileOfTheRun) {
  // The renames are committed one by one, so that the run stops after some.
  const testsupport::OneFilePerGroup oneByOne;
  AddNinePapers();
  m_blocked = {"Nature 2011.pdf"};
  RecordingWindow& window = Open();
  AlertAnswerer answerer(QStringList{"OK"});
  AfterARename inTheWay{5, &PutAnItemInTheWay};
  RenameTheJournal(window, &inTheWay);

  ASSERT_EQ(answerer.Texts(),
            (QStringList{"An error occurred while trying to update the file name",
                         "\u201c.sheafwell-pending\u201d in the library folder is in the way: 5 of the 12 PDF files "
                         "got their new names."}));
  EXPECT_TRUE(answerer.Shown().first().explanation.startsWith("Document: Trashed\n"));
  const QString explanation = answerer.Shown().last().explanation;
  const QString kept = explanation.section(QStringLiteral(" and 2 more. "), 0, 0);
  ASSERT_NE(kept, explanation) << explanation.toStdString();
  const QStringList named = Quoted(kept);
  EXPECT_EQ(named.value(0), "Nature 2011.pdf") << explanation.toStdString();
  const QStringList old = LibraryFiles().filter(QRegularExpression("^Nature "));
  EXPECT_EQ(old.size(), 7);
  EXPECT_EQ(named.size(), 5);
  for (const QString& name : named) EXPECT_TRUE(old.contains(name)) << name.toStdString();
  EXPECT_EQ(LibraryFiles().filter(QRegularExpression("^Science ")).size(), 5);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE sFileName LIKE 'Science %'")), 5);
}

// Counts the times the documents the library holds take their stored names.
class RefreshCounter : public IDocumentLibraryObserver {
 public:
  int refreshes = 0;
  void LibraryUpdate(Notification code) override {
    if (code == kDocumentsRefreshed) ++refreshes;
  }
};

// A library folder that takes no new name refuses every rename alike: the
// run stops at the first refused, told once, with a count that matches the
// files on disk; the views take the stored names once before the message
// and once after the run, not once for each file.
TEST_F(FollowUpTest, ALibraryFolderThatCannotBeChangedStopsTheRenamesWithOneMessage) {
  // The renames are committed one by one, so that the run stops after some.
  const testsupport::OneFilePerGroup oneByOne;
  AddNinePapers();
  RecordingWindow& window = Open();
  RefreshCounter refreshes;
  window.DocumentLibrary()->RegisterObserver(&refreshes);
  AlertAnswerer answerer(QStringList{"OK"});
  AfterARename shut{2, &ShutTheLibraryFolder};
  {
    const testsupport::PlainFileRights plain;
    ASSERT_TRUE(plain.Active());
    RenameTheJournal(window, &shut);
  }
  window.DocumentLibrary()->UnregisterObserver(&refreshes);
  ASSERT_EQ(::chmod(QFile::encodeName(m_sLibraryFolder).constData(), 0755), 0);
  ASSERT_EQ(shut.renames, 2);

  const QStringList renamed = LibraryFiles().filter(QRegularExpression("^Science "));
  const QStringList old = LibraryFiles().filter(QRegularExpression("^Nature "));
  EXPECT_EQ(renamed.size(), 2);
  EXPECT_EQ(old.size(), 10);
  ASSERT_EQ(answerer.Texts(), QStringList{QStringLiteral("Sheafwell cannot change the library folder: %1 of the "
                                                         "%2 PDF files got their new names.")
                                              .arg(renamed.size())
                                              .arg(renamed.size() + old.size())});
  EXPECT_EQ(answerer.Shown().first().icon, QMessageBox::Warning);
  const QString explanation = answerer.Shown().first().explanation;
  const QString kept = explanation.section(QStringLiteral(" and 5 more. "), 0, 0);
  ASSERT_TRUE(kept.startsWith("Your changes were saved, but these PDF files keep their old names: \u201c"))
      << explanation.toStdString();
  const QStringList named = Quoted(kept);
  EXPECT_EQ(named.size(), 5);
  for (const QString& name : named) EXPECT_TRUE(old.contains(name)) << name.toStdString();
  EXPECT_EQ(explanation.mid(kept.size()),
            QStringLiteral(" and 5 more. Sheafwell places imported PDF files, and gives PDF files their new names, "
                           "in the library folder \u201c%1\u201d, but this user may not make anything in it "
                           "(Permission denied). The owner of the library folder, or an administrator, can give this "
                           "user the right to change it; then try again.")
                .arg(m_sLibraryFolder));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE sFileName LIKE 'Science %'")), 2);
  EXPECT_EQ(refreshes.refreshes, 2);
  ASSERT_TRUE(QDir(m_sLibraryFolder + "/.sheafwell-pending").removeRecursively());
}

// A full disk, or one that can only be read, meets every rename after it:
// the run stops there, told once as the disk's, with what was saved and
// renamed, and no word of a single document before it. A disk that turned
// read-only after a file got its new name may have lost the last of it,
// and the words say so.
TEST_F(FollowUpTest, AFullOrReadOnlyDiskStopsTheRenamesWithOneMessage) {
  // The journal takes a new name for each: the first file is renamed each
  // time, the second is refused.
  const struct {
    int error;
    const char* journal;
    const char* message;
    const char* explanation;
  } disks[] = {
      {ENOSPC, "Science", "The disk is full: 1 of the 3 PDF files got its new name.",
       "There is no room left on the disk that holds your library, or your share of it is used up, and the "
       "renames stopped. Your changes were saved, but these PDF files keep their old names: \u201cNature 2010 "
       "Jones.pdf\u201d, \u201cNature 2011.pdf\u201d. Make room on the disk, then try again.\n\n(No space left "
       "on device)"},
      {EROFS, "Cell", "The disk is read-only: 1 of the 3 PDF files got its new name.",
       "The disk that holds your library can only be read now (it is write-protected, or the system made it "
       "read-only after a disk error), and the renames stopped. Your changes were saved, but these PDF files "
       "keep their old names: \u201cNature 2010 Jones.pdf\u201d, \u201cNature 2011.pdf\u201d. What was renamed "
       "before is kept, unless the failing disk lost the last of it: the next start of Sheafwell tells of "
       "anything it finds unfinished. Once the disk can be written again, try again.\n\n(Read-only file "
       "system)"},
  };
  m_blocked = {"Nature 2010 Jones.pdf"};
  RecordingWindow& window = Open();
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.message);
    static_cast<wintest::BlockingFiles*>(window.DocumentLibrary()->Files())->blockedError = disk.error;
    AlertAnswerer answerer(QStringList{"OK"});
    nature->setsName(disk.journal);
    nature->Save();
    window.JournalUpdate(nature);

    ASSERT_EQ(answerer.Texts(), QStringList{disk.message});
    EXPECT_EQ(answerer.Shown().first().icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.Shown().first().explanation, disk.explanation);
    QStringList files{"Nature 2010 Jones.pdf", "Nature 2011.pdf", QStringLiteral("%1 2009 Smith.pdf").arg(disk.journal)};
    files.sort();
    EXPECT_EQ(LibraryFiles(), files);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE sFileName LIKE 'Nature %'")), 2);
    EXPECT_FALSE(QFileInfo::exists(m_sLibraryFolder + "/.sheafwell-pending"));
  }
}

// The library's file turns read-only part-way through the renames (the
// save of the next rename is refused as SQLite refuses it there): the run
// stops, told once as the disk's, with what was saved and renamed, the
// last of which the disk may have lost; no bug report, and every file
// keeps a name the library knows.
TEST_F(FollowUpTest, ALibraryFileTurnedReadOnlyStopsTheRenamesWithOneMessage) {
  // The renames are committed one by one, so that the run stops after some.
  const testsupport::OneFilePerGroup oneByOne;
  AddNinePapers();
  RecordingWindow& window = Open();
  AlertAnswerer answerer(QStringList{"OK"});
  std::optional<testsupport::ReadOnlyDisk> readOnly;
  static std::optional<testsupport::ReadOnlyDisk>* s_pReadOnly = nullptr;
  s_pReadOnly = &readOnly;
  AfterARename turn{3, [](const QString&) { s_pReadOnly->emplace(&DataFile::Db()); }, m_sLibraryFolder};
  g_pAfterARename = &turn;
  clsDocumentFiles::setStepHook(&ActAfterARename);
  // As the journal's form hands its saved change on.
  nature->setsName("Science");
  nature->Save();
  AppServices::Guard("winManager.ctlJournalInspector_JournalUpdated", [&] { window.JournalUpdate(nature); });
  clsDocumentFiles::setStepHook(nullptr);
  g_pAfterARename = nullptr;
  ASSERT_TRUE(readOnly.has_value());
  readOnly.reset();

  const QStringList renamed = LibraryFiles().filter(QRegularExpression("^Science "));
  const QStringList old = LibraryFiles().filter(QRegularExpression("^Nature "));
  EXPECT_EQ(renamed.size(), 3);
  EXPECT_EQ(old.size(), 9);
  ASSERT_EQ(answerer.Texts(), QStringList{"The disk is read-only: 3 of the 12 PDF files got their new names."});
  EXPECT_EQ(answerer.Shown().first().icon, QMessageBox::Critical);
  const QString explanation = answerer.Shown().first().explanation;
  EXPECT_TRUE(explanation.startsWith("The disk that holds your library can only be read now (it is "
                                     "write-protected, or the system made it read-only after a disk error), and "
                                     "the renames stopped. Your changes were saved, but these PDF files keep their "
                                     "old names: \u201c"))
      << explanation.toStdString();
  EXPECT_TRUE(explanation.endsWith(" and 4 more. What was renamed before is kept, unless the failing disk lost "
                                   "the last of it: the next start of Sheafwell tells of anything it finds "
                                   "unfinished. Once the disk can be written again, try again.\n\n(Read-only "
                                   "file system)"))
      << explanation.toStdString();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE sFileName LIKE 'Science %'")), 3);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE sFileName LIKE 'Nature %'")), 9);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE sName='Science'")), 1);
  EXPECT_FALSE(QFileInfo::exists(m_sLibraryFolder + "/.sheafwell-pending"));
}

// Saves followed up one after another leave what they do not change as the
// window holds it, so that the follow-ups scatter nothing new through memory
// at each save: a row keeps its cell objects, a listed record keeps its
// texts, an equal one as it is and a changed file name copied into its own
// buffer. The list holds one copy of a journal's name for its documents.
TEST_F(FollowUpTest, RepeatedSavesLeaveWhatTheyDoNotChangeAsItIsHeld) {
  const DocumentPtr third = AddFiled("Smith third", "Nature 2012 Smith.pdf", 2012, nature, {smith});
  RecordingWindow& window = Open();
  EXPECT_TRUE(Listed(second)->JournalName().isSharedWith(Listed(third)->JournalName()));
  clsDocumentListbox& rows = LibraryRows();
  const auto cellsOf = [&](const DocumentPtr& document) {
    const int row = rows.FindDocumentRow(document.get());
    std::vector<std::shared_ptr<CustomListboxCell>> cells;
    for (int position = 0; position < rows.columnCount(); ++position) cells.push_back(rows.CustomCell(row, position));
    return cells;
  };
  const auto cells = cellsOf(first);
  ASSERT_GE(std::count_if(cells.begin(), cells.end(), [](const auto& cell) { return cell != nullptr; }), 2);
  const QChar* authors = Listed(first)->sAuthors().constData();
  const QChar* fileName = Listed(first)->sFileName().constData();

  for (const char* name : {"Nature: Letters", "Nature", "Cell"}) {
    nature->setsName(QString::fromLatin1(name));
    nature->Save();
    window.JournalUpdate(nature);
  }
  ASSERT_EQ(Listed(first)->sFileName(), "Cell 2009 Smith.pdf");
  ASSERT_EQ(RowText(first, "Journal"), "Cell");
  EXPECT_EQ(cellsOf(first), cells);
  EXPECT_EQ(Listed(first)->sAuthors().constData(), authors);
  EXPECT_EQ(Listed(first)->sFileName().constData(), fileName);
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
