#include "database/LibraryCheck.h"

#include <QStringList>

#include <sqlite3.h>

#include "database/DamagedFiles.h"
#include "database/DatabaseLog.h"
#include "database/SQLiteDatabase.h"

namespace DataFile {

namespace {
// Enough of the check's findings to say where the damage lies.
constexpr int kFindingsKept = 5;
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
    // SQLITE_CORRUPT has reported the file already; an interrupted check
    // found nothing.
    if (db.ErrorCode() != SQLITE_INTERRUPT) {
      qCWarning(lcDatabase, "Library file \"%s\" not checked: %s", qPrintable(m_sPath),
                qPrintable(db.ErrorMessage()));
    }
    return;
  }
  QStringList lines;
  for (RecordSet rows = findings; !rows.AtEnd() && lines.size() < kFindingsKept; rows.MoveNext()) {
    lines << rows.IdxField(1).toString();
  }
  if (!lines.isEmpty() && lines != QStringList{QStringLiteral("ok")}) DamagedFiles::Report(m_sPath, lines.join(u'\n'));
}

}  // namespace DataFile
