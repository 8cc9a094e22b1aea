/*
 * Tests the document library against a fixture that supplies a library, its database and helpers
 * for adding or importing documents. The checks cover the following: an unusable folder is
 * refused, and library observers are notified once per registration in order. Selection setters
 * notify only when a different object is set. Load applies the search settings, and ReloadDocument
 * refreshes or drops one held record. Saving a search result makes fresh search-flagged rows, and
 * Email goes out either as a mailto URL or through an xdg-email helper found on PATH. The email
 * fixture swaps the URL opener and PATH in SetUp and restores both in TearDown.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>

#include "database/Author.h"
#include "database/Journal.h"
#include "foundation/Exceptions.h"
#include "foundation/DesktopUrl.h"
#include "foundation/ZNT_Email.h"
#include "indexer_fixture.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "sources/clsSearchResult.h"
#include "support/TestEnvironment.h"

namespace {

using DocumentPtr = std::shared_ptr<DataFile::Document>;
using indexertest::WaitFor;

// Writes "<name>:<code>" into a shared log on each notification.
class Observer : public IDocumentLibraryObserver {
 public:
  // Keeps a reference to the log, so the log must outlive the observer.
  Observer(QString name, QStringList& log) : m_sName(std::move(name)), m_log(log) {}
  void LibraryUpdate(Notification code) override {
    // For example, an observer named "a" receiving code 0 appends "a:0".
    m_log << m_sName + QLatin1Char(':') + QString::number(code);
  }

 private:
  QString m_sName;
  // Being a reference, several observers append to one list in the order they are called.
  QStringList& m_log;
};

using indexertest::ListSpy;

class DocumentLibraryTest : public indexertest::LibraryObjectTest {
 protected:
  // Sets only the title and an import time of now; every other field keeps AddDocument's default.
  DocumentPtr NewDocument(const QString& title) {
    return AddDocument({.title = title, .imported = QDateTime::currentDateTime()});
  }
};

TEST(DocumentLibraryFolder, UnusableFolderIsRefused) {
  // Both an empty path and a nonexistent subfolder of a fresh temp folder make the constructor
  // throw.
  EXPECT_THROW(clsDocumentLibrary{QString()}, RuntimeException);
  EXPECT_THROW(clsDocumentLibrary(testsupport::MakeTempFolder() + QStringLiteral("/missing")),
               RuntimeException);
}

TEST_F(DocumentLibraryTest, ObserversAreCalledInOrderOncePerRegistration) {
  QStringList log;
  Observer a(QStringLiteral("a"), log);
  Observer b(QStringLiteral("b"), log);
  m_library->RegisterObserver(&a);
  m_library->RegisterObserver(&b);
  // Registering a second time adds a second entry rather than being ignored, as the log below
  // shows.
  m_library->RegisterObserver(&a);

  m_library->setSelectedDocument(NewDocument(QStringLiteral("x")));
  // Order follows registration: a, then b, then a's second entry.
  EXPECT_EQ(log, QStringList({"a:0", "b:0", "a:0"}));

  log.clear();
  // Removes only one of a's two entries; the later log still has "a:0".
  m_library->UnregisterObserver(&a);
  Observer stranger(QStringLiteral("s"), log);
  // Unregistering an observer that was never registered leaves the list as it was.
  m_library->UnregisterObserver(&stranger);
  m_library->setSelectedDocument(nullptr);
  EXPECT_EQ(log, QStringList({"b:0", "a:0"}));
  // A null document empties the selection instead of holding a null entry.
  EXPECT_EQ(m_library->SelectedDocuments()->Count(), 0);
  // Drops the remaining registrations before the stack-allocated observers go out of scope.
  m_library->UnregisterObserver(&a);
  m_library->UnregisterObserver(&b);
}

TEST_F(DocumentLibraryTest, SelectionTellsObserversOnlyOfAnotherObject) {
  QStringList log;
  Observer observer(QStringLiteral("o"), log);
  m_library->RegisterObserver(&observer);
  auto author = std::make_shared<DataFile::Author>();
  author->setsLastname(QStringLiteral("Curie"));
  author->Save();
  // Loads the same database row into a separate object.
  auto sameRow = std::make_shared<DataFile::Author>();
  ASSERT_TRUE(sameRow->Load(author->ID()));
  auto journal = std::make_shared<DataFile::Journal>();

  // Setting null when nothing is selected sends no notification.
  m_library->setSelectedAuthor(nullptr);
  EXPECT_TRUE(log.isEmpty());
  m_library->setSelectedAuthor(author);
  m_library->setSelectedAuthor(author);
  m_library->setSelectedAuthor(sameRow);
  m_library->setSelectedJournal(journal);
  m_library->setSelectedJournal(journal);
  m_library->setSelectedJournal(nullptr);
  // Traced: author notifies, author again does not, sameRow notifies because it is another object,
  // journal notifies, journal again does not, null notifies, giving 4.
  EXPECT_EQ(log.size(), 4);
  // The selection holds the latest object, so identity is compared by pointer, not by row.
  EXPECT_EQ(m_library->SelectedAuthor(), sameRow);
  EXPECT_FALSE(m_library->SelectedJournal());

  const DocumentPtr one = NewDocument(QStringLiteral("1"));
  const DocumentPtr two = NewDocument(QStringLiteral("2"));
  m_library->SelectedDocuments()->setDocuments({one, two});
  // With two documents selected there is no single selected document.
  EXPECT_FALSE(m_library->SelectedDocument());
  m_library->setSelectedDocument(two);
  EXPECT_EQ(m_library->SelectedDocument(), two);
  m_library->UnregisterObserver(&observer);
}

TEST_F(DocumentLibraryTest, LoadAppliesTheSearchAndReloadDocumentRefreshesOneRecord) {
  const DocumentPtr kept = NewDocument(QStringLiteral("Kept"));
  const DocumentPtr gone = NewDocument(QStringLiteral("Gone"));
  ListSpy documents;
  ListSpy authors;
  m_library->Documents()->RegisterObserver(&documents);
  m_library->Authors()->RegisterObserver(&authors);

  // Nothing is held in memory yet: nothing to refresh.
  m_library->ReloadDocument(kept->ID());
  EXPECT_TRUE(documents.codes.empty());

  m_library->setsSearchProvider(QStringLiteral("Title"));
  m_library->setsSearchTerm(QStringLiteral("Kept"));
  // The term stays on the library until Load passes it to the document list.
  EXPECT_EQ(m_library->Documents()->sSearchTerm, QString());
  m_library->Load();
  EXPECT_EQ(m_library->Documents()->sSearchProvider, QStringLiteral("Title"));
  // Only "Kept" matches a Title search for "Kept".
  ASSERT_EQ(m_library->Documents()->Count(), 1);
  // Keeps the listed object to show that ReloadDocument updates it in place.
  const auto listed =
      std::dynamic_pointer_cast<DataFile::Document>(m_library->Documents()->Records().front());

  // Changes the row behind the object's back, so only a reload can pick it up.
  Exec(QStringLiteral("UPDATE tblDocument SET sTitle='Kept again' WHERE id=?"), {kept->ID()});
  m_library->ReloadDocument(kept->ID());
  EXPECT_EQ(listed->sTitle(), QStringLiteral("Kept again"));
  m_library->ReloadDocument(gone->ID());  // not listed under this search
  // Exactly two notifications so far, 3 then 2, and the author list saw none.
  EXPECT_EQ(documents.codes, std::vector<int>({3, 2}));
  EXPECT_TRUE(authors.codes.empty());

  Exec(QStringLiteral("DELETE FROM tblDocument WHERE id=?"), {kept->ID()});
  m_library->ReloadDocument(kept->ID());
  // Reloading a deleted row adds another 3 to the documents and also sends 3 to the author list.
  EXPECT_EQ(documents.codes, std::vector<int>({3, 2, 3}));
  EXPECT_EQ(authors.codes, std::vector<int>({3}));
  m_library->Documents()->UnregisterObserver(&documents);
  m_library->Authors()->UnregisterObserver(&authors);
}

TEST_F(DocumentLibraryTest, SaveSearchResultMakesIndependentSearchRecords) {
  clsSearchResult result;
  result.sTitle = QStringLiteral("Title");
  result.sJournal = QStringLiteral("Nature");
  result.sJournalAbbreviation = QStringLiteral("Nat.");
  // Mixes a "Last, First" entry, a blank, an empty string and a padded name; only two authors
  // should result.
  result.arsAuthor = {QStringLiteral("Curie, Marie"), QStringLiteral("   "), QString(),
                      QStringLiteral(" Anna B Smith ")};
  result.iYear = 2019;
  result.sPages = QStringLiteral("1-9");
  result.sDocumentIdentifier = QStringLiteral("42");
  result.sDocumentSource = QStringLiteral("PubMed");

  const DocumentPtr first = m_library->SaveSearchResult(result);
  const DocumentPtr second = m_library->SaveSearchResult(result);

  DataFile::Document stored;
  ASSERT_TRUE(stored.Load(first->ID()));
  EXPECT_TRUE(stored.bSearch());
  EXPECT_FALSE(stored.HasBeenImported());
  EXPECT_EQ(stored.sPageRange(), QStringLiteral("1-9"));
  EXPECT_EQ(stored.iYear(), 2019);
  EXPECT_EQ(stored.sDocumentIdentifier(), QStringLiteral("42"));
  ASSERT_TRUE(stored.Journal());
  EXPECT_TRUE(stored.Journal()->bSearch());
  EXPECT_EQ(stored.Journal()->sAbbreviation(), QStringLiteral("Nat."));
  // Each save creates its own journal row rather than reusing one.
  EXPECT_NE(stored.Journal()->ID(), second->Journal()->ID());
  // Rows are ordered by iOrder. "Curie, Marie" splits at the comma into last and first name. "
  // Anna B Smith " is trimmed, its last word becomes the last name, and initials come from the
  // first names. Blank entries are skipped.
  EXPECT_EQ(Column(QStringLiteral(
                       "SELECT a.sFirstname || '|' || a.sLastname || '|' || a.sInitials || '|' || "
                       "a.bSearch FROM tblDocumentAuthor da JOIN tblAuthor a ON a.id=da.idAuthor "
                       "WHERE da.idDocument=? ORDER BY da.iOrder"),
                   {first->ID()}),
            QStringList({"Marie|Curie|M|1", "Anna B|Smith|AB|1"}));
  // Two authors per save times two saves gives 4, so no author row is shared.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblAuthor")).toInt(), 4);
}

class EmailTest : public DocumentLibraryTest {
 protected:
  void SetUp() override {
    DocumentLibraryTest::SetUp();
    // Records each URL and reports success, so nothing is opened on the desktop.
    DesktopUrl::SetUrlOpener([this](const QUrl& url) {
      m_urls << url;
      return true;
    });
    // A stand-in for the desktop's mail helper that records its arguments.
    m_sBin = testsupport::MakeTempFolder(QStringLiteral("bin"));
    m_sArgsFile = m_sBin + QStringLiteral("/args");
    QFile script(m_sBin + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes each argument NUL-terminated to a temporary file and then moves it, so the args file
    // only ever appears complete.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" +
                 m_sArgsFile.toUtf8() + ".tmp\"\nmv \"" + m_sArgsFile.toUtf8() + ".tmp\" \"" +
                 m_sArgsFile.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_sOldPath = qEnvironmentVariable("PATH");
    // Prepending makes this helper win over any xdg-email already on PATH.
    qputenv("PATH", (m_sBin + QLatin1Char(':') + m_sOldPath).toLocal8Bit());
  }
  void TearDown() override {
    qputenv("PATH", m_sOldPath.toLocal8Bit());
    DesktopUrl::SetUrlOpener(nullptr);
    DocumentLibraryTest::TearDown();
  }
  QString Query(const QString& key) const {
    // Parsing the still-encoded query keeps an encoded "&" inside a value, such as the URL in the
    // body, from splitting it.
    return QUrlQuery(m_urls.last().query(QUrl::FullyEncoded))
        .queryItemValue(key, QUrl::FullyDecoded);
  }
  QStringList HelperArguments() {
    // Returns an empty list if the helper never writes its file within WaitFor's wait.
    if (!WaitFor([&] { return QFile::exists(m_sArgsFile); })) return {};
    QFile in(m_sArgsFile);
    in.open(QIODevice::ReadOnly);
    QStringList args = QString::fromUtf8(in.readAll()).split(QChar(0));
    // The trailing NUL yields a final empty element, for example "a\0b\0" splits into a, b and "".
    args.removeLast();
    return args;
  }

  QList<QUrl> m_urls;
  QString m_sBin;
  QString m_sArgsFile;
  QString m_sOldPath;
};

TEST_F(EmailTest, OneDocumentWithoutFileGoesAsMailtoWithItsDetails) {
  // An empty list sends nothing at all.
  m_library->Email({});
  EXPECT_TRUE(m_urls.isEmpty());

  // 101 characters, one over the subject limit checked below.
  const DocumentPtr document = NewDocument(QString(101, QLatin1Char('t')));
  auto journal = std::make_shared<DataFile::Journal>();
  journal->setsName(QStringLiteral("Cell"));
  journal->Save();
  document->setJournal(journal);
  document->setiYear(2001);
  document->setsVolume(QStringLiteral("7"));
  document->setsURL(QStringLiteral("http://x.org/a?b=1&c"));
  document->Save();
  auto author = std::make_shared<DataFile::Author>();
  author->setsFirstname(QStringLiteral("Marie"));
  author->setsLastname(QStringLiteral("Curie"));
  author->Save();
  document->AppendAuthor(author);
  // The file name is set but no such file exists, so the mail still goes as mailto.
  document->setsFileName(QStringLiteral("missing.pdf"));

  m_library->Email({document});
  ASSERT_EQ(m_urls.size(), 1);
  EXPECT_EQ(m_urls[0].scheme(), QStringLiteral("mailto"));
  // The subject keeps the first 100 characters and adds "...".
  EXPECT_EQ(Query(QStringLiteral("subject")),
            QString(100, QLatin1Char('t')) + QStringLiteral("..."));
  // The body holds two blank lines, the full title, "Cell 2001 vol. 7 " with its trailing space,
  // the URL, the author and a closing signature line.
  EXPECT_EQ(Query(QStringLiteral("body")),
            QStringLiteral("\n\n") + QString(101, QLatin1Char('t')) +
                QStringLiteral("\nCell 2001 vol. 7 \nhttp://x.org/a?b=1&c\nMarie Curie\n"
                               "\nSent from Sheafwell (https://sheafwell.org)"));
}

TEST_F(EmailTest, SeveralDocumentsGoWithTheirFilesAttached) {
  const auto imported = ImportFiles({SourcePdf(QStringLiteral("a.pdf"), {QStringLiteral("a")})});
  ASSERT_EQ(imported.size(), 1u);
  const DocumentPtr withFile = imported.front();
  const DocumentPtr bare = NewDocument(QString());

  m_library->Email({withFile, bare});
  // With the helper on PATH, no mailto URL is produced.
  EXPECT_TRUE(m_urls.isEmpty());
  // The subject counts the documents. The untitled document adds only empty lines to the body, and
  // the one attachment is the stored file path.
  EXPECT_EQ(
      HelperArguments(),
      QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                   QStringLiteral("2 documents"), QStringLiteral("--body"),
                   QStringLiteral("\n\na\n") + withFile->sPublicationInfo() +
                       QStringLiteral("\n\n\n\n\nSent from Sheafwell (https://sheafwell.org)\n\n"),
                   QStringLiteral("--attach"), m_library->Files()->GetFile(withFile)}));
}

}  // namespace
