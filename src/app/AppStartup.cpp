// The application's start-up and end, and the folders it keeps its files in.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>

#include "app/App.h"
#include "app/AppFolders.h"
#include "database/DataFile.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/ZNT_Preferences.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/LibraryLock.h"
#include "mainwindow/winManager.h"

namespace {

// "Database Error", with what failed and, where it is known, why; without a
// reason, the user is sent to technical support.
void DatabaseError(const QString& failed, const QString& reason) {
  const QString explanation =
      reason.isEmpty() ? failed + QStringLiteral(" Please contact technical support") : failed + u' ' + reason;
  ZNT::Alert(ZNT::kAlertStop, QStringLiteral("Database Error"), explanation, QString(), QString(),
             QString());
}

}  // namespace

int App::Main() {
  App app;
  if (!app.Event_Open()) return EXIT_FAILURE;
  const int status = QApplication::exec();
  app.Event_Close();
  return status;
}

bool App::Event_Open() {
  // A start-up that fails ends the program before any window is made.
  bool started = false;
  AppServices::Guard(QStringLiteral("App.Open"), [this, &started] {
    ZNT_Preferences::Load(QString::fromLatin1(ZNT_Preferences::kFileName));
    if (!CreateDataFolderIfRequired()) return;
    m_wManager = std::make_unique<winManager>(m_fLibrary);
    m_wManager->show();
    started = true;
    m_wManager->ShowGettingStarted(true);
  });
  return started;
}

void App::Event_Close() {
  AppServices::Guard(QStringLiteral("App.Close"), [] {
    const QString fileName = QString::fromLatin1(ZNT_Preferences::kFileName);
    try {
      ZNT_Preferences::Save(fileName);
    } catch (RuntimeException& e) {
      // Not "nothing was changed": what changed in this run is lost.
      const QString file = ZNT_Preferences::Folder() + QLatin1Char('/') + fileName;
      const QString lost = QStringLiteral("The changes made to the preferences since Sheafwell started, such as "
                                          "the place and size of its window, were not saved; the preferences "
                                          "saved before are kept.");
      if (e.Cause() == RuntimeException::FailureCause::kDiskFull) {
        e.setOutcome(QStringLiteral("The disk is full: your preferences were not saved."),
                     QStringLiteral("%1. %2 Make room on the disk before you start Sheafwell again.")
                         .arg(DiskFullAccount(QStringLiteral("the preferences file \"%1\"").arg(file)), lost));
      } else if (e.Cause() == RuntimeException::FailureCause::kReadOnlyDisk) {
        e.setOutcome(QStringLiteral("The disk is read-only: your preferences were not saved."),
                     QStringLiteral("%1. %2 Start Sheafwell again once the disk can be written again.")
                         .arg(ReadOnlyDiskAccount(QStringLiteral("the preferences file \"%1\"").arg(file)), lost));
      }
      throw;
    }
  });
}

bool App::CreateDataFolderIfRequired() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  m_fLibrary = QDir(documents).filePath(QStringLiteral("Sheafwell"));
  // A folder that cannot be made shows when its database cannot be created.
  QDir().mkpath(m_fLibrary);

  const QString file = QDir(m_fLibrary).filePath(QStringLiteral("Library.rsd"));
  const QString cannotCreate = QStringLiteral("Could not create data file.");
  const QString cannotOpen = QStringLiteral("Could not open the data file.");
  // One program per library, from before the library is made or opened
  // until the end: the library object's recovery of interrupted imports
  // must not meet another program's import.
  m_oLock = std::make_unique<LibraryLock>(m_fLibrary);
  if (!m_oLock->TryLock()) {
    switch (m_oLock->Refused()) {
      case LibraryLock::Refusal::kInUse:
        ZNT::Alert(ZNT::kAlertStop, QStringLiteral("The library is in use."), m_oLock->Error(),
                   QString(), QString(), QString());
        break;
      case LibraryLock::Refusal::kInTheWay:
        ZNT::Alert(ZNT::kAlertStop, QStringLiteral("The library cannot be opened."), m_oLock->Error(),
                   QString(), QString(), QString());
        break;
      case LibraryLock::Refusal::kNone:
      case LibraryLock::Refusal::kNotMade:
        DatabaseError(QFileInfo::exists(file) ? cannotOpen : cannotCreate, m_oLock->Error());
        break;
    }
    m_oLock.reset();
    return false;
  }
  // A link in the file's place, even one to a file that does not exist, is
  // the library's: it is opened, and the link's fault told, not replaced.
  const QFileInfo entry(file);
  if (!entry.exists() && !entry.isSymLink() && !DataFile::Create(file)) {
    DatabaseError(cannotCreate, DataFile::OpenError());
    return false;
  }
  if (!DataFile::Open(file)) {
    // Damage is told in one message that says what to do.
    if (DataFile::OpenFoundDamage()) {
      ZNT::Alert(ZNT::kAlertStop, QStringLiteral("The library cannot be opened."), DataFile::OpenError(),
                 QString(), QString(), QString());
    } else {
      DatabaseError(cannotOpen, DataFile::OpenError());
    }
    return false;
  }
  return true;
}

QString App::DataFolder() { return AppFolders::DataFolder(); }
