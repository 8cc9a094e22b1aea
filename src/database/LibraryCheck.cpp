#include "database/LibraryCheck.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include "database/DamagedFiles.h"
#include "database/DatabaseLog.h"
#include "database/SQLiteDatabase.h"

namespace DataFile {

namespace {
// Enough of the check's findings (lines) to say where the damage lies.
constexpr int kFindingsKept = 5;

// Whether the check could not read a page of the file because the disk
// failed: SQLite then finds "Page 520: unable to get the page. error
// code=8458" (the code of an I/O error, here SQLITE_IOERR_CORRUPTFS), and
// every page that it could not reach through it "never used". Such
// findings are the disk's, not the file's: its bytes were not read.
bool DiskFailedToRead(const QStringList& findings) {
  static const QRegularExpression unread(QStringLiteral(R"(unable to get the page\. error code=(\d+))"));
  for (const QString& finding : findings) {
    for (auto match = unread.globalMatch(finding); match.hasNext();) {
      if ((match.next().captured(1).toInt() & 0xff) == SQLITE_IOERR) return true;
    }
  }
  return false;
}
}  // namespace

LibraryCheck::LibraryCheck(QString path) : m_sPath(std::move(path)) {
  m_oThread = std::thread([this] { Run(); });
}

LibraryCheck::~LibraryCheck() {
  {
    std::lock_guard lock(m_mutex);
    m_bStop = true;
    if (m_pChecking) sqlite3_interrupt(m_pChecking);
  }
  Wait();
}

void LibraryCheck::Wait() {
  if (m_oThread.joinable()) m_oThread.join();
}

void LibraryCheck::Run() {
  SQLiteDatabase db(m_sPath);
  if (!db.Connect()) {
    qCWarning(lcDatabase, "Library file \"%s\" not checked: %s", qPrintable(m_sPath),
              qPrintable(db.ErrorMessage()));
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    if (m_bStop) return;
    m_pChecking = db.Handle();
  }
  const RecordSet findings = db.SQLSelect(QStringLiteral("PRAGMA quick_check"));
  {
    std::lock_guard lock(m_mutex);
    m_pChecking = nullptr;
  }
  if (db.Error()) {
    // SQLITE_CORRUPT has reported the file already (as damaged, or as one
    // its disk failed to read); an interrupted check found nothing.
    if (db.ErrorCode() != SQLITE_INTERRUPT) {
      qCWarning(lcDatabase, "Library file \"%s\" not checked: %s", qPrintable(m_sPath),
                qPrintable(db.ErrorMessage()));
    }
    return;
  }
  QStringList lines;
  for (RecordSet rows = findings; !rows.AtEnd(); rows.MoveNext()) lines << rows.IdxField(1).toString();
  if (lines.isEmpty() || lines == QStringList{QStringLiteral("ok")}) return;
  // SQLite may answer all its findings as one row, a line each.
  const QString found = lines.join(u'\n').split(u'\n').mid(0, kFindingsKept).join(u'\n');
  if (DiskFailedToRead(lines)) {
    DamagedFiles::ReportDiskFailure(m_sPath, found);
  } else {
    DamagedFiles::Report(m_sPath, found);
  }
}

}  // namespace DataFile
