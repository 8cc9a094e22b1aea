#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "database/DataFile.h"
#include "indexer_fixture.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"

namespace {

using DocumentPtr = std::shared_ptr<DataFile::Document>;

// An import killed (as by kill -9) at any point leaves, once the library
// object is made on the reopened library, no copy without its row and no row
// without its copy; and the import can simply be run again.
class ImportCrashTest : public indexertest::LibraryObjectTest {
 protected:
  void SetUp() override {
    LibraryObjectTest::SetUp();
    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"}) {
      m_arsSources << SourcePdf(QString::fromLatin1(name), {QString::fromLatin1(name)});
    }
  }

  // Runs the child with the arguments after the library folder; true when it
  // was killed.
  bool RunKilledChild(const QStringList& arguments) {
    const QString file = DataFile::LibraryFile();
    m_library.reset();
    DataFile::Close();
    const bool killed = RunChild(QStringList{m_sFolder} + arguments) == SIGKILL;
    // The library reopened, and the library object made on it again.
    EXPECT_TRUE(DataFile::Open(file));
    m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
    return killed;
  }

  // Runs the child with its output on the test's own; gives the signal that
  // ended it, 0 when it exited, -1 when it could not be run or had to be
  // stopped after a minute. Started with posix_spawn rather than QProcess:
  // the thread sanitizer does not follow how QProcess starts a process, and
  // from then on it misses every lock the main thread takes, so that the
  // import threads run afterwards would be reported as racing on the state
  // they guard with their mutex.
  static int RunChild(const QStringList& arguments) {
    std::vector<QByteArray> texts{QByteArrayLiteral(IMPORT_CHILD)};
    for (const QString& argument : arguments) texts.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
      if (waited >= 60000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
      }
      QThread::msleep(10);
    }
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  QSet<QString> NamedFiles() {
    const QStringList names = Column(QStringLiteral("SELECT sFileName FROM tblDocument WHERE sFileName<>''"));
    return QSet<QString>(names.begin(), names.end());
  }
  QSet<QString> FilesOnDisk() const {
    const QStringList names = QDir(m_sFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files | QDir::Hidden);
    return QSet<QString>(names.begin(), names.end());
  }
  // Every copy has its row and every row its copy; nothing is left pending.
  void ExpectConsistent() {
    EXPECT_EQ(NamedFiles(), FilesOnDisk());
    EXPECT_EQ(NamedFiles().size(), Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument")).toInt());
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + QStringLiteral("/.sheafwell-pending")));
  }

  QStringList m_arsSources;
};

TEST_F(ImportCrashTest, ABatchKilledAtAnyStepLeavesFilesAndRowsInStep) {
  const struct {
    const char* step;
    int occurrence;
  } cases[] = {
      {"written", 1}, {"placed", 1}, {"saved", 1}, {"committed", 1},
      {"written", 2}, {"placed", 3}, {"saved", 3}, {"committed", 3},
  };
  int imported = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.occurrence));
    ASSERT_TRUE(RunKilledChild(QStringList{c.step, QString::number(c.occurrence)} + m_arsSources));
    ExpectConsistent();
    const int before = NamedFiles().size();
    EXPECT_GE(before, imported);

    // Importing again completes the batch.
    EXPECT_EQ(ImportFiles(m_arsSources).size(), 3u);
    ExpectConsistent();
    imported = NamedFiles().size();
    EXPECT_EQ(imported, before + 3);
  }
}

TEST_F(ImportCrashTest, AReplacementKilledAtAnyStepLeavesOneCopyNamedByItsRow) {
  const QString replacement = SourcePdf(QStringLiteral("replacement.pdf"), {QStringLiteral("new")});
  for (const char* step : {"written", "placed", "marked", "saved", "committed"}) {
    SCOPED_TRACE(step);
    const DocumentPtr document = ImportFiles({m_arsSources[0]}).front();
    const QString oldHash = document->sFileHash();
    ASSERT_TRUE(RunKilledChild({QString::fromLatin1(step), QStringLiteral("1"), QStringLiteral("attach"),
                                QString::number(document->ID()), replacement}));
    ExpectConsistent();
    DataFile::Document stored;
    ASSERT_TRUE(stored.Load(document->ID()));
    EXPECT_TRUE(QFileInfo::exists(m_library->Files()->GetFile(stored.sFileName())));
    // Only a committed replacement names the new file.
    EXPECT_EQ(stored.sFileHash() == oldHash, QByteArray(step) != "committed");
    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : FilesOnDisk()) QFile::remove(m_library->Files()->GetFile(name));
  }
}

}  // namespace
