#include "views/document/NoteChanges.h"

#include <QWidget>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/refusals/RefusedWrite.h"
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
