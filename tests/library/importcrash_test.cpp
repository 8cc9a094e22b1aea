#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

#include "database/DataFile.h"
#include "foundation/AppServices.h"
#include "indexer_fixture.h"
#include "library/LibraryLock.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "support/ChildProcess.h"
#include "support/TestEnvironment.h"

namespace {

using DocumentPtr = std::shared_ptr<DataFile::Document>;

// An import or a rename killed (as by kill -9) at any point leaves, once the
// library object is made on the reopened library, no copy without its row and
// no row without its copy; and the work can simply be done again.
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
    const bool killed = KillChild(arguments);
    Reopen();
    return killed;
  }
  // The same, with the library left closed and the lock given up.
  bool KillChild(const QStringList& arguments) {
    m_library.reset();
    DataFile::Close();
    m_lock.reset();
    testsupport::ChildProcess child(QStringLiteral(IMPORT_CHILD), QStringList{m_sFolder} + arguments);
    const bool ended = child.Wait(60000);
    return ended && child.Crashed();
  }
  // The library taken over from a killed child, reopened, and the library
  // object made on it again.
  void Reopen() {
    m_lock = std::make_unique<LibraryLock>(m_sFolder);
    EXPECT_TRUE(m_lock->TryLock()) << m_lock->Error().toStdString();
    EXPECT_TRUE(DataFile::Open(LibraryFile()));
    m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
  }
  QString LibraryFile() const { return m_sFolder + QStringLiteral("/Library.rsd"); }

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

  // Every row names a copy with the bytes it was imported with.
  void ExpectEachRowNamesItsCopy() {
    for (const DocumentPtr& document : DataFile::Document::List(QString(), QString())) {
      QFile copy(m_library->Files()->GetFile(document));
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << document->sFileName().toStdString();
      EXPECT_EQ(QCryptographicHash::hash(copy.readAll(), QCryptographicHash::Sha1).toBase64(),
                document->sFileHash().toLatin1());
    }
  }

  QStringList m_arsSources;
  std::unique_ptr<LibraryLock> m_lock;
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
  for (const char* step : {"written", "placed", "marked", "saved", "committed", "removed"}) {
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
    EXPECT_EQ(stored.sFileHash() == oldHash, QByteArray(step) != "committed" && QByteArray(step) != "removed");
    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : FilesOnDisk()) QFile::remove(m_library->Files()->GetFile(name));
  }
}

TEST_F(ImportCrashTest, ARenameKilledAtAnyStepLeavesEachCopyUnderTheNameItsRowHolds) {
  const struct {
    const char* step;
    int occurrence;
  } cases[] = {
      {"written", 1}, {"placed", 1}, {"marked", 1}, {"saved", 1},   {"committed", 1},
      {"removed", 1}, {"placed", 2}, {"saved", 3},  {"committed", 3}, {"removed", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.occurrence));
    // Three documents whose journal has just been named: their copies'
    // names no longer match.
    QStringList ids;
    for (const DocumentPtr& document : ImportFiles(m_arsSources)) ids << QString::number(document->ID());
    Exec(QStringLiteral("INSERT INTO tblJournal (sName) VALUES ('Nature')"));
    Exec(QStringLiteral("UPDATE tblDocument SET idJournal=(SELECT max(id) FROM tblJournal)"));

    ASSERT_TRUE(RunKilledChild(QStringList{c.step, QString::number(c.occurrence), QStringLiteral("rename")} + ids));
    ExpectConsistent();
    ExpectEachRowNamesItsCopy();
    // The renames committed before the kill stand, the others are undone.
    // A rename commits its save after the step "saved".
    const bool committed = QByteArray(c.step) == "committed" || QByteArray(c.step) == "removed";
    int renamed = 0;
    for (const QString& name : FilesOnDisk()) renamed += name.startsWith(QLatin1String("Nature ")) ? 1 : 0;
    EXPECT_EQ(renamed, c.occurrence - 1 + (committed ? 1 : 0));
    EXPECT_EQ(FilesOnDisk().size(), 3);

    // Renaming again completes the run.
    for (const DocumentPtr& document : DataFile::Document::List(QString(), QString())) {
      m_library->Files()->UpdateFilename(document);
    }
    ExpectConsistent();
    ExpectEachRowNamesItsCopy();
    for (const QString& name : FilesOnDisk()) EXPECT_TRUE(name.startsWith(QLatin1String("Nature "))) << name.toStdString();

    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : FilesOnDisk()) QFile::remove(m_library->Files()->GetFile(name));
  }
}

// The library file and what SQLite keeps beside it, moved from one folder
// to the other.
void MoveLibraryFiles(const QString& from, const QString& to) {
  for (const QString& name : QDir(from).entryList({QStringLiteral("Library.rsd*")}, QDir::Files | QDir::Hidden)) {
    ASSERT_TRUE(QFile::rename(from + '/' + name, to + '/' + name)) << name.toStdString();
  }
}

// The PDF files and pending marks below the library folder, each with its
// inode, so that a file deleted and made again is told apart.
QStringList ItemsBelow(const QString& folder) {
  QStringList items;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!path.endsWith(QLatin1String(".pdf")) && !path.contains(QLatin1String("/.sheafwell-pending"))) continue;
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    items << path + QLatin1Char(' ') + QString::number(st.st_ino);
  }
  items.sort();
  return items;
}

// An import or a rename cut off, its library file then moved away (as the
// start's refusal offers) and a new library made in the folder: the new
// library takes none of the old one's marks for its own. Every file and
// mark stays as it was, and the user is told once; the old library, put
// back, settles them as it always did.
TEST_F(ImportCrashTest, TheMarksOfALibraryMovedAwayWaitForItsReturn) {
  const struct {
    const char* name;
    const char* step;
    bool rename;
  } cases[] = {
      {"an import cut off once its copy was placed", "placed", false},
      {"a rename cut off once the old name was marked", "marked", true},
  };
  const QString aside = testsupport::MakeTempFolder(QStringLiteral("aside"));
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + '|' + explanation;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList arguments{QString::fromLatin1(c.step), QStringLiteral("1")};
    if (c.rename) {
      arguments << QStringLiteral("rename");
      for (const DocumentPtr& document : ImportFiles(m_arsSources)) arguments << QString::number(document->ID());
      Exec(QStringLiteral("INSERT INTO tblJournal (sName) VALUES ('Nature')"));
      Exec(QStringLiteral("UPDATE tblDocument SET idJournal=(SELECT max(id) FROM tblJournal)"));
    } else {
      arguments << m_arsSources;
    }
    ASSERT_TRUE(KillChild(arguments));
    const QStringList left = ItemsBelow(m_sFolder);
    ASSERT_EQ(left.filter(QStringLiteral("/.sheafwell-pending/run-")).size(), c.rename ? 3 : 2)
        << left.join('\n').toStdString();

    MoveLibraryFiles(m_sFolder, aside);
    ASSERT_TRUE(DataFile::Create(LibraryFile()));
    told.clear();
    Reopen();
    EXPECT_EQ(ItemsBelow(m_sFolder), left);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(
        QStringLiteral("Sheafwell left an unfinished import or rename of another library as it is|")))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("\u201c.sheafwell-pending/run-"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("belongs to the library file that was in this folder before")))
        << told[0].toStdString();

    // The old library put back.
    m_library.reset();
    DataFile::Close();
    m_lock.reset();
    for (const QString& name : QDir(m_sFolder).entryList({QStringLiteral("Library.rsd*")}, QDir::Files | QDir::Hidden)) {
      ASSERT_TRUE(QFile::remove(m_sFolder + '/' + name));
    }
    MoveLibraryFiles(aside, m_sFolder);
    told.clear();
    Reopen();
    ExpectConsistent();
    ExpectEachRowNamesItsCopy();
    EXPECT_EQ(told, QStringList());

    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : FilesOnDisk()) QFile::remove(m_library->Files()->GetFile(name));
  }
  AppServices::SetUserNotifier(nullptr);
}

// A library object made while another program holds the library leaves that
// program's import alone, though its copy is not committed yet; the import
// then ends with its copy in place.
TEST_F(ImportCrashTest, AnImportInHandOfAnotherProgramIsLeftAlone) {
  testsupport::ChildProcess child(QStringLiteral(IMPORT_CHILD),
                                 QStringList{m_sFolder, QStringLiteral("wait:saved"), QStringLiteral("2")} +
                                     m_arsSources);
  ASSERT_EQ(child.ReadLine(60000), "waiting");
  // The run's three copies are placed before any of their rows is saved.
  const QSet<QString> inHand = FilesOnDisk();
  ASSERT_EQ(inHand.size(), 3);

  LibraryLock second(m_sFolder);
  EXPECT_FALSE(second.TryLock());
  EXPECT_TRUE(second.InUse());
  m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
  EXPECT_EQ(FilesOnDisk(), inHand);
  EXPECT_TRUE(QFileInfo::exists(m_sFolder + QStringLiteral("/.sheafwell-pending")));

  child.WriteAndClose("go on\n");
  ASSERT_TRUE(child.Wait(60000));
  EXPECT_FALSE(child.Crashed());
  EXPECT_EQ(child.ExitCode(), 0);
  ExpectConsistent();
  EXPECT_EQ(NamedFiles().size(), 3);
}

}  // namespace
