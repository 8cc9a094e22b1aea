#include "inspector_fixture.h"

#include "database/DataFile.h"
#include "database/ZNT_Database.h"
#include "foundation/ImportFileTypes.h"
#include "foundation/widgets/FileDialogs.h"

namespace inspectortest {

QVariant StoredNotes(int documentId) {
  RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT sDocumentNotes FROM tblDocumentNotes WHERE rowid = ?"),
      {documentId});
  if (rs.AtEnd()) return QVariant();
  // An empty text is still a row.
  const QVariant notes = rs.Field(QStringLiteral("sDocumentNotes"));
  return notes.isNull() ? QVariant(QString()) : QVariant(notes.toString());
}

FileChooserAnswer::FileChooserAnswer(const QString& file) {
  FileDialogs::SetOpenFileResponder([this, file](const FileType& type) {
    ++m_iAsked;
    m_sFilter = type.DialogFilter();
    return file;
  });
}

FileChooserAnswer::~FileChooserAnswer() { FileDialogs::SetOpenFileResponder(nullptr); }

}  // namespace inspectortest
