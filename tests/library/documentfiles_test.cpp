#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/LibraryId.h"
#include "database/Savepoint.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/AlertDetails.h"
#include "foundation/AppServices.h"
#include "foundation/DiskSync.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsImportPDFFile.h"
#include "library/RunNotes.h"
#include "library_fixture.h"
#include "support/ImportGroups.h"
#include "support/MessageRecorder.h"
#include "support/OneFilePerGroup.h"
#include "support/PlainFileRights.h"
#include "support/ReadOnlyDisk.h"
#include "support/SqliteDiskFault.h"
#include "support/NoHardLinks.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

using namespace libtest;
using testsupport::g_bNoHardLinks;

// Every wait on the disk of the process (SQLite's commits among them),
// counted while set.
std::atomic<bool> g_bCountWaits{false};
std::atomic<int> g_iWaits{0};

extern "C" int fsync(int fd) {
  if (g_bCountWaits) ++g_iWaits;
  using Sync = int (*)(int);
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

extern "C" int fdatasync(int fd) {
  if (g_bCountWaits) ++g_iWaits;
  using Sync = int (*)(int);
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
  return real(fd);
}

namespace {

// Counts the waits on the disk while it lives.
struct DiskWaits {
  DiskWaits() {
    g_iWaits = 0;
    g_bCountWaits = true;
  }
  ~DiskWaits() { g_bCountWaits = false; }
  DiskWaits(const DiskWaits&) = delete;
  DiskWaits& operator=(const DiskWaits&) = delete;
  int Count() const { return g_iWaits; }
};

// A store whose disk operations can be made to fail.
class FaultyFiles : public clsDocumentFiles {
 public:
  using clsDocumentFiles::clsDocumentFiles;
  int copyError = 0;
  int linkError = 0;
  int deleteError = 0;
  int deleteCalls = 0;
  int waits = 0;
  int links = 0;
  mutable int lookUps = 0;
  // Called before each link, with the number of links made before it.
  std::function<void(int)> beforeLink;

 protected:
  int WriteFileOnDisk(const QString& to, const QByteArray& bytes) override {
    return copyError ? copyError : clsDocumentFiles::WriteFileOnDisk(to, bytes);
  }
  int LinkFileOnDisk(const QString& from, const QString& to) override {
    if (beforeLink) beforeLink(links);
    ++links;
    return linkError ? linkError : clsDocumentFiles::LinkFileOnDisk(from, to);
  }
  int LookUpFileOnDisk(const QString& path) const override {
    ++lookUps;
    return clsDocumentFiles::LookUpFileOnDisk(path);
  }
  int DeleteFileOnDisk(const QString& path) override {
    ++deleteCalls;
    return deleteError ? deleteError : clsDocumentFiles::DeleteFileOnDisk(path);
  }
  void WaitBeforeRetry() override { ++waits; }
};

// A document whose saving can be refused, for a cause.
class RefusingDocument : public DataFile::Document {
 public:
  bool refuse = false;
  RuntimeException::FailureCause cause = RuntimeException::FailureCause::kProgramError;

 protected:
  void BeforeSave() override {
    if (!refuse) return;
    RuntimeException refused(QStringLiteral("save refused"));
    refused.setCause(cause);
    throw refused;
  }
};

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int DocumentRows() {
  return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument"), {})
      .IdxField(1)
      .toInt();
}

QString StoredFileName(int id) {
  return ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(),
                                             QStringLiteral("SELECT sFileName FROM tblDocument WHERE id=?"), {id})
      .IdxField(1)
      .toString();
}

class DocumentFilesTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    m_sSource = testsupport::MakeTempFolder(QStringLiteral("source"));
    m_oFiles = std::make_unique<FaultyFiles>(m_sFolder);
  }

  // A document of the year with its copy imported from a new three-page PDF.
  template <class Doc = DataFile::Document>
  std::shared_ptr<Doc> Imported(int year, const QString& sourceName = QStringLiteral("in.pdf")) {
    auto document = std::make_shared<Doc>();
    document->setsTitle(QStringLiteral("t"));
    document->setiYear(year);
    const QString source = WriteTestPdf(m_sSource, sourceName, {"one", "two", "three"});
    EXPECT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
    return document;
  }

  // The ZNT_FileException of a rename that must fail, made with the file
  // rights of any user (testsupport::PlainFileRights).
  ZNT_FileException FailedRename(const DocumentPtr& document) {
    const testsupport::PlainFileRights plain;
    EXPECT_TRUE(plain.Active());
    try {
      m_oFiles->UpdateFilename(document);
    } catch (const ZNT_FileException& e) {
      return e;
    }
    ADD_FAILURE() << "no exception";
    return ZNT_FileException(0, QString());
  }

  // Makes the library one made before libraries had ids, whose runs' marks
  // have none either: as the marks the tests make by hand.
  static void AsALibraryWithoutId() {
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDatabaseConfig WHERE sName='LibraryId'");
  }

  // Whether no pending mark is left: the folder of pending marks is gone,
  // or holds no more than the empty folder of the renames' run, which
  // lasts as long as the store.
  bool NoPendingMarks() const {
    QDirIterator items(m_sFolder + "/.sheafwell-pending", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) {
      if (!items.nextFileInfo().isDir()) return false;
    }
    return true;
  }

  // The store of the library's next start: the one before it ends.
  void StartAgain() {
    m_oFiles.reset();
    m_oFiles = std::make_unique<FaultyFiles>(m_sFolder);
  }

  QString m_sSource;
  std::unique_ptr<FaultyFiles> m_oFiles;
};

TEST_F(DocumentFilesTest, ImportCopiesUnderFirstFreeNameAndFillsTheFileFields) {
  const QString source = WriteTestPdf(m_sSource, "paper.pdf", {"one", "two", "three"});
  const QByteArray bytes = Read(source);
  const QDateTime when(QDate(2010, 5, 6), QTime(7, 8, 9));

  QStringList names;
  DocumentPtr last;
  for (int i = 0; i < 3; ++i) {
    last = std::make_shared<DataFile::Document>();
    last->setsTitle(QStringLiteral("t"));
    last->setiYear(2009);
    ASSERT_TRUE(m_oFiles->ImportPDF(last, source, when));
    names << last->sFileName();
  }
  EXPECT_EQ(names, QStringList({"2009.pdf", "2009-1.pdf", "2009-2.pdf"}));
  EXPECT_EQ(Read(source), bytes) << "the source stays where it was";
  EXPECT_EQ(Read(m_oFiles->GetFile(last)), bytes);
  EXPECT_EQ(last->sPageRange(), "1-3");
  EXPECT_FALSE(last->bIndexed());
  EXPECT_EQ(last->dtImported(), when);
  EXPECT_EQ(last->sFileHash(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64()));
  EXPECT_EQ(last->sFileHash().size(), 28);
  EXPECT_EQ(StoredFileName(last->ID()), "2009-2.pdf") << "the document was saved";

  // No year, journal or author.
  EXPECT_EQ(Imported(0)->sFileName(), "0.pdf");
}

// A run of imports looks at the folder once and still takes the first free
// name each time, also a number freed before the run and past a name taken
// behind its back.
TEST_F(DocumentFilesTest, ABatchTakesTheFirstFreeNamesAsSingleImportsDo) {
  for (const char* name : {"2009.pdf", "2009-2.pdf", "2009-3.PDF"}) testsupport::WriteBytes(m_sFolder + '/' + name, "x");
  const QString source = WriteTestPdf(m_sSource, "paper.pdf", {"one"});
  QStringList names;
  {
    clsDocumentFiles::ImportBatch batch;
    auto import = [&] {
      auto document = std::make_shared<DataFile::Document>();
      document->setsTitle(QStringLiteral("t"));
      document->setiYear(2009);
      ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime(), batch));
      m_oFiles->FinishImport(batch);
      names << document->sFileName();
    };
    import();
    testsupport::WriteBytes(m_sFolder + "/2009-3.pdf", "taken meanwhile");
    import();
    import();
  }
  EXPECT_EQ(names, QStringList({"2009-1.pdf", "2009-4.pdf", "2009-5.pdf"}));
  EXPECT_EQ(Read(m_sFolder + "/2009-3.pdf"), "taken meanwhile");
  EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
}

// The folder of pending marks is made for the first copy of a run and
// serves the whole run. Each copy placed notes the folder, held open so that
// a folder made anew cannot take the same inode.
std::vector<std::pair<ino_t, int>> g_aroPendingFolders;
QString g_sPendingFolder;

void NotePendingFolder(const char* step) {
  if (std::strcmp(step, "placed") != 0) return;
  const int fd = ::open(QFile::encodeName(g_sPendingFolder).constData(), O_RDONLY | O_DIRECTORY);
  struct stat st {};
  ::fstat(fd, &st);
  g_aroPendingFolders.emplace_back(st.st_ino, fd);
}

TEST_F(DocumentFilesTest, ARunOfImportsMakesTheFolderOfPendingMarksOnce) {
  g_aroPendingFolders.clear();
  g_sPendingFolder = m_sFolder + "/.sheafwell-pending";
  const QString source = WriteTestPdf(m_sSource, "paper.pdf", {"one"});
  clsDocumentFiles::setStepHook(&NotePendingFolder);
  {
    clsDocumentFiles::ImportBatch batch;
    for (int i = 0; i < 3; ++i) {
      auto document = std::make_shared<DataFile::Document>();
      ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime(), batch));
      m_oFiles->FinishImport(batch);
    }
  }
  clsDocumentFiles::setStepHook(nullptr);
  ASSERT_EQ(g_aroPendingFolders.size(), 3u);
  for (const auto& [inode, fd] : g_aroPendingFolders) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(inode, g_aroPendingFolders.front().first);
    ::close(fd);
  }
  EXPECT_FALSE(QFileInfo::exists(g_sPendingFolder));
  EXPECT_EQ(FilesInLibrary().size(), 3);
}

void Link(const QString& target, const QString& link) {
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0) << link.toStdString();
}

void HardLink(const QString& from, const QString& to) {
  ASSERT_EQ(::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0) << to.toStdString();
}

// Notes the mark of that name in the run's folder as the copy of an
// import, as the run that makes it does, from a source that still holds
// its bytes.
void NoteAsImport(const QString& run, const QString& mark) {
  const int folder = ::open(QFile::encodeName(run).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0) << run.toStdString();
  const QByteArray bytes = Read(run + '/' + mark);
  const QString source = testsupport::MakeTempFolder(QStringLiteral("noted")) + '/' + mark;
  testsupport::WriteBytes(source, bytes);
  RunNotes::Writer notes;
  notes.NoteImport(folder, mark, -1, QDateTime(), {source, bytes.size(), 0},
                   QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64()),
                   QString());
  ::close(folder);
}

// What a killed import leaves, made by hand: a copy that a run noted as an
// import's and no row names goes; one a row names stays or comes back; a
// file that merely shares a name stays, and so do bytes no row holds that
// a mark without a note (as programs before runs had folders left them)
// marks, as they may be the only copy of a PDF.
TEST_F(DocumentFilesTest, RecoveryDeletesOnlyMarkedCopiesThatNoRowNames) {
  AsALibraryWithoutId();
  const QString pending = m_sFolder + "/.sheafwell-pending";
  QDir().mkpath(pending);
  auto mark = [&](const QString& name, const QByteArray& bytes) {
    testsupport::WriteBytes(m_sFolder + '/' + name, bytes);
    HardLink(m_sFolder + '/' + name, pending + '/' + name);
  };
  mark("unnoted.pdf", "no row, no note");
  mark("kept.pdf", "row");
  // A run's folder that no run holds any more.
  const QString run = pending + "/run-left";
  QDir().mkpath(run);
  testsupport::WriteBytes(m_sFolder + "/orphan-of-a-run.pdf", "no row either");
  HardLink(m_sFolder + "/orphan-of-a-run.pdf", run + "/orphan-of-a-run.pdf");
  NoteAsImport(run, "orphan-of-a-run.pdf");
  mark("lost.pdf", "row, file gone");
  QFile::remove(m_sFolder + "/lost.pdf");
  testsupport::WriteBytes(m_sFolder + "/other.pdf", "someone else's");
  testsupport::WriteBytes(pending + "/other.pdf", "a mark of another file");
  for (const char* name : {"kept.pdf", "lost.pdf"}) {
    const DocumentPtr document = AddDocument({.title = name});
    document->setsFileName(name);
    document->setsFileHash(QString::fromLatin1(name));
    document->Save();
  }

  m_oFiles->RecoverPendingFiles();
  EXPECT_EQ(FilesInLibrary(), QStringList({"kept.pdf", "lost.pdf", "other-1.pdf", "other.pdf", "unnoted.pdf"}));
  EXPECT_EQ(Read(m_sFolder + "/lost.pdf"), "row, file gone");
  EXPECT_EQ(Read(m_sFolder + "/other.pdf"), "someone else's");
  EXPECT_EQ(Read(m_sFolder + "/other-1.pdf"), "a mark of another file");
  EXPECT_FALSE(QFileInfo::exists(pending));
}

// Everything in the pending folder is outside input: the recovery enters
// only real folders named as a run's, never a link, and touches only files
// named as copies. What it leaves alone it logs once, with its path.
TEST_F(DocumentFilesTest, RecoveryEntersOnlyRunFoldersAndTouchesOnlyMarks) {
  AsALibraryWithoutId();
  const QString outside = testsupport::MakeTempFolder(QStringLiteral("outside"));
  testsupport::WriteBytes(outside + "/2009.pdf", "the user's own");
  testsupport::WriteBytes(outside + "/keep.txt", "the user's notes");
  const DocumentPtr document = AddDocument({.title = "t"});
  document->setsFileName("2009.pdf");
  document->Save();
  testsupport::WriteBytes(m_sFolder + "/2009.pdf", "a copy");

  const QString pending = m_sFolder + "/.sheafwell-pending";
  QDir().mkpath(pending + "/notes");
  testsupport::WriteBytes(pending + "/notes/todo.pdf", "not a mark");
  Link(outside, pending + "/run-link00");
  HardLink(m_sFolder + "/Library.rsd", pending + "/Library.rsd");
  // A run's folder that no run holds any more is still taken up.
  QDir().mkpath(pending + "/run-abc123");
  testsupport::WriteBytes(m_sFolder + "/orphan.pdf", "no row");
  HardLink(m_sFolder + "/orphan.pdf", pending + "/run-abc123/orphan.pdf");
  NoteAsImport(pending + "/run-abc123", "orphan.pdf");

  MessageRecorder recorder;
  m_oFiles->RecoverPendingFiles();

  EXPECT_EQ(Read(outside + "/2009.pdf"), "the user's own");
  EXPECT_EQ(Read(outside + "/keep.txt"), "the user's notes");
  EXPECT_EQ(Read(pending + "/notes/todo.pdf"), "not a mark");
  EXPECT_TRUE(QFileInfo(pending + "/run-link00").isSymLink());
  EXPECT_TRUE(QFileInfo::exists(pending + "/Library.rsd"));
  EXPECT_TRUE(QFileInfo::exists(m_sFolder + "/Library.rsd"));
  EXPECT_EQ(Read(m_sFolder + "/2009.pdf"), "a copy");
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
  EXPECT_FALSE(QFileInfo::exists(pending + "/run-abc123"));
  const QStringList logged = recorder.Of("sheafwell.library");
  for (const char* item : {"/notes", "/run-link00", "/Library.rsd"}) {
    EXPECT_EQ(logged.filter(pending + item + ' ').size(), 1) << item << "\n" << logged.join('\n').toStdString();
  }
}

// The recovery takes up only its own library's marks: those in a run's
// folder named with the library's id. The marks of another library (a
// run's folder of another id, or of none, and a mark directly in the
// pending folder, as libraries made before ids left them) stay with the
// copies they mark, and the user is told once, with their names. A library
// made before ids takes up the marks without an id, as it always did.
TEST_F(DocumentFilesTest, TheRecoveryTakesUpOnlyItsOwnLibrarysMarks) {
  const QString pending = m_sFolder + "/.sheafwell-pending";
  const QString id = DataFile::LibraryId();
  ASSERT_EQ(id.size(), 16);
  const QString ownRun = "run-Own001-" + id;
  const QString otherRun = "run-Other1-AnotherLibrary01";
  const QString runWithoutId = "run-NoId01";
  const struct {
    const char* name;
    bool withId;
    QStringList taken;  // the copies deleted with their marks
    QStringList left;   // the items of the pending folder told as left
  } cases[] = {
      {"a library with an id", true, {"own.pdf"}, {"loose.pdf", otherRun, runWithoutId}},
      // A mark directly in the pending folder has no note: its bytes, which
      // no row holds, stay.
      {"a library made before ids", false, {"none.pdf"}, {otherRun, ownRun}},
  };
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + '|' + explanation;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.withId) AsALibraryWithoutId();
    // Each marks a copy that no row names.
    for (const auto& [folder, name] : {std::pair{ownRun, "own.pdf"}, std::pair{otherRun, "other.pdf"},
                                       std::pair{runWithoutId, "none.pdf"}, std::pair{QString(), "loose.pdf"}}) {
      ASSERT_TRUE(QDir().mkpath(pending + '/' + folder));
      testsupport::WriteBytes(m_sFolder + '/' + name, "no row");
      HardLink(m_sFolder + '/' + name, pending + '/' + folder + '/' + name);
      if (!folder.isEmpty()) NoteAsImport(pending + '/' + folder, name);
    }
    told.clear();
    m_oFiles->RecoverPendingFiles();

    QStringList kept{"loose.pdf", "none.pdf", "other.pdf", "own.pdf"};
    for (const QString& name : c.taken) {
      kept.removeAll(name);
      EXPECT_FALSE(QFileInfo::exists(pending + '/' + ownRun + '/' + name));
      EXPECT_FALSE(QFileInfo::exists(pending + '/' + runWithoutId + '/' + name));
      EXPECT_FALSE(QFileInfo::exists(pending + '/' + name));
    }
    EXPECT_EQ(FilesInLibrary(), kept);
    QStringList inPending = QDir(pending).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList left = c.left;
    inPending.sort();
    left.sort();
    EXPECT_EQ(inPending, left);
    // Told apart from what was settled of the library's own marks.
    const QStringList another = told.filter("Sheafwell left an unfinished import or rename of another library as it is|");
    ASSERT_EQ(another.size(), 1);
    for (const QString& item : c.left) {
      EXPECT_TRUE(another[0].contains("\u201c.sheafwell-pending/" + item + "\u201d")) << another[0].toStdString();
    }
    EXPECT_TRUE(another[0].contains("They belong to the library file that was in this folder before and was moved "
                                    "away, not to this library."))
        << another[0].toStdString();
    ASSERT_TRUE(QDir(pending).removeRecursively());
    for (const QString& name : FilesInLibrary()) QFile::remove(m_sFolder + '/' + name);
  }
  AppServices::SetUserNotifier(nullptr);
}

// What the recovery is done with but cannot remove stays for the next start,
// and is logged once, with its path and the system's reason: a mark in a
// run's folder that may not be written (what it marks is put right all the
// same), and an emptied run's folder in a pending folder that may not be.
TEST_F(DocumentFilesTest, RecoveryLogsOnceWithItsCauseWhatItCannotRemove) {
  AsALibraryWithoutId();
  const QString pending = m_sFolder + "/.sheafwell-pending";
  const QString run = pending + "/run-abc123";
  const struct {
    const char* name;
    QString readOnly;  // the folder made mode 500
    QString kept;      // what stays
  } cases[] = {
      {"a run's folder of mode 500", run, run + "/orphan.pdf"},
      {"a pending folder of mode 500", pending, run},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir().mkpath(run));
    testsupport::WriteBytes(m_sFolder + "/orphan.pdf", "no row");
    HardLink(m_sFolder + "/orphan.pdf", run + "/orphan.pdf");
    NoteAsImport(run, "orphan.pdf");
    ASSERT_EQ(::chmod(QFile::encodeName(c.readOnly).constData(), 0500), 0);
    MessageRecorder recorder;
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      m_oFiles->RecoverPendingFiles();
    }
    ::chmod(QFile::encodeName(c.readOnly).constData(), 0700);
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/orphan.pdf")) << "the copy no row names is gone";
    EXPECT_TRUE(QFileInfo::exists(c.kept));
    const QStringList logged = recorder.Of("sheafwell.library");
    const QStringList ofKept = logged.filter(c.kept + ' ');
    ASSERT_EQ(ofKept.size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(ofKept[0].endsWith(c.kept + " cannot be removed: " + QString::fromLocal8Bit(strerror(EACCES))))
        << ofKept[0].toStdString();
    EXPECT_EQ(logged.filter("cannot be removed").size(), 1) << logged.join('\n').toStdString();
    ASSERT_TRUE(QDir(pending).removeRecursively());
  }
}

// An item whose name is not UTF-8, in the pending folder or in a run's
// folder, is no item the program makes: it is logged once as left alone,
// with its bytes shown, and what its name would read as (with U+FFFD) is
// never touched in its stead.
TEST_F(DocumentFilesTest, RecoveryLogsItemsWhoseNamesAreNotUtf8AndTouchesNothingElse) {
  AsALibraryWithoutId();
  const QString pending = m_sFolder + "/.sheafwell-pending";
  // Paths in bytes: an item of the folder of that (byte) name.
  const auto at = [](const QString& folder, const char* name) { return QByteArray(QFile::encodeName(folder) + name); };
  const auto exists = [](const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
  };
  const QString run = pending + "/run-abc123";
  ASSERT_TRUE(QDir().mkpath(run));
  ASSERT_EQ(::mkdir(at(pending, "/run-\xff").constData(), 0755), 0);
  {
    const int own = ::open(at(m_sFolder, "/2009\xff.pdf").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(own, 0);
    ::close(own);
  }
  ASSERT_EQ(::link(at(m_sFolder, "/2009\xff.pdf").constData(), at(run, "/2009\xff.pdf").constData()), 0);
  // What the mark's name would read as: a copy that a row names, with a
  // mark of its own.
  testsupport::WriteBytes(m_sFolder + "/2009\uFFFD.pdf", "a copy of that name");
  HardLink(m_sFolder + "/2009\uFFFD.pdf", run + "/2009\uFFFD.pdf");
  const DocumentPtr document = AddDocument({.title = "t"});
  document->setsFileName("2009\uFFFD.pdf");
  document->Save();

  MessageRecorder recorder;
  m_oFiles->RecoverPendingFiles();

  EXPECT_TRUE(exists(at(m_sFolder, "/2009\xff.pdf")));
  EXPECT_TRUE(exists(at(run, "/2009\xff.pdf")));
  EXPECT_TRUE(exists(at(pending, "/run-\xff")));
  EXPECT_EQ(Read(m_sFolder + "/2009\uFFFD.pdf"), "a copy of that name");
  EXPECT_FALSE(QFileInfo::exists(run + "/2009\uFFFD.pdf")) << "the true mark is taken up";
  const QStringList logged = recorder.Of("sheafwell.library");
  for (const QString& item : {pending + "/run-%FF (a name that is not UTF-8) is a folder",
                              run + "/2009%FF.pdf (a name that is not UTF-8) is a file"}) {
    EXPECT_EQ(logged.filter(item).size(), 1) << item.toStdString() << "\n" << logged.join('\n').toStdString();
  }
  // Qt cannot name them to remove them.
  ::unlink(at(run, "/2009\xff.pdf").constData());
  ::unlink(at(m_sFolder, "/2009\xff.pdf").constData());
  ::rmdir(at(pending, "/run-\xff").constData());
}

// The marks of a run are made and removed in the run's own folder, whatever
// takes the pending folder's name meanwhile: here a link to a folder
// elsewhere that holds an item of the mark's name.
struct SwappedPending {
  QString library;
  QString outside;
  bool swapped = false;
};
SwappedPending* g_pSwap = nullptr;

void SwapThePendingFolderOnce(const char* step) {
  SwappedPending& swap = *g_pSwap;
  if (std::strcmp(step, "written") != 0 || swap.swapped) return;
  swap.swapped = true;
  const QString pending = swap.library + "/.sheafwell-pending";
  const QString run = QDir(pending).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  ASSERT_FALSE(run.isEmpty());
  ASSERT_TRUE(QDir().rename(pending, swap.library + "/moved-aside"));
  QDir().mkpath(swap.outside + '/' + run);
  testsupport::WriteBytes(swap.outside + '/' + run + "/2009.pdf", "the user's own");
  Link(swap.outside, pending);
}

TEST_F(DocumentFilesTest, MarksStayInTheRunsOwnFolderWhenItsNameIsTakenMeanwhile) {
  SwappedPending swap{m_sFolder, testsupport::MakeTempFolder(QStringLiteral("outside"))};
  g_pSwap = &swap;
  clsDocumentFiles::setStepHook(&SwapThePendingFolderOnce);
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(QStringLiteral("t"));
  document->setiYear(2009);
  const QString source = WriteTestPdf(m_sSource, "in.pdf", {"one"});
  try {
    EXPECT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
  } catch (const RuntimeException& e) {
    ADD_FAILURE() << e.Message().toStdString();
  }
  clsDocumentFiles::setStepHook(nullptr);
  g_pSwap = nullptr;

  ASSERT_TRUE(swap.swapped);
  EXPECT_EQ(Read(m_sFolder + "/2009.pdf"), Read(source));
  const QString run = QDir(swap.outside).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  EXPECT_EQ(Read(swap.outside + '/' + run + "/2009.pdf"), "the user's own");
  EXPECT_EQ(QDir(m_sFolder + "/moved-aside").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_TRUE(QFileInfo(m_sFolder + "/.sheafwell-pending").isSymLink());
}

// An item of the pending folder's name that is no folder of the library
// folder's own stops a rename, which names it and changes nothing.
TEST_F(DocumentFilesTest, ARenameWithTheFolderOfMarksNotAFolderNamesWhatIsInTheWay) {
  const QString outside = testsupport::MakeTempFolder(QStringLiteral("outside"));
  const QString pending = m_sFolder + "/.sheafwell-pending";
  const DocumentPtr document = Imported(2009);
  document->setiYear(2012);
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to a folder" : "a file");
    if (link) {
      Link(outside, pending);
    } else {
      testsupport::WriteBytes(pending, "a sync tool's copy");
    }
    try {
      m_oFiles->UpdateFilename(document);
      ADD_FAILURE() << "no exception";
    } catch (const ZNT_FileException& e) {
      EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kItemInTheWay);
      EXPECT_TRUE(e.Message().contains(pending)) << e.Message().toStdString();
      EXPECT_TRUE(e.OutcomeExplanation().contains(pending)) << e.OutcomeExplanation().toStdString();
    }
    EXPECT_EQ(document->sFileName(), "2009.pdf");
    EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
    EXPECT_EQ(QDir(m_sFolder).entryList({"*.pdf"}), QStringList({"2009.pdf"}));
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    if (!link) {
      EXPECT_EQ(Read(pending), "a sync tool's copy");
    }
    QFile::remove(pending);
  }
}

// A pending folder this user may not use (left by a run of the program as
// another user, or of mode 000) stops a rename as something in the way, not
// as a fault of the program: the folder is named with the system's reason
// and what to do, and nothing of it, nor of the copy, is changed.
TEST_F(DocumentFilesTest, ARenameWithAPendingFolderThisUserMayNotUseNamesItAndChangesNothing) {
  const QString pending = m_sFolder + "/.sheafwell-pending";
  const DocumentPtr document = Imported(2009);
  document->setiYear(2012);
  QStringList leftOut;
  for (const ShutFolder& shut : ShutFolders(leftOut)) {
    SCOPED_TRACE(shut.name);
    MakeShutFolder(pending, shut);
    const QString before = DescribeShutFolder(pending);
    const ZNT_FileException e = FailedRename(document);
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kItemInTheWay);
    EXPECT_EQ(e.SystemError(), EACCES);
    EXPECT_EQ(e.OutcomeMessage(),
              "\u201c.sheafwell-pending\u201d in the library folder cannot be used: nothing was imported or renamed.");
    EXPECT_TRUE(e.OutcomeExplanation().contains(
        QStringLiteral("\u201c%1\u201d, but %2 (Permission denied): it may belong to another user")
            .arg(pending, shut.reason)))
        << e.OutcomeExplanation().toStdString();
    EXPECT_TRUE(e.OutcomeExplanation().contains("Sheafwell left it as it is and changed nothing. Its owner, or an "
                                                "administrator, can give this user the right to open and change it"))
        << e.OutcomeExplanation().toStdString();
    EXPECT_EQ(DescribeShutFolder(pending), before);
    EXPECT_EQ(document->sFileName(), "2009.pdf");
    EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
    OpenShutFolder(pending);
    ASSERT_TRUE(QDir(pending).removeRecursively());
  }
  SkipCasesLeftOut(leftOut);
}

// A run's own folder that stops taking marks part way (here the rename's
// second mark, for the name given up) is told as in the way, and the rename
// is undone; a mark refused for what it marks (the copy) or for a full disk
// is told as such.
struct ShutRun {
  QString pending;
  QString run;  // the run's folder, once shut
};
ShutRun* g_pShutRun = nullptr;

void ShutTheRunsFolder(const char* step) {
  if (std::strcmp(step, "placed") != 0) return;
  ShutRun& shut = *g_pShutRun;
  shut.run = QDir(shut.pending).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  ASSERT_EQ(::chmod(QFile::encodeName(shut.pending + '/' + shut.run).constData(), 0500), 0);
}

TEST_F(DocumentFilesTest, ARunsFolderThatRefusesAMarkIsToldApartFromAMarkThatFails) {
  const QString pending = m_sFolder + "/.sheafwell-pending";
  const DocumentPtr document = Imported(2009);
  document->setiYear(2012);
  ShutRun shut{pending, QString()};
  g_pShutRun = &shut;
  clsDocumentFiles::setStepHook(&ShutTheRunsFolder);
  const ZNT_FileException shutOut = FailedRename(document);
  clsDocumentFiles::setStepHook(nullptr);
  g_pShutRun = nullptr;
  ASSERT_FALSE(shut.run.isEmpty());
  EXPECT_EQ(shutOut.Cause(), RuntimeException::FailureCause::kItemInTheWay);
  EXPECT_EQ(shutOut.OutcomeMessage(), QStringLiteral("\u201c.sheafwell-pending/%1\u201d in the library folder cannot "
                                                     "be used: the import or rename in hand was undone.")
                                          .arg(shut.run));
  EXPECT_TRUE(shutOut.OutcomeExplanation().contains(
      QStringLiteral("\u201c%1/%2\u201d, but this user may not make anything in it (Permission denied)")
          .arg(pending, shut.run)))
      << shutOut.OutcomeExplanation().toStdString();
  EXPECT_EQ(document->sFileName(), "2009.pdf");
  EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
  ::chmod(QFile::encodeName(pending + '/' + shut.run).constData(), 0700);
  ASSERT_TRUE(QDir(pending).removeRecursively());

  // A disk that can only be read is the disk's failure, whatever the check
  // of the run's folder says (the system may pass it on such a disk).
  const struct {
    int error;
    RuntimeException::FailureCause cause;
  } disks[] = {{EACCES, RuntimeException::FailureCause::kProgramError},
               {ENOSPC, RuntimeException::FailureCause::kDiskFull},
               {EROFS, RuntimeException::FailureCause::kReadOnlyDisk},
               {EIO, RuntimeException::FailureCause::kDiskError}};
  for (const auto& [error, cause] : disks) {
    SCOPED_TRACE(strerror(error));
    m_oFiles->linkError = error;
    const ZNT_FileException e = FailedRename(document);
    EXPECT_EQ(e.Cause(), cause);
    EXPECT_EQ(e.OutcomeMessage(), QString());
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
  }
}

// The names in the library folder that a pending mark (of any run) marks.
ino_t Inode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QSet<QString> MarkedNames(const QString& library) {
  QSet<ino_t> marks;
  QDirIterator it(library + "/.sheafwell-pending", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) marks.insert(Inode(it.next()));
  QSet<QString> names;
  for (const QString& name : QDir(library).entryList({"*.pdf"}, QDir::Files)) {
    if (marks.contains(Inode(library + '/' + name))) names.insert(name);
  }
  return names;
}

// A rename on the main thread and an import on its own thread that pick one
// free name at the same instant: the one stopped after making its mark goes
// on to the next name once the other has taken the name. Neither takes the
// other's mark for a leftover, and each copy is marked from the moment it
// stands under its name until its row is committed.
struct OneNameRace {
  std::mutex mutex;
  QString library;
  QSet<QString> markedWhenPlaced;
  bool importPauses = false;
  std::function<void()> other;  // runs the other operation to its end
  std::atomic<bool> paused{false};
};
OneNameRace* g_pRace = nullptr;
thread_local bool t_bImportThread = false;

void PauseOnceAfterTheMark(const char* step) {
  OneNameRace& race = *g_pRace;
  if (std::strcmp(step, "placed") == 0) {
    std::lock_guard lock(race.mutex);
    race.markedWhenPlaced += MarkedNames(race.library);
  } else if (std::strcmp(step, "written") == 0 && t_bImportThread == race.importPauses &&
             !race.paused.exchange(true)) {
    race.other();
  }
}

TEST_F(DocumentFilesTest, ARenameAndAnImportOnOneNameLeaveEachOthersMarksAlone) {
  const QString source = WriteTestPdf(m_sSource, "paper.pdf", {"one"});
  for (const bool importPauses : {true, false}) {
    SCOPED_TRACE(importPauses ? "the import pauses" : "the rename pauses");
    // A copy whose new metadata names it 2009.pdf, and a new one of 2009.
    const DocumentPtr renamed = Imported(0);
    renamed->setiYear(2009);
    auto imported = std::make_shared<DataFile::Document>();
    imported->setsTitle(QStringLiteral("new"));
    imported->setiYear(2009);
    QString importFailure;
    bool renameDone = false;

    std::promise<void> importPaused;
    std::promise<void> renameEnded;
    auto import = [&] {
      t_bImportThread = true;
      DataFile::ThreadConnectionScope connection;
      try {
        if (!m_oFiles->ImportPDF(imported, source, QDateTime::currentDateTime())) importFailure = "not imported";
      } catch (const RuntimeException& e) {
        importFailure = e.Message();
      }
    };
    OneNameRace race;
    race.library = m_sFolder;
    race.importPauses = importPauses;
    // Stopped on the import thread, the import waits for the main thread's
    // rename; stopped on the main thread, the rename runs the import.
    race.other = importPauses ? std::function<void()>([&] {
      importPaused.set_value();
      renameEnded.get_future().wait();
    })
                              : std::function<void()>([&] { std::thread(import).join(); });
    g_pRace = &race;
    clsDocumentFiles::setStepHook(&PauseOnceAfterTheMark);
    if (importPauses) {
      std::thread importer(import);
      importPaused.get_future().wait();
      try {
        renameDone = m_oFiles->UpdateFilename(renamed);
      } catch (const RuntimeException& e) {
        ADD_FAILURE() << e.Message().toStdString();
      }
      renameEnded.set_value();
      importer.join();
    } else {
      try {
        renameDone = m_oFiles->UpdateFilename(renamed);
      } catch (const RuntimeException& e) {
        ADD_FAILURE() << e.Message().toStdString();
      }
    }
    clsDocumentFiles::setStepHook(nullptr);
    g_pRace = nullptr;

    EXPECT_TRUE(renameDone);
    EXPECT_EQ(importFailure, QString());
    const QString first = importPauses ? renamed->sFileName() : imported->sFileName();
    const QString second = importPauses ? imported->sFileName() : renamed->sFileName();
    EXPECT_EQ(first, "2009.pdf");
    EXPECT_EQ(second, "2009-1.pdf");
    EXPECT_EQ(StoredFileName(renamed->ID()), renamed->sFileName());
    EXPECT_EQ(StoredFileName(imported->ID()), imported->sFileName());
    EXPECT_EQ(Read(m_oFiles->GetFile(imported)), Read(source));
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009-1.pdf", "2009.pdf"}));
    EXPECT_TRUE(race.markedWhenPlaced.contains(first));
    EXPECT_TRUE(race.markedWhenPlaced.contains(second));
    EXPECT_TRUE(NoPendingMarks());

    for (const DocumentPtr& document : {renamed, imported}) {
      m_oFiles->DeleteFile(document);
      document->Delete();
    }
  }
}

FaultyFiles* g_pRecoveringFiles = nullptr;

// The recovery passes over the marks of a run still in hand (as when a
// library object is made during an import), and takes up those of a run
// that has ended.
void RecoverWhenPlaced(const char* step) {
  if (std::strcmp(step, "placed") == 0) g_pRecoveringFiles->RecoverPendingFiles();
}

TEST_F(DocumentFilesTest, TheRecoveryLeavesTheMarksOfARunInHandAlone) {
  g_pRecoveringFiles = m_oFiles.get();
  clsDocumentFiles::setStepHook(&RecoverWhenPlaced);
  const DocumentPtr document = Imported(2009);
  clsDocumentFiles::setStepHook(nullptr);
  EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
  EXPECT_TRUE(m_oFiles->HasFile(document));
  EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
}

TEST_F(DocumentFilesTest, ImportOfAFileThatIsNoPdfChangesNothing) {
  const QString text = m_sSource + "/notes.pdf";
  testsupport::WriteBytes(text, "plain text, not a PDF");
  auto document = std::make_shared<DataFile::Document>();
  EXPECT_FALSE(m_oFiles->ImportPDF(document, text, QDateTime::currentDateTime()));
  EXPECT_TRUE(document->IsNew());
  EXPECT_TRUE(document->sFileName().isEmpty());
  EXPECT_TRUE(FilesInLibrary().isEmpty());
}

TEST_F(DocumentFilesTest, ReplacingACopyDeletesTheOldOneOnlyAfterTheNewOneIsSaved) {
  auto document = Imported(2009);
  const QString replacement = WriteTestPdf(m_sSource, "new.pdf", {"a"});
  ASSERT_TRUE(m_oFiles->ImportPDF(document, replacement, QDateTime::currentDateTime()));
  // The old copy still held the name while the new one was made.
  EXPECT_EQ(document->sFileName(), "2009-1.pdf");
  EXPECT_EQ(StoredFileName(document->ID()), "2009-1.pdf");
  EXPECT_EQ(document->sPageRange(), "1-1");
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009-1.pdf"}));
  EXPECT_EQ(Read(m_oFiles->GetFile(document)), Read(replacement));
}

TEST_F(DocumentFilesTest, ReattachingTheDocumentsOwnCopyKeepsIt) {
  auto document = Imported(2009);
  const QByteArray bytes = Read(m_oFiles->GetFile(document));
  ASSERT_TRUE(m_oFiles->ImportPDF(document, m_oFiles->GetFile(document), QDateTime::currentDateTime()));
  EXPECT_EQ(document->sFileName(), "2009.pdf");
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
  EXPECT_EQ(Read(m_oFiles->GetFile(document)), bytes);
}

TEST_F(DocumentFilesTest, AFailedReplacementLeavesTheDocumentAndItsCopyAsTheyWere) {
  auto document = Imported<RefusingDocument>(2009);
  const QString hash = document->sFileHash();
  const QDateTime imported = document->dtImported();
  const QByteArray bytes = Read(m_oFiles->GetFile(document));
  const QString replacement = WriteTestPdf(m_sSource, "new.pdf", {"a"});

  auto expectUnchanged = [&] {
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
    EXPECT_EQ(document->sFileName(), "2009.pdf");
    EXPECT_EQ(document->sFileHash(), hash);
    EXPECT_EQ(document->dtImported(), imported);
    EXPECT_EQ(document->sPageRange(), "1-3");
    EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
    EXPECT_EQ(Read(m_oFiles->GetFile(document)), bytes);
  };

  m_oFiles->copyError = ENOSPC;
  try {
    m_oFiles->ImportPDF(document, replacement, QDateTime::currentDateTime());
    ADD_FAILURE() << "no exception";
  } catch (const ZNT_FileException& e) {
    EXPECT_EQ(e.ErrorCode(), 103);
  }
  expectUnchanged();

  m_oFiles->copyError = 0;
  document->refuse = true;
  EXPECT_THROW(m_oFiles->ImportPDF(document, replacement, QDateTime::currentDateTime()), RuntimeException);
  expectUnchanged();
}

struct RenameCase {
  const char* name;
  const char* storedName;  // the copy's name before
  int year;                // the document's year then
  const char* expected;    // the copy's name after; empty when it must not move
};

TEST_F(DocumentFilesTest, UpdateFilenameMovesOnlyCopiesWhoseNameNoLongerMatches) {
  const RenameCase cases[] = {
      {"numbered copy of the same base", "2009-12.pdf", 2009, ""},
      {"extension in capitals", "2009.PDF", 2009, ""},
      {"dash without digits", "2009-.pdf", 2009, ""},
      {"metadata changed", "2009-3.pdf", 2011, "2011.pdf"},
      {"new name taken", "2009.pdf", 2010, "2010-1.pdf"},
  };
  testsupport::WriteBytes(m_sFolder + "/2010.pdf", "taken");
  for (const RenameCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto document = std::make_shared<DataFile::Document>();
    document->setsTitle(QStringLiteral("t"));
    document->setsFileName(c.storedName);
    document->setiYear(c.year);
    document->Save();
    testsupport::WriteBytes(m_oFiles->GetFile(document), c.name);

    const bool moved = m_oFiles->UpdateFilename(document);
    const QString expected = *c.expected ? QString(c.expected) : QString(c.storedName);
    EXPECT_EQ(moved, *c.expected != 0);
    EXPECT_EQ(document->sFileName(), expected);
    EXPECT_EQ(StoredFileName(document->ID()), expected);
    EXPECT_EQ(Read(m_oFiles->GetFile(document)), QByteArray(c.name));
    if (moved) {
      EXPECT_FALSE(QFileInfo::exists(m_sFolder + '/' + c.storedName));
    }
    QFile::remove(m_oFiles->GetFile(document));
  }
}

TEST_F(DocumentFilesTest, UpdateFilenameIgnoresLetterCaseAndMissingCopies) {
  auto document = AddDocument({.title = "t", .journal = "Nature", .year = 2009});
  document->setsFileName("NATURE 2009.pdf");
  EXPECT_FALSE(m_oFiles->UpdateFilename(document)) << "only the letter case differs";

  document->setsFileName("gone.pdf");
  EXPECT_FALSE(m_oFiles->UpdateFilename(document));
  document->setsFileName("");
  EXPECT_FALSE(m_oFiles->UpdateFilename(document));
  EXPECT_TRUE(FilesInLibrary().isEmpty());
}

TEST_F(DocumentFilesTest, AFailedRenameLeavesTheCopyUnderItsOldName) {
  auto document = Imported<RefusingDocument>(2009);
  document->setiYear(2012);
  auto expectUnchanged = [&] {
    EXPECT_EQ(document->sFileName(), "2009.pdf");
    EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
    EXPECT_TRUE(NoPendingMarks());
  };

  document->refuse = true;
  EXPECT_THROW(m_oFiles->UpdateFilename(document), RuntimeException);
  expectUnchanged();

  document->refuse = false;
  m_oFiles->linkError = EACCES;
  EXPECT_THROW(m_oFiles->UpdateFilename(document), ZNT_FileException);
  expectUnchanged();
}

// A full disk met by the save of a rename stops the run, and goes on to
// the caller told as its end: how many of the run's files got their new
// names, and which keep their old ones.
TEST_F(DocumentFilesTest, AFullDiskMetByTheSaveOfARenameGoesOnToldAsTheEndOfTheRun) {
  const testsupport::OneFilePerGroup oneByOne;
  std::vector<DocumentPtr> documents;
  std::shared_ptr<RefusingDocument> full;
  for (int year = 2009; year <= 2011; ++year) {
    auto document = Imported<RefusingDocument>(year);
    document->setiYear(year + 11);
    documents.push_back(document);
    if (year == 2010) full = document;
  }
  full->refuse = true;
  full->cause = RuntimeException::FailureCause::kDiskFull;
  int failures = 0;
  try {
    m_oFiles->UpdateFilenames(documents, [&](const DataFile::Document&, const ZNT_FileException&) { ++failures; });
    ADD_FAILURE() << "no exception";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kDiskFull);
    EXPECT_EQ(e.OutcomeMessage(), "The disk is full: 1 of the 3 PDF files got its new name.");
    EXPECT_EQ(e.OutcomeExplanation(),
              "There is no room left on the disk that holds your library, or your share of it is used up, and the "
              "renames stopped. Your changes were saved, but these PDF files keep their old names: "
              "\u201c2010.pdf\u201d, \u201c2011.pdf\u201d. Make room on the disk, then try again.");
  }
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(FilesInLibrary(), QStringList({"2010.pdf", "2011.pdf", "2020.pdf"}));
  EXPECT_EQ(StoredFileName(full->ID()), "2010.pdf");
}

// A disk that can only be read stops the renames at the first save it
// refuses (as SQLite refuses it there), told as the disk's with what the
// run did; nothing of the refused rename stays, on disk or in the library.
// A disk read-only before the run refuses its first rename, and the words
// are plain. One that turned read-only once the first file of the run had
// its new name may have lost the last of what it said it had stored (the
// system makes a failing disk read-only), and the words say so.
std::optional<testsupport::ReadOnlyDisk> g_oReadOnlyDisk;

void TurnTheDiskReadOnlyAfterTheFirstRename(const char* step) {
  if (std::strcmp(step, "removed") == 0 && !g_oReadOnlyDisk) g_oReadOnlyDisk.emplace(&DataFile::Db());
}

TEST_F(DocumentFilesTest, AReadOnlyDiskStopsTheRenamesToldAsTheEndOfTheRunWithDoubtOnceItTurnedSo) {
  const testsupport::OneFilePerGroup oneByOne;
  const QString stopped =
      "The disk that holds your library can only be read now (it is write-protected, or the system made it "
      "read-only after a disk error), and the renames stopped. Your changes were saved, but these PDF files keep "
      "their old names: %1. %2Once the disk can be written again, try again.";
  const QString lost =
      "What was renamed before is kept, unless the failing disk lost the last of it: the next start of Sheafwell "
      "tells of anything it finds unfinished. ";
  const struct {
    const char* name;
    bool before;  // read-only before the run, else once the first file has its new name
    const char* message;
    bool doubt;
  } disks[] = {
      {"read-only before the run", true, "The disk is read-only: the 3 PDF files keep their old names.", false},
      {"turned read-only during the run", false, "The disk is read-only: 1 of the 3 PDF files got its new name.",
       true},
  };
  int year = 2000;
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    year += 100;
    std::vector<DocumentPtr> documents;
    QStringList names;
    for (int i = 0; i < 3; ++i) {
      auto document = Imported(year + i);
      document->setiYear(year + i + 50);
      documents.push_back(document);
      names << QStringLiteral("\u201c%1.pdf\u201d").arg(year + i);
    }
    if (disk.before) g_oReadOnlyDisk.emplace(&DataFile::Db());
    clsDocumentFiles::setStepHook(&TurnTheDiskReadOnlyAfterTheFirstRename);
    int failures = 0;
    try {
      m_oFiles->UpdateFilenames(documents, [&](const DataFile::Document&, const ZNT_FileException&) { ++failures; });
      ADD_FAILURE() << "no exception";
    } catch (const RuntimeException& e) {
      EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kReadOnlyDisk) << e.Message().toStdString();
      EXPECT_EQ(e.SystemError(), EROFS);
      EXPECT_EQ(e.OutcomeMessage(), disk.message);
      EXPECT_EQ(e.OutcomeExplanation(),
                stopped.arg((disk.before ? names : names.mid(1)).join(", "), disk.doubt ? lost : QString()));
    }
    clsDocumentFiles::setStepHook(nullptr);
    g_oReadOnlyDisk.reset();
    EXPECT_EQ(failures, 0);
    // The first file has its new name once the disk turned read-only after it.
    const auto name = [&](int i) { return QString::number(year + i + (i == 0 && !disk.before ? 50 : 0)) + ".pdf"; };
    QStringList files;
    for (int i = 0; i < 3; ++i) {
      files << name(i);
      EXPECT_EQ(StoredFileName(documents[std::size_t(i)]->ID()), name(i));
    }
    files.sort();
    EXPECT_EQ(FilesInLibrary(), files);
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
    EXPECT_EQ(documents[1]->sFileName(), name(1));
    for (const QString& file : FilesInLibrary()) QFile::remove(m_sFolder + '/' + file);
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("DELETE FROM tblDocument"));
  }
}

// The disk turns read-only part-way through a run of many renames, at the
// link of one file's new name: the run stops at that file, and its account
// tells how many files got their new names and names every other as keeping
// its old one, from the records: once the disk failed, no file is looked up
// or linked on it any more, as each look might wait for the failing disk.
// So for a run stopped between two of its commits, and for one stopped
// within a group, whose rows the disk then refuses too.
TEST_F(DocumentFilesTest, ARunStoppedByTheDiskLooksAtNoFileAfterTheOneItStoppedAt) {
  constexpr int kDocuments = 60;
  constexpr int kStopAt = 44;  // the index of the file whose link meets the read-only disk
  constexpr int kLinksPerRename = 3;  // the new name's mark, the new name, the old name's mark
  const struct {
    const char* name;
    int filesPerGroup;
  } runs[] = {{"one file per group", 1}, {"groups of eight", 8}};
  int firstYear = 1000;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    firstYear += 1000;
    const testsupport::ImportGroups groups(run.filesPerGroup);
    std::vector<DocumentPtr> documents;
    for (int i = 0; i < kDocuments; ++i) {
      auto document = Imported(firstYear + i);
      document->setiYear(firstYear + 500 + i);
      documents.push_back(document);
    }
    std::optional<testsupport::ReadOnlyDisk> readOnly;
    int linksBefore = -1;
    int lookUpsBefore = -1;
    m_oFiles->links = 0;
    m_oFiles->beforeLink = [&](int links) {
      if (links != kStopAt * kLinksPerRename) return;
      readOnly.emplace(&DataFile::Db());
      m_oFiles->linkError = EROFS;
      linksBefore = links;
      lookUpsBefore = m_oFiles->lookUps;
    };
    QStringList told;
    QString details;
    const auto tell = [&](const RuntimeException& e) {
      EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kReadOnlyDisk) << e.Message().toStdString();
      told << e.OutcomeMessage();
      details = ZNT::SplitDetails(e.OutcomeExplanation()).second;
    };
    try {
      m_oFiles->UpdateFilenames(documents, [&](const DataFile::Document&, const ZNT_FileException& e) { tell(e); });
    } catch (const RuntimeException& e) {
      tell(e);
    }
    m_oFiles->beforeLink = nullptr;
    m_oFiles->linkError = 0;
    readOnly.reset();
    ASSERT_GE(linksBefore, 0) << "the disk never turned read-only";

    EXPECT_EQ(m_oFiles->links - linksBefore, 1);
    EXPECT_EQ(m_oFiles->lookUps - lookUpsBefore, 0);
    int renamed = 0;
    QStringList kept;
    for (const DocumentPtr& document : documents) {
      const QString stored = StoredFileName(document->ID());
      if (stored == QString::number(document->iYear()) + ".pdf") {
        ++renamed;
      } else {
        kept << stored;
      }
    }
    EXPECT_LE(renamed, kStopAt);
    if (run.filesPerGroup == 1) {
      EXPECT_EQ(renamed, kStopAt);
    }
    EXPECT_EQ(told, QStringList{QStringLiteral("The disk is read-only: %1 of the %2 PDF files got their new names.")
                                    .arg(renamed)
                                    .arg(kDocuments)});
    EXPECT_EQ(details, QStringLiteral("Keep their old names (%1):\n").arg(kept.size()) + kept.join('\n'));
    for (const QString& name : FilesInLibrary()) QFile::remove(m_sFolder + '/' + name);
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("DELETE FROM tblDocument"));
  }
}

// A copy that cannot be looked up for another reason than that it is not
// there (here a link into a folder closed to this user) is told as not
// renamed, by its name and with the system's reason, and the run goes on;
// a copy that is not there (a link that leads nowhere, or through a file)
// is passed over as before.
TEST_F(DocumentFilesTest, ACopyThatCannotBeReadIsToldAsNotRenamedWithTheSystemsReason) {
  const QString outside = testsupport::MakeTempFolder(QStringLiteral("outside"));
  ASSERT_TRUE(QDir().mkpath(outside + "/closed"));
  testsupport::WriteBytes(outside + "/closed/2009.pdf", "a copy");
  testsupport::WriteBytes(outside + "/plain.txt", "a file, not a folder");
  const struct {
    const char* name;
    QString target;
    QStringList told;
  } cases[] = {
      {"in a folder closed to this user", outside + "/closed/2009.pdf",
       {"2009.pdf: The PDF file \u201c2009.pdf\u201d cannot be read (" + QString::fromLocal8Bit(strerror(EACCES)) +
        ")."}},
      {"not there", outside + "/gone.pdf", {}},
      {"below a file", outside + "/plain.txt/2009.pdf", {}},
  };
  ASSERT_EQ(::chmod(QFile::encodeName(outside + "/closed").constData(), 0), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DocumentPtr> documents{Imported(2009), Imported(2010)};
    ASSERT_TRUE(QFile::remove(m_oFiles->GetFile(documents[0])));
    Link(c.target, m_oFiles->GetFile(documents[0]));
    for (const DocumentPtr& document : documents) document->setiYear(document->iYear() + 11);
    QStringList told;
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      EXPECT_TRUE(m_oFiles->UpdateFilenames(documents, [&](const DataFile::Document& document, const ZNT_FileException& e) {
        told << document.sFileName() + ": " + e.Message();
      }));
    }
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(StoredFileName(documents[0]->ID()), "2009.pdf");
    EXPECT_EQ(StoredFileName(documents[1]->ID()), "2021.pdf");
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf", "2021.pdf"}));
    for (const QString& name : FilesInLibrary()) QFile::remove(m_sFolder + '/' + name);
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("DELETE FROM tblDocument"));
  }
  ::chmod(QFile::encodeName(outside + "/closed").constData(), 0700);
}

// The disk fails once the first file of the run has its new name, while it
// still takes writes and reads as writable: at a file step of the next
// rename (EIO), or at SQLite's sync of its log when the rename is
// committed. The run stops, told once as the disk's with what it did, the
// last of which the failing disk may have lost: a rename whose commit
// failed at the disk may be on it after all, and is told as such. An I/O
// error on a file system that the system has made read-only since is that
// disk's.
std::function<void()> g_fnAfterTheFirstRename;

void FailTheDiskAfterTheFirstRename(const char* step) {
  if (std::strcmp(step, "removed") != 0 || !g_fnAfterTheFirstRename) return;
  std::exchange(g_fnAfterTheFirstRename, nullptr)();
}

TEST_F(DocumentFilesTest, ADiskThatFailsStopsTheRenamesToldOnceAsTheEndOfTheRun) {
  using Cause = RuntimeException::FailureCause;
  const testsupport::OneFilePerGroup oneByOne;
  const QString failed =
      "The disk that holds your library reported an error while Sheafwell was reading or writing it (the disk, "
      "or its connection, may be failing), and the renames stopped. Your changes were saved, but %1 What was "
      "renamed before is kept, unless the failing disk lost the last of it: the next start of Sheafwell tells of "
      "anything it finds unfinished. Check the disk and its connection, and that it has room, then try again.";
  const QString keptTwo = "these PDF files keep their old names: \u201c%1.pdf\u201d, \u201c%2.pdf\u201d.";
  const QString keptOneAndInDoubt =
      "the PDF file \u201c%2.pdf\u201d keeps its old name. The file \u201c%1.pdf\u201d may have got its new name "
      "all the same, as the disk failed while it was being stored. The next start of Sheafwell finds out, and "
      "tells which did.";
  const struct {
    const char* name;
    bool sqlite;    // the sync of SQLite's log fails, else a link of the library's files
    bool readOnly;  // the file system reads as read-only by then
    Cause cause;
    const char* told;
  } disks[] = {
      {"EIO from a link", false, false, Cause::kDiskError, "The disk failed: 1 of the 3 PDF files got its new name."},
      {"EIO from the sync of SQLite's log", true, false, Cause::kDiskError,
       "The disk failed: 1 of the 3 PDF files got its new name, and 1 may have."},
      {"EIO from a link on a read-only file system", false, true, Cause::kReadOnlyDisk,
       "The disk is read-only: 1 of the 3 PDF files got its new name."},
  };
  int year = 2000;
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    year += 100;
    std::vector<DocumentPtr> documents;
    for (int i = 0; i < 3; ++i) {
      auto document = Imported(year + i);
      document->setiYear(year + i + 50);
      documents.push_back(document);
    }
    std::optional<testsupport::SqliteDiskFault> fault;
    if (disk.sqlite) {
      // Connections take the failing layer from when they are opened.
      fault.emplace(testsupport::SqliteFileStep::kSync, false);
      DataFile::Close();
      ASSERT_TRUE(DataFile::Open(m_sFolder + "/Library.rsd"));
    }
    std::optional<testsupport::ReadOnlyDisk> readOnly;
    g_fnAfterTheFirstRename = [&] {
      if (disk.sqlite) {
        testsupport::SqliteDiskFault::Arm();
      } else {
        m_oFiles->linkError = EIO;
      }
      if (disk.readOnly) readOnly.emplace();
    };
    clsDocumentFiles::setStepHook(&FailTheDiskAfterTheFirstRename);
    QStringList told;
    const auto tell = [&](const RuntimeException& e) {
      EXPECT_EQ(e.Cause(), disk.cause) << e.Message().toStdString();
      EXPECT_EQ(e.SystemError(), disk.readOnly ? EROFS : EIO);
      told << e.OutcomeMessage();
      if (disk.cause == Cause::kDiskError) {
        EXPECT_EQ(e.OutcomeExplanation(),
                  failed.arg((disk.sqlite ? keptOneAndInDoubt : keptTwo).arg(year + 1).arg(year + 2)));
      }
    };
    try {
      m_oFiles->UpdateFilenames(documents, [&](const DataFile::Document&, const ZNT_FileException& e) { tell(e); });
    } catch (const RuntimeException& e) {
      tell(e);
    }
    clsDocumentFiles::setStepHook(nullptr);
    m_oFiles->linkError = 0;
    readOnly.reset();
    testsupport::SqliteDiskFault::Arm(false);
    EXPECT_EQ(told, QStringList{disk.told});
    EXPECT_EQ(StoredFileName(documents[0]->ID()), QString::number(year + 50) + ".pdf");
    EXPECT_EQ(StoredFileName(documents[2]->ID()), QString::number(year + 2) + ".pdf");
  }
}

// The bytes a row's hash names are never lost with the marks: a row's copy
// that lost them while its mark (a copy of its own, where there are no hard
// links) holds them gets them back, written beside it and renamed over it;
// a mark with other bytes leaves the copy as it is, and its bytes are kept
// beside it. A rename's two marks as
// such copies, whose names no row names, give their bytes to the row whose
// file is missing and whose hash names them.
TEST_F(DocumentFilesTest, TheRecoveryPutsBackTheBytesARowsHashNames) {
  const QString run = m_sFolder + "/.sheafwell-pending/run-Left01-" + DataFile::LibraryId();
  const struct {
    const char* name;
    std::function<void(const QByteArray& bytes)> leave;  // what a cut-off run left of 2009.pdf
    QStringList files;      // in the library folder after the start
    bool hasItsBytes;       // 2009.pdf holds the bytes its row's hash names
    const char* told;       // what the start tells; nothing when empty
  } cases[] = {
      {"a copy emptied while its mark holds its bytes",
       [&](const QByteArray& bytes) {
         testsupport::WriteBytes(run + "/2009.pdf", bytes);
         testsupport::WriteBytes(m_sFolder + "/2009.pdf", QByteArray());
       },
       {"2009.pdf"}, true,
       "\u201c2009.pdf\u201d had lost what was written to it, and Sheafwell put back the PDF its record calls for."},
      {"a copy emptied while its mark holds bytes its row's hash does not name",
       [&](const QByteArray&) {
         testsupport::WriteBytes(run + "/2009.pdf", "other bytes");
         testsupport::WriteBytes(m_sFolder + "/2009.pdf", QByteArray());
       },
       {"2009-1.pdf", "2009.pdf"}, false,
       "No record of this library names “2009-1.pdf”, which an import or a rename that was cut off left: "
       "Sheafwell kept it in the library folder"},
      {"a rename's marks as copies, its names named by no row",
       [&](const QByteArray& bytes) {
         QFile::remove(m_sFolder + "/2009.pdf");
         for (const char* name : {"/Nature 2009.pdf", "/Science 2009.pdf"}) {
           testsupport::WriteBytes(m_sFolder + name, bytes);
           testsupport::WriteBytes(run + name, bytes);
         }
       },
       {"2009.pdf"}, true, "\u201c2009.pdf\u201d was missing, and Sheafwell put it back."},
  };
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + '|' + explanation;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentPtr document = Imported(2009);
    const QByteArray bytes = Read(m_sFolder + "/2009.pdf");
    ASSERT_TRUE(QDir().mkpath(run));
    c.leave(bytes);
    told.clear();
    m_oFiles->RecoverPendingFiles();
    EXPECT_EQ(FilesInLibrary(), c.files);
    EXPECT_EQ(Read(m_sFolder + "/2009.pdf") == bytes, c.hasItsBytes);
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
    if (*c.told == '\0') {
      EXPECT_EQ(told, QStringList());
    } else {
      ASSERT_EQ(told.size(), 1);
      EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.told))) << told[0].toStdString();
    }
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(m_sFolder + '/' + name);
  }
  AppServices::SetUserNotifier(nullptr);
}

// Two rows may name one copy: deleting the one leaves the copy to the other.
TEST_F(DocumentFilesTest, DeletingACopyThatAnotherRowNamesLeavesIt) {
  auto document = Imported(2009);
  const DocumentPtr other = AddDocument({.title = "other"});
  other->setsFileName("2009.pdf");
  other->Save();
  m_oFiles->DeleteFile(document);
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));

  ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument WHERE id=?", {other->ID()});
  m_oFiles->DeleteFile(document);
  EXPECT_EQ(FilesInLibrary(), QStringList());
}

// A rename whose old name cannot be removed once the row names the new one
// stands; the old name goes when the library is next opened.
TEST_F(DocumentFilesTest, AnOldNameLeftAfterARenameGoesAtTheNextStart) {
  auto document = Imported(2009);
  document->setiYear(2012);
  m_oFiles->deleteError = EACCES;
  EXPECT_TRUE(m_oFiles->UpdateFilename(document));
  EXPECT_EQ(StoredFileName(document->ID()), "2012.pdf");
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf", "2012.pdf"}));

  StartAgain();
  m_oFiles->RecoverPendingFiles();
  EXPECT_EQ(FilesInLibrary(), QStringList({"2012.pdf"}));
  EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
}

// What a commit names is on disk before it: each sync, and each commit, in
// the order they come. Syncs are named by what they sync: "data of" a file
// (a mark, or a copy), "entries of" a folder (the library folder, the
// pending folder, a run's folder).
std::vector<std::string> g_aDurable;
QString g_sDurableLibrary;
// The sync that fails, by its entry in the log, with this error.
std::string g_sFailingSync;
int g_iSyncError = 0;

std::string DurableName(int fd) {
  char target[4096];
  const ssize_t length = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), target,
                                    sizeof target - 1);
  const QString path = QString::fromLocal8Bit(target, length < 0 ? 0 : length);
  const QString pending = g_sDurableLibrary + "/.sheafwell-pending";
  if (path == g_sDurableLibrary) return "library folder";
  if (path == pending) return "pending folder";
  if (QFileInfo(path).path() == pending) return "run folder";
  const QString name = QFileInfo(path).fileName();
  return (QFileInfo(path).path().startsWith(pending + "/") ? "mark " : "file ") + name.toStdString();
}

// A sync made while the library's write lock is held is noted as such: the
// lock is held for the rows alone, never through the file work.
int RecordSync(DiskSync::Kind kind, int fd) {
  const std::string sync = (kind == DiskSync::Kind::kFileData ? "data of " : "entries of ") + DurableName(fd);
  g_aDurable.push_back(sync + (DataFile::Db().InTransaction() ? " in a transaction" : ""));
  return sync == g_sFailingSync ? g_iSyncError : 0;
}

// Records the syncs, and the commits of the library's connection, while it
// lives.
struct DurableLog {
  explicit DurableLog(const QString& library) {
    g_aDurable.clear();
    g_sDurableLibrary = QFileInfo(library).canonicalFilePath();
    DiskSync::setHook(&RecordSync);
    sqlite3_commit_hook(
        DataFile::Db().Handle(),
        [](void*) {
          g_aDurable.push_back("commit");
          return 0;
        },
        nullptr);
  }
  ~DurableLog() {
    sqlite3_commit_hook(DataFile::Db().Handle(), nullptr, nullptr);
    DiskSync::setHook(nullptr);
    g_sFailingSync.clear();
    g_iSyncError = 0;
  }
  DurableLog(const DurableLog&) = delete;
  DurableLog& operator=(const DurableLog&) = delete;
};

using Log = std::vector<std::string>;

// An import on its own, a run of two imports, and a rename: the copy's data
// (synced as its mark), the run's notes of an import that wrote a copy, and
// the folders that hold its names, are synced before the commit that names
// it. The run's folder is found through the pending folder once a run.
TEST_F(DocumentFilesTest, WhatACommitNamesIsSyncedBeforeTheCommit) {
  const QString source = WriteTestPdf(m_sSource, "in.pdf", {"one"});
  {
    DurableLog log(m_sFolder);
    auto document = std::make_shared<DataFile::Document>();
    document->setiYear(2009);
    ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
    EXPECT_EQ(g_aDurable, Log({"data of mark 2009.pdf", "data of mark .notes", "entries of pending folder",
                               "entries of run folder", "entries of library folder", "commit"}));
  }
  {
    clsDocumentLibrary library(m_sFolder);
    DurableLog log(m_sFolder);
    clsDocumentFiles::ImportBatch batch;
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
      clsImportPDFFile file(source, QDateTime::currentDateTime());
      ASSERT_TRUE(file.Import(library, 0, batch));
      names.push_back(file.oDocument()->sFileName().toStdString());
    }
    EXPECT_EQ(g_aDurable, Log({"data of mark " + names[0], "data of mark .notes", "entries of pending folder",
                               "entries of run folder", "entries of library folder", "commit",
                               "data of mark " + names[1], "data of mark .notes", "entries of run folder",
                               "entries of library folder", "commit"}));
  }
  {
    // A group of imports: nothing is synced or committed until the group's
    // commit, which syncs each copy's data and then the folders, once.
    clsDocumentLibrary library(m_sFolder);
    DurableLog log(m_sFolder);
    clsDocumentFiles::ImportBatch batch;
    std::vector<std::string> names;
    {
      clsDocumentFiles::ImportGroup group(*library.Files(), batch);
      std::vector<std::unique_ptr<clsImportPDFFile>> files;
      for (int i = 0; i < 2; ++i) {
        files.push_back(std::make_unique<clsImportPDFFile>(source, QDateTime::currentDateTime()));
        ASSERT_TRUE(files.back()->Place(library, batch));
      }
      EXPECT_EQ(g_aDurable, Log());
      group.Commit([&] {
        for (const auto& file : files) file->Save(library, 0);
      });
      for (const auto& file : files) names.push_back(file->oDocument()->sFileName().toStdString());
    }
    EXPECT_EQ(g_aDurable, Log({"data of mark " + names[0], "data of mark " + names[1], "data of mark .notes",
                               "entries of pending folder", "entries of run folder", "entries of library folder",
                               "commit"}));
  }
  {
    auto document = Imported(2012);
    document->setiYear(2013);
    DurableLog log(m_sFolder);
    ASSERT_TRUE(m_oFiles->UpdateFilename(document));
    EXPECT_EQ(g_aDurable,
              Log({"entries of pending folder", "entries of run folder", "entries of library folder", "commit"}));
    EXPECT_EQ(StoredFileName(document->ID()), "2013.pdf");
  }
  {
    // A run of renames syncs the folders that hold a group's new names
    // once, before the group's one commit. Its folder of pending marks is
    // the one the renames before made, and synced its entry: it lasts while
    // the library is open.
    std::vector<std::shared_ptr<DataFile::Document>> documents{Imported(2014), Imported(2015)};
    documents[0]->setiYear(2016);
    documents[1]->setiYear(2017);
    DurableLog log(m_sFolder);
    ASSERT_TRUE(m_oFiles->UpdateFilenames(documents, [](const DataFile::Document&, const ZNT_FileException& e) {
      ADD_FAILURE() << e.Message().toStdString();
    }));
    EXPECT_EQ(g_aDurable, Log({"entries of run folder", "entries of library folder", "commit"}));
    EXPECT_EQ(StoredFileName(documents[0]->ID()), "2016.pdf");
    EXPECT_EQ(StoredFileName(documents[1]->ID()), "2017.pdf");
    EXPECT_TRUE(NoPendingMarks());
  }
}

// Where the file system has no hard links, the name a row will hold is a
// file of its own, not a second name of its synced mark: its data is synced
// before the commit too, for an import and a rename alike, and the mark's
// with it, so that the start can put the bytes back from it. The old name
// of a rename goes only after the commit.
TEST_F(DocumentFilesTest, WithoutHardLinksTheFileARowNamesIsSyncedBeforeTheCommit) {
  const QString source = WriteTestPdf(m_sSource, "in.pdf", {"one"});
  auto renamed = Imported(2012);
  const QByteArray bytes = Read(m_sFolder + "/2012.pdf");
  g_bNoHardLinks = true;
  {
    DurableLog log(m_sFolder);
    auto document = std::make_shared<DataFile::Document>();
    document->setiYear(2009);
    ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
    EXPECT_EQ(g_aDurable, Log({"data of mark 2009.pdf", "data of file 2009.pdf", "data of mark .notes",
                               "entries of pending folder", "entries of run folder", "entries of library folder",
                               "commit"}));
  }
  {
    renamed->setiYear(2013);
    DurableLog log(m_sFolder);
    ASSERT_TRUE(m_oFiles->UpdateFilename(renamed));
    EXPECT_EQ(g_aDurable, Log({"data of mark 2013.pdf", "data of file 2013.pdf", "entries of pending folder",
                               "entries of run folder", "entries of library folder", "commit"}));
  }
  g_bNoHardLinks = false;
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf", "2013.pdf"}));
  EXPECT_EQ(Read(m_sFolder + "/2013.pdf"), bytes);
  EXPECT_TRUE(NoPendingMarks());
}

// A name that a row still holds is never given to another copy, though
// its file has gone from the folder (a sync tool, a restore or the user
// took it): the file put back is the row's own, and no two rows name one
// file. An import on its own, one of a run, and a rename alike.
TEST_F(DocumentFilesTest, ANameARowHoldsIsNeverGivenToAnotherCopy) {
  const QString source = WriteTestPdf(m_sSource, "in.pdf", {"one"});
  Imported(2026);
  auto gone = Imported(2026);
  ASSERT_EQ(gone->sFileName(), "2026-1.pdf");
  ASSERT_TRUE(QFile::remove(m_sFolder + "/2026-1.pdf"));

  auto single = std::make_shared<DataFile::Document>();
  single->setiYear(2026);
  ASSERT_TRUE(m_oFiles->ImportPDF(single, source, QDateTime::currentDateTime()));
  EXPECT_EQ(single->sFileName(), "2026-2.pdf");

  clsDocumentLibrary library(m_sFolder);
  clsDocumentFiles::ImportBatch batch;
  clsImportPDFFile ofARun(std::make_shared<DataFile::Document>(), source, QDateTime::currentDateTime());
  ofARun.oDocument()->setiYear(2026);
  ASSERT_TRUE(ofARun.Import(library, 0, batch));
  EXPECT_EQ(ofARun.oDocument()->sFileName(), "2026-3.pdf");

  auto renamed = Imported(2025);
  renamed->setiYear(2026);
  ASSERT_TRUE(m_oFiles->UpdateFilename(renamed));
  EXPECT_EQ(renamed->sFileName(), "2026-4.pdf");
  EXPECT_EQ(StoredFileName(gone->ID()), "2026-1.pdf");
  EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/2026-1.pdf"));
}

// A name is free only when no file and no row holds it in any letter case:
// a file system that ignores case (and the library folder may be copied to
// one) takes two such names for one. The test's folder tells case apart,
// so each name held in other letter case is an item of its own in it.
struct HeldInOtherCase {
  const char* author;  // the first author's last name, in the base name
  const char* held;    // the name held, with %1 for the year
  bool byRow;          // a row holds it (its file gone), else a file no row names
};

TEST_F(DocumentFilesTest, ANameHeldInAnyLetterCaseIsNotGivenToAnotherCopy) {
  const HeldInOtherCase cases[] = {
      {"Smith", "nature %1 smith.pdf", true},
      {"Smith", "NATURE %1 SMITH.PDF", false},
      {"Müller", "Nature %1 MÜLLER.pdf", true},
      {"Müller", "nature %1 müller.PDF", false},
      {"Ørsted", "NATURE %1 ørsted.pdf", true},
      // Letters whose folding is an ASCII letter, either way.
      {"sommer", "Nature %1 ſommer.pdf", true},
      {"ſommer", "nature %1 SOMMER.pdf", true},
      {"Kelvin", "Nature %1 Kelvin.pdf", false},
      {"Kelvin", "NATURE %1 kelvin.pdf", true},
  };
  const QString source = WriteTestPdf(m_sSource, "in.pdf", {"one"});
  int year = 1950;
  for (const HeldInOtherCase& c : cases) {
    for (const bool rename : {false, true}) {
      ++year;
      const QString held = QString::fromUtf8(c.held).arg(year);
      SCOPED_TRACE(held.toStdString() + (rename ? " rename" : " import"));
      if (c.byRow) {
        const DocumentPtr holder = AddDocument({.title = "holder"});
        holder->setsFileName(held);
        holder->Save();
      } else {
        testsupport::WriteBytes(m_sFolder + "/" + held, "a file of the user's");
      }
      const DocumentPtr document = AddDocument(
          {.title = "t", .journal = "Nature", .authors = {"Ann " + QString::fromUtf8(c.author)}, .year = year + 500});
      if (rename) {
        ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
        document->setiYear(year);
        ASSERT_TRUE(m_oFiles->UpdateFilename(document));
      } else {
        document->setiYear(year);
        ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
      }
      EXPECT_EQ(document->sFileName(), QStringLiteral("Nature %1 %2-1.pdf").arg(year).arg(QString::fromUtf8(c.author)));
      EXPECT_EQ(StoredFileName(document->ID()), document->sFileName());
      EXPECT_EQ(QFileInfo::exists(m_sFolder + "/" + held), !c.byRow);
    }
  }
}

// A name that a rename or a replacement gives up goes only when no other
// row names that file: two rows may name one copy (a library put together
// or restored by hand, or names in other letter case on a file system that
// ignores it), and the other keeps its only copy.
TEST_F(DocumentFilesTest, ANameGivenUpStaysWhileAnotherRowNamesIt) {
  const auto sharing = [this](int year) {
    auto document = Imported(year);
    const DocumentPtr other = AddDocument({.title = "other"});
    other->setsFileName(document->sFileName());
    other->Save();
    return std::pair{document, other};
  };
  {
    const auto [renamed, other] = sharing(2009);
    const QByteArray shared = Read(m_sFolder + "/2009.pdf");
    renamed->setiYear(2012);
    ASSERT_TRUE(m_oFiles->UpdateFilename(renamed));
    EXPECT_EQ(StoredFileName(renamed->ID()), "2012.pdf");
    EXPECT_EQ(Read(m_sFolder + "/2009.pdf"), shared);
    EXPECT_EQ(Read(m_sFolder + "/2012.pdf"), shared);
  }
  {
    const auto [replaced, other] = sharing(2010);
    const QByteArray kept = Read(m_sFolder + "/2010.pdf");
    const QString source = WriteTestPdf(m_sSource, "new.pdf", {"new", "pages"});
    ASSERT_TRUE(m_oFiles->ImportPDF(replaced, source, QDateTime::currentDateTime()));
    EXPECT_EQ(replaced->sFileName(), "2010-1.pdf");
    EXPECT_EQ(Read(m_sFolder + "/2010.pdf"), kept);
    EXPECT_EQ(Read(m_sFolder + "/2010-1.pdf"), Read(source));
  }
  EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf", "2010-1.pdf", "2010.pdf", "2012.pdf"}));
  EXPECT_TRUE(NoPendingMarks());
}

// A save that renames one file, as the document inspector makes it (the
// edit and the rename committed together, the new name placed before the
// edit is written), waits on the disk three times: for the run's folder of
// marks, the library folder and the commit; and none of its syncs waits
// while the library's write lock is held. The renames' folder of marks
// lasts while the library is open: only the first rename syncs its entry.
// A rename on its own waits as often.
TEST_F(DocumentFilesTest, ASaveThatRenamesOneFileWaitsOnTheDiskThreeTimes) {
  std::vector<DocumentPtr> documents{Imported(2014), Imported(2015), Imported(2016), Imported(2017)};
  const auto save = [this](const DocumentPtr& document, int year) {
    const DiskWaits waits;
    const DurableLog log(m_sFolder);
    std::exception_ptr stopped;
    EXPECT_TRUE(m_oFiles->SaveWithRename(
        document, QString::number(year),
        [&] {
          document->setiYear(year);
          document->Save();
        },
        [](const DataFile::Document&, const ZNT_FileException& e) { ADD_FAILURE() << e.Message().toStdString(); },
        stopped));
    EXPECT_FALSE(stopped);
    for (const std::string& step : g_aDurable) EXPECT_THAT(step, ::testing::Not(::testing::EndsWith("transaction")));
    return waits.Count();
  };
  EXPECT_EQ(save(documents[0], 2024), 4);
  EXPECT_EQ(save(documents[1], 2025), 3);
  EXPECT_EQ(save(documents[2], 2026), 3);
  documents[3]->setiYear(2027);
  const DiskWaits waits;
  ASSERT_TRUE(m_oFiles->UpdateFilename(documents[3]));
  EXPECT_EQ(waits.Count(), 3);
  EXPECT_EQ(StoredFileName(documents[2]->ID()), "2026.pdf");
  EXPECT_EQ(StoredFileName(documents[3]->ID()), "2027.pdf");
  EXPECT_TRUE(NoPendingMarks());
}

// A save with the rename it calls for commits both or neither, however the
// name was placed before: a change refused leaves nothing of the rename; a
// rename that fails on its own (at its link, or at its row's save, here
// refused for a full disk and told so) is handed over, and the change is
// committed with the copy under its old name; a change that calls for
// another name than the one worked out before (another view stored one
// meanwhile) gets the name it calls for; and a commit that fails at the
// disk, and may be on it after all, leaves both names and their marks for
// the next start.
TEST_F(DocumentFilesTest, ASaveWithItsRenameCommitsBothOrNeither) {
  enum class Fault { kNone, kChangeRefused, kLinkFails, kRenameRefused, kCommitFails };
  const struct {
    const char* name;
    Fault fault;
    const char* base;  // the name worked out before the change is written
    bool raises;
    int storedYear;
    QStringList files;
    bool marksLeft;
  } cases[] = {
      {"renamed", Fault::kNone, "2012", false, 2012, {"2012.pdf"}, false},
      {"the change refused", Fault::kChangeRefused, "2012", true, 2009, {"2009.pdf"}, false},
      {"the rename fails on its own", Fault::kLinkFails, "2012", false, 2012, {"2009.pdf"}, false},
      {"the rename's save refused", Fault::kRenameRefused, "2012", false, 2012, {"2009.pdf"}, false},
      {"another name called for after all", Fault::kNone, "1999", false, 2012, {"2012.pdf"}, false},
      {"the commit fails at the disk", Fault::kCommitFails, "2012", true, 0, {"2009.pdf", "2012.pdf"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument", {});
    for (const QString& file : FilesInLibrary()) ASSERT_TRUE(QFile::remove(m_sFolder + "/" + file));
    auto document = Imported<RefusingDocument>(2009);
    std::optional<testsupport::SqliteDiskFault> fault;
    if (c.fault == Fault::kCommitFails) {
      // Connections take the failing layer from when they are opened.
      fault.emplace(testsupport::SqliteFileStep::kSync, false);
      DataFile::Close();
      ASSERT_TRUE(DataFile::Open(m_sFolder + "/Library.rsd"));
    }
    m_oFiles->linkError = c.fault == Fault::kLinkFails ? EACCES : 0;
    QStringList failed;
    std::exception_ptr stopped;
    bool raised = false;
    try {
      m_oFiles->SaveWithRename(
          document, c.base,
          [&] {
            document->setiYear(2012);
            document->refuse = c.fault == Fault::kChangeRefused;
            document->Save();
            document->refuse = c.fault == Fault::kRenameRefused;
            document->cause = RuntimeException::FailureCause::kDiskFull;
            if (c.fault == Fault::kCommitFails) testsupport::SqliteDiskFault::Arm();
          },
          [&](const DataFile::Document& renamed, const ZNT_FileException&) { failed << renamed.sFileName(); },
          stopped);
    } catch (const RuntimeException&) {
      raised = true;
    }
    testsupport::SqliteDiskFault::Arm(false);
    m_oFiles->linkError = 0;
    EXPECT_EQ(raised, c.raises);
    EXPECT_EQ(bool(stopped), c.fault == Fault::kRenameRefused);
    if (stopped) {
      try {
        std::rethrow_exception(stopped);
      } catch (const RuntimeException& e) {
        EXPECT_EQ(e.OutcomeMessage(), "The disk is full: the PDF file keeps its old name.");
        EXPECT_THAT(e.OutcomeExplanation().toStdString(), ::testing::HasSubstr("Your changes were saved"));
      }
    }
    EXPECT_EQ(failed, c.fault == Fault::kLinkFails ? QStringList({"2009.pdf"}) : QStringList());
    if (!c.raises) {
      EXPECT_EQ(StoredFileName(document->ID()), c.files.front());
      EXPECT_EQ(document->sFileName(), c.files.front());
      EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT iYear FROM tblDocument WHERE id=?",
                                                    {document->ID()})
                    .IdxField(1)
                    .toInt(),
                c.storedYear);
    } else if (c.fault == Fault::kChangeRefused) {
      EXPECT_EQ(StoredFileName(document->ID()), "2009.pdf");
    }
    EXPECT_EQ(FilesInLibrary(), c.files);
    // What a commit in doubt leaves is the next start's to settle: the case
    // comes last.
    EXPECT_EQ(NoPendingMarks(), !c.marksLeft);
  }
}

// A sync that fails is the failure of that file step, told with the
// system's error, and the import or rename in hand is undone.
struct FailingSync {
  const char* step;   // the rename's, else the import's
  const char* sync;   // as in the log
  int error;
};

TEST_F(DocumentFilesTest, AFailingSyncFailsTheImportOrRenameInHandWithTheSystemsError) {
  const FailingSync cases[] = {
      {"import", "data of mark 2010.pdf", EIO},
      {"import", "data of mark .notes", EIO},
      {"import", "entries of run folder", ENOSPC},
      {"import", "entries of library folder", EROFS},
      {"rename", "entries of pending folder", EIO},
      {"rename", "entries of library folder", ENOSPC},
  };
  auto renamed = Imported(2009);
  const QString source = WriteTestPdf(m_sSource, "other.pdf", {"one"});
  for (const FailingSync& c : cases) {
    SCOPED_TRACE(std::string(c.step) + ", " + c.sync);
    const QStringList before = FilesInLibrary();
    DurableLog log(m_sFolder);
    g_sFailingSync = c.sync;
    g_iSyncError = c.error;
    const bool rename = std::strcmp(c.step, "rename") == 0;
    auto imported = std::make_shared<DataFile::Document>();
    imported->setiYear(2010);
    if (rename) renamed->setiYear(2020);
    try {
      if (rename) {
        m_oFiles->UpdateFilename(renamed);
      } else {
        m_oFiles->ImportPDF(imported, source, QDateTime::currentDateTime());
      }
      ADD_FAILURE() << "no exception";
    } catch (const ZNT_FileException& e) {
      EXPECT_EQ(e.SystemError(), c.error);
      EXPECT_EQ(e.Cause(), ZNT_FileException(0, QString(), c.error).Cause());
    }
    EXPECT_EQ(std::count(g_aDurable.begin(), g_aDurable.end(), "commit"), 0);
    EXPECT_EQ(FilesInLibrary(), before);
    EXPECT_TRUE(NoPendingMarks());
    EXPECT_TRUE(imported->IsNew());
    EXPECT_EQ(renamed->sFileName(), "2009.pdf");
    EXPECT_EQ(StoredFileName(renamed->ID()), "2009.pdf");
  }
}

// A group of imports whose commit cannot be made (a copy's data fails to
// sync), or that ends without its commit (the run stopped), keeps none of
// its imports: no row, no copy, no mark. One import that failed within the
// group is undone alone, and the group goes on.
TEST_F(DocumentFilesTest, AGroupOfImportsIsKeptWholeOrNotAtAll) {
  clsDocumentLibrary library(m_sFolder);
  const QString source = WriteTestPdf(m_sSource, "in.pdf", {"one"});
  const int rows = DocumentRows();
  const QStringList files = FilesInLibrary();
  for (const bool commits : {true, false}) {
    SCOPED_TRACE(commits ? "a sync fails" : "no commit");
    DurableLog log(m_sFolder);
    {
      clsDocumentFiles::ImportBatch batch;
      clsDocumentFiles::ImportGroup group(*library.Files(), batch);
      std::vector<std::unique_ptr<clsImportPDFFile>> imports;
      for (int i = 0; i < 2; ++i) {
        imports.push_back(std::make_unique<clsImportPDFFile>(source, QDateTime::currentDateTime()));
        ASSERT_TRUE(imports.back()->Place(library, batch));
      }
      if (commits) {
        QStringList placed = FilesInLibrary();
        for (const QString& before : files) placed.removeOne(before);
        ASSERT_EQ(placed.size(), 2);
        g_sFailingSync = "data of mark " + placed.last().toStdString();
        g_iSyncError = EIO;
        try {
          group.Commit([&] {
            for (const auto& file : imports) file->Save(library, 0);
          });
          ADD_FAILURE() << "no exception";
        } catch (const ZNT_FileException& e) {
          EXPECT_EQ(e.SystemError(), EIO);
        }
      }
    }
    EXPECT_EQ(std::count(g_aDurable.begin(), g_aDurable.end(), "commit"), 0);
    EXPECT_EQ(DocumentRows(), rows);
    EXPECT_EQ(FilesInLibrary(), files);
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
  }

  // The second of three fails on its own (its copy cannot be placed): the
  // first and the third are committed with the group.
  const QString damaged = m_sSource + "/damaged.pdf";
  {
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("%PDF-1.4\nnot a document\n%%EOF\n");
  }
  {
    clsDocumentFiles::ImportBatch batch;
    clsDocumentFiles::ImportGroup group(*library.Files(), batch);
    std::vector<std::unique_ptr<clsImportPDFFile>> imports;
    for (const QString& file : {source, damaged, source}) {
      imports.push_back(std::make_unique<clsImportPDFFile>(file, QDateTime::currentDateTime()));
      EXPECT_EQ(imports.back()->Place(library, batch), file == source);
    }
    group.Commit([&] {
      for (const auto& file : imports) file->Save(library, 0);
    });
  }
  EXPECT_EQ(DocumentRows(), rows + 2);
  EXPECT_EQ(FilesInLibrary().size(), files.size() + 2);
  EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
}

// The library reopened on a disk whose syncs fail once armed, as a failing
// disk's do: the log's frames are written, and the commit is told as
// failed, though the next open of the library may take it up. Or whose
// steps of another kind fail: the writes of the log's frames, for a disk
// that failed or is full.
struct FailingLogDisk {
  explicit FailingLogDisk(const QString& library,
                          testsupport::SqliteFileStep step = testsupport::SqliteFileStep::kSync)
      : m_oFault(step, false), m_sLibrary(library) {
    DataFile::Close();
    EXPECT_TRUE(DataFile::Open(library));
  }
  ~FailingLogDisk() {
    testsupport::SqliteDiskFault::Arm(false);
    DataFile::Close();
    EXPECT_TRUE(DataFile::Open(m_sLibrary));
  }
  FailingLogDisk(const FailingLogDisk&) = delete;
  FailingLogDisk& operator=(const FailingLogDisk&) = delete;
  testsupport::SqliteDiskFault m_oFault;
  QString m_sLibrary;
};

void FailTheLogSyncOnCommit(const char* step) {
  if (std::strcmp(step, "saved") == 0) testsupport::SqliteDiskFault::Arm();
}

// The commit of a rename fails at the disk: it may be on the disk after all
// (the log's frames were written), so both names and their marks stay, and
// the next start settles them by what the row says, either way, and tells
// it by the name the row holds (the metadata saved with the rename was
// rolled back with it).
TEST_F(DocumentFilesTest, ARenameWhoseCommitFailsAtTheDiskIsSettledByTheNextStartAsTheRowSays) {
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + '|' + explanation;
  });
  for (const bool rowSaysNew : {false, true}) {
    SCOPED_TRACE(rowSaysNew ? "the row names the new name" : "the row names the old name");
    const int year = rowSaysNew ? 2009 : 2010;
    const QString oldName = QString::number(year) + ".pdf";
    const QString newName = QString::number(year + 20) + ".pdf";
    auto document = Imported(year);
    document->setiYear(year + 20);
    {
      FailingLogDisk disk(m_sFolder + "/Library.rsd");
      clsDocumentFiles::setStepHook(&FailTheLogSyncOnCommit);
      try {
        m_oFiles->UpdateFilename(document);
        ADD_FAILURE() << "no exception";
      } catch (const ZNT_Database::DatabaseException& e) {
        EXPECT_EQ(e.SystemError(), EIO) << e.Message().toStdString();
      }
      clsDocumentFiles::setStepHook(nullptr);
      testsupport::SqliteDiskFault::Arm(false);
      EXPECT_EQ(document->sFileName(), oldName);
      EXPECT_TRUE(QFileInfo::exists(m_sFolder + "/" + oldName));
      EXPECT_TRUE(QFileInfo::exists(m_sFolder + "/" + newName));
      QDirIterator marks(m_sFolder + "/.sheafwell-pending", QDir::Files, QDirIterator::Subdirectories);
      QStringList marked;
      while (marks.hasNext()) marked << QFileInfo(marks.next()).fileName();
      marked.sort();
      EXPECT_EQ(marked, QStringList({oldName, newName}));
    }
    // What the next open of the library finds in the log.
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("UPDATE tblDocument SET sFileName=? WHERE id=?"),
                                         {rowSaysNew ? newName : oldName, document->ID()});
    StartAgain();
    told.clear();
    m_oFiles->RecoverPendingFiles();
    EXPECT_TRUE(QFileInfo::exists(m_sFolder + "/" + (rowSaysNew ? newName : oldName)));
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/" + (rowSaysNew ? oldName : newName)));
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(
        rowSaysNew
            ? QStringLiteral("\u201c%1\u201d has its new name: Sheafwell finished the rename that was cut off.").arg(newName)
            : QStringLiteral("\u201c%1\u201d keeps its old name: Sheafwell undid the rename that was cut off.").arg(oldName)))
        << told[0].toStdString();
  }
  AppServices::SetUserNotifier(nullptr);
}

// The commit of an import fails at the disk: it may be on the disk after
// all, so its copy and mark stay, and the next start tells, by the file's
// own name, whether it was imported after all or is to be imported again.
TEST_F(DocumentFilesTest, AnImportWhoseCommitFailsAtTheDiskIsToldByTheNextStartEitherWay) {
  const QString source = WriteTestPdf(m_sSource, "paper.pdf", {"one"});
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + '|' + explanation;
  });
  for (const bool onTheDisk : {false, true}) {
    SCOPED_TRACE(onTheDisk ? "the commit is on the disk" : "the commit is not");
    const QDateTime date = QDateTime::fromString("2026-12-01 10:00:00", "yyyy-MM-dd HH:mm:ss");
    clsDocumentFiles::PlacedPDF placed;
    {
      FailingLogDisk disk(m_sFolder + "/Library.rsd");
      clsDocumentFiles::setStepHook(&FailTheLogSyncOnCommit);
      clsDocumentFiles::ImportBatch batch;
      clsDocumentFiles::ImportGroup group(*m_oFiles, batch);
      auto document = std::make_shared<DataFile::Document>();
      document->setiYear(2009);
      batch.setNextImport(-1, date);
      ASSERT_TRUE(m_oFiles->PlacePDF(document, source, batch, placed));
      EXPECT_THROW(group.Commit([&] { m_oFiles->SavePlaced(document, placed, date); }), RuntimeException);
      clsDocumentFiles::setStepHook(nullptr);
      EXPECT_TRUE(group.LeftInDoubt());
    }
    EXPECT_EQ(FilesInLibrary(), QStringList({placed.sFileName}));
    // What the next open of the library finds in the log.
    if (onTheDisk) {
      const DocumentPtr row = AddDocument({.title = "paper", .year = 2009, .imported = date});
      row->setsFileName(placed.sFileName);
      row->setsFileHash(placed.sFileHash);
      row->Save();
    }
    told.clear();
    clsDocumentFiles(m_sFolder).RecoverPendingFiles();
    EXPECT_EQ(FilesInLibrary(), onTheDisk ? QStringList({placed.sFileName}) : QStringList());
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(onTheDisk ? "\u201cpaper.pdf\u201d was imported after all: it is in the library."
                                           : "The import of \u201cpaper.pdf\u201d did not finish"))
        << told[0].toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
  }
  AppServices::SetUserNotifier(nullptr);
}

// The disk refuses the commit of the second rename of a run. A full disk
// refused it before anything of it was written: the rename is undone at
// once, its new name and both marks removed, and it is told as keeping its
// old name; nothing is left for the next start. After an I/O error the
// commit may be on the disk all the same: both names and their marks stay
// for the next start, and the rename is told as one that may have got its
// new name.
std::atomic<int> g_iSavesBeforeTheDiskFails{0};

void FailTheDiskAtTheSecondCommit(const char* step) {
  if (std::strcmp(step, "saved") == 0 && g_iSavesBeforeTheDiskFails.fetch_sub(1) == 1) {
    testsupport::SqliteDiskFault::Arm();
  }
}

TEST_F(DocumentFilesTest, ARenameWhoseCommitAFullDiskRefusedIsUndoneAtOnceAndOneAfterAnIOErrorLeftForTheStart) {
  using Cause = RuntimeException::FailureCause;
  const testsupport::OneFilePerGroup oneByOne;
  const struct {
    const char* name;
    testsupport::SqliteFileStep step;
    Cause cause;
    const char* message;
    bool inDoubt;
  } disks[] = {
      {"a full disk", testsupport::SqliteFileStep::kWriteOnFullDisk, Cause::kDiskFull,
       "The disk is full: 1 of the 3 PDF files got its new name.", false},
      {"an I/O error", testsupport::SqliteFileStep::kWrite, Cause::kDiskError,
       "The disk failed: 1 of the 3 PDF files got its new name, and 1 may have.", true},
  };
  int year = 2000;
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    year += 100;
    const auto name = [&](int i, int renamed = 0) { return QString::number(year + i + renamed) + ".pdf"; };
    std::vector<DocumentPtr> documents;
    for (int i = 0; i < 3; ++i) {
      auto document = Imported(year + i);
      document->setiYear(year + i + 50);
      documents.push_back(document);
    }
    QStringList told;
    {
      FailingLogDisk failing(m_sFolder + "/Library.rsd", disk.step);
      g_iSavesBeforeTheDiskFails = 2;
      clsDocumentFiles::setStepHook(&FailTheDiskAtTheSecondCommit);
      try {
        m_oFiles->UpdateFilenames(documents, [&](const DataFile::Document&, const ZNT_FileException& e) {
          told << e.Message();
        });
        ADD_FAILURE() << "no exception";
      } catch (const RuntimeException& e) {
        EXPECT_EQ(e.Cause(), disk.cause) << e.Message().toStdString();
        told << e.OutcomeMessage();
        if (!disk.inDoubt) {
          EXPECT_EQ(e.OutcomeExplanation(),
                    QStringLiteral("There is no room left on the disk that holds your library, or your share of it "
                                   "is used up, and the renames stopped. Your changes were saved, but these PDF "
                                   "files keep their old names: \u201c%1\u201d, \u201c%2\u201d. Make room on the "
                                   "disk, then try again.")
                        .arg(name(1), name(2)));
        }
      }
      clsDocumentFiles::setStepHook(nullptr);
      EXPECT_GT(testsupport::SqliteDiskFault::Failures(), 0);
    }
    EXPECT_EQ(told, QStringList{disk.message});
    EXPECT_EQ(documents[1]->sFileName(), name(1));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(StoredFileName(documents[std::size_t(i)]->ID()), name(i, i == 0 ? 50 : 0));
    QStringList files{name(0, 50), name(1), name(2)};
    QStringList marked;
    if (disk.inDoubt) {
      files << name(1, 50);
      marked << name(1) << name(1, 50);
    }
    files.sort();
    EXPECT_EQ(FilesInLibrary(), files);
    QDirIterator marks(m_sFolder + "/.sheafwell-pending", QDir::Files, QDirIterator::Subdirectories);
    QStringList found;
    while (marks.hasNext()) found << QFileInfo(marks.next()).fileName();
    found.sort();
    EXPECT_EQ(found, marked);
    EXPECT_EQ(QFileInfo::exists(m_sFolder + "/.sheafwell-pending"), disk.inDoubt);
    ASSERT_TRUE(QDir(m_sFolder + "/.sheafwell-pending").removeRecursively());
    for (const QString& file : FilesInLibrary()) QFile::remove(m_sFolder + '/' + file);
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("DELETE FROM tblDocument"));
  }
}

TEST_F(DocumentFilesTest, NamesFromMetadataStayInsideTheLibraryFolder) {
  const QString journal = QStringLiteral("../../x/\t..\\evil?%*|\"<>\n") + QString(300, QChar(u'é'));
  auto document = AddDocument({.title = "t", .journal = journal, .authors = {"Ann O'Neil"}, .year = 1999});
  const QString source = WriteTestPdf(m_sSource, "in.pdf");
  ASSERT_TRUE(m_oFiles->ImportPDF(document, source, QDateTime::currentDateTime()));
  ASSERT_TRUE(m_oFiles->ImportPDF(AddDocument({.journal = journal, .authors = {"Ann O'Neil"}, .year = 1999}),
                                  source, QDateTime::currentDateTime()));

  const QStringList files = FilesInLibrary();
  ASSERT_EQ(files.size(), 2);
  for (const QString& name : files) {
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.startsWith(QLatin1String("....x..evil")));
    for (QChar c : name) EXPECT_GE(c.unicode(), 0x20);
  }
  EXPECT_TRUE(files[0].endsWith(QLatin1String("-1.pdf")) || files[1].endsWith(QLatin1String("-1.pdf")));
  EXPECT_EQ(QFileInfo(m_oFiles->GetFile(document)).absolutePath(), QFileInfo(m_sFolder).absoluteFilePath());
}

TEST_F(DocumentFilesTest, DeleteRetriesACopyInUseThreeTimesAndOtherErrorsNot) {
  auto document = Imported(2009);
  m_oFiles->deleteCalls = 0;
  m_oFiles->deleteError = EBUSY;
  try {
    m_oFiles->DeleteFile(document);
    ADD_FAILURE() << "no exception";
  } catch (const ZNT_FileException& e) {
    EXPECT_EQ(e.ErrorCode(), 104);
  }
  EXPECT_EQ(m_oFiles->deleteCalls, 3);
  EXPECT_EQ(m_oFiles->waits, 2);

  m_oFiles->deleteCalls = m_oFiles->waits = 0;
  m_oFiles->deleteError = EACCES;
  EXPECT_THROW(m_oFiles->DeleteFile(document), ZNT_FileException);
  EXPECT_EQ(m_oFiles->deleteCalls, 1);
  EXPECT_EQ(m_oFiles->waits, 0);

  // A disk that refuses is told as the disk's, with the system's error.
  m_oFiles->deleteError = EROFS;
  try {
    m_oFiles->DeleteFile(document);
    ADD_FAILURE() << "no exception";
  } catch (const ZNT_FileException& e) {
    EXPECT_EQ(e.SystemError(), EROFS);
    EXPECT_EQ(e.Cause(), RuntimeException::FailureCause::kReadOnlyDisk);
  }

  m_oFiles->deleteError = 0;
  m_oFiles->DeleteFile(document);
  EXPECT_FALSE(m_oFiles->HasFile(document));
  // Nothing to delete: no file name, or the copy is gone.
  m_oFiles->deleteCalls = 0;
  m_oFiles->DeleteFile(document);
  m_oFiles->DeleteFile(std::make_shared<DataFile::Document>());
  EXPECT_EQ(m_oFiles->deleteCalls, 0);
}

TEST_F(DocumentFilesTest, FilesAreItemsOfTheLibraryFolderItself) {
  EXPECT_EQ(m_oFiles->GetFile(QStringLiteral("a.pdf")), QFileInfo(m_sFolder).absoluteFilePath() + "/a.pdf");
  for (const char* name : {"", "..", ".", "../Library.rsd", "sub/a.pdf"}) {
    EXPECT_TRUE(m_oFiles->GetFile(QString(name)).isEmpty()) << name;
  }
  EXPECT_TRUE(m_oFiles->GetFile(DocumentPtr()).isEmpty());
  EXPECT_FALSE(m_oFiles->HasFile(std::make_shared<DataFile::Document>()));
}

TEST_F(DocumentFilesTest, ConstructorRefusesAnythingButAnExistingFolder) {
  const QString file = m_sSource + "/file";
  testsupport::WriteBytes(file, "x");
  for (const QString& folder : {QString(), m_sSource + "/missing", file}) {
    try {
      clsDocumentFiles files(folder);
      ADD_FAILURE() << folder.toStdString();
    } catch (const RuntimeException& e) {
      EXPECT_EQ(e.Message(), "Invalid library directory");
    }
  }
}

}  // namespace
