#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include "database/DataFile.h"
#include "database/DocumentCollection.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "indexer_fixture.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsPdfImportThread.h"
#include "support/FailingReads.h"
#include "support/FileSizeLimit.h"
#include "support/ImportGroups.h"
#include "support/OneFilePerGroup.h"
#include "support/PlainFileRights.h"
#include "support/SqliteDiskFault.h"
#include "support/TestPdf.h"

namespace {

using DocumentPtr = std::shared_ptr<DataFile::Document>;
using indexertest::WaitFor;

class PdfImportTest : public indexertest::LibraryObjectTest {
 protected:
  QStringList LibraryPdfs() const {
    return QDir(m_sFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
  }
  QStringList ListedIds() const {
    QStringList ids;
    for (const auto& record : m_library->Documents()->Records())
      ids << QString::number(record->ID());
    return ids;
  }
  // A PDF of one page and at least `size` bytes: an update appended to it
  // adds an object that nothing refers to.
  QString LargePdf(const QString& name, qint64 size) {
    const QString path = SourcePdf(name, {name});
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    file.close();
    EXPECT_TRUE(file.open(QIODevice::Append));
    const QByteArray trailer = pdf.mid(pdf.lastIndexOf("trailer"));
    const auto entry = [&](const char* key) {
      const QByteArray from = trailer.mid(trailer.indexOf(key) + qstrlen(key)).trimmed();
      return from.left(from.indexOf('/') >= 0 ? from.indexOf('/') : from.indexOf('>')).trimmed();
    };
    const QByteArray objects = entry("/Size");
    const QByteArray previous = pdf.mid(pdf.lastIndexOf("startxref") + 9).trimmed().split('\n').first();
    const qint64 object = pdf.size();
    QByteArray update = objects + " 0 obj\n<< /Length " + QByteArray::number(size) + " >>\nstream\n" +
                        QByteArray(size, ' ') + "\nendstream\nendobj\n";
    const qint64 xref = object + update.size();
    update += "xref\n" + objects + " 1\n" + QByteArray::number(object).rightJustified(10, '0') +
              " 00000 n \ntrailer\n<< /Size " + QByteArray::number(objects.toInt() + 1) +
              " /Root " + entry("/Root") + " /Prev " + previous + " >>\nstartxref\n" +
              QByteArray::number(xref) + "\n%%EOF\n";
    EXPECT_EQ(file.write(update), update.size());
    return path;
  }
  // What the user is told (message and explanation, joined by '|') by an
  // import of the files that fails, with the step hook set while it runs.
  QStringList FailedImportTold(const QStringList& files, clsDocumentFiles::StepHook hook) {
    QStringList told;
    AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
      told << message + "|" + explanation;
    });
    clsDocumentFiles::setStepHook(hook);
    clsPdfImportThread thread(m_library, files);
    EXPECT_FALSE(RunToEnd(thread));
    clsDocumentFiles::setStepHook(nullptr);
    AppServices::SetUserNotifier(nullptr);
    return told;
  }
  // The same, with SQLite's steps of that kind failing from when `arm`, the
  // step hook, arms them (SqliteDiskFault::Arm). The import's connection is
  // opened on its thread, after the failing layer stands.
  QStringList ImportOnAFailingDisk(const QStringList& files, testsupport::SqliteFileStep step,
                                   clsDocumentFiles::StepHook arm) {
    const testsupport::SqliteDiskFault fault(step, false);
    const QStringList told = FailedImportTold(files, arm);
    EXPECT_GT(testsupport::SqliteDiskFault::Failures(), 0);
    return told;
  }
  static QString Hash(const QString& file) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return QString::fromLatin1(
        QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha1).toBase64());
  }
};

TEST_F(PdfImportTest, BatchMakesOneDocumentPerFileWithClashingNamesNumbered) {
  const QString upper =
      SourcePdf(QStringLiteral("Report.PDF"), {QStringLiteral("one"), QStringLiteral("two")});
  const QString bare = SourcePdf(QStringLiteral("notes"), {QStringLiteral("three")});
  const QString same = SourcePdf(QStringLiteral("again/Report.pdf"), {QStringLiteral("four")});
  m_library->Documents()->Count();  // the list is on show
  indexertest::ListSpy spy;
  m_library->Documents()->RegisterObserver(&spy);

  clsPdfImportThread thread(m_library, {upper, bare, same});
  EXPECT_EQ(thread.Status1(), QStringLiteral("Importing PDF documents..."));
  ASSERT_TRUE(RunToEnd(thread));
  EXPECT_EQ(thread.Status2(), QStringLiteral("Document 3 of 3"));
  EXPECT_EQ(thread.PercentComplete(), 100);

  std::vector<DocumentPtr> documents;
  for (const auto& file : thread.ImportFiles()) {
    ASSERT_TRUE(file->NewDocument);
    documents.push_back(file->oDocument());
  }
  const QString year = QString::number(QFileInfo(upper).birthTime().date().year());
  const QStringList names{year + ".pdf", year + "-1.pdf", year + "-2.pdf"};
  const QStringList titles{QStringLiteral("Report"), QStringLiteral("notes"),
                           QStringLiteral("Report")};
  const QStringList sources{upper, bare, same};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    DataFile::Document stored;
    ASSERT_TRUE(stored.Load(documents[size_t(i)]->ID()));
    EXPECT_EQ(stored.sTitle(), titles[i]);
    EXPECT_EQ(stored.sFileName(), names[i]);
    EXPECT_EQ(stored.sFileHash(), Hash(sources[i]));
    EXPECT_EQ(stored.dtImported(), documents[0]->dtImported());
    EXPECT_FALSE(stored.bIndexed());
    EXPECT_TRUE(QFile::exists(sources[i]));
  }
  QStringList sortedNames = names;
  sortedNames.sort();
  EXPECT_EQ(LibraryPdfs(), sortedNames);
  // Each new document is listed once, and the list's observers hear of the
  // batch once.
  EXPECT_EQ(spy.codes, std::vector<int>({0}));
  EXPECT_EQ(ListedIds(),
            QStringList({QString::number(documents[0]->ID()), QString::number(documents[1]->ID()),
                         QString::number(documents[2]->ID())}));
}

TEST_F(PdfImportTest, OneFileShowsNoCountAndJoinsTheCollectionOnShow) {
  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(QStringLiteral("Reading"));
  collection->Save();
  m_library->Documents()->iFilter = clsDocumentList::kCollection;
  m_library->Documents()->oCollection = collection;

  clsPdfImportThread thread(m_library,
                            QStringList{SourcePdf(QStringLiteral("a.pdf"), {QStringLiteral("x")})});
  ASSERT_TRUE(RunToEnd(thread));
  EXPECT_EQ(thread.Status2(), QString());
  EXPECT_EQ(thread.PercentComplete(), -1);
  const DocumentPtr document = thread.ImportFiles().front()->oDocument();
  EXPECT_TRUE(collection->HasDocument(document));
}

TEST_F(PdfImportTest, DamagedFileIsPassedOverAndTheBatchGoesOn) {
  const QString good1 = SourcePdf(QStringLiteral("good1.pdf"), {QStringLiteral("x")});
  const QString damaged = SourcePath(QStringLiteral("damaged.pdf"));
  testsupport::WriteBytes(damaged, "%PDF-1.4\nthis is not a document\n%%EOF\n");
  const QString good2 = SourcePdf(QStringLiteral("good2.pdf"), {QStringLiteral("y")});

  const auto documents = ImportFiles({good1, damaged, good2});
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0]->sTitle(), QStringLiteral("good1"));
  EXPECT_EQ(documents[1]->sTitle(), QStringLiteral("good2"));
  EXPECT_EQ(LibraryPdfs().size(), 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument")).toInt(), 2);
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
}

// The first copy is held in place until Cancel has been pressed.
std::atomic<bool> g_bFirstCopyPlaced{false};
std::atomic<bool> g_bCancelPressed{false};

void WaitForCancelAtTheFirstCopy(const char* step) {
  if (std::strcmp(step, "placed") != 0 || g_bFirstCopyPlaced.exchange(true)) return;
  while (!g_bCancelPressed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(PdfImportTest, CancelStopsAfterTheFileInHand) {
  const QStringList files{SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("a")}),
                          SourcePdf(QStringLiteral("2.pdf"), {QStringLiteral("b")}),
                          SourcePdf(QStringLiteral("3.pdf"), {QStringLiteral("c")})};
  m_library->Documents()->Count();
  clsPdfImportThread thread(m_library, files);
  EXPECT_TRUE(thread.CanCancel());

  g_bFirstCopyPlaced = false;
  g_bCancelPressed = false;
  clsDocumentFiles::setStepHook(&WaitForCancelAtTheFirstCopy);
  const bool finished = RunToEnd(thread, [&] {
    EXPECT_TRUE(WaitFor([&] { return g_bFirstCopyPlaced.load(); }));
    thread.Cancel();
    g_bCancelPressed = true;
  });
  clsDocumentFiles::setStepHook(nullptr);

  ASSERT_TRUE(finished) << m_arsUnhandled.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(thread.ImportFiles()[0]->NewDocument);
  EXPECT_FALSE(thread.ImportFiles()[1]->NewDocument);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocument")).toInt(), 1);
  EXPECT_EQ(ListedIds(),
            QStringList({QString::number(thread.ImportFiles()[0]->oDocument()->ID())}));
}

TEST_F(PdfImportTest, FailureKeepsTheFilesBeforeItListsThemAndReportsTheError) {
  Exec(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblDocument WHEN NEW.sTitle='refused' "
                     "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
  const QStringList files{SourcePdf(QStringLiteral("first.pdf"), {QStringLiteral("a")}),
                          SourcePdf(QStringLiteral("refused.pdf"), {QStringLiteral("b")}),
                          SourcePdf(QStringLiteral("third.pdf"), {QStringLiteral("c")})};
  m_library->Documents()->Count();

  clsPdfImportThread thread(m_library, files);
  EXPECT_FALSE(RunToEnd(thread));

  EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument")),
            QStringList({QStringLiteral("first")}));
  EXPECT_EQ(LibraryPdfs().size(), 1);
  EXPECT_EQ(ListedIds(),
            QStringList({QString::number(thread.ImportFiles()[0]->oDocument()->ID())}));
  ASSERT_EQ(m_arsUnhandled.size(), 1);
  EXPECT_TRUE(m_arsUnhandled[0].contains(QStringLiteral("refused by the test")))
      << m_arsUnhandled[0].toStdString();
}

// A full disk stops the import with the file in hand undone, and the user is
// told so in plain words: no bug report.
TEST_F(PdfImportTest, FullDiskIsToldAndLeavesNothingHalfImported) {
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString&) { told << message; });
  const QString file = SourcePdf(QStringLiteral("paper.pdf"), {QStringLiteral("a")});
  clsPdfImportThread thread(m_library, {file, file});
  {
    const testsupport::FileSizeLimit fullDisk(0);
    EXPECT_FALSE(RunToEnd(thread));
  }
  AppServices::SetUserNotifier(nullptr);
  EXPECT_EQ(m_arsUnhandled, QStringList());
  EXPECT_EQ(told, QStringList{"The disk is full: 0 of the 2 PDF files were imported."});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblDocument")).toInt(), 0);
  // No copy, and no mark of one.
  QStringList left = QDir(m_sFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  left.removeIf([](const QString& name) { return name.startsWith(QLatin1String("Library.rsd")); });
  EXPECT_EQ(left, QStringList());
}

// A disk that fills part-way through a batch: the files before are in the
// library, and the user is told how many, and which files were not imported.
TEST_F(PdfImportTest, FullDiskPartWayTellsWhatWasImportedAndWhatWasNot) {
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + "|" + explanation;
  });
  // No file may grow beyond 1 MB: the third PDF cannot be copied.
  constexpr qint64 kRoom = 1 << 20;
  QStringList files;
  for (int i = 1; i <= 8; ++i) {
    const QString name = QStringLiteral("%1.pdf").arg(i);
    files << (i == 3 ? LargePdf(name, 2 * kRoom) : SourcePdf(name, {name}));
  }
  clsPdfImportThread thread(m_library, files);
  {
    const testsupport::FileSizeLimit fullDisk(kRoom);
    EXPECT_FALSE(RunToEnd(thread));
  }
  AppServices::SetUserNotifier(nullptr);
  EXPECT_EQ(m_arsUnhandled, QStringList());
  EXPECT_EQ(told, QStringList{
      "The disk is full: 2 of the 8 PDF files were imported.|There is no room left on the disk "
      "that holds your library, or your share of it is used up, and the import stopped. These "
      "files were not imported: \u201c3.pdf\u201d, \u201c4.pdf\u201d, \u201c5.pdf\u201d, "
      "\u201c6.pdf\u201d, \u201c7.pdf\u201d and 1 more. What was imported before is kept. Make "
      "room on the disk, then import the files that were not imported.\n\n(File too large)"
      // The whole list, in the message's details.
      "\fNot imported (6):\n3.pdf\n4.pdf\n5.pdf\n6.pdf\n7.pdf\n8.pdf"})
      << told.join("\n").toStdString();
  EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument ORDER BY id")), QStringList({"1", "2"}));
  EXPECT_EQ(LibraryPdfs().size(), 2);
  EXPECT_EQ(m_library->Documents()->Count(), 2);
}

// One file imported before the disk filled is counted in the singular.
TEST_F(PdfImportTest, OneFileImportedBeforeAFullDiskIsCountedInTheSingular) {
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString&) { told << message; });
  constexpr qint64 kRoom = 1 << 20;
  clsPdfImportThread thread(m_library, {SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("1")}),
                                        LargePdf(QStringLiteral("2.pdf"), 2 * kRoom),
                                        SourcePdf(QStringLiteral("3.pdf"), {QStringLiteral("3")})});
  {
    const testsupport::FileSizeLimit fullDisk(kRoom);
    EXPECT_FALSE(RunToEnd(thread));
  }
  AppServices::SetUserNotifier(nullptr);
  EXPECT_EQ(told, QStringList{"The disk is full: 1 of the 3 PDF files was imported."});
}

// The disk fails part-way through a batch while it still takes writes and
// reads as writable: from the 34th file on, the sync of SQLite's log fails
// (EIO), so the commit of the second group fails (the fixture's groups are
// of 32 files, whatever time they take). The user is told once, in plain
// words, that the disk failed, how many files were imported (those of the
// group committed before, and exactly those), and that those of the failed
// commit may have been all the same, the next start telling which: no bug
// report. Their copies stay for that start to settle.
std::atomic<int> g_iPlacedBeforeTheDiskFails{0};

void FailTheDiskAtThe34thFile(const char* step) {
  if (std::strcmp(step, "placed") == 0 && g_iPlacedBeforeTheDiskFails.fetch_sub(1) == 1) {
    testsupport::SqliteDiskFault::Arm();
  }
}

TEST_F(PdfImportTest, ADiskThatFailsPartWayIsToldOnceAsTheDisksWithWhatWasImported) {
  constexpr int kFiles = 40;
  QStringList files;
  for (int i = 1; i <= kFiles; ++i) files << SourcePdf(QStringLiteral("%1.pdf").arg(i), {QString::number(i)});
  g_iPlacedBeforeTheDiskFails = 34;
  const QStringList told = ImportOnAFailingDisk(files, testsupport::SqliteFileStep::kSync, &FailTheDiskAtThe34thFile);
  EXPECT_EQ(m_arsUnhandled, QStringList());
  constexpr int k = clsDocumentFiles::ImportGroup::kFiles;  // the first group's
  QStringList keptTitles;
  for (int i = 1; i <= k; ++i) keptTitles << QString::number(i);
  EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument ORDER BY id")), keptTitles);
  for (const DocumentPtr& document : DataFile::Document::List(QString(), QString())) {
    EXPECT_TRUE(QFileInfo::exists(m_library->Files()->GetFile(document))) << document->sTitle().toStdString();
  }
  ASSERT_EQ(told.size(), 1);
  const QStringList parts = told[0].split('|');
  EXPECT_EQ(parts[0],
            QStringLiteral("The disk failed: %1 of the 40 PDF files were imported, and %2 may have been.").arg(k).arg(40 - k));
  QStringList inDoubt;
  for (int i = k + 1; i <= kFiles; ++i) inDoubt << QStringLiteral("%1.pdf").arg(i);
  EXPECT_EQ(parts[1], QStringLiteral(
      "The disk that holds your library reported an error while Sheafwell was reading or writing it (the disk, or "
      "its connection, may be failing), and the import stopped. These files may have been imported all the same, "
      "as the disk failed while they were being stored: \u201c%1.pdf\u201d, \u201c%2.pdf\u201d, "
      "\u201c%3.pdf\u201d, \u201c%4.pdf\u201d, \u201c%5.pdf\u201d and %6 more. The next start of Sheafwell finds "
      "out, and tells which did. What was imported before is kept, unless the failing disk lost the last of it: "
      "the next start of Sheafwell tells of anything it finds unfinished.\n\n(Input/output error)"
      "\fMay have been imported (%7):\n%8")
                          .arg(k + 1).arg(k + 2).arg(k + 3).arg(k + 4).arg(k + 5).arg(40 - k - 5).arg(40 - k)
                          .arg(inDoubt.join('\n')));
  // Their copies stay, with their marks, for the next start.
  EXPECT_EQ(LibraryPdfs().size(), kFiles);
}

// A disk that can only be read stops a batch at the first copy it refuses
// (EROFS, as a disk mounted read-only gives): the user is told, in plain
// words, how many files were imported and which were not. A disk read-only
// before the run refuses its first copy, and the words say that what was
// imported before is kept. One that turned read-only once the first file
// was committed (the files are committed one by one here) may have lost
// the last of what it said it had stored (the system makes a failing disk
// read-only), and the words say so.
std::atomic<bool> g_bDiskReadOnly{false};

class ReadOnlyDiskFiles : public clsDocumentFiles {
 public:
  using clsDocumentFiles::clsDocumentFiles;

 protected:
  int WriteFileOnDisk(const QString& to, const QByteArray& bytes) override {
    return g_bDiskReadOnly ? EROFS : clsDocumentFiles::WriteFileOnDisk(to, bytes);
  }
};

void TurnTheDiskReadOnlyOnceAFileIsCommitted(const char* step) {
  if (std::strcmp(step, "committed") == 0) g_bDiskReadOnly = true;
}

TEST_F(PdfImportTest, AReadOnlyDiskStopsTheBatchToldWithDoubtOnlyWhenItTurnedSoDuringTheRun) {
  const QString stopped = QStringLiteral(
      "The disk that holds your library can only be read now (it is write-protected, or the system made it "
      "read-only after a disk error), and the import stopped. These files were not imported: %1. What was "
      "imported before is kept%2. Once the disk can be written again, import the files that were not "
      "imported.\n\n(Read-only file system)");
  const QString lost = QStringLiteral(
      ", unless the failing disk lost the last of it: the next start of Sheafwell tells of anything it finds "
      "unfinished");
  const struct {
    const char* name;
    bool before;  // read-only before the run, else once the first file is committed
    const char* message;
    const char* notImported;
    bool doubt;
  } disks[] = {
      {"read-only before the run", true, "The disk is read-only: 0 of the 3 PDF files were imported.",
       "\u201c1.pdf\u201d, \u201c2.pdf\u201d, \u201c3.pdf\u201d", false},
      {"turned read-only during the run", false, "The disk is read-only: 1 of the 3 PDF files was imported.",
       "\u201c2.pdf\u201d, \u201c3.pdf\u201d", true},
  };
  const QStringList files{SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("1")}),
                          SourcePdf(QStringLiteral("2.pdf"), {QStringLiteral("2")}),
                          SourcePdf(QStringLiteral("3.pdf"), {QStringLiteral("3")})};
  m_library = std::make_shared<clsDocumentLibrary>(std::make_unique<ReadOnlyDiskFiles>(m_sFolder));
  const testsupport::OneFilePerGroup oneByOne;
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    g_bDiskReadOnly = disk.before;
    const QStringList told = FailedImportTold(files, &TurnTheDiskReadOnlyOnceAFileIsCommitted);
    g_bDiskReadOnly = false;
    EXPECT_EQ(m_arsUnhandled, QStringList());
    EXPECT_EQ(told, QStringList{QString::fromUtf8(disk.message) + "|" +
                                stopped.arg(QString::fromUtf8(disk.notImported), disk.doubt ? lost : QString())});
    const QStringList kept = disk.before ? QStringList() : QStringList{"1"};
    EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument ORDER BY id")), kept);
    EXPECT_EQ(LibraryPdfs().size(), kept.size());
    EXPECT_FALSE(QFileInfo::exists(m_sFolder + QStringLiteral("/.sheafwell-pending")));
    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : LibraryPdfs()) QFile::remove(m_sFolder + '/' + name);
  }
}

// A disk that fails to read the library (EIO, which SQLite gives as damage)
// stops an import with one box: the import's, in the disk's words, with
// what was imported, no word of damage or of a backup, and the advice to
// start Sheafwell again, as nothing more is written to the library until
// then. The notice of the disk's failure is folded into it.
TEST_F(PdfImportTest, ADiskThatFailsToReadTheLibraryStopsTheImportInOneBox) {
  const QStringList files{SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("1")}),
                          SourcePdf(QStringLiteral("2.pdf"), {QStringLiteral("2")})};
  DataFile::WaitForLibraryCheck();
  QStringList told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message + "|" + explanation;
  });
  {
    // The import's connection is opened on its thread, on the failing disk.
    const testsupport::FailingReads reads;
    clsPdfImportThread thread(m_library, files);
    AppServices::RunWithProgress(thread);
  }
  QCoreApplication::sendPostedEvents();
  AppServices::SetUserNotifier(nullptr);
  EXPECT_EQ(m_arsUnhandled, QStringList());
  EXPECT_EQ(told, QStringList{
      "The disk failed: 0 of the 2 PDF files were imported.|The disk that holds your library reported an error "
      "while Sheafwell was reading it (the disk, or its connection, may be failing), and the import stopped. "
      "Nothing was found damaged in the library. So that nothing is written to a failing disk, Sheafwell writes "
      "nothing more to the library until it is started again. These files were not imported: \u201c1.pdf\u201d, "
      "\u201c2.pdf\u201d. What was imported before is kept, unless the failing disk lost the last of it: the next "
      "start of Sheafwell tells of anything it finds unfinished. Check the disk and its connection, then start "
      "Sheafwell again and import the files that were not imported.\n\n(Input/output error)"});
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblDocument")).toInt(), 0);
  EXPECT_EQ(LibraryPdfs(), QStringList());
}

// The disk refuses the commit of the second file of a batch (the files
// are committed one by one here). A full disk refused it before anything
// of it was written: its copy and its mark are removed at once, and it is
// told as not imported, with nothing left for the next start. After an
// I/O error the commit may be on the disk all the same: its copy and its
// mark stay for the next start, and it is told as one that may have been
// imported.
std::atomic<int> g_iSavesBeforeTheCommitFails{0};

void FailTheDiskAtTheSecondCommit(const char* step) {
  if (std::strcmp(step, "saved") == 0 && g_iSavesBeforeTheCommitFails.fetch_sub(1) == 1) {
    testsupport::SqliteDiskFault::Arm();
  }
}

TEST_F(PdfImportTest, AFileWhoseCommitAFullDiskRefusedIsNotImportedAndOneAfterAnIOErrorMayHaveBeen) {
  const struct {
    const char* name;
    testsupport::SqliteFileStep step;
    const char* told;
    bool inDoubt;
  } disks[] = {
      {"a full disk", testsupport::SqliteFileStep::kWriteOnFullDisk,
       "The disk is full: 1 of the 3 PDF files was imported.|There is no room left on the disk that holds your "
       "library, or your share of it is used up, and the import stopped. These files were not imported: "
       "\u201c2.pdf\u201d, \u201c3.pdf\u201d. What was imported before is kept. Make room on the disk, then "
       "import the files that were not imported.\n\n(No space left on device)",
       false},
      {"an I/O error", testsupport::SqliteFileStep::kWrite,
       "The disk failed: 1 of the 3 PDF files was imported, and 1 may have been.|The disk that holds your "
       "library reported an error while Sheafwell was reading or writing it (the disk, or its connection, may "
       "be failing), and the import stopped. The file \u201c2.pdf\u201d may have been imported all the same, "
       "as the disk failed while it was being stored. The next start of Sheafwell finds out, and tells which "
       "did. These files were not imported: \u201c3.pdf\u201d. What was imported before is kept, unless the "
       "failing disk lost the last of it: the next start of Sheafwell tells of anything it finds unfinished. "
       "Check the disk and its connection, and that it has room, then import the files that were not "
       "imported.\n\n(Input/output error)",
       true},
  };
  const QStringList files{SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("1")}),
                          SourcePdf(QStringLiteral("2.pdf"), {QStringLiteral("2")}),
                          SourcePdf(QStringLiteral("3.pdf"), {QStringLiteral("3")})};
  const QString pending = m_sFolder + QStringLiteral("/.sheafwell-pending");
  const testsupport::OneFilePerGroup oneByOne;
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.name);
    g_iSavesBeforeTheCommitFails = 2;
    EXPECT_EQ(ImportOnAFailingDisk(files, disk.step, &FailTheDiskAtTheSecondCommit),
              QStringList{QString::fromUtf8(disk.told)});
    EXPECT_EQ(m_arsUnhandled, QStringList());
    EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument ORDER BY id")), QStringList{"1"});
    EXPECT_EQ(LibraryPdfs().size(), disk.inDoubt ? 2 : 1);
    QDirIterator marks(pending, QDir::Files, QDirIterator::Subdirectories);
    int marked = 0;
    for (; marks.hasNext(); marks.next()) ++marked;
    EXPECT_EQ(marked, disk.inDoubt ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(pending), disk.inDoubt);
    ASSERT_TRUE(QDir(pending).removeRecursively());
    Exec(QStringLiteral("DELETE FROM tblDocument"));
    for (const QString& name : LibraryPdfs()) QFile::remove(m_sFolder + '/' + name);
  }
}

// A group takes no file that would begin once the group has had its time:
// a first file that takes longer than that (the test holds it once its copy
// is placed) is committed on its own before the second is placed, in a
// batch of imports and in a run of renames alike. Of the library's tests,
// this one alone has its groups cut by the time cap.
std::mutex g_mxSteps;
QStringList g_arsSteps;

void HoldTheFirstCopyPastTheGroupsTime(const char* step) {
  bool first = false;
  {
    const std::lock_guard lock(g_mxSteps);
    first = std::strcmp(step, "placed") == 0 && !g_arsSteps.contains(QStringLiteral("placed"));
    g_arsSteps << QString::fromLatin1(step);
  }
  if (first) std::this_thread::sleep_for(std::chrono::milliseconds(clsDocumentFiles::ImportGroup::kMilliseconds + 50));
}

TEST_F(PdfImportTest, AGroupTakesNoFileOnceItHasHadItsTime) {
  const testsupport::ImportGroups asTheProgram(testsupport::ImportGroups::kAsTheProgram);
  // The steps of the work that `run` does, the first copy held.
  const auto steps = [](const std::function<void()>& run) {
    {
      const std::lock_guard lock(g_mxSteps);
      g_arsSteps.clear();
    }
    clsDocumentFiles::setStepHook(&HoldTheFirstCopyPastTheGroupsTime);
    run();
    clsDocumentFiles::setStepHook(nullptr);
    const std::lock_guard lock(g_mxSteps);
    return g_arsSteps;
  };
  std::vector<DocumentPtr> documents;
  const QStringList imports = steps([&] {
    clsPdfImportThread thread(m_library, {SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("1")}),
                                          SourcePdf(QStringLiteral("2.pdf"), {QStringLiteral("2")})});
    ASSERT_TRUE(RunToEnd(thread));
    for (const auto& file : thread.ImportFiles()) documents.push_back(file->oDocument());
  });
  ASSERT_EQ(documents.size(), 2u);
  const QStringList renames = steps([&] {
    documents[0]->setiYear(1998);
    documents[1]->setiYear(1999);
    EXPECT_TRUE(m_library->Files()->UpdateFilenames(documents, [](const DataFile::Document&, const ZNT_FileException& e) {
      ADD_FAILURE() << e.Message().toStdString();
    }));
  });
  for (const QStringList& run : {imports, renames}) {
    ASSERT_EQ(run.count(QStringLiteral("placed")), 2) << run.join(", ").toStdString();
    EXPECT_LT(run.indexOf(QStringLiteral("committed")), run.lastIndexOf(QStringLiteral("placed")))
        << run.join(", ").toStdString();
  }
  EXPECT_EQ(LibraryPdfs(), QStringList({"1998.pdf", "1999.pdf"}));
}

// A library that another program keeps locked when a group begins its
// transaction (here a connection that is not Sheafwell's, taken when the
// second file is placed; the first was committed on its own): the import
// stops there, told in words as a busy library with what the groups
// before kept, and no bug report. The words do not say who kept it busy,
// which the program cannot tell.
sqlite3* g_pStranger = nullptr;
std::atomic<int> g_iPlacedBeforeTheLock{0};
QString g_sLockedLibrary;

void LockTheLibraryAtTheSecondFile(const char* step) {
  if (std::strcmp(step, "placed") != 0 || g_iPlacedBeforeTheLock.fetch_sub(1) != 1) return;
  if (sqlite3_open(g_sLockedLibrary.toUtf8().constData(), &g_pStranger) == SQLITE_OK) {
    sqlite3_exec(g_pStranger, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
}

TEST_F(PdfImportTest, ALibraryLockedWhenAGroupBeginsIsToldWithWhatWasImported) {
  QStringList told;
  QString account;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told << message;
    account = explanation;
  });
  const QStringList files{SourcePdf(QStringLiteral("1.pdf"), {QStringLiteral("1")}),
                          SourcePdf(QStringLiteral("2.pdf"), {QStringLiteral("2")}),
                          SourcePdf(QStringLiteral("3.pdf"), {QStringLiteral("3")})};
  {
    const testsupport::OneFilePerGroup oneByOne;
    g_sLockedLibrary = DataFile::LibraryFile();
    g_iPlacedBeforeTheLock = 2;
    clsDocumentFiles::setStepHook(&LockTheLibraryAtTheSecondFile);
    clsPdfImportThread thread(m_library, files);
    EXPECT_FALSE(RunToEnd(thread));
    clsDocumentFiles::setStepHook(nullptr);
  }
  ASSERT_NE(g_pStranger, nullptr);
  sqlite3_exec(g_pStranger, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(std::exchange(g_pStranger, nullptr));
  AppServices::SetUserNotifier(nullptr);
  EXPECT_EQ(m_arsUnhandled, QStringList());
  EXPECT_EQ(told, QStringList{"The library is busy: 1 of the 3 PDF files was imported."});
  EXPECT_TRUE(account.startsWith("The library file was in use for longer than a change waits for it. The import "
                                 "stopped."))
      << account.toStdString();
  EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument")), QStringList({"1"}));
  EXPECT_EQ(LibraryPdfs().size(), 1);
}

// An item named as the folder of pending marks that is no folder of the
// library folder's own (a sync tool's copy, a link) stops the import before
// anything is imported: the user is told which item is in the way and what to
// do, without a bug report, and the item is kept as it is.
TEST_F(PdfImportTest, AnItemInThePlaceOfThePendingFolderIsNamedToTheUser) {
  const QString outside = SourcePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(outside));
  const QString pending = m_sFolder + QStringLiteral("/.sheafwell-pending");
  const QStringList files{SourcePdf(QStringLiteral("a.pdf"), {QStringLiteral("a")}),
                          SourcePdf(QStringLiteral("b.pdf"), {QStringLiteral("b")})};
  struct Case {
    const char* name;
    QString linkTo;  // empty: a file
  };
  for (const Case& c : {Case{"a file", QString()}, Case{"a link to a folder elsewhere", outside},
                        Case{"a link to the library folder", QStringLiteral(".")}}) {
    SCOPED_TRACE(c.name);
    if (c.linkTo.isEmpty()) {
      testsupport::WriteBytes(pending, "a sync tool's copy");
    } else {
      ASSERT_TRUE(QFile::link(c.linkTo, pending));
    }
    QStringList told;
    AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
      told << message + "|" + explanation;
    });
    clsPdfImportThread thread(m_library, files);
    EXPECT_FALSE(RunToEnd(thread));
    AppServices::SetUserNotifier(nullptr);

    EXPECT_EQ(m_arsUnhandled, QStringList());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("\u201c.sheafwell-pending\u201d in the library folder is in the way")))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("\u201c%1\u201d is %2").arg(pending, c.linkTo.isEmpty() ? "a file" : "a symbolic link")))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("Move it out of the library folder, or rename it")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblDocument")).toInt(), 0);
    EXPECT_EQ(LibraryPdfs(), QStringList());
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (c.linkTo.isEmpty()) {
      QFile kept(pending);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), "a sync tool's copy");
    } else {
      EXPECT_EQ(QFileInfo(pending).symLinkTarget(), QFileInfo(c.linkTo.startsWith('/') ? c.linkTo : m_sFolder).absoluteFilePath());
    }
    ASSERT_TRUE(QFile::remove(pending));
  }
}

// A pending folder this user may not use (left by a run of the program as
// another user that was killed, or of mode 000) stops an import before
// anything is imported, told to the user without a bug report: the folder
// named, the true reason and what to do. Nothing of it is changed.
TEST_F(PdfImportTest, APendingFolderThisUserMayNotUseIsNamedToTheUser) {
  const QString pending = m_sFolder + QStringLiteral("/.sheafwell-pending");
  const QStringList files{SourcePdf(QStringLiteral("a.pdf"), {QStringLiteral("a")}),
                          SourcePdf(QStringLiteral("b.pdf"), {QStringLiteral("b")})};
  QStringList leftOut;
  for (const libtest::ShutFolder& shut : libtest::ShutFolders(leftOut)) {
    SCOPED_TRACE(shut.name);
    libtest::MakeShutFolder(pending, shut);
    const QString before = libtest::DescribeShutFolder(pending);
    QStringList told;
    AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
      told << message + "|" + explanation;
    });
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      clsPdfImportThread thread(m_library, files);
      EXPECT_FALSE(RunToEnd(thread));
    }
    AppServices::SetUserNotifier(nullptr);

    EXPECT_EQ(m_arsUnhandled, QStringList());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].section('|', 0, 0),
              QStringLiteral("\u201c.sheafwell-pending\u201d in the library folder cannot be used: nothing was "
                             "imported or renamed."));
    EXPECT_EQ(told[0].section('|', 1),
              QStringLiteral("Sheafwell keeps what it needs to finish an import or a rename safely in the folder "
                             "\u201c%1\u201d, but %2 (Permission denied): it may belong to another user, or its "
                             "permissions may keep everyone out. Sheafwell left it as it is and changed nothing. "
                             "Its owner, or an administrator, can give this user the right to open and change it; "
                             "then try again.")
                  .arg(pending, shut.reason));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM tblDocument")).toInt(), 0);
    EXPECT_EQ(LibraryPdfs(), QStringList());
    EXPECT_EQ(libtest::DescribeShutFolder(pending), before);
    libtest::OpenShutFolder(pending);
    ASSERT_TRUE(QDir(pending).removeRecursively());
  }
  libtest::SkipCasesLeftOut(leftOut);
}

// Shuts the run's folder of pending marks (mode 500) once the third import
// of the run has placed its copy: the fourth cannot make its mark.
struct ShutAfterThird {
  QString pending;
  QString run;  // the run's folder, once shut
  int placed = 0;
};
ShutAfterThird* g_pShutAfterThird = nullptr;

void ShutTheRunsFolderAfterTheThirdImport(const char* step) {
  ShutAfterThird& shut = *g_pShutAfterThird;
  if (std::strcmp(step, "placed") != 0 || ++shut.placed != 3) return;
  shut.run = QDir(shut.pending).entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  ASSERT_EQ(::chmod(QFile::encodeName(shut.pending + '/' + shut.run).constData(), 0500), 0);
}

// A drop of six PDFs whose run's folder stops taking marks part-way: the
// user is told, with the caution icon an item in the way always has, how
// many were imported (and are kept), which one was not imported (its mark
// was refused before anything of it was done, so nothing of it was undone)
// and which were never tried; not that the import was undone.
TEST_F(PdfImportTest, AnImportStoppedPartWayByItsRunsFolderTellsWhatWasKeptNotImportedAndNotTried) {
  struct Shown {
    int icon;
    QString message, explanation;
  };
  QList<Shown> shown;
  AppServices::SetAlertPresenter([&](int icon, const QString& message, const QString& explanation, const QString&,
                                     const QString&, const QString&) {
    shown.append({icon, message, explanation});
    return int{ZNT::kAlertAction};
  });
  QStringList files;
  for (int i = 1; i <= 6; ++i) files << SourcePdf(QStringLiteral("%1.pdf").arg(i), {QString::number(i)});
  const QString pending = m_sFolder + QStringLiteral("/.sheafwell-pending");
  ShutAfterThird shut{pending, {}};
  g_pShutAfterThird = &shut;
  clsDocumentFiles::setStepHook(&ShutTheRunsFolderAfterTheThirdImport);
  {
    const testsupport::PlainFileRights plain;
    ASSERT_TRUE(plain.Active());
    clsPdfImportThread thread(m_library, files);
    EXPECT_FALSE(RunToEnd(thread));
  }
  clsDocumentFiles::setStepHook(nullptr);
  g_pShutAfterThird = nullptr;
  AppServices::SetAlertPresenter(nullptr);

  EXPECT_EQ(m_arsUnhandled, QStringList());
  ASSERT_FALSE(shut.run.isEmpty());
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].icon, ZNT::kAlertCaution);
  EXPECT_EQ(shown[0].message, QStringLiteral("\u201c.sheafwell-pending/%1\u201d in the library folder cannot be used: "
                                             "3 of the 6 PDF files were imported.")
                                  .arg(shut.run));
  EXPECT_EQ(shown[0].explanation,
            QStringLiteral("The import stopped at \u201c4.pdf\u201d, which was not imported. The 2 files after it "
                           "were not tried: \u201c5.pdf\u201d, \u201c6.pdf\u201d. What was imported before is kept. "
                           "Sheafwell keeps what it needs to finish an import or a rename safely in the folder "
                           "\u201c%1/%2\u201d, but this user may not make anything in it (Permission denied): it may "
                           "belong to another user, or its permissions may keep everyone out. Sheafwell left it as it "
                           "is. Its owner, or an administrator, can give this user the right to open and change it; "
                           "then try again.")
                .arg(pending, shut.run));
  EXPECT_EQ(Column(QStringLiteral("SELECT sTitle FROM tblDocument ORDER BY id")), QStringList({"1", "2", "3"}));
  EXPECT_EQ(LibraryPdfs().size(), 3);
  EXPECT_EQ(m_library->Documents()->Count(), 3);
  ::chmod(QFile::encodeName(pending + '/' + shut.run).constData(), 0700);
  ASSERT_TRUE(QDir(pending).removeRecursively());
}

TEST_F(PdfImportTest, AttachingReplacesTheFileAndDropsTheOldPageText) {
  const DocumentPtr document =
      ImportFiles({SourcePdf(QStringLiteral("old.pdf"), {QStringLiteral("old text")})}).front();
  document->setsTitle(QStringLiteral("Kept title"));
  document->setiYear(1999);
  document->setbIndexed(true);
  document->Save();
  Exec(QStringLiteral("INSERT INTO tblDocumentPage(id, idDocument, iPageNo) VALUES (77, ?, 0)"),
       {document->ID()});
  Exec(QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (77, 'old text')"));
  const QString oldCopy = m_library->Files()->GetFile(document);
  const int listed = m_library->Documents()->Count();

  const QString replacement =
      SourcePdf(QStringLiteral("new.pdf"), {QStringLiteral("new"), QStringLiteral("pages")});
  clsPdfImportThread thread(m_library, document, replacement);
  EXPECT_EQ(thread.Status1(), QStringLiteral("Importing PDF document..."));
  ASSERT_TRUE(RunToEnd(thread));

  EXPECT_FALSE(thread.ImportFiles().front()->NewDocument);
  // The caller's object shows the stored state.
  EXPECT_EQ(document->sTitle(), QStringLiteral("Kept title"));
  EXPECT_EQ(document->iYear(), 1999);
  EXPECT_EQ(document->sPageRange(), QStringLiteral("1-2"));
  EXPECT_FALSE(document->bIndexed());
  EXPECT_EQ(document->sFileHash(), Hash(replacement));
  EXPECT_TRUE(QFile::exists(m_library->Files()->GetFile(document)));
  if (m_library->Files()->GetFile(document) != oldCopy) {
    EXPECT_FALSE(QFile::exists(oldCopy));
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentPage")).toInt(), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM tblDocumentPageText")).toInt(), 0);
  EXPECT_EQ(m_library->Documents()->Count(), listed);
}

TEST_F(PdfImportTest, FailedRefreshAfterTheRunGoesToTheLastChanceHandler) {
  const DocumentPtr document =
      ImportFiles({SourcePdf(QStringLiteral("old.pdf"), {QStringLiteral("old")})}).front();
  clsPdfImportThread thread(m_library, document,
                            SourcePdf(QStringLiteral("new.pdf"), {QStringLiteral("new")}));
  EXPECT_TRUE(RunToEndWithoutDocumentTable(thread));
  EXPECT_EQ(m_arsUnhandled.size(), 1);
}

// A file that cannot be read for another reason than that it is not there
// (in a folder this user may not enter, or a link that leads round in a
// loop) is tried: it is left out with the system's reason, and the batch
// goes on.
TEST_F(PdfImportTest, AFileThatCannotBeReadIsLeftOutWithTheSystemsReason) {
  const QString good = SourcePdf(QStringLiteral("good.pdf"), {QStringLiteral("x")});
  const QString closed = SourcePdf(QStringLiteral("closed/paper.pdf"), {QStringLiteral("y")});
  const QString loop = SourcePath(QStringLiteral("loop.pdf"));
  ASSERT_TRUE(QFile::link(loop, loop));
  ASSERT_EQ(::chmod(QFile::encodeName(SourcePath(QStringLiteral("closed"))).constData(), 0), 0);
  const struct {
    QString file;
    int error;
  } cases[] = {{closed, EACCES}, {loop, ELOOP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    SkippedFiles skipped;
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      clsPdfImportThread thread(m_library, QStringList{c.file, good});
      EXPECT_TRUE(RunToEnd(thread));
      skipped = thread.Skipped();
    }
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].sFile, c.file);
    EXPECT_EQ(skipped[0].sReason,
              QStringLiteral("could not be read (%1)").arg(QString::fromLocal8Bit(strerror(c.error))));
    EXPECT_TRUE(m_arsUnhandled.isEmpty());
  }
  ::chmod(QFile::encodeName(SourcePath(QStringLiteral("closed"))).constData(), 0700);
  EXPECT_EQ(LibraryPdfs().size(), 2);
}

TEST_F(PdfImportTest, MissingFileIsRefusedBeforeAnythingRuns) {
  EXPECT_THROW(clsPdfImportThread(m_library, QStringList{SourcePath(QStringLiteral("none.pdf"))}),
               ZNT_ArgumentException);
  EXPECT_THROW(clsPdfImportThread(m_library, std::make_shared<DataFile::Document>(), QString()),
               ZNT_ArgumentException);
}

}  // namespace
