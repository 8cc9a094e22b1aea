#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/App.h"
#include "app_fixture.h"
#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/SharedMemoryRoom.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "library/LibraryLock.h"
#include "mainwindow/winManager.h"
#include "views/document/winFullscreen.h"
#include "support/ChildProcess.h"
#include "support/DamagedTables.h"
#include "support/FileSizeLimit.h"
#include "support/MessageRecorder.h"
#include "support/PlainFileRights.h"
#include "support/ReadOnlyDisk.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

// Ends the test program, failing, when what it watches over has not ended
// within the time: a test of what must not hang does not hang the test run.
class Watchdog {
 public:
  Watchdog(int seconds, std::string what)
      : m_thread([this, seconds, what = std::move(what)] {
          std::unique_lock lock(m_mutex);
          if (!m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_bEnded; })) {
            std::fprintf(stderr, "%s did not end within %d s.\n", what.c_str(), seconds);
            std::_Exit(EXIT_FAILURE);
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(m_mutex);
      m_bEnded = true;
    }
    m_ended.notify_one();
    m_thread.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_bEnded = false;
  std::thread m_thread;
};

// Start-up on a Documents folder of the test's own, with the alerts it shows
// recorded and answered.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::StartClean();
    m_documents = testsupport::MakeTempFolder(QStringLiteral("documents"));
    apptest::UseDocumentsFolder(m_documents);
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_alerts << box.text() + "|" + box.informativeText();
      return box.buttons().value(0);
    });
    // The Getting Started assistant is offered at start-up and closed again.
    ZNT::SetModalResponder([this](QDialog& dialog) {
      m_dialogs << dialog.metaObject()->className();
      dialog.reject();
    });
  }

  void TearDown() override {
    ZNT::SetAlertResponder({});
    ZNT::SetModalResponder({});
    apptest::ForgetDocumentsFolder();
  }

  static QStringList SourceRows(const winManager& window) {
    QStringList rows;
    for (int row = 0; row < window.lbViewList()->ListCount(); ++row) {
      rows << window.lbViewList()->Cell(row, 0);
    }
    return rows;
  }

  static QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Everything in the folder, by name.
  static std::string Listing(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString();
  }
  static QStringList PdfsIn(const QString& folder) {
    return QDir(folder).entryList({"*.pdf"}, QDir::Files);
  }

  // A new Documents folder for a start, with its library folder made, and no
  // alert recorded yet. Gives back the path of the library file in it.
  QString NewLibraryPlace() {
    m_alerts.clear();
    const QString documents = testsupport::MakeTempFolder(QStringLiteral("documents"));
    apptest::UseDocumentsFolder(documents);
    QDir().mkpath(documents + "/Sheafwell");
    return documents + "/Sheafwell/Library.rsd";
  }
  // The library file, its write-ahead log and the names in its folder, as
  // they were before a start.
  struct LibraryFiles {
    explicit LibraryFiles(const QString& file)
        : bytes(ReadFile(file)), log(ReadFile(file + "-wal")), names(Listing(QFileInfo(file).path())) {}
    QByteArray bytes;
    QByteArray log;
    std::string names;
  };
  static void ExpectLeftAsTheyWere(const QString& file, const LibraryFiles& before) {
    EXPECT_TRUE(ReadFile(file) == before.bytes) << "the library file was written";
    EXPECT_TRUE(ReadFile(file + "-wal") == before.log) << "its write-ahead log was written";
    EXPECT_EQ(Listing(QFileInfo(file).path()), before.names);
  }

  // A library of 40 documents, closed.
  static void MakeLibrary(const QString& file) {
    ASSERT_TRUE(DataFile::Create(file));
    ASSERT_TRUE(DataFile::Open(file));
    for (int i = 0; i < 40; ++i) {
      DataFile::Document document;
      document.setsTitle(QStringLiteral("Paper %1 ").arg(i).repeated(30));
      document.setsFileName(QStringLiteral("%1.pdf").arg(i));
      document.Save();
    }
    DataFile::Close();
  }
  // Saves 40 documents more into the library's write-ahead log, not into the
  // file itself, and leaves the log and its index beside it, as a crash
  // does. Gives back the file's page size.
  static qint64 LeaveALog(const QString& file) {
    SQLiteDatabase raw(file);
    EXPECT_TRUE(raw.Connect());
    ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA wal_autocheckpoint=0");
    for (int i = 0; i < 40; ++i) {
      ZNT_Database::SQLExecuteRaiseOnError(raw, "INSERT INTO tblDocument(sFileName, sTitle) VALUES (?, ?)",
                                           {QStringLiteral("late%1.pdf").arg(i), QString(300, u'y')});
    }
    const qint64 pageSize = ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA page_size").IdxField(1).toLongLong();
    raw.CloseLeavingFile();
    EXPECT_GT(QFileInfo(file + "-wal").size(), 0);
    EXPECT_TRUE(QFileInfo::exists(file + "-shm"));
    return pageSize;
  }
  // Puts at `file` a copy of the library `from`, which is in rollback-journal
  // mode, taken in the middle of a write, with its rollback journal beside
  // it, as a crash leaves them: the copy holds changes that did not finish,
  // and the journal what they overwrote. `from` is left as it was.
  static void CopyInTheMiddleOfAWrite(const QString& from, const QString& file) {
    SQLiteDatabase raw(from);
    ASSERT_TRUE(raw.Connect());
    ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA journal_mode=DELETE");
    // So small that the changes are written into the file before the end.
    ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA cache_size=10");
    ZNT_Database::SQLExecuteRaiseOnError(raw, "BEGIN; CREATE TABLE unfinished(x TEXT)");
    for (int i = 0; i < 100; ++i)
      ZNT_Database::SQLExecuteRaiseOnError(raw, "INSERT INTO unfinished VALUES (?)", {QString(2000, u'u')});
    ASSERT_GT(QFileInfo(from + "-journal").size(), 0);
    ASSERT_TRUE(QFile::copy(from, file));
    ASSERT_TRUE(QFile::copy(from + "-journal", file + "-journal"));
    ZNT_Database::SQLExecuteRaiseOnError(raw, "ROLLBACK");
    ASSERT_NE(ReadFile(file), ReadFile(from)) << "nothing written into the file before the end";
  }
  // A library of 40 documents in rollback-journal mode, in a folder of its
  // own; gives back its path.
  static QString JournalModeLibrary() {
    const QString file = testsupport::MakeTempFolder(QStringLiteral("elsewhere")) + "/Library.rsd";
    MakeLibrary(file);
    SQLiteDatabase raw(file);
    EXPECT_TRUE(raw.Connect());
    ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA journal_mode=DELETE");
    return file;
  }
  // Makes the library file a link to "Library.rsd" in a folder beside the
  // library folder, and gives back the link's target, which is not made.
  static QString LinkElsewhere(const QString& file) {
    const QString folder = QDir::cleanPath(QFileInfo(file).path() + "/../Disk");
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::link(folder + "/Library.rsd", file));
    return folder + "/Library.rsd";
  }
  // The file SQLite opens for the library file: the target of a link.
  static QString Opened(const QString& file) {
    const QFileInfo info(file);
    return info.isSymLink() ? info.canonicalFilePath() : file;
  }
  // Every file in the folder, by name, with a digest of what it holds.
  static std::string Contents(const QString& folder) {
    QStringList contents;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
      contents << name + ": " +
                      QString::fromLatin1(
                          QCryptographicHash::hash(ReadFile(folder + '/' + name), QCryptographicHash::Sha1).toHex());
    }
    return contents.join(", ").toStdString();
  }
  static void Cut(const QString& file, qint64 size) {
    QFile shortened(file);
    ASSERT_TRUE(shortened.resize(size));
  }
  // Overwrites the head of the table's first page, as a failing disk or a
  // stray write would.
  static void DamageTable(const QString& file, const char* table) {
    SQLiteDatabase raw(file);
    ASSERT_TRUE(raw.Connect());
    const qint64 root = ZNT_Database::SQLSelectRaiseOnError(raw, "SELECT rootpage FROM sqlite_master WHERE name=?",
                                                            {QString::fromLatin1(table)})
                            .IdxField(1)
                            .toLongLong();
    const qint64 pageSize = ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA page_size").IdxField(1).toLongLong();
    raw.Close();
    QFile damage(file);
    ASSERT_TRUE(damage.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damage.seek((root - 1) * pageSize));
    damage.write(QByteArray(64, '\xff'));
  }

  QString m_documents;
  QStringList m_alerts;
  QStringList m_dialogs;
};

// The first start makes the library folder and its database; the second
// opens the same database again.
TEST_F(StartUp, FirstAndSecondStart) {
  const QString library = m_documents + "/Sheafwell";
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    EXPECT_EQ(app.Library(), library);
    EXPECT_EQ(DataFile::LibraryFile(), library + "/Library.rsd");
    ASSERT_NE(app.MainWindow(), nullptr);
    EXPECT_TRUE(app.MainWindow()->isVisible());
    EXPECT_EQ(DataFile::DatabaseVersion(*DataFile::gDb), DataFile::kDatabaseVersion);
    EXPECT_EQ(m_dialogs, QStringList{"winGettingStarted"});

    DataFile::DocumentCollection kept;
    kept.setsName("Kept");
    kept.Save();
    app.MainWindow()->close();
    app.Event_Close();
  }
  // The application object closed the database after its window.
  EXPECT_EQ(DataFile::LibraryFile(), QString());
  EXPECT_TRUE(QFileInfo::exists(ZNT_Preferences::Folder() + "/" + ZNT_Preferences::kFileName));
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    EXPECT_TRUE(SourceRows(*app.MainWindow()).contains("Kept"));
    app.MainWindow()->close();
  }
  EXPECT_EQ(m_alerts, QStringList());
}

// A full-screen reader closes with the window, and is gone, its page
// renderer stopped, by the time the program ends and the library closes.
TEST_F(StartUp, ReadersClosedWithTheWindowAreGoneWhenTheProgramEnds) {
  QList<QPointer<QWidget>> readers;
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    testsupport::WritePdf(app.Library() + "/Paper.pdf", {"Paper", "Second page"});
    auto paper = std::make_shared<DataFile::Document>();
    paper->setsTitle("Paper");
    paper->setsFileName("Paper.pdf");
    paper->Save();
    app.MainWindow()->DocumentReadFullscreen(paper);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<winFullscreen*>(widget) && widget->isVisible()) readers << widget;
    }
    ASSERT_EQ(readers.size(), 1);
    app.MainWindow()->close();
  }
  EXPECT_TRUE(readers.first().isNull());
  EXPECT_EQ(m_alerts, QStringList());
}

// The program runs until its window closes; the preferences are saved then.
TEST_F(StartUp, MainRunsUntilTheWindowCloses) {
  QTimer::singleShot(0, [] {
    ASSERT_NE(App::Instance(), nullptr);
    App::Instance()->MainWindow()->close();
  });
  EXPECT_EQ(App::Main(), EXIT_SUCCESS);
  ZNT_Preferences::Load(ZNT_Preferences::kFileName);
  EXPECT_EQ(ZNT_Preferences::IntegerValue("winManager/Width", -1), 850);
  EXPECT_EQ(App::Instance(), nullptr);
}

// A library file that cannot be made or opened, or whose lock cannot be
// made, ends the start with an alert that says why (and what to do, where
// the user can put it right), a failure status and no window, and the file
// is left as it was.
TEST_F(StartUp, DatabaseErrorsEndTheProgramWithoutAWindow) {
  struct Case {
    const char* name;
    std::function<void(const QString& file)> prepare;
    const char* explanation;  // its beginning
    const char* reason;       // a part of it
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Stands in for the disk's room for SQLite's shared memory.
    SharedMemoryRoom::Allocator sharedMemoryRoom = nullptr;
  };
  const auto library = [](const QString& file) {
    ASSERT_TRUE(DataFile::Create(file));
    ASSERT_TRUE(DataFile::Open(file));
    DataFile::Close();
  };
  const Case cases[] = {
      // What a failed copy or sync leaves, beside the documents.
      {"an empty library file",
       [](const QString& file) {
         apptest::WriteFile(file, QByteArray());
         testsupport::WritePdf(QFileInfo(file).path() + "/Nature-2010-Smith.pdf", {"kept"});
       },
       "Could not open the data file.", "holds no library"},
      {"a library of a newer version",
       [&](const QString& file) {
         library(file);
         SQLiteDatabase raw(file);
         ASSERT_TRUE(raw.Connect());
         DataFile::SetDatabaseVersion(raw, DataFile::kDatabaseVersion + 1);
       },
       "Could not open the data file.", "was made by a newer version of Sheafwell"},
      {"a full disk", library, "Could not open the data file.", "is full", 16384},
      // No room for the few bytes of the library's lock file.
      {"no room for the lock file", library, "Could not open the data file.",
       "could not be made in the library folder: the disk that holds it is full, or your share of it is used up "
       "(File too large). Make room on the disk, then start Sheafwell again: nothing was changed.",
       0},
      // A disk of small blocks that has room for SQLite's one byte in each
      // page of its shared memory, and not for the pages.
      {"no room for the library's shared memory", library, "Could not open the data file.", "is full",
       RLIM_INFINITY, [](int, off_t, off_t) { return ENOSPC; }},
      // A folder no one may write, not even the system's administrator.
      {"a Documents folder that cannot be written",
       [](const QString&) { apptest::UseDocumentsFolder(QStringLiteral("/proc/sheafwell-documents")); },
       "Could not create data file.", "does not exist, and it could not be made"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_alerts.clear();
    const QString documents = testsupport::MakeTempFolder(QStringLiteral("documents"));
    apptest::UseDocumentsFolder(documents);
    const QString file = documents + "/Sheafwell/Library.rsd";
    QDir().mkpath(documents + "/Sheafwell");
    c.prepare(file);
    const QByteArray bytes = ReadFile(file);
    const std::string files = Listing(QFileInfo(file).path());
    {
      const testsupport::FileSizeLimit fullDisk(c.fileSizeLimit);
      SharedMemoryRoom::setAllocator(c.sharedMemoryRoom);
      // A program that starts by mistake ends at once.
      QTimer::singleShot(0, [] {
        if (App::Instance() && App::Instance()->MainWindow()) App::Instance()->MainWindow()->close();
      });
      EXPECT_EQ(App::Main(), EXIT_FAILURE);
      SharedMemoryRoom::setAllocator(nullptr);
    }
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_TRUE(m_alerts[0].startsWith(QStringLiteral("Database Error|") + c.explanation + " "))
        << m_alerts[0].toStdString();
    EXPECT_TRUE(m_alerts[0].contains(c.reason)) << m_alerts[0].toStdString();
    EXPECT_FALSE(m_alerts[0].contains("technical support")) << m_alerts[0].toStdString();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      EXPECT_EQ(qobject_cast<winManager*>(window), nullptr);
    }
    EXPECT_EQ(DataFile::LibraryFile(), QString());
    EXPECT_EQ(ReadFile(file), bytes);
    EXPECT_EQ(Listing(QFileInfo(file).path()), files);
  }
  EXPECT_EQ(m_dialogs, QStringList());
}

// A library file found damaged while it is opened ends the start with one
// message, not two: it names the file, says why it cannot be opened, that it
// was left as it is, and what to do. Nothing is written to the file on the
// way: no schema upgrade, and not what its write-ahead log holds.
TEST_F(StartUp, ALibraryFoundDamagedAtTheStartIsToldOnceAndLeftAsItIs) {
  // A library of the version given, in the journal mode given, without the
  // indexes that came later, which the start adds (after the upgrade to the
  // current version, for the first version); its table of author links is
  // damaged where the second index reads it.
  const auto oldLibrary = [](const QString& file, int version, const char* journalMode) {
    MakeLibrary(file);
    {
      SQLiteDatabase raw(file);
      ASSERT_TRUE(raw.Connect());
      ZNT_Database::SQLExecuteRaiseOnError(raw, "DROP INDEX ixtblDocumentPageDocument");
      ZNT_Database::SQLExecuteRaiseOnError(raw, "DROP INDEX ixtblDocumentAuthorDocument");
      DataFile::SetDatabaseVersion(raw, version);
      ZNT_Database::SQLSelectRaiseOnError(raw, QStringLiteral("PRAGMA journal_mode=%1").arg(journalMode));
    }
    DamageTable(file, "tblDocumentAuthor");
  };
  const QString damaged = "is damaged: part of it cannot be read (";
  // A message box's own event loop shows what was posted meanwhile.
  ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
    m_alerts << box.text() + "|" + box.informativeText();
    QCoreApplication::sendPostedEvents();
    return box.buttons().value(0);
  });
  const struct {
    const char* name;
    std::function<void(const QString& file)> prepare;
    QString reason;  // what the message says after the file's name
  } cases[] = {
      {"cut to half its size",
       [&](const QString& file) {
         MakeLibrary(file);
         Cut(file, QFileInfo(file).size() / 2);
       },
       damaged},
      {"cut in its header",
       [&](const QString& file) {
         MakeLibrary(file);
         Cut(file, 60);
       },
       damaged},
      // SQLite keeps what it makes beside the file that the link leads to.
      {"cut to half its size, reached through a link",
       [&](const QString& file) {
         const QString target = LinkElsewhere(file);
         MakeLibrary(target);
         Cut(target, QFileInfo(target).size() / 2);
       },
       damaged},
      {"bytes that are no database", [](const QString& file) { apptest::WriteFile(file, QByteArray(4096, 'x')); },
       "is damaged, or it is no Sheafwell library ("},
      // Documents saved into the write-ahead log and not yet into the file,
      // which is then cut to its first page.
      {"cut short, with its write-ahead log beside it",
       [&](const QString& file) {
         MakeLibrary(file);
         Cut(file, LeaveALog(file));
       },
       damaged},
      {"an old library, damaged where its upgrade reads",
       [&](const QString& file) { oldLibrary(file, 1, "WAL"); }, damaged},
      // The first index is made whole before the second meets the damage.
      {"a library without the later indexes, damaged where they are made",
       [&](const QString& file) { oldLibrary(file, DataFile::kDatabaseVersion, "WAL"); }, damaged},
      // As a copy made by VACUUM INTO is: the switch to WAL mode would
      // rewrite the header.
      {"an old library in rollback-journal mode, damaged where its upgrade reads",
       [&](const QString& file) {
         oldLibrary(file, 1, "DELETE");
         ASSERT_EQ(ReadFile(file).mid(18, 2), QByteArray("\x01\x01", 2)) << "not in rollback-journal mode";
       },
       damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    c.prepare(file);
    const LibraryFiles before(file), beforeOpened(Opened(file));
    // A program that starts by mistake ends at once.
    QTimer::singleShot(0, [] {
      if (App::Instance() && App::Instance()->MainWindow()) App::Instance()->MainWindow()->close();
    });
    EXPECT_EQ(App::Main(), EXIT_FAILURE);
    ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    const QString alert = m_alerts[0];
    EXPECT_TRUE(alert.startsWith("The library cannot be opened.|The library file \"" + file + "\" " + c.reason))
        << alert.toStdString();
    EXPECT_TRUE(alert.contains("). Sheafwell left the file as it is. Move it away")) << alert.toStdString();
    EXPECT_TRUE(alert.endsWith(", put back a copy of the library from a backup, then start Sheafwell again."))
        << alert.toStdString();
    EXPECT_EQ(DataFile::LibraryFile(), QString());
    ExpectLeftAsTheyWere(file, before);
    ExpectLeftAsTheyWere(Opened(file), beforeOpened);
  }
  EXPECT_EQ(m_dialogs, QStringList());
}

// A refused library file with the rollback journal of a write that did not
// finish beside it: SQLite plays the journal back into the file at its
// first read and deletes it, as it should for the file's own journal. The
// message says so, instead of that the file was left as it is, and names
// no journal that is gone; the file holds what it held before that write,
// and nothing else is written to it.
TEST_F(StartUp, ARefusalTellsThatTheJournalOfAnUnfinishedWriteWasPlayedBack) {
  const struct {
    const char* name;
    std::function<void(const QString& file)> damage;  // of the library, or in its place
    const char* reason;  // what the message says after the file's name
    const char* advice;  // what it says after the journal's
  } cases[] = {
      // Where the start reads it to add the indexes that came later.
      {"a damaged library",
       [](const QString& file) {
         SQLiteDatabase raw(file);
         ASSERT_TRUE(raw.Connect());
         ZNT_Database::SQLExecuteRaiseOnError(raw, "DROP INDEX ixtblDocumentAuthorDocument");
         raw.Close();
         DamageTable(file, "tblDocumentAuthor");
       },
       "is damaged: part of it cannot be read (",
       "\" were undone in the file and that journal was removed; Sheafwell wrote nothing else to the file. "
       "Move it away, put back a copy of the library from a backup, then start Sheafwell again."},
      {"another kind of database",
       [](const QString& file) {
         ASSERT_TRUE(QFile::remove(file));
         SQLiteDatabase raw(file);
         ASSERT_TRUE(raw.CreateDatabaseFile());
         ASSERT_TRUE(raw.Connect());
         ZNT_Database::SQLExecuteRaiseOnError(raw, "CREATE TABLE places(id INTEGER PRIMARY KEY, url TEXT)");
         ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA journal_mode=DELETE");
       },
       "holds no library: ",
       "\" were undone in the file and that journal was removed; Sheafwell wrote nothing else to the file. "
       "Move it away, then put back a copy of the library from a backup, or start Sheafwell again for a new, "
       "empty library."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    const QString original = JournalModeLibrary();
    c.damage(original);
    CopyInTheMiddleOfAWrite(original, file);
    const std::string names = Listing(QFileInfo(file).path());
    {
      App app;
      EXPECT_FALSE(app.Event_Open());
    }
    ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    const QString alert = m_alerts[0];
    EXPECT_TRUE(alert.contains("The library file \"" + file + "\" " + c.reason)) << alert.toStdString();
    EXPECT_TRUE(alert.endsWith(" When the file was opened, the unfinished changes recorded in \"" + file + "-journal" +
                               c.advice))
        << alert.toStdString();
    EXPECT_TRUE(ReadFile(file) == ReadFile(original)) << "not as it was before the unfinished write";
    EXPECT_EQ(Listing(QFileInfo(file).path()),
              QString::fromStdString(names).remove(", Library.rsd-journal").toStdString());
  }
}

// Every message that advises putting back a copy of the library from a
// backup names the files SQLite keeps beside the library file, which are to
// be moved away with it: left beside the copy, the damaged library's log
// would be written into it at the next start. A refused file and those
// files are left as they were, and they are still there once the program
// has ended, when the user acts on the advice.
TEST_F(StartUp, TheAdviceToPutBackABackupNamesTheFilesToMoveAwayWithTheLibrary) {
  const struct {
    const char* name;
    std::function<void(const QString& file)> prepare;
    bool opens;         // whether the library opens, and the session tells of the damage
    const char* alert;  // how the message begins
  } cases[] = {
      {"a library found damaged at the start",
       [](const QString& file) {
         MakeLibrary(file);
         Cut(file, LeaveALog(file));
       },
       false, "The library cannot be opened.|The library file \""},
      // Named beside the file that the link leads to, where SQLite keeps them.
      {"a library found damaged at the start, reached through a link",
       [](const QString& file) {
         const QString target = LinkElsewhere(file);
         MakeLibrary(target);
         Cut(target, LeaveALog(target));
       },
       false, "The library cannot be opened.|The library file \""},
      {"bytes that are no database",
       [](const QString& file) {
         apptest::WriteFile(file, QByteArray(4096, 'x'));
         apptest::WriteFile(file + "-wal", QByteArray(4096, 'y'));
         apptest::WriteFile(file + "-shm", QByteArray(32768, '\0'));
       },
       false, "The library cannot be opened.|The library file \""},
      {"another kind of database",
       [](const QString& file) {
         SQLiteDatabase raw(file);
         ASSERT_TRUE(raw.CreateDatabaseFile());
         ASSERT_TRUE(raw.Connect());
         ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA wal_autocheckpoint=0");
         ZNT_Database::SQLExecuteRaiseOnError(raw, "CREATE TABLE places(id INTEGER PRIMARY KEY, url TEXT)");
         raw.CloseLeavingFile();
       },
       false, "Database Error|Could not open the data file. The library file \""},
      // What a copy that went wrong may leave: the library's log beside an
      // empty file.
      {"an empty file",
       [](const QString& file) {
         MakeLibrary(file);
         LeaveALog(file);
         Cut(file, 0);
       },
       false, "Database Error|Could not open the data file. The library file \""},
      {"a library found damaged in the session",
       [](const QString& file) {
         MakeLibrary(file);
         DamageTable(file, "tblCollection");
       },
       true, "The library file is damaged.|Part of \""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    c.prepare(file);
    const QString opened = Opened(file);
    const LibraryFiles before(file), beforeOpened(opened);
    {
      App app;
      ASSERT_EQ(app.Event_Open(), c.opens);
      if (c.opens) {
        DataFile::WaitForLibraryCheck();
        QTest::qWait(300);  // the notice is shown from the event loop
        app.MainWindow()->close();
      }
    }
    ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    const QString alert = m_alerts[0];
    EXPECT_TRUE(alert.startsWith(c.alert + file + '"')) << alert.toStdString();
    EXPECT_TRUE(alert.contains(QStringLiteral("away together with \"%1-wal\" and \"%1-shm\" (left beside another "
                                              "library file, they would be written into it), ")
                                   .arg(opened)))
        << alert.toStdString();
    EXPECT_TRUE(alert.contains("put back a copy of the library from a backup")) << alert.toStdString();
    EXPECT_TRUE(QFileInfo::exists(opened + "-wal") && QFileInfo::exists(opened + "-shm"))
        << Listing(QFileInfo(opened).path());
    if (!c.opens) {
      ExpectLeftAsTheyWere(file, before);
      ExpectLeftAsTheyWere(opened, beforeOpened);
    }
  }
}

// A journal or a log that holds the last changes of a library file, left
// where that file is missing, is not made into a new library: SQLite would
// play those changes into it, and the file they belong to would lose them.
// The start ends with one message that names them and says what to do,
// and leaves them byte for byte. Once the library file is put back beside
// them, it opens with those changes. An empty journal or log, or the index
// of a log alone, holds no changes: the start makes a new library.
TEST_F(StartUp, ALogOrAJournalWithoutItsLibraryFileIsNotMadeIntoANewLibrary) {
  const QString missing = "Database Error|Could not create data file. The library file \"%1\" is missing, but ";
  const struct {
    const char* name;
    std::function<void(const QString& file)> prepare;
    QString alert;  // with the file's path for %1; none when the start makes a library
    int documents;  // in the library file put back, or in the new library
  } cases[] = {
      {"a log that holds changes, with its index",
       [](const QString& file) {
         MakeLibrary(file);
         LeaveALog(file);
       },
       missing + "\"%1-wal\" and \"%1-shm\" are still there beside its place. They hold the last changes of that "
                 "library file: a new library made beside them would take those changes in as its own, and the "
                 "library file would lose them. Sheafwell made no new library and left them as they are. Put back "
                 "beside them only the very library file they belong to: any other, a backup too, would take those "
                 "changes in and be damaged. To put back a copy from a backup, or to start a new, empty library, "
                 "first move them away together. Then start Sheafwell again.",
       80},
      {"a rollback journal of a write that did not finish",
       [](const QString& file) { CopyInTheMiddleOfAWrite(JournalModeLibrary(), file); },
       missing + "\"%1-journal\" is still there beside its place. It holds the last changes of that library file: "
                 "a new library made beside it would take those changes in as its own, and the library file would "
                 "lose them. Sheafwell made no new library and left it as it is. Put back beside it only the very "
                 "library file it belongs to: any other, a backup too, would take those changes in and be damaged. "
                 "To put back a copy from a backup, or to start a new, empty library, first move it away. Then start "
                 "Sheafwell again.",
       40},
      {"an empty log and an empty journal",
       [](const QString& file) {
         apptest::WriteFile(file + "-wal", QByteArray());
         apptest::WriteFile(file + "-journal", QByteArray());
       },
       {}, 0},
      // SQLite takes a log without a log's header, and a journal without a
      // journal's, for none.
      {"a log of zeros", [](const QString& file) { apptest::WriteFile(file + "-wal", QByteArray(8192, '\0')); }, {},
       0},
      {"a rollback journal whose header was zeroed",
       [](const QString& file) {
         CopyInTheMiddleOfAWrite(JournalModeLibrary(), file);
         QFile journal(file + "-journal");
         ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
         journal.write(QByteArray(28, '\0'));
       },
       {}, 0},
      {"the index of a log alone",
       [](const QString& file) {
         MakeLibrary(file);
         LeaveALog(file);
         ASSERT_TRUE(QFile::remove(file + "-wal"));
       },
       {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    const QString folder = QFileInfo(file).path();
    c.prepare(file);
    const QString movedAway = QFileInfo(folder).path() + "/Library.rsd";
    if (QFileInfo::exists(file)) {
      ASSERT_TRUE(QFile::rename(file, movedAway));
    }
    const std::string before = Contents(folder);
    {
      App app;
      EXPECT_EQ(app.Event_Open(), c.alert.isEmpty());
      if (app.MainWindow()) {
        EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT count(*) FROM tblDocument")
                      .IdxField(1)
                      .toInt(),
                  c.documents);
        app.MainWindow()->close();
      }
    }
    if (c.alert.isEmpty()) {
      EXPECT_EQ(m_alerts, QStringList());
      continue;
    }
    EXPECT_EQ(m_alerts.join('\n').toStdString(), c.alert.arg(file).toStdString());
    EXPECT_EQ(DataFile::LibraryFile(), QString());
    EXPECT_EQ(Contents(folder), before) << "made or changed in the library folder";

    // The advice holds: put back beside them, the library file opens whole,
    // with its last changes.
    ASSERT_TRUE(QFile::rename(movedAway, file));
    m_alerts.clear();
    App app;
    ASSERT_TRUE(app.Event_Open());
    EXPECT_EQ(
        ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT count(*) FROM tblDocument").IdxField(1).toInt(),
        c.documents);
    EXPECT_FALSE(DataFile::TableExists(DataFile::Db(), "unfinished"));
    DataFile::WaitForLibraryCheck();
    QTest::qWait(100);
    app.MainWindow()->close();
    EXPECT_EQ(m_alerts, QStringList());
  }
}

// A library file that cannot be opened is told for what it is: a link to a
// file that does not exist, a file that its own user may not read. Nothing is
// made or changed in its place.
TEST_F(StartUp, ALinkToNothingAndAFileThatCannotBeReadAreToldForWhatTheyAre) {
  const struct {
    const char* name;
    std::function<void(const QString& file)> prepare;
    std::function<QString(const QString& file)> reason;
  } cases[] = {
      {"a link to a file that does not exist",
       [](const QString& file) {
         ASSERT_TRUE(QFile::link(QFileInfo(file).path() + "/Disk/Library.rsd", file));
       },
       [](const QString& file) {
         return QStringLiteral("The library file \"%1\" is a link to \"%2/Disk/Library.rsd\", which does not exist.")
             .arg(file, QFileInfo(file).path());
       }},
      {"a file of the user's own that the user may not read",
       [](const QString& file) {
         MakeLibrary(file);
         ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::Permissions()));
       },
       [](const QString& file) {
         return QStringLiteral("The library file \"%1\" cannot be read (Permission denied): its permissions do not "
                               "let you read it, though it is your own file. Sheafwell needs to read and write it.")
             .arg(file);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    c.prepare(file);
    const LibraryFiles before(file);
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      App app;
      EXPECT_FALSE(app.Event_Open());
    }
    ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    EXPECT_EQ(m_alerts[0].toStdString(), ("Database Error|Could not open the data file. " + c.reason(file)).toStdString());
    ExpectLeftAsTheyWere(file, before);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path() + "/Disk"));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

// A start on a disk that can only be read says so, and what to do, whether
// the lock in the library folder or the library file meets the disk first,
// and changes nothing. (A test cannot mount a file system: the disk reads
// as read-only to the program, and the folder or the file is made so that
// it cannot be written.)
TEST_F(StartUp, AStartOnAReadOnlyDiskSaysSo) {
  const QFileDevice::Permissions readOnly =
      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
  const struct {
    const char* name;
    bool library;       // whether there is a library file
    bool folderLocked;  // whether the library folder cannot be written, else the library file
    const char* failed;
    const char* what;  // what the disk holds, with %1 for the library folder, %2 for the file
  } cases[] = {
      {"an existing library", true, true, "Could not open the data file.", "the library folder \"%1\""},
      {"a new library", false, true, "Could not create data file.", "the library folder \"%1\""},
      {"a library file alone", true, false, "Could not open the data file.", "the library file \"%2\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    const QString folder = QFileInfo(file).path();
    if (c.library) MakeLibrary(file);
    ASSERT_TRUE(QFile::setPermissions(c.folderLocked ? folder : file,
                                      c.folderLocked ? readOnly : QFileDevice::ReadOwner | QFileDevice::ReadOther));
    const LibraryFiles before(file);
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      const testsupport::ReadOnlyDisk disk;
      App app;
      EXPECT_FALSE(app.Event_Open());
    }
    QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    const QString expected =
        QStringLiteral("Database Error|%1 The disk that holds %2 can only be read now (it is write-protected, or the "
                       "system made it read-only after a disk error). Sheafwell writes to the library folder from "
                       "its start, so it cannot start on it, and it changed nothing. Take the disk's write "
                       "protection off; or, after a disk error, have the disk checked and repaired (restarting the "
                       "computer may be needed). Then start Sheafwell again.")
            .arg(c.failed, QString::fromLatin1(c.what).replace("%1", folder).replace("%2", file));
    EXPECT_EQ(m_alerts[0].toStdString(), expected.toStdString());
    ExpectLeftAsTheyWere(file, before);
  }
}

// What keeps SQLite from writing the library file, where the file itself
// may be written, is named at the start, and the start stops there with
// everything left as it was: a file that SQLite keeps beside it that the
// user may not write, something else at such a file's name, or the folder
// of the file a link leads to (where SQLite keeps those files).
TEST_F(StartUp, WhatKeepsTheLibraryFileFromBeingWrittenIsNamed) {
  const QString cannotBeWritten =
      "The file \"%1\" beside the library file cannot be written (%2). SQLite keeps %3 there, and Sheafwell could "
      "save nothing to the library. Give yourself the right to read and write it, or have its owner do so, then "
      "start Sheafwell again.";
  const QString ownFile = "its permissions do not let you write it, though it is your own file";
  const QString mayHoldChanges = " Do not delete it: it may hold changes of the library.";
  const struct {
    const char* name;
    std::function<void(const QString& file)> prepare;
    std::function<QString(const QString& file)> reason;
  } cases[] = {
      {"a log that the user may not write",
       [](const QString& file) {
         MakeLibrary(file);
         LeaveALog(file);
         ASSERT_TRUE(QFile::setPermissions(file + "-wal", QFileDevice::Permissions()));
       },
       [&](const QString& file) {
         return cannotBeWritten.arg(file + "-wal", ownFile, "the log of the library's latest changes") +
                mayHoldChanges;
       }},
      {"the index of the log, another user's",
       [](const QString& file) {
         MakeLibrary(file);
         LeaveALog(file);
         ASSERT_EQ(::chown(QFile::encodeName(file + "-shm").constData(), testsupport::kAnotherUser,
                           testsupport::kAnotherUser),
                   0);
         ASSERT_TRUE(QFile::setPermissions(file + "-shm", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ReadOther));
       },
       [&](const QString& file) {
         return cannotBeWritten.arg(file + "-shm",
                                    "it belongs to another user, and its permissions do not let you write it",
                                    "the index of that log");
       }},
      {"the journal of an unfinished write, which the user may not read",
       [](const QString& file) {
         CopyInTheMiddleOfAWrite(JournalModeLibrary(), file);
         ASSERT_TRUE(QFile::setPermissions(file + "-journal", QFileDevice::Permissions()));
       },
       [&](const QString& file) {
         return cannotBeWritten.arg(file + "-journal", ownFile, "the journal of a change being written") +
                mayHoldChanges;
       }},
      {"a folder at the log's name",
       [](const QString& file) {
         MakeLibrary(file);
         ASSERT_TRUE(QDir().mkpath(file + "-wal"));
       },
       [](const QString& file) {
         return QStringLiteral("\"%1-wal\" is a folder, not a file. SQLite keeps the log of the library's latest "
                               "changes at that name, beside the library file \"%1\", and cannot write the library "
                               "while this stands there. Move it out of the folder, then start Sheafwell again.")
             .arg(file);
       }},
      {"a link to a library in a folder that cannot be written",
       [](const QString& file) {
         const QString target = LinkElsewhere(file);
         MakeLibrary(target);
         ASSERT_TRUE(QFile::setPermissions(QFileInfo(target).path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
       },
       [](const QString& file) {
         return QStringLiteral("The folder \"%1\" of the library file cannot be written. Sheafwell keeps a journal "
                               "of its changes beside the library file.")
             .arg(QFileInfo(Opened(file)).path());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = NewLibraryPlace();
    c.prepare(file);
    const QString opened = Opened(file);
    const std::string contents = Contents(QFileInfo(file).path()), openedContents = Contents(QFileInfo(opened).path());
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      App app;
      EXPECT_FALSE(app.Event_Open());
    }
    QFile::setPermissions(QFileInfo(opened).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      if (QFileInfo(opened + suffix).isFile())
        QFile::setPermissions(opened + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    EXPECT_EQ(m_alerts[0].toStdString(), ("Database Error|Could not open the data file. " + c.reason(file)).toStdString());
    EXPECT_EQ(Contents(QFileInfo(file).path()), contents);
    EXPECT_EQ(Contents(QFileInfo(opened).path()), openedContents);
  }
}

// A log left at the place of a library file that is now a link (the file
// was moved elsewhere and linked to) is never read by SQLite, which keeps
// the log beside the file the link leads to: the library would open
// without the changes it holds, and they would damage it once the file was
// back. The start stops, names it and leaves everything as it is; the file
// put back in the link's place opens with those changes.
TEST_F(StartUp, ALogLeftAtThePlaceOfALinkedLibraryStopsTheStart) {
  const QString file = NewLibraryPlace();
  MakeLibrary(file);
  LeaveALog(file);
  const QString target = QDir::cleanPath(QFileInfo(file).path() + "/../Disk/Library.rsd");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
  ASSERT_TRUE(QFile::rename(file, target));
  ASSERT_TRUE(QFile::link(target, file));
  const std::string contents = Contents(QFileInfo(file).path()), targetContents = Contents(QFileInfo(target).path());
  {
    App app;
    EXPECT_FALSE(app.Event_Open());
  }
  ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
  EXPECT_EQ(m_alerts[0].toStdString(),
            QStringLiteral("Database Error|Could not open the data file. The library file \"%1\" is a link to \"%2\", "
                           "but \"%1-wal\" beside the link holds the last changes of a library file that stood in its "
                           "place. SQLite reads only what lies beside the file a link leads to, so the library would "
                           "open without those changes. Sheafwell opened nothing and left everything as it is. Put "
                           "the very library file it belongs to in the link's place, or move it away to open the file "
                           "the link leads to without it, then start Sheafwell again.")
                .arg(file, target)
                .toStdString());
  EXPECT_EQ(Contents(QFileInfo(file).path()), contents);
  EXPECT_EQ(Contents(QFileInfo(target).path()), targetContents);

  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::rename(target, file));
  m_alerts.clear();
  App app;
  ASSERT_TRUE(app.Event_Open());
  EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT count(*) FROM tblDocument").IdxField(1).toInt(),
            80);
  app.MainWindow()->close();
  EXPECT_EQ(m_alerts, QStringList());
}

// A file at the journal's name that holds no journal (its header is not
// one) changes nothing in the library file: SQLite only removes it. A
// refusal of the file then does not tell of changes undone in it.
TEST_F(StartUp, AJournalWithoutAJournalsHeaderIsNotToldAsPlayedBack) {
  const QString file = NewLibraryPlace();
  {
    SQLiteDatabase raw(file);
    ASSERT_TRUE(raw.CreateDatabaseFile());
    ASSERT_TRUE(raw.Connect());
    ZNT_Database::SQLExecuteRaiseOnError(raw, "CREATE TABLE places(id INTEGER PRIMARY KEY, url TEXT)");
    ZNT_Database::SQLSelectRaiseOnError(raw, "PRAGMA journal_mode=DELETE");
  }
  QByteArray noise(4096, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(0x41 + (i * 7919) % 26);
  apptest::WriteFile(file + "-journal", noise);
  const QByteArray bytes = ReadFile(file);
  {
    App app;
    EXPECT_FALSE(app.Event_Open());
  }
  ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
  EXPECT_FALSE(m_alerts[0].contains("undone")) << m_alerts[0].toStdString();
  EXPECT_TRUE(m_alerts[0].contains("holds no library")) << m_alerts[0].toStdString();
  EXPECT_TRUE(ReadFile(file) == bytes);
}

// One program per library: a second start while another program holds the
// library (here in the middle of an import) stops with a message, before it
// opens the library, and deletes nothing of that import. Once that program
// has ended, even killed, the next start takes the library over and puts
// right what its import left.
TEST_F(StartUp, ASecondProgramOnTheLibraryStopsAndDeletesNothing) {
  const QString library = m_documents + "/Sheafwell";
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    app.MainWindow()->close();
  }
  const QString source = testsupport::MakeTempFolder(QStringLiteral("source")) + "/paper.pdf";
  testsupport::WritePdf(source, {"text"});
  testsupport::ChildProcess first(QStringLiteral(IMPORT_CHILD), {library, "wait:saved", "1", source});
  ASSERT_EQ(first.ReadLine(60000), "waiting");
  const QStringList inHand = PdfsIn(library);
  ASSERT_EQ(inHand.size(), 1);

  m_alerts.clear();
  m_dialogs.clear();
  {
    App second;
    EXPECT_FALSE(second.Event_Open());
    if (second.MainWindow()) second.MainWindow()->close();
  }
  ASSERT_EQ(m_alerts.size(), 1);
  EXPECT_TRUE(m_alerts[0].startsWith("The library is in use.|Another copy of Sheafwell (process " +
                                     QString::number(first.Pid())))
      << m_alerts[0].toStdString();
  EXPECT_EQ(m_dialogs, QStringList());
  EXPECT_EQ(DataFile::LibraryFile(), QString());
  EXPECT_EQ(PdfsIn(library), inHand);

  first.Kill();
  ASSERT_TRUE(first.Wait(60000));
  ASSERT_TRUE(QFileInfo::exists(library + "/.sheafwell-lock"));
  m_alerts.clear();
  {
    App next;
    ASSERT_TRUE(next.Event_Open());
    EXPECT_EQ(PdfsIn(library), QStringList());
    EXPECT_FALSE(QFileInfo::exists(library + "/.sheafwell-pending"));
    next.MainWindow()->close();
  }
  EXPECT_EQ(m_alerts, QStringList());
}

// Every item below the folder, links not followed, with a digest of what
// each file holds; the library's database and lock files left out.
QStringList Tree(const QString& folder) {
  QStringList items;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (it.fileName().startsWith("Library.rsd") || it.fileName().startsWith(".sheafwell-lock")) continue;
    const QFileInfo info = it.fileInfo();
    QString item = QDir(folder).relativeFilePath(path);
    if (info.isSymLink()) {
      item += " -> " + info.symLinkTarget();
    } else if (info.isFile()) {
      QFile file(path);
      item += ": " + (file.open(QIODevice::ReadOnly)
                          ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
                          : QString("unreadable"));
    }
    items << item;
  }
  items.sort();
  return items;
}

// A link of the pending folder's name, made by an archive, a sync tool or a
// restore, is never entered by the start, whether it leads to a folder of the
// user's, to the library folder itself or to the folder above it: nothing
// there is deleted, the library file and every copy are kept, and the link is
// logged once with its path.
TEST_F(StartUp, APendingFolderThatIsALinkIsNeverEntered) {
  const QString library = m_documents + "/Sheafwell";
  const QString pending = library + "/.sheafwell-pending";
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    for (const char* name : {"2009.pdf", "2010.pdf"}) {
      testsupport::WritePdf(library + '/' + name, {name});
      DataFile::Document document;
      document.setsTitle(name);
      document.setsFileName(name);
      document.Save();
    }
    app.MainWindow()->close();
  }
  testsupport::WritePdf(library + "/no row.pdf", {"no row"});
  const QString outside = testsupport::MakeTempFolder(QStringLiteral("outside"));
  testsupport::WriteBytes(outside + "/thesis.tex", "\\chapter{One}");
  testsupport::WritePdf(outside + "/draft.pdf", {"draft"});
  QDir().mkpath(outside + "/notes");
  testsupport::WriteBytes(outside + "/notes/todo.txt", "to do");
  QDir().mkpath(outside + "/keep/deeper");
  testsupport::WriteBytes(outside + "/keep/deeper/x.txt", "x");
  testsupport::WriteBytes(m_documents + "/beside the library.txt", "beside");

  for (const QString& target : {outside, QString("."), QString("..")}) {
    SCOPED_TRACE(target.toStdString());
    ASSERT_TRUE(QFile::link(target, pending));
    const QStringList documents = Tree(m_documents);
    const QStringList elsewhere = Tree(outside);
    m_alerts.clear();
    {
      MessageRecorder recorder;
      App app;
      ASSERT_TRUE(app.Event_Open());
      EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT count(*) FROM tblDocument")
                    .IdxField(1)
                    .toInt(),
                2);
      app.MainWindow()->close();
      EXPECT_EQ(recorder.Of("sheafwell.library").filter(pending + " is a symbolic link").size(), 1)
          << recorder.Messages().join('\n').toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(library + "/Library.rsd"));
    EXPECT_EQ(Tree(m_documents).join('\n').toStdString(), documents.join('\n').toStdString());
    EXPECT_EQ(Tree(outside).join('\n').toStdString(), elsewhere.join('\n').toStdString());
    EXPECT_EQ(m_alerts, QStringList());
    ASSERT_TRUE(QFile::remove(pending));
  }
  // The library is whole at the next start.
  App app;
  ASSERT_TRUE(app.Event_Open());
  EXPECT_EQ(ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), "SELECT count(*) FROM tblDocument").IdxField(1).toInt(), 2);
  EXPECT_EQ(PdfsIn(library), QStringList({"2009.pdf", "2010.pdf", "no row.pdf"}));
  app.MainWindow()->close();
}

// A lock that names no live process of this computer does not stop the
// start: one emptied or cut short (also one made just now, looked at again),
// one of bytes that say nothing, and one naming this very process, left by an
// earlier program that had its id. A lock this process holds, or one that a
// live process holds open, stops it, with a message that names the lock file
// and says when it may be deleted.
TEST_F(StartUp, OnlyALockOfALiveProcessStopsTheStart) {
  const QString library = m_documents + "/Sheafwell";
  const QString lockFile = library + "/.sheafwell-lock";
  QDir().mkpath(library);
  // This process's own lock, as it writes it.
  QByteArray ownLock;
  {
    QLockFile own(lockFile);
    ASSERT_TRUE(own.tryLock(0));
    ownLock = ReadFile(lockFile);
  }
  ASSERT_TRUE(ownLock.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
  const QString refusal =
      "The library is in use.|Another copy of Sheafwell is using the library in \"" + library +
      "\". Only one copy at a time may use a library: switch to that copy, or quit it, then start "
      "Sheafwell again. Delete the lock file \"" + lockFile +
      "\" only when no copy of Sheafwell is running on this library, on this computer or on any other.";

  enum class Holder { kNone, kOpenElsewhere, kThisProcess };
  const struct {
    const char* name;
    QByteArray content;
    bool old;
    Holder holder;
  } cases[] = {
      {"empty", "", true, Holder::kNone},
      {"empty, made just now", "", false, Holder::kNone},
      {"bytes that name no process", "\xff\xfe\x00?\n", true, Holder::kNone},
      {"this process's id", ownLock, true, Holder::kNone},
      {"empty, held open by a live process", "", true, Holder::kOpenElsewhere},
      {"this process's id, held here", ownLock, true, Holder::kThisProcess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LibraryLock> heldHere;
    if (c.holder == Holder::kThisProcess) {
      heldHere = std::make_unique<LibraryLock>(library);
      ASSERT_TRUE(heldHere->TryLock());
    }
    {
      QFile file(lockFile);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.content);
      if (c.old) file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
    // What QLockFile's holder keeps: the file open, and locked.
    const int openElsewhere =
        c.holder == Holder::kOpenElsewhere ? ::open(QFile::encodeName(lockFile).constData(), O_RDONLY) : -1;
    if (openElsewhere >= 0) {
      ASSERT_EQ(::flock(openElsewhere, LOCK_EX | LOCK_NB), 0);
    }

    m_alerts.clear();
    const bool live = c.holder != Holder::kNone;
    {
      App app;
      EXPECT_EQ(app.Event_Open(), !live);
      if (app.MainWindow()) app.MainWindow()->close();
    }
    if (openElsewhere >= 0) ::close(openElsewhere);
    heldHere.reset();
    if (!live) {
      EXPECT_EQ(m_alerts, QStringList());
      EXPECT_FALSE(QFileInfo::exists(lockFile)) << "released at the end";
    } else if (c.holder == Holder::kOpenElsewhere) {
      EXPECT_EQ(m_alerts, QStringList{refusal});
    } else {
      ASSERT_EQ(m_alerts.size(), 1);
      EXPECT_TRUE(m_alerts[0].endsWith(refusal.mid(refusal.indexOf(" is using")))) << m_alerts[0].toStdString();
    }
    QFile::remove(lockFile);
  }
}

// What stands at the lock's name (or at its guard's) and is no regular file
// is never opened, followed or read: the start ends at once, refused with the
// message that names it and says what it is, never as another copy at work,
// and leaves it as it was.
TEST_F(StartUp, ALockThatIsNoRegularFileStopsTheStartAtOnce) {
  const QString library = m_documents + "/Sheafwell";
  const QString lockFile = library + "/.sheafwell-lock";
  const QString guardFile = library + "/.sheafwell-lock.guard";
  QDir().mkpath(library);
  // A lock of a program that has ended, elsewhere: taken over at its own name.
  const QString deadLock = m_documents + "/dead-lock";
  {
    QFile file(deadLock);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("2147483646\nSheafwell\n\n");
  }
  const auto pipe = [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
  const auto link = [](const QString& to) {
    return [to](const QString& path) { return QFile::link(to, path); };
  };
  const QString inTheWay = "The library cannot be opened.|\"%1\" is %2, not a lock file that Sheafwell made. "
                           "Sheafwell keeps the lock of the library in \"" + library + "\" at that name";
  const QString guardInTheWay = "The library cannot be opened.|\"%1\" is %2, not a guard file that Sheafwell "
                                "made. Sheafwell guards the lock of the library in \"" + library + "\" with a "
                                "file of that name";
  const QString wayOut = ", and no copy of Sheafwell can use the library while this stands there. Move it out of "
                         "the library folder, then start Sheafwell again.";
  const struct {
    const char* name;
    QString path;
    std::function<bool(const QString&)> make;
    QString alert;
  } cases[] = {
      {"a named pipe", lockFile, pipe, inTheWay.arg(lockFile, "a named pipe") + wayOut},
      {"a link to the zero device", lockFile, link("/dev/zero"), inTheWay.arg(lockFile, "a symbolic link") + wayOut},
      {"a link to a lock of a program that has ended", lockFile, link(deadLock),
       inTheWay.arg(lockFile, "a symbolic link") + wayOut},
      {"a folder", lockFile, [](const QString& path) { return QDir().mkdir(path); },
       inTheWay.arg(lockFile, "a folder") + wayOut},
      {"a named pipe as the guard", guardFile, pipe, guardInTheWay.arg(guardFile, "a named pipe") + wayOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.make(c.path));
    const QFileInfo before(c.path);
    m_alerts.clear();
    {
      // A start that hangs ends the test program, failing, rather than the
      // test run waiting for ever.
      const Watchdog watchdog(20, std::string("The start with ") + c.name);
      App app;
      EXPECT_FALSE(app.Event_Open());
      if (app.MainWindow()) app.MainWindow()->close();
    }
    EXPECT_EQ(m_alerts, QStringList{c.alert});
    const QFileInfo after(c.path);
    EXPECT_TRUE(after.isSymLink() == before.isSymLink() && after.isDir() == before.isDir() &&
                after.isFile() == before.isFile() && after.symLinkTarget() == before.symLinkTarget());
    EXPECT_EQ(DataFile::LibraryFile(), QString());
    EXPECT_EQ(QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{c.path.section('/', -1)})
        << "nothing made beside it";
    ASSERT_TRUE(QFile::remove(c.path) || QDir().rmdir(c.path));
  }
  EXPECT_TRUE(ReadFile(deadLock).startsWith("2147483646\n"));
}

// Damage found at start-up is made known once, and it is no bug to report.
TEST_F(StartUp, ADamagedLibraryIsMadeKnownOnceWithoutABugReport) {
  const QString file = m_documents + "/Sheafwell/Library.rsd";
  QDir().mkpath(m_documents + "/Sheafwell");
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  SQLiteDatabase& db = *DataFile::gDb;
  const qint64 root =
      ZNT_Database::SQLSelectRaiseOnError(db, "SELECT rootpage FROM sqlite_master WHERE name='tblCollection'")
          .IdxField(1)
          .toLongLong();
  const qint64 pageSize = ZNT_Database::SQLSelectRaiseOnError(db, "PRAGMA page_size").IdxField(1).toLongLong();
  DataFile::Close();
  {
    QFile damage(file);
    ASSERT_TRUE(damage.open(QIODevice::ReadWrite));
    ASSERT_TRUE(damage.seek((root - 1) * pageSize));
    damage.write(QByteArray(64, '\xff'));
  }

  App app;
  ASSERT_TRUE(app.Event_Open());
  DataFile::WaitForLibraryCheck();
  QTest::qWait(300);  // the notice is shown from the event loop
  ASSERT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
  EXPECT_TRUE(m_alerts[0].startsWith("The library file is damaged.|")) << m_alerts[0].toStdString();
  EXPECT_TRUE(app.MainWindow()->isVisible());
  app.MainWindow()->close();
}

// Damage in a full-text table (the notes, the page text) is damage too,
// although SQLite may tell of it as a failed table constructor: the user is
// told once, and no bug report is offered, while the library is listed and
// its documents are shown.
TEST_F(StartUp, DamageInAFullTextTableIsMadeKnownOnceWithoutABugReport) {
  const struct {
    const char* name;
    const char* table;  // the full-text table whose own tables are damaged
  } cases[] = {{"the notes", "tblDocumentNotes"}, {"the page text", "tblDocumentPageText"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString documents = testsupport::MakeTempFolder(QStringLiteral("documents"));
    apptest::UseDocumentsFolder(documents);
    const QString file = documents + "/Sheafwell/Library.rsd";
    QDir().mkpath(documents + "/Sheafwell");
    ASSERT_TRUE(DataFile::Create(file));
    ASSERT_TRUE(DataFile::Open(file));
    SQLiteDatabase& db = *DataFile::gDb;
    for (int i = 1; i <= 10; ++i) {
      DataFile::Document document;
      document.setsTitle(QStringLiteral("Paper %1").arg(i));
      document.setsFileName(QStringLiteral("%1.pdf").arg(i));
      document.Save();
      document.setNotes(QStringLiteral("Notes on paper %1. ").arg(i).repeated(40));
      for (int page = 0; page < 3; ++page) {
        ZNT_Database::SQLExecuteRaiseOnError(
            db, "INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, ?)", {document.ID(), page});
        ZNT_Database::SQLExecuteRaiseOnError(
            db, "INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)",
            {db.LastRowID(), QStringLiteral("Words of page %1 of paper %2. ").arg(page).arg(i).repeated(60)});
      }
    }
    ASSERT_GE(testsupport::DamageTablesOf(QString::fromLatin1(c.table)), 3);

    m_alerts.clear();
    App app;
    ASSERT_TRUE(app.Event_Open());
    DataFile::WaitForLibraryCheck();
    QTest::qWait(300);  // the notice is shown from the event loop
    EXPECT_EQ(m_alerts.size(), 1) << m_alerts.join("\n").toStdString();
    EXPECT_TRUE(m_alerts.value(0).startsWith("The library file is damaged.|")) << m_alerts.value(0).toStdString();
    EXPECT_TRUE(app.MainWindow()->isVisible());
    app.MainWindow()->close();
  }
}

// A full disk met while saving is told in plain words, and the change is not
// stored; program errors still reach the bug reporter.
TEST_F(StartUp, AFullDiskIsToldAndNoBugReportOffered) {
  App app;
  ASSERT_TRUE(app.Event_Open());
  DataFile::Document document;
  document.setsTitle("Before");
  document.setsFileName("a.pdf");
  document.Save();
  m_alerts.clear();
  {
    const testsupport::FileSizeLimit fullDisk(0);
    AppServices::Guard("winManager.test", [&] {
      document.setsTitle("After");
      document.Save();
    });
  }
  ASSERT_EQ(m_alerts.size(), 1);
  EXPECT_TRUE(m_alerts[0].startsWith(
      "The disk is full: Sheafwell could not finish, and nothing was changed.|"))
      << m_alerts[0].toStdString();
  DataFile::Document stored;
  ASSERT_TRUE(stored.Load(document.ID()));
  EXPECT_EQ(stored.sTitle(), "Before");
  app.MainWindow()->close();
}

// Preferences that a full disk, or one that can only be read, keeps from
// being saved at the end are told as lost, not as unchanged, and offered
// no bug report: the file keeps those saved before.
TEST_F(StartUp, PreferencesNotSavedOnAFullOrReadOnlyDiskAreToldSo) {
  const QString folder = ZNT_Preferences::Folder();
  const QString preferences = folder + "/" + ZNT_Preferences::kFileName;
  {
    App app;
    ASSERT_TRUE(app.Event_Open());
    app.MainWindow()->close();
    app.Event_Close();
  }
  const QByteArray saved = ReadFile(preferences);
  ASSERT_FALSE(saved.isEmpty());
  App app;
  ASSERT_TRUE(app.Event_Open());
  ZNT_Preferences::setBooleanValue("DoNotShowGettingStarted", true);
  app.MainWindow()->close();
  const std::string lost =
      "The changes made to the preferences since Sheafwell started, such as the place and size of its window, "
      "were not saved; the preferences saved before are kept.";
  const struct {
    const char* disk;
    std::function<void()> close;
    std::string told;
  } disks[] = {
      // The reason is the file size limit's, which stands in for the full disk.
      {"full",
       [&] {
         const testsupport::FileSizeLimit fullDisk(16);
         app.Event_Close();
       },
       "The disk is full: your preferences were not saved.|There is no room left on the disk that holds the "
       "preferences file \"" + preferences.toStdString() + "\", or your share of it is used up. " + lost +
           " Make room on the disk before you start Sheafwell again.\n\n(File too large)"},
      // The folder refuses the file, as the read-only disk would.
      {"read-only",
       [&] {
         ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
         {
           const testsupport::PlainFileRights plain;
           const testsupport::ReadOnlyDisk readOnly;
           app.Event_Close();
         }
         ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
       },
       "The disk is read-only: your preferences were not saved.|The disk that holds the preferences file \"" +
           preferences.toStdString() +
           "\" can only be read now (it is write-protected, or the system made it read-only after a disk "
           "error). " + lost + " Start Sheafwell again once the disk can be written again.\n\n(Read-only file "
           "system)"},
  };
  for (const auto& disk : disks) {
    SCOPED_TRACE(disk.disk);
    m_alerts.clear();
    disk.close();
    EXPECT_EQ(m_alerts.join("\n").toStdString(), disk.told);
    EXPECT_EQ(ReadFile(preferences), saved);
  }
}

// A handler of the window that throws reaches the bug reporter, and the
// program goes on; the lower layers find the application-data folder through
// the application.
TEST_F(StartUp, TheApplicationServesTheLowerLayers) {
  App app;
  ASSERT_TRUE(app.Event_Open());
  m_alerts.clear();
  winManager& window = *app.MainWindow();
  AppServices::Guard("winManager.test", [] { throw IOException(QStringLiteral("disk gone")); });
  ASSERT_EQ(m_alerts.size(), 1);
  EXPECT_TRUE(m_alerts[0].startsWith("An Unknown Error Occurred|")) << m_alerts[0].toStdString();
  EXPECT_TRUE(m_alerts[0].contains("winManager.test")) << m_alerts[0].toStdString();
  EXPECT_TRUE(window.isVisible());

  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  EXPECT_EQ(AppServices::DataFolder(), data + "/Sheafwell");
  EXPECT_TRUE(QFileInfo(data + "/Sheafwell").isDir());
}

}  // namespace
