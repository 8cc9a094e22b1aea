/*
 * Gives each indexer test its own source and application-data folders, sends exceptions that reach
 * the last-chance handler into m_arsUnhandled, and builds the library object over the base
 * fixture's folder; TearDown undoes these hooks. RunToEnd drives a ZNT_ProgressThread by turning a
 * local event loop until ThreadFinished or ThreadFailed arrives, and ImportFiles and
 * RunToEndWithoutDocumentTable build on it. Scalar, Column and Exec run SQL on DataFile::Db() and
 * raise on error. The pubmed namespace builds canned esearch and efetch XML answers for a local
 * server.
 */
#include "indexer_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTest>

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_ProgressThread.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace indexertest {

void LibraryObjectTest::SetUp() {
  libtest::LibraryTest::SetUp();
  // After a fatal failure in the base SetUp nothing below may run on a half-built library.
  if (HasFatalFailure()) return;
  m_sSourceFolder = testsupport::MakeTempFolder(QStringLiteral("source"));
  const QString dataFolder = testsupport::MakeTempFolder(QStringLiteral("data"));
  AppServices::SetDataFolderProvider([dataFolder] { return dataFolder; });
  // The handler captures this, so TearDown must clear it before the fixture goes away.
  // RuntimeException is caught first so its own Message is recorded; any other std::exception
  // gives its what() text.
  AppServices::SetUnhandledExceptionHandler([this](std::exception_ptr error, const QString&) {
    try {
      std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
      m_arsUnhandled << e.Message();
    } catch (const std::exception& e) {
      m_arsUnhandled << QString::fromUtf8(e.what());
    }
  });
  // m_sFolder is the library folder set up by the base fixture.
  m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
}

void LibraryObjectTest::TearDown() {
  // The library is released before the service hooks are cleared and before the base fixture tears
  // down the folder it was built over.
  m_library.reset();
  AppServices::SetProgressPresenter(nullptr);
  AppServices::SetUnhandledExceptionHandler(nullptr);
  AppServices::SetDataFolderProvider(nullptr);
  libtest::LibraryTest::TearDown();
}

QString LibraryObjectTest::SourcePath(const QString& name) const {
  return QDir(m_sSourceFolder).filePath(name);
}

QString LibraryObjectTest::SourcePdf(const QString& name, const QStringList& pages) {
  const QString path = SourcePath(name);
  // Creates any subfolders named in the file name, so names such as "a/b.pdf" can be written.
  QDir().mkpath(QFileInfo(path).absolutePath());
  testsupport::WritePdf(path, pages);
  return path;
}

bool LibraryObjectTest::RunToEnd(ZNT_ProgressThread& thread,
                                 const std::function<void()>& whileRunning) {
  QEventLoop loop;
  // ended records that either signal has arrived, so exec is skipped when the run already ended
  // during Run or whileRunning; a quit() before exec() would not stop a later exec().
  bool ended = false;
  bool finished = false;
  // With &loop as context the lambdas are disconnected when loop is destroyed on return, so a late
  // signal never touches these locals.
  QObject::connect(&thread, &ZNT_ProgressThread::ThreadFinished, &loop, [&] {
    ended = finished = true;
    loop.quit();
  });
  QObject::connect(&thread, &ZNT_ProgressThread::ThreadFailed, &loop, [&] {
    ended = true;
    loop.quit();
  });
  thread.Run();
  if (whileRunning) whileRunning();
  if (!ended) loop.exec();
  return finished;
}

bool LibraryObjectTest::RunToEndWithoutDocumentTable(ZNT_ProgressThread& thread) {
  bool finished = false;
  EXPECT_NO_THROW(finished = RunToEnd(thread, [&] {
    // wait() blocks until the worker's run has returned; only then is the table renamed, so just
    // the handling that follows the work finds no tblDocument.
    thread.wait();
    Exec(QStringLiteral("ALTER TABLE tblDocument RENAME TO tblDocumentGone"));
  }));
  // Runs even if RunToEnd threw, since EXPECT_NO_THROW catches it, so later tests get the table
  // back.
  Exec(QStringLiteral("ALTER TABLE tblDocumentGone RENAME TO tblDocument"));
  return finished;
}

std::vector<std::shared_ptr<DataFile::Document>> LibraryObjectTest::ImportFiles(
    const QStringList& files) {
  clsPdfImportThread thread(m_library, files);
  EXPECT_TRUE(RunToEnd(thread));
  std::vector<std::shared_ptr<DataFile::Document>> documents;
  for (const auto& file : thread.ImportFiles()) {
    // Only files the import made into new documents are returned; the others are skipped.
    if (file->NewDocument) documents.push_back(file->oDocument());
  }
  return documents;
}

QVariant LibraryObjectTest::Scalar(const QString& sql, const QVariantList& values) {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), sql, values);
  // An empty result gives a null QVariant, which toInt() turns into 0 and toString() into an empty
  // string.
  return rs.AtEnd() ? QVariant() : rs.IdxField(1);
}

QStringList LibraryObjectTest::Column(const QString& sql, const QVariantList& values) {
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), sql, values);
  QStringList column;
  for (; !rs.AtEnd(); rs.MoveNext()) column << rs.IdxField(1).toString();
  return column;
}

void LibraryObjectTest::Exec(const QString& sql, const QVariantList& values) {
  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), sql, values);
}

// qWaitFor turns the event loop while it polls; false when 30000 ms pass without the condition
// holding.
bool WaitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 30000); }

namespace pubmed {

const QString kSearchPath = QStringLiteral("/entrez/eutils/esearch.fcgi");
const QString kFetchPath = QStringLiteral("/entrez/eutils/efetch.fcgi");

QByteArray SearchAnswer(int count) {
  // Only Count varies; IdList always holds one Id, even for a count of 0 or 2.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<eSearchResult><Count>" +
         QByteArray::number(count) +
         "</Count><RetMax>1</RetMax><RetStart>0</RetStart><QueryKey>1</QueryKey>"
         "<WebEnv>WE1</WebEnv><IdList><Id>1</Id></IdList></eSearchResult>\n";
}

QByteArray FetchAnswer(const QStringList& titles) {
  QByteArray xml = "<?xml version=\"1.0\" ?>\n<PubmedArticleSet>\n";
  for (qsizetype i = 0; i < titles.size(); ++i) {
    // Titles go into the XML as raw UTF-8 without escaping, so they must hold no markup
    // characters.
    const QByteArray title = titles[i].toUtf8();
    if (i == 0) {
      xml +=
          "<PubmedArticle><MedlineCitation><PMID>31452104</PMID><Article>"
          "<Journal><JournalIssue><Volume>572</Volume><Issue>7769</Issue>"
          "<PubDate><Year>2019</Year></PubDate></JournalIssue>"
          "<Title>Nature</Title><ISOAbbreviation>Nat.</ISOAbbreviation></Journal>"
          "<ArticleTitle>" +
          title +
          "</ArticleTitle>"
          "<Pagination><MedlinePgn>451-455</MedlinePgn></Pagination>"
          "<AuthorList><Author><LastName>Curie</LastName><ForeName>Marie</ForeName>"
          "<Initials>M</Initials></Author><Author><LastName>Smith</LastName>"
          "<ForeName>Anna B</ForeName></Author></AuthorList>"
          "</Article></MedlineCitation></PubmedArticle>\n";
    } else {
      // Later articles get PMID 100 plus their index, e.g. the second title (i=1) gets 101.
      xml += "<PubmedArticle><MedlineCitation><PMID>" + QByteArray::number(100 + i) +
             "</PMID><Article><ArticleTitle>" + title +
             "</ArticleTitle></Article></MedlineCitation></PubmedArticle>\n";
    }
  }
  return xml + "</PubmedArticleSet>\n";
}

}  // namespace pubmed

}  // namespace indexertest
