#include "views/document/NoteChanges.h"

#include <QWidget>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/document/DamagedWrite.h"
#include "views/document/DocumentViewsLog.h"

QString StoredNotes(const DataFile::Document& document) {
  if (document.IsNew()) return QString();
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid=?"),
      {document.ID()});
  return rs.AtEnd() ? QString() : rs.IdxField(1).toString();
}

void TellNewerNotesKept(QWidget* window, const DataFile::Document& document, const QString& where) {
  const QString title = DocumentNamed(document.sTitle());
  qCWarning(lcDocumentViews).noquote() << "Notes typed" << where << "were not stored over newer notes of" << title;
  ZNT::AlertWithin(window, ZNT::kAlertCaution,
                   QStringLiteral("The notes you typed %1 for %2 were not saved.").arg(where, title),
                   QStringLiteral("The notes of this document were changed and saved elsewhere after you began "
                                  "typing there. Those newer notes are kept as they were saved."),
                   QString(), QString(), QString());
}

bool IsDiskFailure(const RuntimeException& failure) {
  switch (failure.Cause()) {
    case RuntimeException::FailureCause::kReadOnlyDisk:
    case RuntimeException::FailureCause::kDiskFull:
    case RuntimeException::FailureCause::kDiskError:
    case RuntimeException::FailureCause::kDamagedFile:
      return true;
    case RuntimeException::FailureCause::kProgramError:
    case RuntimeException::FailureCause::kItemInTheWay:
      break;
  }
  return false;
}

void TellNotesLostToDisk(QWidget* window, const DataFile::Document* document, const QString& where,
                         const RuntimeException& failure) {
  const QString title = document ? DocumentNamed(document->sTitle()) : QStringLiteral("the document");
  qCWarning(lcDocumentViews).noquote() << "Notes typed" << where << "for" << title
                                      << "were not stored, the disk failing:" << failure.Message();
  QString account;
  switch (failure.Cause()) {
    case RuntimeException::FailureCause::kReadOnlyDisk:
      account = ReadOnlyDiskAccount(QStringLiteral("your library")) + QLatin1Char('.');
      break;
    case RuntimeException::FailureCause::kDiskFull:
      account = QStringLiteral("There is no room left on the disk that holds your library, or your share of it "
                               "is used up.");
      break;
    default:
      account = QStringLiteral("The disk that holds your library failed to read or write.");
      break;
  }
  const QString reason = failure.SystemError() != 0 ? SystemErrorText(failure.SystemError())
                                                    : failure.Message().section(QLatin1Char('\n'), 0, 0);
  ZNT::AlertWithin(window, ZNT::kAlertStop, QStringLiteral("The notes of %1 were not saved.").arg(title),
                   QStringLiteral("%1 The text typed %2 closed with it and is lost; the notes saved before "
                                  "are kept.\n\n(%3)")
                       .arg(account, where, reason),
                   QString(), QString(), QString());
}
