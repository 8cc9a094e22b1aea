#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/LibraryId.h"
#include "database/ZNT_Database.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/DiskSync.h"
#include "library/RunNotes.h"
#include "library/clsDocumentFiles.h"
#include "library_fixture.h"
#include "support/FileOpenings.h"
#include "support/FrozenFolderTimes.h"
#include "support/NoHardLinks.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

using namespace libtest;

namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString HashOf(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64());
}

// What the start settles of marks made by hand, as a cut-off import or
// rename leaves them, and what it tells.
class PendingRecoveryTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    m_sSource = testsupport::MakeTempFolder(QStringLiteral("source"));
    m_sRun = m_sFolder + "/.sheafwell-pending/run-Left01-" + DataFile::LibraryId();
    ASSERT_TRUE(QDir().mkpath(m_sRun));
    AppServices::SetUserNotifier([this](const QString& message, const QString& explanation) {
      m_arsTold << message + '|' + explanation;
    });
  }
  void TearDown() override {
    EndRun();
    testsupport::g_bNoHardLinks = false;
    AppServices::SetUserNotifier(nullptr);
    LibraryTest::TearDown();
  }

  // The bytes of a new PDF with that text.
  QByteArray Pdf(const QString& text) {
    static int made = 0;
    return Read(WriteTestPdf(m_sSource, QStringLiteral("p%1.pdf").arg(++made), {text}));
  }
  // A row naming the file, with the hash of those bytes (none when empty)
  // and that import date.
  int Row(const QString& name, const QByteArray& bytes, const QString& imported = QString()) {
    const DocumentPtr document = AddDocument({.title = name});
    ZNT_Database::SQLExecuteRaiseOnError(
        DataFile::Db(), QStringLiteral("UPDATE tblDocument SET sFileName=?, sFileHash=?, dtImported=? WHERE id=?"),
        {name, bytes.isEmpty() ? QVariant() : QVariant(HashOf(bytes)), imported.isEmpty() ? QVariant() : imported,
         document->ID()});
    return document->ID();
  }
  QString Library(const QString& name) const { return m_sFolder + '/' + name; }
  // A mark in the run's folder: a second name of the library's file, or,
  // where there are no hard links, a copy of it.
  void Mark(const QString& name, const QString& ofLibraryName = QString()) {
    const QString of = Library(ofLibraryName.isEmpty() ? name : ofLibraryName);
    if (testsupport::g_bNoHardLinks) {
      testsupport::WriteBytes(m_sRun + '/' + name, Read(of));
    } else {
      ASSERT_EQ(::link(QFile::encodeName(of).constData(), QFile::encodeName(m_sRun + '/' + name).constData()), 0);
    }
  }
  // The mark noted as the copy of an import from `source` (a name: a file
  // of that name with the mark's bytes is made), with its date; in the
  // run's notes, which one writer writes.
  void NoteImport(const QString& mark, const QString& source, const QString& date = QString(),
                  const QString& replaces = QString()) {
    const QByteArray bytes = Read(m_sRun + '/' + mark);
    const QString path = testsupport::MakeTempFolder(QStringLiteral("noted")) + '/' + source;
    testsupport::WriteBytes(path, bytes);
    NoteImportFrom(mark, path, bytes, date, replaces);
  }
  // The same from the file of that path, of those bytes as the import read
  // them; the run's file of that index, or of none.
  void NoteImportFrom(const QString& mark, const QString& path, const QByteArray& bytes,
                      const QString& date = QString(), const QString& replaces = QString(), int index = -1) {
    Notes().NoteImport(m_iRunFolder, mark, index,
                       date.isEmpty() ? QDateTime() : QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       {path, bytes.size(), 0}, HashOf(bytes), replaces);
  }
  // The writer of the run's notes.
  RunNotes::Writer& Notes() {
    if (!m_oNotes) {
      m_iRunFolder = ::open(QFile::encodeName(m_sRun).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      EXPECT_GE(m_iRunFolder, 0);
      m_oNotes = std::make_unique<RunNotes::Writer>();
    }
    return *m_oNotes;
  }
  // The run that wrote the notes is over.
  void EndRun() {
    m_oNotes.reset();
    if (m_iRunFolder >= 0) ::close(m_iRunFolder);
    m_iRunFolder = -1;
  }
  void Recover() {
    EndRun();
    m_arsTold.clear();
    clsDocumentFiles(m_sFolder).RecoverPendingFiles();
  }
  // The one message the start gave, with its explanation.
  QString Told() const {
    EXPECT_EQ(m_arsTold.size(), 1) << m_arsTold.join('\n').toStdString();
    return m_arsTold.value(0);
  }
  bool Settled() const { return !QFileInfo::exists(m_sFolder + "/.sheafwell-pending"); }

  // Following every word the start told, as a user would, of a run whose
  // files are `sources` (by name: their paths): importing again each file
  // told as one to import again (where its source is still there), and
  // each copy told as one to import, makes no two rows of one PDF; and
  // every copy in the library folder is named by a row or told.
  void ExpectFollowingTheWordsMakesNoDuplicate(const QMap<QString, QString>& sources) {
    const QString told = m_arsTold.join('\n');
    const auto sentences = [&](const QString& name) {
      QStringList with;
      for (const QString& sentence : told.split(QRegularExpression(QStringLiteral("(?<=\\.) ")))) {
        if (sentence.contains(QStringLiteral("\u201c%1\u201d").arg(name))) with << sentence;
      }
      return with;
    };
    QStringList imported;  // the hashes of the PDFs in the library once the words are followed
    for (const QString& hash : Column("SELECT sFileHash FROM tblDocument")) imported << hash;
    const QStringList named = Column("SELECT sFileName FROM tblDocument");
    for (const QString& name : FilesInLibrary()) {
      if (named.contains(name)) continue;
      EXPECT_FALSE(sentences(name).isEmpty()) << name.toStdString() << " is told nowhere: " << told.toStdString();
      imported << HashOf(Read(Library(name)));
    }
    for (auto source = sources.begin(); source != sources.end(); ++source) {
      const QStringList with = sentences(source.key());
      const bool again = std::any_of(with.begin(), with.end(), [](const QString& sentence) {
        return sentence.contains(QStringLiteral("to import again")) ||
               sentence.contains(QStringLiteral("import it again")) || sentence.contains(QStringLiteral("import them again"));
      });
      const bool lookFirst = std::any_of(with.begin(), with.end(), [](const QString& sentence) {
        return sentence.contains(QStringLiteral("look for"));
      });
      if (again && !lookFirst && QFileInfo::exists(source.value())) imported << HashOf(Read(source.value()));
    }
    EXPECT_EQ(QSet<QString>(imported.begin(), imported.end()).size(), imported.size())
        << "duplicate rows after: " << told.toStdString();
  }
  // A run of many files cut off, as the library holds it: "a.pdf" to
  // "e.pdf" listed, "a.pdf" and "b.pdf" committed in its first group (rows
  // of the run's date name their copies "A.pdf" and "B.pdf", whose marks
  // went with the commit), "c.pdf" and "d.pdf" placed in the group in hand
  // (their copies "C.pdf" and "D.pdf" marked) and "e.pdf" never tried. The
  // sources by name; the notes written whole.
  QMap<QString, QString> CutOffRun() {
    const QString date = QStringLiteral("2026-12-01 10:00:00");
    const QString folder = testsupport::MakeTempFolder(QStringLiteral("sources"));
    QMap<QString, QString> sources;
    QStringList paths;
    for (const char* file : {"a", "b", "c", "d", "e"}) {
      const QString name = QString::fromLatin1(file) + ".pdf";
      paths << folder + '/' + name;
      sources.insert(name, paths.last());
      testsupport::WriteBytes(paths.last(), Pdf(name));
    }
    Notes().setRun(paths, QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    for (int i = 0; i < 4; ++i) {
      const QString copy = QString(QChar('A' + i)) + ".pdf";
      const QByteArray bytes = Read(paths[i]);
      testsupport::WriteBytes(Library(copy), bytes);
      if (i < 2) {
        Row(copy, bytes, date);
      } else {
        Mark(copy);
      }
      NoteImportFrom(copy, paths[i], bytes, date, QString(), i);
      if (i == 1) Notes().NoteCommitted({"A.pdf", "B.pdf"});
    }
    EndRun();
    return sources;
  }
  QString NotesPath() const { return m_sRun + '/' + RunNotes::kFileName; }

  QStringList Column(const char* sql) const {
    QStringList values;
    for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), QString::fromLatin1(sql)); !rows.AtEnd();
         rows.MoveNext()) {
      values << rows.IdxField(1).toString();
    }
    return values;
  }

  QString m_sSource;
  QString m_sRun;
  QStringList m_arsTold;
  std::unique_ptr<RunNotes::Writer> m_oNotes;
  int m_iRunFolder = -1;
};

// A rename cut off, then the PDF saved anew by another program (annotated)
// before the next start: the start never writes the marked bytes over it.
// The changed file stays as it is, the earlier bytes stay beside it, and
// the user is told both names; on every file system.
TEST_F(PendingRecoveryTest, AChangedPdfIsNeverWrittenOver) {
  const struct {
    const char* name;
    bool committed;  // the row names the new name
    bool noLinks;
  } cases[] = {
      {"cut off before the commit", false, false},
      {"cut off after the commit", true, false},
      {"cut off before the commit, without hard links", false, true},
      {"cut off after the commit, without hard links", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::g_bNoHardLinks = c.noLinks;
    const QByteArray before = Pdf(QStringLiteral("before"));
    const QByteArray annotated = Pdf(QStringLiteral("annotated"));
    const QString oldName = QStringLiteral("2009.pdf");
    const QString newName = QStringLiteral("Nature 2009.pdf");
    testsupport::WriteBytes(Library(oldName), before);
    if (c.noLinks) {
      testsupport::WriteBytes(Library(newName), before);
    } else {
      ASSERT_EQ(::link(QFile::encodeName(Library(oldName)).constData(), QFile::encodeName(Library(newName)).constData()),
                0);
    }
    Mark(newName);
    Mark(oldName);
    const QString rowsName = c.committed ? newName : oldName;
    Row(rowsName, before);
    // Saved anew in its place: a new file under the row's name.
    ASSERT_TRUE(QFile::remove(Library(rowsName)));
    testsupport::WriteBytes(Library(rowsName), annotated);
    if (c.committed) {
      ASSERT_TRUE(QFile::remove(Library(oldName)));
    }

    Recover();
    EXPECT_EQ(Read(Library(rowsName)), annotated);
    const QString keptAs = c.committed ? oldName : newName;
    EXPECT_EQ(Read(Library(keptAs)), before);
    EXPECT_EQ(FilesInLibrary().size(), 2) << FilesInLibrary().join(", ").toStdString();
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(Told().contains(QStringLiteral("\u201c%1\u201d had changed since the import or rename that was cut off: "
                                               "Sheafwell left it as it is, and kept the PDF it held before as "
                                               "\u201c%2\u201d, which no record names")
                                    .arg(rowsName, keptAs)))
        << Told().toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
    ASSERT_TRUE(QDir().mkpath(m_sRun));
  }
}

// A row's file that is missing, or that a cut-off copy left, gets the
// marked bytes back only as a whole: written under a name of the program's
// own, synced, then renamed into place; what a start cut off in the middle
// of that left is cleared by the next.
struct PutBackWatch {
  QString library;
  QString name;
  QByteArray atSync{};  // what stood under the row's name when the bytes were synced
  int dataSyncs = 0;
};
PutBackWatch* g_pWatch = nullptr;

int WatchPutBack(DiskSync::Kind kind, int) {
  if (kind != DiskSync::Kind::kFileData) return 0;
  ++g_pWatch->dataSyncs;
  g_pWatch->atSync = Read(g_pWatch->library + '/' + g_pWatch->name);
  return 0;
}

TEST_F(PendingRecoveryTest, APutBackWithoutHardLinksIsWholeOrNothing) {
  testsupport::g_bNoHardLinks = true;
  const QByteArray bytes = Pdf(QStringLiteral("the row's"));
  const struct {
    const char* name;
    QByteArray left;  // what the library folder holds under the row's name; null for nothing
    const char* told;
  } cases[] = {
      {"the row's file missing", QByteArray(), "\u201c2009.pdf\u201d was missing, and Sheafwell put it back."},
      {"the row's file cut short", bytes.left(bytes.size() / 3),
       "\u201c2009.pdf\u201d had lost what was written to it, and Sheafwell put back the PDF its record calls for."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteBytes(m_sRun + "/2009.pdf", bytes);
    if (!c.left.isNull()) testsupport::WriteBytes(Library("2009.pdf"), c.left);
    // What a start cut off while it copied left.
    testsupport::WriteBytes(Library(".sheafwell-repairing"), bytes.left(10));
    Row(QStringLiteral("2009.pdf"), bytes);
    PutBackWatch watch{m_sFolder, QStringLiteral("2009.pdf")};
    g_pWatch = &watch;
    DiskSync::setHook(&WatchPutBack);
    Recover();
    DiskSync::setHook(nullptr);
    EXPECT_EQ(watch.dataSyncs, 1);
    EXPECT_EQ(watch.atSync, c.left);
    EXPECT_EQ(Read(Library("2009.pdf")), bytes);
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf"}));
    EXPECT_FALSE(QFileInfo::exists(Library(".sheafwell-repairing")));
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(Told().contains(QString::fromUtf8(c.told))) << Told().toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
    ASSERT_TRUE(QDir().mkpath(m_sRun));
  }
}

// Bytes that no row's hash names are kept while a row without a hash (of a
// library the program did not write itself) names a file that is missing:
// they may be its file. Once no such row wants them, an import's copy that
// never committed goes. So too where many rows have no hash, and the one
// without its file comes after a thousand that have theirs.
TEST_F(PendingRecoveryTest, BytesARowWithoutAHashMayNeedAreKept) {
  for (const bool many : {false, true}) {
    for (const bool rowWithoutFile : {true, false}) {
      SCOPED_TRACE(std::string(rowWithoutFile ? "a row without a hash has no file" : "every row has its file") +
                   (many ? ", after many rows without a hash" : ""));
      if (many) {
        ZNT_Database::SQLExecuteRaiseOnError(
            DataFile::Db(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                           "1200) INSERT INTO tblDocument(sFileName, sTitle) "
                                           "SELECT printf('h%04d.pdf', i), 'Old' FROM n"));
        for (int i = 1; i <= 1200; ++i) {
          testsupport::WriteBytes(Library(QStringLiteral("h%1.pdf").arg(i, 4, 10, QLatin1Char('0'))), "old");
        }
      }
      const QByteArray bytes = Pdf(QStringLiteral("imported"));
      testsupport::WriteBytes(Library("2009.pdf"), bytes);
      Mark(QStringLiteral("2009.pdf"));
      NoteImport(QStringLiteral("2009.pdf"), QStringLiteral("paper.pdf"));
      Row(QStringLiteral("old.pdf"), QByteArray());
      if (!rowWithoutFile) testsupport::WriteBytes(Library("old.pdf"), Pdf(QStringLiteral("old")));
      Recover();
      EXPECT_EQ(QFileInfo::exists(Library("2009.pdf")), rowWithoutFile);
      EXPECT_TRUE(Settled());
      EXPECT_TRUE(Told().contains(rowWithoutFile
                                      ? QStringLiteral("No record of this library names \u201c2009.pdf\u201d")
                                      : QStringLiteral("The import of \u201cpaper.pdf\u201d did not finish")))
          << Told().toStdString();
      ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
      for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
      ASSERT_TRUE(QDir().mkpath(m_sRun));
    }
  }
}

// A symbolic link under a row's name is left as it is, once: the run's
// marks go, the marked bytes stay under a free name, and both are told.
TEST_F(PendingRecoveryTest, ALinkUnderARowsNameIsSettledOnceAndTold) {
  const QByteArray bytes = Pdf(QStringLiteral("marked"));
  const QString elsewhere = testsupport::MakeTempFolder(QStringLiteral("elsewhere")) + "/paper.pdf";
  testsupport::WriteBytes(elsewhere, Pdf(QStringLiteral("the user's")));
  testsupport::WriteBytes(m_sRun + "/2009.pdf", bytes);
  ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(Library("2009.pdf")).constData()), 0);
  Row(QStringLiteral("2009.pdf"), bytes);
  Recover();
  EXPECT_TRUE(QFileInfo(Library("2009.pdf")).isSymLink());
  EXPECT_EQ(Read(Library("2009-1.pdf")), bytes);
  EXPECT_TRUE(Settled());
  EXPECT_TRUE(Told().contains(QStringLiteral("\u201c2009.pdf\u201d is a link or another item, not a PDF file in the "
                                             "library folder: Sheafwell left it as it is.")))
      << Told().toStdString();
  EXPECT_TRUE(Told().contains(QStringLiteral("No record of this library names \u201c2009-1.pdf\u201d")))
      << Told().toStdString();
  Recover();
  EXPECT_EQ(m_arsTold, QStringList()) << "settled once";
}

// Rows are found by name without regard to letter case, and a name that
// is the file a row names (where the file system ignores letter case: here
// a second link of it stands in) is never removed. A name that differs in
// letter case on a file system that tells them apart is another file.
TEST_F(PendingRecoveryTest, NamesInOtherLetterCaseAreTheRowsFileOnlyWhereTheyAreOneFile) {
  for (const bool oneFile : {true, false}) {
    SCOPED_TRACE(oneFile ? "one file under both names" : "two files");
    const QByteArray rows = Pdf(QStringLiteral("the row's"));
    const QByteArray imported = oneFile ? rows : Pdf(QStringLiteral("imported"));
    testsupport::WriteBytes(Library("smith.pdf"), rows);
    if (oneFile) {
      ASSERT_EQ(::link(QFile::encodeName(Library("smith.pdf")).constData(),
                       QFile::encodeName(Library("Smith.pdf")).constData()),
                0);
      testsupport::WriteBytes(m_sRun + "/Smith.pdf", imported);
    } else {
      testsupport::WriteBytes(Library("Smith.pdf"), imported);
      Mark(QStringLiteral("Smith.pdf"));
    }
    NoteImport(QStringLiteral("Smith.pdf"), QStringLiteral("paper.pdf"), QStringLiteral("2026-12-01 10:00:00"));
    Row(QStringLiteral("smith.pdf"), rows, QStringLiteral("2025-01-01 09:00:00"));
    Recover();
    EXPECT_EQ(Read(Library("smith.pdf")), rows);
    EXPECT_EQ(QFileInfo::exists(Library("Smith.pdf")), oneFile);
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(Told().contains(QStringLiteral("The import of \u201cpaper.pdf\u201d did not finish")))
        << Told().toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
    ASSERT_TRUE(QDir().mkpath(m_sRun));
  }
}

// Two imports of one PDF where there are no hard links leave two marks of
// equal bytes: they are two imports, never one rename's two names.
TEST_F(PendingRecoveryTest, TwoImportsOfOnePdfAreNeverTakenForARename) {
  testsupport::g_bNoHardLinks = true;
  for (const bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "committed" : "cut off");
    const QByteArray bytes = Pdf(QStringLiteral("twice"));
    const QString date = QStringLiteral("2026-12-01 10:00:00");
    for (const char* name : {"2026.pdf", "2026-1.pdf"}) {
      testsupport::WriteBytes(Library(name), bytes);
      Mark(QString::fromLatin1(name));
      NoteImport(QString::fromLatin1(name), QStringLiteral("paper.pdf"), date);
      if (committed) Row(QString::fromLatin1(name), bytes, date);
    }
    Recover();
    EXPECT_EQ(FilesInLibrary(), committed ? QStringList({"2026-1.pdf", "2026.pdf"}) : QStringList());
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(Told().contains(committed ? QStringLiteral("\u201cpaper.pdf\u201d, \u201cpaper.pdf\u201d were imported "
                                                           "after all: they are in the library.")
                                          : QStringLiteral("The import of \u201cpaper.pdf\u201d, \u201cpaper.pdf\u201d "
                                                           "did not finish")))
        << Told().toStdString();
    EXPECT_FALSE(Told().contains(QStringLiteral(" name"))) << Told().toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
    ASSERT_TRUE(QDir().mkpath(m_sRun));
  }
}

// Where the library folder's time changes once a second (exFAT), the
// start's choices of free names within one second see the folder as it
// was: a name the start fills is known at once to its later choices, and
// the disk is asked for one that another program made meanwhile. Each
// run's marked bytes, which no row holds, beside another PDF under their
// name, get a free name of their own, all in one start.
struct MadeMeanwhile {
  ino_t folder;
  QString file;  // made at the library folder's first sync
  bool made = false;
};
MadeMeanwhile* g_pMeanwhile = nullptr;

int MakeAFileAtTheFirstSyncOfTheFolder(DiskSync::Kind kind, int fd) {
  struct stat st;
  if (kind == DiskSync::Kind::kFolder && !g_pMeanwhile->made && ::fstat(fd, &st) == 0 &&
      st.st_ino == g_pMeanwhile->folder) {
    testsupport::WriteBytes(g_pMeanwhile->file, "another's");
    g_pMeanwhile->made = true;
  }
  return 0;
}

TEST_F(PendingRecoveryTest, NamesTheStartFillsAreNeverOfferedAgainWhileTheFolderSeemsUnchanged) {
  const QString later = m_sFolder + "/.sheafwell-pending/run-Left02-" + DataFile::LibraryId();
  ASSERT_TRUE(QDir().mkpath(later));
  testsupport::WriteBytes(Library("A.pdf"), Pdf(QStringLiteral("the user's")));
  const QByteArray first = Pdf(QStringLiteral("first")), second = Pdf(QStringLiteral("second"));
  testsupport::WriteBytes(m_sRun + "/A.pdf", first);
  testsupport::WriteBytes(later + "/A.pdf", second);
  struct stat folder;
  ASSERT_EQ(::stat(QFile::encodeName(m_sFolder).constData(), &folder), 0);
  MadeMeanwhile meanwhile{folder.st_ino, Library("A-2.pdf")};
  g_pMeanwhile = &meanwhile;
  DiskSync::setHook(&MakeAFileAtTheFirstSyncOfTheFolder);
  {
    const testsupport::FrozenFolderTimes frozen(m_sFolder);
    Recover();
  }
  DiskSync::setHook(nullptr);
  EXPECT_EQ(FilesInLibrary(), QStringList({"A-1.pdf", "A-2.pdf", "A-3.pdf", "A.pdf"}));
  EXPECT_EQ(QSet<QString>({HashOf(Read(Library("A-1.pdf"))), HashOf(Read(Library("A-3.pdf")))}),
            QSet<QString>({HashOf(first), HashOf(second)}));
  EXPECT_EQ(Read(Library("A-2.pdf")), "another's");
  EXPECT_TRUE(Settled());
  EXPECT_TRUE(Told().contains(QStringLiteral("\u201cA-1.pdf\u201d"))) << Told().toStdString();
  EXPECT_TRUE(Told().contains(QStringLiteral("\u201cA-3.pdf\u201d"))) << Told().toStdString();
}

// The start reads a marked file at most twice, however its names and rows
// stand: here a rename's marks as copies (no hard links), the row's file
// cut short by a copy that was cut off.
TEST_F(PendingRecoveryTest, AMarkedFileIsReadAtMostTwice) {
  testsupport::g_bNoHardLinks = true;
  const QByteArray bytes = Pdf(QStringLiteral("large"));
  testsupport::WriteBytes(Library("Nature 2009.pdf"), bytes.left(bytes.size() / 2));
  testsupport::WriteBytes(Library("2009.pdf"), bytes);
  testsupport::WriteBytes(m_sRun + "/Nature 2009.pdf", bytes);
  testsupport::WriteBytes(m_sRun + "/2009.pdf", bytes);
  Row(QStringLiteral("Nature 2009.pdf"), bytes);
  testsupport::FileOpenings newMark(m_sRun + "/Nature 2009.pdf");
  testsupport::FileOpenings oldMark(m_sRun + "/2009.pdf");
  ASSERT_TRUE(newMark.Watching() && oldMark.Watching());
  Recover();
  EXPECT_LE(newMark.Count(), 2);
  EXPECT_LE(oldMark.Count(), 2);
  EXPECT_EQ(Read(Library("Nature 2009.pdf")), bytes);
  EXPECT_EQ(FilesInLibrary(), QStringList({"Nature 2009.pdf"}));
  EXPECT_TRUE(Settled());
}

// The copy of an import that never committed goes only where the file it
// was imported from still holds the same bytes; otherwise it is kept under
// its name and told as kept. The source is outside input: a FIFO in its
// place is not waited for, and the copy's own file under the source's name
// is no source. A mark whose notes were lost is no import's copy. Alike for
// a large copy, which is compared with its source while it is hashed.
TEST_F(PendingRecoveryTest, AnImportsCopyGoesOnlyWhereItsSourceStillHoldsIt) {
  const QString removed = QStringLiteral("The import of \u201cpaper.pdf\u201d did not finish, and Sheafwell removed "
                                         "what was copied of it into the library folder: import it again.");
  const QString kept = QStringLiteral("\u201c2009.pdf\u201d (from \u201cpaper.pdf\u201d) was kept in the library "
                                      "folder: its import was cut off and its source is gone; import it to have it "
                                      "in the library, or delete it.");
  const QString keptWithoutNotes = QStringLiteral("No record of this library names \u201c2009.pdf\u201d");
  const QString keptOfItself = QStringLiteral("\u201c2009.pdf\u201d was kept in the library folder: its import was "
                                              "cut off and its source is gone");
  enum class Source { kHolds, kGone, kChanged, kFifo, kTheCopy, kHoldsButCopyCutShort, kNotesLost, kNotesSetAside };
  const struct {
    const char* name;
    Source source;
    bool copyStays;
    const QString& told;
  } cases[] = {
      {"the source holds the same bytes", Source::kHolds, false, removed},
      {"the source is gone", Source::kGone, true, kept},
      {"the source holds other bytes of the same size", Source::kChanged, true, kept},
      {"a FIFO in the source's place", Source::kFifo, true, kept},
      {"the source named is the copy itself", Source::kTheCopy, true, keptOfItself},
      {"the copy cut off as it was written", Source::kHoldsButCopyCutShort, false, removed},
      {"the notes lost", Source::kNotesLost, true, keptWithoutNotes},
      {"notes that are not the program's", Source::kNotesSetAside, true, keptWithoutNotes},
  };
  for (const bool large : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (large ? ", a large copy" : ""));
      const QByteArray bytes = Pdf(QStringLiteral("imported")) + (large ? QByteArray(12 << 20, ' ') : QByteArray());
      const QString source = testsupport::MakeTempFolder(QStringLiteral("downloads")) + "/paper.pdf";
      testsupport::WriteBytes(source, bytes);
      if (c.source == Source::kHoldsButCopyCutShort) {
        // Cut off before the copy had its name.
        testsupport::WriteBytes(m_sRun + "/2009.pdf", bytes.left(bytes.size() / 2));
      } else {
        testsupport::WriteBytes(Library("2009.pdf"), bytes);
        Mark(QStringLiteral("2009.pdf"));
      }
      if (c.source != Source::kNotesLost) {
        NoteImportFrom(QStringLiteral("2009.pdf"), c.source == Source::kTheCopy ? Library("2009.pdf") : source, bytes);
      }
      switch (c.source) {
        case Source::kGone:
          ASSERT_TRUE(QFile::remove(source));
          break;
        case Source::kChanged: {
          QByteArray other = bytes;
          other[other.size() - 3] = '#';
          testsupport::WriteBytes(source, other);
          break;
        }
        case Source::kFifo:
          ASSERT_TRUE(QFile::remove(source));
          ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
          break;
        case Source::kNotesSetAside: {
          // A line after the import's that no run writes.
          EndRun();
          const QString notes = m_sRun + '/' + RunNotes::kFileName;
          testsupport::WriteBytes(notes, Read(notes) + "delete\t2009.pdf\n");
          break;
        }
        default:
          break;
      }
      Recover();
      EXPECT_EQ(FilesInLibrary(), c.copyStays ? QStringList({"2009.pdf"}) : QStringList());
      if (c.copyStays) {
        EXPECT_EQ(Read(Library("2009.pdf")), bytes);
      }
      EXPECT_TRUE(Settled());
      EXPECT_TRUE(Told().contains(c.told)) << Told().toStdString();
      for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
      ASSERT_TRUE(QDir().mkpath(m_sRun));
    }
  }
}

// A run of many files cut off is told as the library in place holds it:
// a file is imported only where a row holds its bytes, each file once, the
// group in hand among them; what the run's box told is not told again,
// what it told in doubt is, and so is what it told as imported that the
// library does not hold. Copies that no row names go where their sources
// still hold them, and are kept and told otherwise. Where the notes no
// longer list the run's files, the start says it cannot tell which were
// imported, and how many rows of the run's date the library holds.
//
// The run: "a.pdf" and "b.pdf" committed in its first group (their marks
// gone with the commit), "c.pdf" placed in the group in hand (its copy and
// mark there), "d.pdf" never tried.
TEST_F(PendingRecoveryTest, ARunOfManyIsToldAsTheLibraryInPlaceHoldsIt) {
  const QString date = QStringLiteral("2026-12-01 10:00:00");
  enum class Cut { kNone, kInTheGroupInHand, kInTheList, kOlderNotes };
  const struct {
    const char* name;
    QStringList rows;   // the copies that rows name
    Cut notes = Cut::kNone;
    bool boxTold = false;  // the run's box told its end, the group in hand in doubt
    bool inDoubt = false;
    QString sourceGone{};
    QStringList files;  // the copies in the library folder after the start
    QStringList told;
    bool committedMarksLeft = false;  // the marks of a.pdf and b.pdf outlived their commit
  } cases[] = {
      {"cut off in the group in hand", {"A.pdf", "B.pdf"}, Cut::kNone, false, false, {}, {"A.pdf", "B.pdf"},
       {"2 of the 4 PDF files of an import that was cut off were imported. These 2 were not, and are the only ones "
        "to import again: \u201cc.pdf\u201d, \u201cd.pdf\u201d. Sheafwell removed what was copied of 1 of them into "
        "the library folder."}},
      {"a library file from before the run put back, a source gone since", {}, Cut::kNone, false, false, "b.pdf",
       {"B.pdf"},
       {"0 of the 4 PDF files of an import that was cut off were imported. Of the other 4, these 3 are the only ones "
        "to import again: \u201ca.pdf\u201d, \u201cc.pdf\u201d, \u201cd.pdf\u201d. Sheafwell removed what was "
        "copied of 2 of them into the library folder.",
        "\u201cB.pdf\u201d (from \u201cb.pdf\u201d) was kept in the library folder: its import was cut off and its "
        "source is gone; import it to have it in the library, or delete it."}},
      {"the notes cut by a power cut in the group in hand's line", {"A.pdf", "B.pdf"}, Cut::kInTheGroupInHand,
       false, false, {}, {"A.pdf", "B.pdf"},
       {"2 of the 4 PDF files of an import that was cut off were imported. These 2 were not, and are the only ones "
        "to import again: \u201cc.pdf\u201d, \u201cd.pdf\u201d. Sheafwell removed what was copied of 1 of them into "
        "the library folder."}},
      {"the box told the group in hand in doubt, its commit on the disk", {"A.pdf", "B.pdf", "C.pdf"}, Cut::kNone,
       true, true, {}, {"A.pdf", "B.pdf", "C.pdf"},
       {"\u201cc.pdf\u201d was imported after all: it is in the library."}},
      {"the box told the group in hand in doubt, its commit not on the disk", {"A.pdf", "B.pdf"}, Cut::kNone, true,
       true, {}, {"A.pdf", "B.pdf"}, {"\u201cc.pdf\u201d was not imported after all: import it again."}},
      {"the box told its end, the marks of what it imported left", {"A.pdf", "B.pdf"}, Cut::kNone, true, false, {},
       {"A.pdf", "B.pdf"}, {}, true},
      {"the box told b.pdf imported, and the disk lost its commit", {"A.pdf"}, Cut::kNone, true, false, {},
       {"A.pdf"},
       {"\u201cb.pdf\u201d was told as imported, but the library does not hold it: the disk may have lost it, or a "
        "library file from before was put back. Import it again."}},
      {"the notes lost in the run's list", {"A.pdf", "B.pdf"}, Cut::kInTheList, false, false, {},
       {"A.pdf", "B.pdf", "C.pdf"},
       {"Sheafwell cannot tell which of the PDF files of an import that was cut off were imported, as what it "
        "noted of them was lost or cut short: the library holds 2 documents imported by it (import date "
        "2026-12-01 10:00:00).",
        "No record of this library names \u201cC.pdf\u201d"}},
      {"older notes", {"A.pdf", "B.pdf"}, Cut::kOlderNotes, false, false, {}, {"A.pdf", "B.pdf", "C.pdf"},
       {"Sheafwell cannot tell which of the PDF files of an import that was cut off were imported, as what it "
        "noted of them was lost or cut short: the library holds 2 documents imported by it",
        "\u201cC.pdf\u201d (from \u201cc.pdf\u201d) was kept in the library folder: its import was cut off and its "
        "source is gone"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString sources = testsupport::MakeTempFolder(QStringLiteral("sources"));
    QStringList paths;
    QList<QByteArray> bytes;
    for (const char* name : {"a", "b", "c", "d"}) {
      bytes << Pdf(QString::fromLatin1(name));
      paths << sources + '/' + QString::fromLatin1(name) + ".pdf";
      testsupport::WriteBytes(paths.last(), bytes.last());
    }
    const QStringList copies{"A.pdf", "B.pdf", "C.pdf"};
    for (int i = 0; i < 3; ++i) {
      testsupport::WriteBytes(Library(copies[i]), bytes[i]);
      if (c.rows.contains(copies[i])) Row(copies[i], bytes[i], date);
    }
    Mark(QStringLiteral("C.pdf"));
    if (c.committedMarksLeft) {
      Mark(QStringLiteral("A.pdf"));
      Mark(QStringLiteral("B.pdf"));
    }
    if (c.notes == Cut::kOlderNotes) {
      testsupport::WriteBytes(
          m_sRun + '/' + RunNotes::kFileName,
          QStringLiteral("run\t%1\t4\nfile\t0\ta.pdf\nfile\t1\tb.pdf\nfile\t2\tc.pdf\nfile\t3\td.pdf\n"
                         "import\tA.pdf\t0\t%1\ta.pdf\t\nimport\tB.pdf\t1\t%1\tb.pdf\t\ncommitted\t1\n"
                         "import\tC.pdf\t2\t%1\tc.pdf\t\n")
              .arg(date)
              .toUtf8());
    } else {
      Notes().setRun(paths, QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
      for (int i = 0; i < 3; ++i) {
        NoteImportFrom(copies[i], paths[i], bytes[i], date, QString(), i);
        if (i == 1) Notes().NoteCommitted({"A.pdf", "B.pdf"});
      }
      if (c.inDoubt) Notes().NoteInDoubt({"C.pdf"});
      if (c.boxTold) Notes().NoteEnded();
      EndRun();
      const QString notes = m_sRun + '/' + RunNotes::kFileName;
      const QByteArray written = Read(notes);
      if (c.notes == Cut::kInTheGroupInHand) {
        testsupport::WriteBytes(notes, written.left(written.lastIndexOf("C.pdf")) + QByteArray(4096, '\0'));
      } else if (c.notes == Cut::kInTheList) {
        testsupport::WriteBytes(notes, written.left(written.indexOf("c.pdf")) + QByteArray(4096, '\0'));
      }
    }
    if (!c.sourceGone.isEmpty()) {
      ASSERT_TRUE(QFile::remove(sources + '/' + c.sourceGone));
    }
    Recover();
    EXPECT_EQ(FilesInLibrary(), c.files);
    EXPECT_TRUE(Settled());
    // What the box told as done is not told again.
    if (c.told.isEmpty()) {
      EXPECT_EQ(m_arsTold, QStringList());
    }
    for (const QString& sentence : c.told) EXPECT_TRUE(Told().contains(sentence)) << Told().toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
    ASSERT_TRUE(QDir().mkpath(m_sRun));
  }
}

// Every rename that its box told as one that may have got its new name is
// told at the next start, by the name its row holds, whether its marks are
// there or the disk lost them.
TEST_F(PendingRecoveryTest, ARenameToldInDoubtIsToldByTheNameItsRowHolds) {
  const QString oldName = QStringLiteral("2009.pdf");
  const QString newName = QStringLiteral("Nature 2009.pdf");
  for (const bool marked : {true, false}) {
    for (const bool rowSaysNew : {true, false}) {
      SCOPED_TRACE(std::string(marked ? "marked" : "marks lost") + (rowSaysNew ? ", new name" : ", old name"));
      const QByteArray bytes = Pdf(QStringLiteral("renamed"));
      const QString rowsName = rowSaysNew ? newName : oldName;
      testsupport::WriteBytes(Library(rowsName), bytes);
      const int row = Row(rowsName, bytes);
      if (marked) {
        ASSERT_EQ(::link(QFile::encodeName(Library(rowsName)).constData(),
                         QFile::encodeName(Library(rowSaysNew ? oldName : newName)).constData()),
                  0);
        Mark(newName, rowsName);
        Mark(oldName, rowsName);
      }
      Notes().NoteRename(m_iRunFolder, row, oldName, newName);
      Notes().NoteInDoubt({newName});
      Notes().NoteEnded();
      Recover();
      EXPECT_EQ(FilesInLibrary(), QStringList({rowsName}));
      EXPECT_TRUE(Settled());
      EXPECT_TRUE(Told().contains(
          rowSaysNew ? QStringLiteral("\u201cNature 2009.pdf\u201d has its new name: Sheafwell finished the rename that "
                                      "was cut off.")
                     : QStringLiteral("\u201c2009.pdf\u201d keeps its old name: Sheafwell undid the rename that was cut "
                                      "off.")))
          << Told().toStdString();
      ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
      for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
      ASSERT_TRUE(QDir().mkpath(m_sRun));
    }
  }
}

// What the start tells is a notice: a handful of names, sorted as a person
// reads them, and the whole list in the details.
TEST_F(PendingRecoveryTest, TheStartTellsAHandfulOfNamesSortedAndTheRestInTheDetails) {
  for (int i : {10, 2, 7, 1, 30, 3, 12}) {
    const QString name = QStringLiteral("%1.pdf").arg(2000 + i);
    testsupport::WriteBytes(Library(name), Pdf(QString::number(i)));
    Mark(name);
    NoteImport(name, QStringLiteral("gen%1.pdf").arg(i));
  }
  AppServices::SetUserNotifier(nullptr);
  int icon = -1;
  QString shown;
  AppServices::SetAlertPresenter([&](int iconCode, const QString& message, const QString& explanation,
                                     const QString&, const QString&, const QString&) {
    icon = iconCode;
    shown = message + '|' + explanation;
    return int(ZNT::kAlertAction);
  });
  EndRun();
  clsDocumentFiles(m_sFolder).RecoverPendingFiles();
  QCoreApplication::processEvents();
  AppServices::SetAlertPresenter(nullptr);
  EXPECT_EQ(icon, ZNT::kAlertNote);
  EXPECT_TRUE(shown.contains(QStringLiteral("The import of \u201cgen1.pdf\u201d, \u201cgen2.pdf\u201d, \u201cgen3.pdf\u201d, "
                                            "\u201cgen7.pdf\u201d, \u201cgen10.pdf\u201d and 2 more did not finish")))
      << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\fNot imported (7):\ngen1.pdf\ngen2.pdf\ngen3.pdf\ngen7.pdf\ngen10.pdf\n"
                                            "gen12.pdf\ngen30.pdf")))
      << shown.toStdString();
}

// A run's file whose import line the notes lost is told neither as
// imported nor as not imported on the notes' word: it is looked for by its
// source. A copy in the run's folder that holds a source's bytes is that
// file's copy, removed as the source still holds them, and the file is told
// once, as one to import again; a row that holds them makes it imported.
// Where what the run left is not all accounted for, a file whose source is
// gone is told as one that cannot be told. Following every word makes no
// duplicate row and leaves no copy told nowhere. Notes cut by a power cut
// (lines, then NUL bytes) within the group in hand, and notes cut by hand
// after the list of files.
TEST_F(PendingRecoveryTest, AFileWhoseImportLineWasLostIsLookedForByItsSource) {
  enum class Cut { kPowerInTheGroupInHand, kHandAfterTheList, kHandInTheGroupCommitted };
  const struct {
    const char* name;
    Cut cut;
    QString gone;  // a source deleted before the start
    QStringList files;
    QStringList told;
  } cases[] = {
      {"a power cut in the group in hand", Cut::kPowerInTheGroupInHand, {}, {"A.pdf", "B.pdf"},
       {"2 of the 5 PDF files of an import that was cut off were imported. These 3 were not, and are the only ones "
        "to import again: \u201cc.pdf\u201d, \u201cd.pdf\u201d, \u201ce.pdf\u201d. Sheafwell removed what was copied "
        "of 2 of them into the library folder."}},
      {"a power cut in the group in hand, a source of it gone", Cut::kPowerInTheGroupInHand, "d.pdf",
       {"A.pdf", "B.pdf", "D.pdf"},
       {"2 of the 5 PDF files of an import that was cut off were imported. Of the other 3, these 2 are the only "
        "ones to import again: \u201cc.pdf\u201d, \u201ce.pdf\u201d. Sheafwell removed what was copied of 1 of them "
        "into the library folder. Sheafwell cannot tell whether \u201cd.pdf\u201d was imported, as what it noted of "
        "it was lost and the file is no longer where it was imported from: look for it in the library before you "
        "import it again.",
        "No record of this library names \u201cD.pdf\u201d"}},
      {"cut by hand after the list", Cut::kHandAfterTheList, {}, {"A.pdf", "B.pdf"},
       {"2 of the 5 PDF files of an import that was cut off were imported. These 3 were not, and are the only ones "
        "to import again: \u201cc.pdf\u201d, \u201cd.pdf\u201d, \u201ce.pdf\u201d. Sheafwell removed what was copied "
        "of 2 of them into the library folder."}},
      {"cut by hand after the first import", Cut::kHandInTheGroupCommitted, {}, {"A.pdf", "B.pdf"},
       {"2 of the 5 PDF files of an import that was cut off were imported. These 3 were not, and are the only ones "
        "to import again: \u201cc.pdf\u201d, \u201cd.pdf\u201d, \u201ce.pdf\u201d. Sheafwell removed what was copied "
        "of 2 of them into the library folder."}},
      {"cut by hand after the list, a committed file's source gone", Cut::kHandAfterTheList, "b.pdf",
       {"A.pdf", "B.pdf"},
       {"1 of the 5 PDF files of an import that was cut off was imported. Of the other 4, these 3 are the only ones "
        "to import again: \u201cc.pdf\u201d, \u201cd.pdf\u201d, \u201ce.pdf\u201d. Sheafwell removed what was copied "
        "of 2 of them into the library folder. Sheafwell cannot tell whether \u201cb.pdf\u201d was imported"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QMap<QString, QString> sources = CutOffRun();
    const QByteArray written = Read(NotesPath());
    const auto lineWith = [&](const char* text) { return written.left(written.indexOf('\n', written.indexOf(text)) + 1); };
    testsupport::WriteBytes(NotesPath(), c.cut == Cut::kPowerInTheGroupInHand
                                             ? written.left(written.indexOf("C.pdf") - 3) + QByteArray(4096, '\0')
                                         : c.cut == Cut::kHandAfterTheList ? lineWith("e.pdf")
                                                                           : lineWith("A.pdf"));
    if (!c.gone.isEmpty()) ASSERT_TRUE(QFile::remove(sources.value(c.gone)));
    Recover();
    EXPECT_EQ(FilesInLibrary(), c.files);
    EXPECT_TRUE(Settled());
    for (const QString& sentence : c.told) EXPECT_TRUE(Told().contains(sentence)) << Told().toStdString();
    // Each file told once.
    for (const QString& name : sources.keys()) {
      EXPECT_LE(Told().count(QStringLiteral("\u201c%1\u201d").arg(name)), 1) << name.toStdString();
    }
    ExpectFollowingTheWordsMakesNoDuplicate(sources);
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
    ASSERT_TRUE(QDir().mkpath(m_sRun));
  }
}

// A start cut off once it had settled the marks of copies whose sources
// were gone, before it was done with the run's notes: the notes stay as
// they were, the marks are gone and the copies kept. The next start tells
// those copies as kept again, never their files as the only ones to import
// again while the copies stay told nowhere.
TEST_F(PendingRecoveryTest, AStartCutOffAfterKeepingCopiesTellsThemAgainAtTheNext) {
  const QMap<QString, QString> sources = CutOffRun();
  for (const char* gone : {"c.pdf", "d.pdf"}) ASSERT_TRUE(QFile::remove(sources.value(QString::fromLatin1(gone))));
  const QByteArray notes = Read(NotesPath());
  const QString kept = QStringLiteral(
      "2 of the 5 PDF files of an import that was cut off were imported. Of the other 3, this one is the only one to "
      "import again: \u201ce.pdf\u201d. \u201cC.pdf\u201d (from \u201cc.pdf\u201d), \u201cD.pdf\u201d (from "
      "\u201cd.pdf\u201d) were kept in the library folder: their imports were cut off and their sources are gone");
  Recover();
  EXPECT_TRUE(Told().contains(kept)) << Told().toStdString();
  // What the start left had it been cut off before the notes went.
  ASSERT_TRUE(QDir().mkpath(m_sRun));
  testsupport::WriteBytes(NotesPath(), notes);
  Recover();
  EXPECT_EQ(FilesInLibrary(), QStringList({"A.pdf", "B.pdf", "C.pdf", "D.pdf"}));
  EXPECT_TRUE(Settled());
  EXPECT_TRUE(Told().contains(kept)) << Told().toStdString();
  ExpectFollowingTheWordsMakesNoDuplicate(sources);
}

// The noted source of a copy never counts as holding its bytes where it is
// in the library folder: a file there may go with the same start (the copy
// a committed replacement gave up, in another run's folder, whichever run
// is read first), or be the copy itself under a name in other letter case
// (as a file system that ignores letter case gives another inode to each
// spelling). The copy is kept, and the PDF's bytes stay.
TEST_F(PendingRecoveryTest, ASourceInTheLibraryFolderNeverHoldsTheCopysBytes) {
  const QString date = QStringLiteral("2026-12-01 10:00:00");
  const QString kept = QStringLiteral("\u201c2009.pdf\u201d (from \u201c%1\u201d) was kept in the library folder");
  for (const bool replacementFirst : {false, true}) {
    SCOPED_TRACE(replacementFirst ? "the replacement's run made first" : "the import's run made first");
    // The copy "Old.pdf" that the committed replacement "New.pdf" of its
    // row gave up, and an import not committed of "Old.pdf" itself.
    const QByteArray old = Pdf(QStringLiteral("old"));
    testsupport::WriteBytes(Library("Old.pdf"), old);
    testsupport::WriteBytes(Library("2009.pdf"), old);
    const QByteArray replacement = Pdf(QStringLiteral("new"));
    testsupport::WriteBytes(Library("New.pdf"), replacement);
    Row(QStringLiteral("New.pdf"), replacement, date);
    const QString runs = m_sFolder + "/.sheafwell-pending/";
    const QString importRun = runs + (replacementFirst ? "run-Left02-" : "run-Left01-") + DataFile::LibraryId();
    const QString replaceRun = runs + (replacementFirst ? "run-Left01-" : "run-Left02-") + DataFile::LibraryId();
    for (const QString& run : replacementFirst ? QStringList{replaceRun, importRun} : QStringList{importRun, replaceRun}) {
      ASSERT_TRUE(QDir().mkpath(run));
      m_sRun = run;
      if (run == importRun) {
        Mark(QStringLiteral("2009.pdf"));
        NoteImportFrom(QStringLiteral("2009.pdf"), Library("Old.pdf"), old);
      } else {
        Mark(QStringLiteral("New.pdf"));
        Mark(QStringLiteral("Old.pdf"));
        NoteImportFrom(QStringLiteral("New.pdf"), testsupport::MakeTempFolder("noted") + "/new.pdf", replacement,
                       date, QStringLiteral("Old.pdf"));
        Notes().NoteCommitted({"New.pdf"});
      }
      EndRun();
    }
    Recover();
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.pdf", "New.pdf"}));
    EXPECT_EQ(Read(Library("2009.pdf")), old);
    EXPECT_TRUE(Settled());
    EXPECT_TRUE(Told().contains(kept.arg("Old.pdf"))) << Told().toStdString();
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DELETE FROM tblDocument");
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
  }
  // The copy's own name in other letter case, a file of its own as such a
  // file system shows it; and a name reached through a link to the folder.
  const QString link = testsupport::MakeTempFolder(QStringLiteral("linked")) + "/library";
  ASSERT_EQ(::symlink(QFile::encodeName(m_sFolder).constData(), QFile::encodeName(link).constData()), 0);
  for (const QString& source : {Library("2009.PDF"), link + "/2009.PDF"}) {
    SCOPED_TRACE(source.toStdString());
    m_sRun = m_sFolder + "/.sheafwell-pending/run-Left01-" + DataFile::LibraryId();
    ASSERT_TRUE(QDir().mkpath(m_sRun));
    const QByteArray bytes = Pdf(QStringLiteral("imported"));
    testsupport::WriteBytes(Library("2009.pdf"), bytes);
    testsupport::WriteBytes(Library("2009.PDF"), bytes);
    Mark(QStringLiteral("2009.pdf"));
    NoteImportFrom(QStringLiteral("2009.pdf"), source, bytes);
    Recover();
    EXPECT_EQ(FilesInLibrary(), QStringList({"2009.PDF", "2009.pdf"}));
    EXPECT_TRUE(Told().contains(kept.arg("2009.PDF"))) << Told().toStdString();
    for (const QString& name : FilesInLibrary()) QFile::remove(Library(name));
  }
}

}  // namespace
