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
    AppServices::SetUserNotifier([this](const QString& message, const QString& explanation) {
      m_arsTold << message + '|' + explanation;
    });
  }
  void TearDown() override {
    AppServices::SetUserNotifier(nullptr);
    LibraryObjectTest::TearDown();
  }

  // Every document's journal named so: their copies' names no longer match.
  void NameTheJournal(const QString& journal) {
    Exec(QStringLiteral("INSERT INTO tblJournal (sName) VALUES (?)"), {journal});
    Exec(QStringLiteral("UPDATE tblDocument SET idJournal=(SELECT max(id) FROM tblJournal)"));
  }

  // The documents and their copies gone, for the next case.
  void EmptyLibrary() {
    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : FilesOnDisk()) QFile::remove(m_library->Files()->GetFile(name));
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
  // Every copy has its row and every row its copy; nothing is left pending
  // (the empty folder of the renames' run lasts while the library is open).
  void ExpectConsistent() {
    EXPECT_EQ(NamedFiles(), FilesOnDisk());
    EXPECT_EQ(NamedFiles().size(), Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument")).toInt());
    QDirIterator marks(m_sFolder + QStringLiteral("/.sheafwell-pending"), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    EXPECT_FALSE(marks.hasNext());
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
  // What the user was told: each message and its explanation, joined by '|'.
  QStringList m_arsTold;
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
    EmptyLibrary();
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
    NameTheJournal(QStringLiteral("Nature"));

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

    EmptyLibrary();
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
    const char* settled;  // what the old library's start tells of it, with the file's name
  } cases[] = {
      {"an import cut off once its copy was placed", "placed", false,
       "0 of the 3 PDF files of an import that was cut off were imported. These 3 were not, and are the only ones "
       "to import again: \u201cone.pdf\u201d, \u201cthree.pdf\u201d, \u201ctwo.pdf\u201d."},
      {"a rename cut off once the old name was marked", "marked", true,
       "\u201c%1\u201d keeps its old name: Sheafwell undid the rename that was cut off."},
  };
  const QString aside = testsupport::MakeTempFolder(QStringLiteral("aside"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList arguments{QString::fromLatin1(c.step), QStringLiteral("1")};
    if (c.rename) {
      arguments << QStringLiteral("rename");
      for (const DocumentPtr& document : ImportFiles(m_arsSources)) arguments << QString::number(document->ID());
      NameTheJournal(QStringLiteral("Nature"));
    } else {
      arguments << m_arsSources;
    }
    ASSERT_TRUE(KillChild(arguments));
    const QStringList left = ItemsBelow(m_sFolder);
    // The run's folder with its notes and a rename's two marks, or an
    // import's mark.
    ASSERT_EQ(left.filter(QStringLiteral("/.sheafwell-pending/run-")).size(), c.rename ? 4 : 3)
        << left.join('\n').toStdString();

    MoveLibraryFiles(m_sFolder, aside);
    ASSERT_TRUE(DataFile::Create(LibraryFile()));
    m_arsTold.clear();
    Reopen();
    EXPECT_EQ(ItemsBelow(m_sFolder), left);
    ASSERT_EQ(m_arsTold.size(), 1);
    EXPECT_TRUE(m_arsTold[0].startsWith(
        QStringLiteral("Sheafwell left an unfinished import or rename of another library as it is|")))
        << m_arsTold[0].toStdString();
    EXPECT_TRUE(m_arsTold[0].contains(QStringLiteral("\u201c.sheafwell-pending/run-"))) << m_arsTold[0].toStdString();
    EXPECT_TRUE(m_arsTold[0].contains(QStringLiteral("belongs to the library file that was in this folder before")))
        << m_arsTold[0].toStdString();

    // The old library put back.
    m_library.reset();
    DataFile::Close();
    m_lock.reset();
    for (const QString& name : QDir(m_sFolder).entryList({QStringLiteral("Library.rsd*")}, QDir::Files | QDir::Hidden)) {
      ASSERT_TRUE(QFile::remove(m_sFolder + '/' + name));
    }
    MoveLibraryFiles(aside, m_sFolder);
    m_arsTold.clear();
    Reopen();
    ExpectConsistent();
    ExpectEachRowNamesItsCopy();
    ASSERT_EQ(m_arsTold.size(), 1);
    const QString first = Column(QStringLiteral("SELECT sFileName FROM tblDocument ORDER BY id")).value(0);
    const QString settled = QString::fromUtf8(c.settled);
    EXPECT_TRUE(m_arsTold[0].contains(c.rename ? settled.arg(first) : settled)) << m_arsTold[0].toStdString();

    EmptyLibrary();
  }
}

// The start tells, in one message, what it settled of an import or a rename
// cut off: the copies of imports that did not finish go where their sources
// still hold them, named by the files imported, and are kept where their
// sources are gone (a PDF opened from a mail program's folder, emptied
// since); a rename is finished when its commit is on the disk, else undone.
TEST_F(ImportCrashTest, TheStartTellsWhatItSettledOfAnImportOrARenameCutOff) {
  const struct {
    const char* name;
    const char* step;
    bool rename;
    bool renamed;  // the rename stands
    bool sourceGone = false;
  } cases[] = {
      {"an import cut off once its copy was placed", "placed", false, false},
      {"an import cut off once its copy was placed, its source deleted then", "placed", false, false, true},
      {"a rename cut off before its commit", "saved", true, false},
      {"a rename cut off after its commit", "committed", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList arguments{QString::fromLatin1(c.step), QStringLiteral("1")};
    QString oldName;
    const QString attachment = SourcePdf(QStringLiteral("attachment.pdf"), {QStringLiteral("attached")});
    if (c.rename) {
      const DocumentPtr document = ImportFiles({m_arsSources[0]}).front();
      oldName = document->sFileName();
      NameTheJournal(QStringLiteral("Nature"));
      arguments << QStringLiteral("rename") << QString::number(document->ID());
    } else {
      arguments << (c.sourceGone ? attachment : m_arsSources[0]);
    }
    m_arsTold.clear();
    ASSERT_TRUE(KillChild(arguments));
    if (c.sourceGone) {
      ASSERT_TRUE(QFile::remove(attachment));
    }
    Reopen();
    ASSERT_EQ(m_arsTold.size(), 1);
    EXPECT_TRUE(m_arsTold[0].startsWith(QStringLiteral("Sheafwell settled an import or a rename that was cut off|")))
        << m_arsTold[0].toStdString();
    if (c.sourceGone) {
      // The only copy left of the PDF stays, named by no row, and is told.
      EXPECT_EQ(NamedFiles(), QSet<QString>());
      ASSERT_EQ(FilesOnDisk().size(), 1);
      const QString copy = FilesOnDisk().values().front();
      EXPECT_TRUE(m_arsTold[0].contains(
          QStringLiteral("\u201c%1\u201d (from \u201cattachment.pdf\u201d) was kept in the library folder: its import "
                         "was cut off and its source is gone; import it to have it in the library, or delete it.")
              .arg(copy)))
          << m_arsTold[0].toStdString();
      QFile::remove(m_library->Files()->GetFile(copy));
      continue;
    }
    ExpectConsistent();
    ExpectEachRowNamesItsCopy();
    if (!c.rename) {
      EXPECT_EQ(NamedFiles(), QSet<QString>());
      EXPECT_TRUE(m_arsTold[0].contains(QStringLiteral("The import of \u201cone.pdf\u201d did not finish, and Sheafwell "
                                                  "removed what was copied of it into the library folder: import it "
                                                  "again.")))
          << m_arsTold[0].toStdString();
    } else {
      const QString name = NamedFiles().values().value(0);
      EXPECT_EQ(name != oldName, c.renamed);
      EXPECT_TRUE(m_arsTold[0].contains(
          (c.renamed ? QStringLiteral("\u201c%1\u201d has its new name: Sheafwell finished the rename that was cut off.")
                     : QStringLiteral("\u201c%1\u201d keeps its old name: Sheafwell undid the rename that was cut off."))
              .arg(name)))
          << m_arsTold[0].toStdString();
    }
    EmptyLibrary();
  }
}

// An edit and the rename it calls for, saved in one transaction as the
// document inspector saves them, cut off before their commit: both are
// undone, and the start tells the rename as undone by the name the row
// holds, though that name follows the row's metadata (rolled back too).
TEST_F(ImportCrashTest, ASaveCutOffBeforeItsCommitIsToldAsTheRenameUndone) {
  const DocumentPtr document = ImportFiles({m_arsSources[0]}).front();
  const QString oldName = document->sFileName();
  const int year = document->iYear();
  m_arsTold.clear();
  ASSERT_TRUE(RunKilledChild({QStringLiteral("saved"), QStringLiteral("1"), QStringLiteral("save"),
                              QString::number(document->ID()), QString::number(year + 7)}));
  ExpectConsistent();
  ExpectEachRowNamesItsCopy();
  DataFile::Document stored;
  ASSERT_TRUE(stored.Load(document->ID()));
  EXPECT_EQ(stored.iYear(), year);
  EXPECT_EQ(stored.sFileName(), oldName);
  ASSERT_EQ(m_arsTold.size(), 1);
  EXPECT_TRUE(m_arsTold[0].contains(
      QStringLiteral("\u201c%1\u201d keeps its old name: Sheafwell undid the rename that was cut off.").arg(oldName)))
      << m_arsTold[0].toStdString();
}

// A run of many files cut off: the start tells how many of its files were
// imported, and names those that were not (the one cut off in hand, and
// those never tried), so that only they are imported again.
TEST_F(ImportCrashTest, TheStartTellsHowManyFilesOfARunCutOffWereImportedAndWhichWereNot) {
  qputenv("SHEAFWELL_FILES_PER_GROUP", "1");
  m_arsTold.clear();
  const bool killed = RunKilledChild(QStringList{QStringLiteral("placed"), QStringLiteral("2")} + m_arsSources);
  qunsetenv("SHEAFWELL_FILES_PER_GROUP");
  ASSERT_TRUE(killed);
  ExpectConsistent();
  EXPECT_EQ(NamedFiles().size(), 1);
  ASSERT_EQ(m_arsTold.size(), 1);
  EXPECT_TRUE(m_arsTold[0].contains(
      QStringLiteral("1 of the 3 PDF files of an import that was cut off was imported. These 2 were not, and are the "
                     "only ones to import again: \u201cthree.pdf\u201d, \u201ctwo.pdf\u201d.")))
      << m_arsTold[0].toStdString();
}

// A run of many cut off by a power cut that took the import lines of the
// group in hand from its notes (NUL bytes in their place), but not its copy
// and mark: the copy is found as that file's by its source, removed, and
// the file told once, as the only one to import again.
TEST_F(ImportCrashTest, AFileWhoseImportLineAPowerCutTookIsToldOnce) {
  qputenv("SHEAFWELL_FILES_PER_GROUP", "2");
  const bool killed = KillChild(QStringList{QStringLiteral("placed"), QStringLiteral("3")} + m_arsSources);
  qunsetenv("SHEAFWELL_FILES_PER_GROUP");
  ASSERT_TRUE(killed);
  ASSERT_EQ(FilesOnDisk().size(), 3);
  QDirIterator notes(m_sFolder + QStringLiteral("/.sheafwell-pending"), {QStringLiteral(".notes")},
                     QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  ASSERT_TRUE(notes.hasNext());
  const QString path = notes.next();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray written = file.readAll();
  const qsizetype last = written.lastIndexOf("\timport\t");
  ASSERT_GT(last, 0);
  ASSERT_TRUE(file.resize(written.lastIndexOf('\n', last) + 1));
  ASSERT_TRUE(file.seek(file.size()));
  ASSERT_EQ(file.write(QByteArray(4096, '\0')), 4096);
  file.close();
  m_arsTold.clear();
  Reopen();
  ExpectConsistent();
  EXPECT_EQ(NamedFiles().size(), 2);
  ASSERT_EQ(m_arsTold.size(), 1);
  EXPECT_TRUE(m_arsTold[0].contains(
      QStringLiteral("2 of the 3 PDF files of an import that was cut off were imported. This one was not, and is the "
                     "only one to import again: \u201cthree.pdf\u201d. Sheafwell removed what was copied of it into "
                     "the library folder.")))
      << m_arsTold[0].toStdString();
  EXPECT_FALSE(m_arsTold[0].contains(QStringLiteral("No record"))) << m_arsTold[0].toStdString();
}

// A run of many cut off, then a library file from before the run put back
// and a source deleted: the files the run committed are not in the library
// in place, and are told as not imported, each once; their copies, which
// no row names and no mark marks any more, go where their sources still
// hold them, and the one whose source is gone is kept and told.
TEST_F(ImportCrashTest, ARunCutOffIsToldAsTheLibraryPutBackHoldsIt) {
  const QString backup = testsupport::MakeTempFolder(QStringLiteral("backup")) + QStringLiteral("/Library.rsd");
  m_library.reset();
  DataFile::Close();
  ASSERT_TRUE(QFile::copy(LibraryFile(), backup));
  ASSERT_TRUE(DataFile::Open(LibraryFile()));
  qputenv("SHEAFWELL_FILES_PER_GROUP", "1");
  const bool killed = KillChild(QStringList{QStringLiteral("placed"), QStringLiteral("3")} + m_arsSources);
  qunsetenv("SHEAFWELL_FILES_PER_GROUP");
  ASSERT_TRUE(killed);
  ASSERT_EQ(FilesOnDisk().size(), 3);
  for (const QString& name : QDir(m_sFolder).entryList({QStringLiteral("Library.rsd*")}, QDir::Files | QDir::Hidden)) {
    ASSERT_TRUE(QFile::remove(m_sFolder + '/' + name));
  }
  ASSERT_TRUE(QFile::copy(backup, LibraryFile()));
  // The second file's source is gone: its copy is the only one left.
  QFile two(m_arsSources[1]);
  ASSERT_TRUE(two.open(QIODevice::ReadOnly));
  const QByteArray bytes = two.readAll();
  ASSERT_TRUE(QFile::remove(m_arsSources[1]));
  m_arsTold.clear();
  Reopen();
  EXPECT_EQ(NamedFiles(), QSet<QString>());
  ASSERT_EQ(FilesOnDisk().size(), 1);
  const QString kept = FilesOnDisk().values().front();
  QFile copy(m_library->Files()->GetFile(kept));
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), bytes);
  ASSERT_EQ(m_arsTold.size(), 1);
  EXPECT_TRUE(m_arsTold[0].contains(
      QStringLiteral("0 of the 3 PDF files of an import that was cut off were imported. Of the other 3, these 2 are "
                     "the only ones to import again: \u201cone.pdf\u201d, \u201cthree.pdf\u201d. Sheafwell removed "
                     "what was copied of them into the library folder. \u201c%1\u201d (from \u201ctwo.pdf\u201d) was "
                     "kept in the library folder: its import was cut off and its source is gone; import it to have "
                     "it in the library, or delete it.")
          .arg(kept)))
      << m_arsTold[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_sFolder + QStringLiteral("/.sheafwell-pending")));
}

// A library file put back from a backup (as the refusal of a damaged one
// advises) knows neither name of a rename cut off once committed. The
// file's bytes are never lost: the row whose file is missing, and whose hash
// names them, gets them back under its own name; with no such row, the file
// stays under one of its names and the user is told it.
TEST_F(ImportCrashTest, ABackupPutBackAfterTwoRenamesLosesNoFile) {
  const struct {
    const char* name;
    bool backupHasTheRow;
  } cases[] = {
      {"the backup's row names the name before both renames", true},
      {"the backup was made before the import", false},
  };
  const QString backup = testsupport::MakeTempFolder(QStringLiteral("backup"));
  const auto takeBackup = [&] {
    m_library.reset();
    DataFile::Close();
    QFile::remove(backup + QStringLiteral("/Library.rsd"));
    ASSERT_TRUE(QFile::copy(LibraryFile(), backup + QStringLiteral("/Library.rsd")));
    ASSERT_TRUE(DataFile::Open(LibraryFile()));
    m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
  };
  QFile source(m_arsSources[0]);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.backupHasTheRow) takeBackup();
    DocumentPtr document = ImportFiles({m_arsSources[0]}).front();
    const QString imported = document->sFileName();
    if (c.backupHasTheRow) takeBackup();
    // A title saved: the copy gets its first new name, for good.
    NameTheJournal(QStringLiteral("Nature"));
    ASSERT_TRUE(document->Reload());
    ASSERT_TRUE(m_library->Files()->UpdateFilename(document));
    const QString firstRename = document->sFileName();
    // The second rename is cut off once committed.
    NameTheJournal(QStringLiteral("Science"));
    ASSERT_TRUE(KillChild({QStringLiteral("committed"), QStringLiteral("1"), QStringLiteral("rename"),
                           QString::number(document->ID())}));
    const QSet<QString> renamed = FilesOnDisk();
    ASSERT_EQ(renamed.size(), 2);
    ASSERT_TRUE(renamed.contains(firstRename));

    // The damaged library file moved away with what SQLite keeps beside
    // it, and the backup put in its place.
    for (const QString& name : QDir(m_sFolder).entryList({QStringLiteral("Library.rsd*")}, QDir::Files | QDir::Hidden)) {
      ASSERT_TRUE(QFile::remove(m_sFolder + '/' + name));
    }
    ASSERT_TRUE(QFile::copy(backup + QStringLiteral("/Library.rsd"), LibraryFile()));
    m_arsTold.clear();
    Reopen();
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + QStringLiteral("/.sheafwell-pending")));
    ASSERT_EQ(m_arsTold.size(), 1);
    if (c.backupHasTheRow) {
      ExpectConsistent();
      ExpectEachRowNamesItsCopy();
      EXPECT_EQ(FilesOnDisk(), QSet<QString>{imported});
      EXPECT_TRUE(m_arsTold[0].contains(
          QStringLiteral("\u201c%1\u201d was missing, and Sheafwell put it back.").arg(imported)))
          << m_arsTold[0].toStdString();
    } else {
      // One file, kept under one of its names and told once.
      EXPECT_EQ(NamedFiles(), QSet<QString>());
      ASSERT_EQ(FilesOnDisk().size(), 1);
      const QString kept = FilesOnDisk().values().front();
      EXPECT_TRUE(renamed.contains(kept));
      QFile copy(m_sFolder + '/' + kept);
      ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
      EXPECT_EQ(copy.readAll(), bytes);
      EXPECT_TRUE(m_arsTold[0].contains(QStringLiteral("No record of this library names \u201c%1\u201d,").arg(kept)))
          << m_arsTold[0].toStdString();
      EXPECT_TRUE(m_arsTold[0].contains(QStringLiteral("Sheafwell kept it in the library folder")))
          << m_arsTold[0].toStdString();
    }
    EmptyLibrary();
  }
}

// A library object made while another program holds the library leaves that
// program's import alone, though its copy is not committed yet; the import
// then ends with its copy in place.
TEST_F(ImportCrashTest, AnImportInHandOfAnotherProgramIsLeftAlone) {
  testsupport::ChildProcess child(QStringLiteral(IMPORT_CHILD),
                                 QStringList{m_sFolder, QStringLiteral("wait:saved"), QStringLiteral("2")} +
                                     m_arsSources);
  ASSERT_EQ(child.ReadLine(60000), "waiting");
  // The run's three copies, one group, are placed before any of their rows
  // is saved.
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
