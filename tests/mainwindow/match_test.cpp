// Matching a document with a record found online, and unmatching it, in the
// main window on a library with PDF copies.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "controls/AlternatingList.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "alert_fixture.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentLibrary.h"
#include "records_fixture.h"
#include "sources/clsPubMed.h"
#include "support/LocalHttpServer.h"
#include "toolbar/PaneToolBar.h"
#include "views/document/ccDocumentInspector.h"
#include "views/online/ccMatchInspector.h"
#include "views/online/ccMatchView.h"

namespace {

using testsupport::AlertAnswerer;
using wintest::RecordingWindow;
using wintest::RecordsTest;

// Gives the last names in the order the authors are returned, so a document's authors can be
// compared in one expectation.
QStringList LastNames(const std::vector<std::shared_ptr<DataFile::Author>>& authors) {
  QStringList names;
  for (const auto& author : authors) names << author->sLastname();
  return names;
}

// A document with every field a match fills in, an author and a journal.
class MatchCommandTest : public RecordsTest {
 protected:
  // Files the document as "old.pdf" with every field a match replaces set to an old value, plus
  // author Doe and Old Journal, and saves it before any window opens.
  void SetUp() override {
    RecordsTest::SetUp();
    QString first, last, initials;
    DataFile::Author::ParseName(QStringLiteral("Doe, Ann"), first, last, initials);
    doe = AddAuthor(first, last, initials);
    oldJournal = AddJournal("Old Journal", "Old J");
    document = AddFiled("Old title", "old.pdf", 1999, oldJournal, {doe});
    document->setsURL("http://old.example.org");
    document->setsVolume("1");
    document->setsIssue("2");
    document->setsPageRange("3-4");
    document->setiCitations(5);
    document->setsAbstract("Old abstract");
    document->Save();
    // Search records of an earlier online search, which a match leaves alone.
    AddDocument("An earlier result", true);
  }

  // Every field differs from the document's, so each expectation shows it was copied. The two
  // authors are both new beside Doe.
  static clsSearchResultPtr FullRecord() {
    auto record = std::make_shared<clsSearchResult>();
    record->sTitle = "New title";
    record->sURL = "https://new.example.org";
    record->iYear = 2009;
    record->sVolume = "7";
    record->sIssue = "8";
    record->sPages = "10-20";
    record->iCitations = 12;
    record->sAbstract = "New abstract";
    record->sDocumentIdentifier = "42";
    record->sDocumentSource = "PubMed";
    record->sJournal = "Nature";
    record->sJournalAbbreviation = "Nat";
    record->arsAuthor = {"Smith, John", "Brown, Bob"};
    return record;
  }

  // The counts of search records and of all documents and links.
  static QList<int> SearchRows() {
    // Five counts: search documents, search authors, search journals, all documents and all
    // document-author links. Only the last one should change by a match.
    return {Count("SELECT COUNT(*) FROM tblDocument WHERE bSearch<>0"),
            Count("SELECT COUNT(*) FROM tblAuthor WHERE bSearch<>0"),
            Count("SELECT COUNT(*) FROM tblJournal WHERE bSearch<>0"),
            Count("SELECT COUNT(*) FROM tblDocument"), Count("SELECT COUNT(*) FROM tblDocumentAuthor")};
  }

  // Opens the match view for the document and completes it with the record.
  RecordingWindow& Match(const clsSearchResultPtr& record) {
    // DocumentMatch has to open the match view on this document before DocumentMatchCompleted
    // hands it the record.
    RecordingWindow& window = OpenRealWindow();
    window.DocumentMatch(document);
    EXPECT_EQ(window.BaseView(), winManager::kMatchView);
    EXPECT_EQ(window.MatchView()->Document(), document);
    window.DocumentMatchCompleted(document, record);
    return window;
  }

  AuthorPtr doe;
  JournalPtr oldJournal;
  DocumentPtr document;
};

// libraryJournal is "" when no journal is added first; authors are the expected last names in
// order; matched is the expected HasBeenMatched.
struct RecordCase {
  const char* name;
  std::function<void(clsSearchResult&)> change;
  const char* libraryJournal;  // made before the match, with no abbreviation
  const char* journal;         // the document's journal after it; "" for none
  const char* abbreviation;
  QStringList authors;
  bool matched;
};
// Lets gtest print a case by its name.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class MatchRecords : public MatchCommandTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MatchRecords, TheRecordFillsTheDocumentAndNoSearchRecordRemains) {
  const RecordCase& c = GetParam();
  // A non-empty name means a journal of that name, without abbreviation, already exists in the
  // library before the match.
  if (*c.libraryJournal) AddJournal(c.libraryJournal);
  clsSearchResultPtr record = FullRecord();
  if (c.change) c.change(*record);
  const QList<int> before = SearchRows();

  RecordingWindow& window = Match(record);

  const DocumentPtr stored = Stored(document);
  // Each field is checked on the document object the window changed and on what Stored returns for
  // it.
  for (const DocumentPtr& d : {document, stored}) {
    EXPECT_EQ(d->sTitle(), record->sTitle);
    EXPECT_EQ(d->sURL(), record->sURL);
    EXPECT_EQ(d->iYear(), record->iYear);
    EXPECT_EQ(d->sVolume(), record->sVolume);
    EXPECT_EQ(d->sIssue(), record->sIssue);
    EXPECT_EQ(d->sPageRange(), record->sPages);
    EXPECT_EQ(d->iCitations(), record->iCitations);
    EXPECT_EQ(d->sAbstract(), record->sAbstract);
    EXPECT_EQ(d->sDocumentIdentifier(), record->sDocumentIdentifier);
    EXPECT_EQ(d->sDocumentSource(), record->sDocumentSource);
    EXPECT_EQ(d->HasBeenMatched(), c.matched);
  }
  const JournalPtr journal = stored->Journal();
  // A document with no journal compares as "", the value the cases use for none.
  EXPECT_EQ(journal ? journal->sName() : QString(), QString(c.journal));
  if (journal) {
    EXPECT_FALSE(journal->bSearch());
    EXPECT_EQ(journal->sAbbreviation(), QString(c.abbreviation));
    // Exactly one journal of that name shows the match reused the library's journal rather than
    // adding one.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblJournal WHERE sName='%1'").arg(c.journal)), 1);
  }
  EXPECT_EQ(LastNames(stored->Authors()), c.authors);
  for (const auto& author : stored->Authors()) EXPECT_FALSE(author->bSearch());

  QList<int> after = SearchRows();
  // Doe was linked already, so the match adds one link per author but Doe. Full adds 3 - 1 = 2
  // links, AuthorAlreadyLinked 2 - 1 = 1, and EmptyTextsAndZeros none.
  after[4] -= int(c.authors.size()) - 1;  // the links the match added
  EXPECT_EQ(after, before);

  // The copy is named after the new metadata; the window shows the library.
  EXPECT_EQ(stored->sFileName(), stored->BaseFileName() + ".pdf");
  // The library holds just the one copy, renamed, so the old name no longer remains.
  EXPECT_EQ(LibraryFiles(), QStringList{stored->sFileName()});
  EXPECT_EQ(window.BaseView(), winManager::kLibraryView);
}

// EmptyTextsAndZeros keeps only Doe and no journal. LibraryJournalWithoutAbbreviation ends with
// the library's Cell carrying the record's "Nat". EmptyIdentifier copies every field, yet the
// document does not count as matched.
INSTANTIATE_TEST_SUITE_P(
    Records, MatchRecords,
    ::testing::Values(
        RecordCase{"Full", nullptr, "", "Nature", "Nat", {"Doe", "Smith", "Brown"}, true},
        RecordCase{"EmptyTextsAndZeros",
                   [](clsSearchResult& r) {
                     // Resets every field of the record, authors and journal included, to its
                     // default.
                     r = clsSearchResult();
                     r.sDocumentIdentifier = "43";
                   },
                   "", "", "", {"Doe"}, true},
        RecordCase{"NoJournal", [](clsSearchResult& r) { r.sJournal.clear(); }, "", "", "",
                   {"Doe", "Smith", "Brown"}, true},
        RecordCase{"LibraryJournalWithoutAbbreviation", [](clsSearchResult& r) { r.sJournal = "Cell"; },
                   "Cell", "Cell", "Nat", {"Doe", "Smith", "Brown"}, true},
        RecordCase{"AuthorAlreadyLinked", [](clsSearchResult& r) { r.arsAuthor = {"Smith, John", "Doe, Ann"}; },
                   "", "Nature", "Nat", {"Doe", "Smith"}, true},
        RecordCase{"EmptyIdentifier", [](clsSearchResult& r) { r.sDocumentIdentifier.clear(); }, "",
                   "Nature", "Nat", {"Doe", "Smith", "Brown"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The new name is made of journal, year and first author. With "Nature 2009 Doe.pdf" already
// taken, the match falls back to the "-1" name.
TEST_F(MatchCommandTest, TheNewFileNameSkipsANameTaken) {
  AddFiled("Taken", "Nature 2009 Doe.pdf");
  Match(FullRecord());
  EXPECT_EQ(Stored(document)->sFileName(), "Nature 2009 Doe-1.pdf");
  EXPECT_EQ(LibraryFiles(), (QStringList{"Nature 2009 Doe-1.pdf", "Nature 2009 Doe.pdf"}));
}

TEST_F(MatchCommandTest, AFileThatCannotMoveIsReportedAndTheMatchStands) {
  // The file the fixture refuses to move is the document's copy. The single alert is answered with
  // OK.
  m_blocked = {"old.pdf"};
  AlertAnswerer answerer(QStringList{"OK"});
  RecordingWindow& window = Match(FullRecord());

  ASSERT_EQ(answerer.Shown().size(), 1);
  const testsupport::ShownAlert& shown = answerer.Shown().first();
  EXPECT_EQ(shown.text, "An error occurred while trying to update the file name");
  EXPECT_TRUE(shown.explanation.startsWith("Document: New title\nError Message: ")) << shown.explanation.toStdString();
  // The error message must end with a number in parentheses.
  EXPECT_TRUE(shown.explanation.contains(QRegularExpression(R"( \(\d+\)$)"))) << shown.explanation.toStdString();
  EXPECT_TRUE(shown.windowModal);

  // The metadata change is kept and the window returns to the library; only the file keeps its old
  // name.
  EXPECT_EQ(window.BaseView(), winManager::kLibraryView);
  const DocumentPtr stored = Stored(document);
  EXPECT_EQ(stored->sTitle(), "New title");
  EXPECT_EQ(stored->sFileName(), "old.pdf");
  EXPECT_EQ(LibraryFiles(), QStringList{"old.pdf"});
}

// The temporary trigger aborts any update of this one document's row. The match therefore fails
// after its search records were saved, and the exception reaches the caller.
TEST_F(MatchCommandTest, AFailureAfterTheSearchRecordsLeavesTheDocumentAsItWas) {
  const QList<int> before = SearchRows();
  RecordingWindow& window = OpenRealWindow();
  window.DocumentMatch(document);
  // The library document's own update fails; the search records are saved by then.
  ZNT_Database::SQLExecuteRaiseOnError(
      DataFile::Db(), QStringLiteral("CREATE TEMP TRIGGER failMatch BEFORE UPDATE ON main.tblDocument "
                                     "WHEN OLD.id=%1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                          .arg(document->ID()));

  EXPECT_THROW(window.DocumentMatchCompleted(document, FullRecord()), RuntimeException);
  // The trigger lasts as long as the connection, so it is dropped before the checks.
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("DROP TRIGGER failMatch"));

  // The counts equal the earlier ones, so none of the search records saved before the failure
  // remain.
  EXPECT_EQ(SearchRows(), before);
  for (const DocumentPtr& d : {document, Stored(document)}) {
    EXPECT_EQ(d->sTitle(), "Old title");
    EXPECT_EQ(d->iYear(), 1999);
    EXPECT_FALSE(d->HasBeenMatched());
    EXPECT_EQ(d->JournalName(), "Old Journal");
    EXPECT_EQ(LastNames(d->Authors()), QStringList{"Doe"});
  }
  EXPECT_EQ(LibraryFiles(), QStringList{"old.pdf"});
  // On failure the window stays in the match view.
  EXPECT_EQ(window.BaseView(), winManager::kMatchView);
}

TEST_F(MatchCommandTest, CancelInTheMatchViewReturnsToTheLibrary) {
  RecordingWindow& window = OpenRealWindow();
  window.DocumentMatch(document);
  // The toolbar's cancel action returns the window to the library, and the document is left
  // unchanged.
  emit window.MatchView()->cvMatchToolbar()->Action("btnCancelMatch", "Cancel");
  EXPECT_EQ(window.BaseView(), winManager::kLibraryView);
  EXPECT_EQ(Stored(document)->sTitle(), "Old title");
}

TEST_F(MatchCommandTest, TheMatchViewWorksOnTheDocumentHandedToIt) {
  const DocumentPtr other = AddFiled("Other", "other.pdf");
  RecordingWindow& window = OpenRealWindow();
  // A different selected document does not change which document the match view is given.
  window.DocumentLibrary()->setSelectedDocument(other);
  window.DocumentMatch(document);
  EXPECT_EQ(window.MatchView()->Document(), document);
}

// One match end to end: the query typed in the match inspector is answered
// by a local stand-in for PubMed and the picked record completes the match.
TEST_F(MatchCommandTest, OneMatchThroughTheMatchView) {
  // The search answer reports one hit. The fetch answer gives PMID 777, year 2011, journal Science
  // and one author, Curie.
  testsupport::LocalHttpServer server;
  server.Serve("/entrez/eutils/esearch.fcgi",
               testsupport::HttpResponse::Ok(
                   "<eSearchResult><Count>1</Count><RetMax>1</RetMax><RetStart>0</RetStart>"
                   "<QueryKey>1</QueryKey><WebEnv>WE1</WebEnv><IdList/></eSearchResult>"));
  server.Serve("/entrez/eutils/efetch.fcgi",
               testsupport::HttpResponse::Ok(
                   "<PubmedArticleSet><PubmedArticle><MedlineCitation><PMID>777</PMID><Article>"
                   "<Journal><JournalIssue><PubDate><Year>2011</Year></PubDate></JournalIssue>"
                   "<Title>Science</Title></Journal><ArticleTitle>The fetched record</ArticleTitle>"
                   "<AuthorList><Author><LastName>Curie</LastName><ForeName>Marie</ForeName></Author>"
                   "</AuthorList></Article></MedlineCitation></PubmedArticle></PubmedArticleSet>"));

  RecordingWindow& window = OpenRealWindow();
  // For a document that is not matched, the inspector's signal opens the match view.
  emit window.ctlDocumentInspector()->DocumentMatch(document);
  ASSERT_EQ(window.BaseView(), winManager::kMatchView);
  auto* inspector = qobject_cast<ccMatchInspector*>(window.MatchView()->ctlInspector());
  ASSERT_TRUE(inspector);
  const QString address = server.BaseAddress();
  // Every source the inspector makes is a clsPubMed aimed at the local server.
  inspector->setSourceFactory([address](const QString&) { return std::make_shared<clsPubMed>(address); });
  inspector->efSearch()->setText("fetched record");
  inspector->pbSearch()->click();
  // Waits up to 30 seconds for the one result row, which must also be the match view's chosen
  // record.
  ASSERT_TRUE(QTest::qWaitFor([&] { return inspector->lbResults()->ListCount() == 1; }, 30000));
  ASSERT_TRUE(window.MatchView()->SearchResult());

  emit window.MatchView()->cvMatchToolbar()->Action("btnMatch", "Match");

  EXPECT_EQ(window.BaseView(), winManager::kLibraryView);
  const DocumentPtr stored = Stored(document);
  EXPECT_EQ(stored->sTitle(), "The fetched record");
  EXPECT_EQ(stored->sDocumentIdentifier(), "777");
  EXPECT_EQ(stored->JournalName(), "Science");
  // Doe stays first and Curie is added, so the file name uses Doe: "Science 2011 Doe.pdf".
  EXPECT_EQ(LastNames(stored->Authors()), (QStringList{"Doe", "Curie"}));
  EXPECT_EQ(LibraryFiles(), QStringList{"Science 2011 Doe.pdf"});
}

// ---- Unmatching.

enum class Path { kInspector, kMenu };

// path picks the inspector signal or the menu action; press is the button answered; the three
// flags are the expected outcomes.
struct UnmatchCase {
  const char* name;
  Path path;
  const char* press;
  bool unmatched;
  bool cleared;
  bool matchViewOpens;
};
void PrintTo(const UnmatchCase& c, std::ostream* os) { *os << c.name; }

class Unmatch : public MatchCommandTest, public ::testing::WithParamInterface<UnmatchCase> {
 protected:
  // Gives the document an identifier and a source so that it counts as matched, and links Roe to
  // it and to a trashed document.
  void SetUp() override {
    MatchCommandTest::SetUp();
    document->setsDocumentIdentifier("42");
    document->setsDocumentSource("PubMed");
    document->Save();
    // Doe has this document only; Roe also a document in the trash.
    QString first, last, initials;
    DataFile::Author::ParseName(QStringLiteral("Roe, Rick"), first, last, initials);
    roe = AddAuthor(first, last, initials);
    document->AppendAuthor(roe);
    DocumentPtr trashed = AddDocument("Trashed", false, true);
    trashed->AppendAuthor(roe);
  }

  AuthorPtr roe;
};

TEST_P(Unmatch, TheDialogsAnswerDecides) {
  const UnmatchCase& c = GetParam();
  RecordingWindow& window = OpenRealWindow();
  AlertAnswerer answerer(QStringList{c.press});
  // The inspector path emits a signal with no result. The menu path returns whether the document
  // was unmatched.
  if (c.path == Path::kInspector) {
    emit window.ctlDocumentInspector()->DocumentMatch(document);
  } else {
    EXPECT_EQ(window.DocumentUnmatchAction(document), c.unmatched);
  }

  ASSERT_EQ(answerer.Shown().size(), 1);
  const testsupport::ShownAlert& shown = answerer.Shown().first();
  EXPECT_EQ(shown.title, "Unmatch Document");
  EXPECT_EQ(shown.text, "Unmatch Document");
  EXPECT_EQ(shown.explanation,
            "Do you want to clear the metadata (title, authors, etc.) in addition to unmatching the document?");
  EXPECT_EQ(shown.icon, QMessageBox::Question);
  QStringList buttons;
  // Pairs each button's text with its role and sorts the pairs, so the order of the buttons does
  // not matter.
  for (int i = 0; i < shown.buttons.size(); ++i) buttons << shown.buttons[i] + "/" + shown.roles.value(i);
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Cancel/reject", "Clear Metadata/destructive", "Keep Metadata/accept"}));
  EXPECT_EQ(shown.defaultButton, "Keep Metadata");
  EXPECT_TRUE(shown.windowModal);

  const DocumentPtr stored = Stored(document);
  for (const DocumentPtr& d : {document, stored}) {
    EXPECT_EQ(d->HasBeenMatched(), !c.unmatched);
    EXPECT_EQ(d->sDocumentSource().isEmpty(), c.unmatched);
    // The title survives even a clear; the other fields go to zero or empty, and no authors or
    // journal remain.
    EXPECT_EQ(d->sTitle(), "Old title");
    EXPECT_EQ(d->iYear(), c.cleared ? 0 : 1999);
    EXPECT_EQ(d->iCitations(), c.cleared ? 0 : 5);
    EXPECT_EQ(d->sAbstract().isEmpty(), c.cleared);
    EXPECT_EQ(d->sURL().isEmpty(), c.cleared);
    EXPECT_EQ(d->sPageRange().isEmpty(), c.cleared);
    EXPECT_EQ(d->JournalName().isEmpty(), c.cleared);
    EXPECT_EQ(LastNames(d->Authors()), c.cleared ? QStringList() : (QStringList{"Doe", "Roe"}));
  }
  // An author left without documents goes; one still linked to a trashed document stays.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAuthor WHERE id=%1").arg(doe->ID())), c.cleared ? 0 : 1);
  // Roe stays in every case, since the trashed document still links to him.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM tblAuthor WHERE id=%1").arg(roe->ID())), 1);
  // Unmatching moves no file.
  EXPECT_EQ(LibraryFiles(), QStringList{"old.pdf"});
  // Only the inspector path goes on to the match view after an unmatch; a cancel stays in the
  // library.
  EXPECT_EQ(window.BaseView(), c.matchViewOpens ? winManager::kMatchView : winManager::kLibraryView);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Unmatch,
    ::testing::Values(UnmatchCase{"InspectorCancel", Path::kInspector, "Cancel", false, false, false},
                      UnmatchCase{"InspectorKeep", Path::kInspector, "Keep Metadata", true, false, true},
                      UnmatchCase{"InspectorClear", Path::kInspector, "Clear Metadata", true, true, true},
                      UnmatchCase{"MenuCancel", Path::kMenu, "Cancel", false, false, false},
                      UnmatchCase{"MenuKeep", Path::kMenu, "Keep Metadata", true, false, false},
                      UnmatchCase{"MenuClear", Path::kMenu, "Clear Metadata", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The answerer has no answers, so any dialog shown would be noticed. DocumentUnmatchAction also
// returns true for a document that is not matched.
TEST_F(MatchCommandTest, ADocumentNotMatchedOpensTheMatchViewWithoutADialog) {
  RecordingWindow& window = OpenRealWindow();
  AlertAnswerer answerer(QStringList{});
  emit window.ctlDocumentInspector()->DocumentMatch(document);
  EXPECT_TRUE(answerer.Shown().isEmpty());
  EXPECT_EQ(window.BaseView(), winManager::kMatchView);
  EXPECT_TRUE(window.DocumentUnmatchAction(document));
}

}  // namespace
