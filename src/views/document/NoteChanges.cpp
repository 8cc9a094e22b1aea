/*
 * Reads a document's notes and the existence of its row straight from the library database, and
 * tells the user when typed notes were not stored. A notes editor uses the two reads just before
 * it stores: one checks that the row is still there, the other that the stored notes are still
 * those its edit began from. When either check fails, it calls the matching tell function, which
 * writes a warning to the log and shows a caution alert within the given window.
 */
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
  // A new document has no row yet, so it reads as "" without a query.
  if (document.IsNew()) return QString();
  // A database error raises rather than reading as empty notes.
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid=?"),
      {document.ID()});
  // A document without a notes row gives "", the same as one whose notes are empty.
  return rs.AtEnd() ? QString() : rs.IdxField(1).toString();
}

bool DocumentRowExists(const DataFile::Document& document) {
  if (document.IsNew()) return false;
  return !ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(), QStringLiteral("SELECT id FROM tblDocument WHERE id=?"),
                                              {document.ID()})
              .AtEnd();
}

void TellDeletedWhileTyping(QWidget* window, const DataFile::Document& document, const QString& where) {
  const QString title = DocumentNamed(document.sTitle());
  qCWarning(lcDocumentViews).noquote() << "Notes typed" << where << "were not stored: the document" << title
                                       << "was deleted meanwhile";
  ZNT::AlertWithin(window, ZNT::kAlertCaution,
                   QStringLiteral("The document %1 was deleted while you were typing its notes, so what was typed "
                                  "was not saved.")
                       .arg(title),
                   QString(), QString(), QString(), QString());
}

// Unlike the deletion message, this alert also carries a second text that explains why the newer
// notes were kept.
void TellNewerNotesKept(QWidget* window, const DataFile::Document& document, const QString& where) {
  const QString title = DocumentNamed(document.sTitle());
  qCWarning(lcDocumentViews).noquote() << "Notes typed" << where << "were not stored over newer notes of" << title;
  ZNT::AlertWithin(window, ZNT::kAlertCaution,
                   QStringLiteral("The notes you typed %1 for %2 were not saved.").arg(where, title),
                   QStringLiteral("The notes of this document were changed and saved elsewhere after you began "
                                  "typing there. Those newer notes are kept as they were saved."),
                   QString(), QString(), QString());
}
