/*
 * Maps page records, deletes a document's pages together with their full-text rows, tells whether
 * any stored page has text, and reads one page's text once per instance.
 */
#include "database/DocumentPage.h"

#include "database/ZNT_Database.h"

namespace DataFile {

using ZNT_ActiveRecord::Property;

const ZNT_ActiveRecord::ClassInfo& DocumentPage::StaticClassInfo() {
  static const ZNT_ActiveRecord::ClassInfo info{
      QStringLiteral("DataFile.DocumentPage"),
      &ActiveRecord::StaticClassInfo(),
      {Property("idDocument", &DocumentPage::idDocument_), Property("m_id", &DocumentPage::m_id),
       Property("m_iPageNo", &DocumentPage::m_iPageNo)},
      [] { return std::make_shared<DocumentPage>(); }};
  return info;
}

void DocumentPage::DeleteOfDocument(SQLiteDatabase& db, int idDocument) {
  // The text rows first: they are found through the page rows.
  ZNT_Database::SQLExecuteRaiseOnError(
      db, QStringLiteral("DELETE FROM tblDocumentPageText WHERE docid IN (SELECT id FROM tblDocumentPage WHERE idDocument=?)"),
      {idDocument});
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("DELETE FROM tblDocumentPage WHERE idDocument=?"),
                                       {idDocument});
}

bool DocumentPage::HasText(SQLiteDatabase& db, int idDocument) {
  // A page whose text is empty does not count; LIMIT 1 stops at the first match.
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      db,
      QStringLiteral("SELECT a.id FROM tblDocumentPage a INNER JOIN tblDocumentPageText b "
                     "ON a.id = b.docid WHERE a.idDocument=? AND b.sPageText<>'' LIMIT 1"),
      {idDocument});
  return !rs.AtEnd();
}

QString DocumentPage::ExtractPageText() {
  // The flag is set even when no text row exists, so later calls return "" without a query, and
  // text stored after the first call is not seen.
  if (!m_bPageLoaded) {
    const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
        Db(), QStringLiteral("SELECT sPageText FROM tblDocumentPageText WHERE docid=") +
                  QString::number(ID()));
    if (!rs.AtEnd()) m_sPageText = rs.IdxField(1).toString();
    m_bPageLoaded = true;
  }
  return m_sPageText;
}

}  // namespace DataFile
