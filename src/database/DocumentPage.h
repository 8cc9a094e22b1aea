#pragma once

#include <QString>

#include "database/ActiveRecord.h"

class SQLiteDatabase;

namespace DataFile {

// One page of a document that has text (tblDocumentPage). Its text lies in the
// full-text table tblDocumentPageText under the page's id.
class DocumentPage : public ActiveRecord {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();

  // Deletes the document's page rows and their full-text rows on the given
  // connection; DatabaseException on failure. The caller's transaction keeps
  // the two together.
  static void DeleteOfDocument(SQLiteDatabase& db, int idDocument);
  // Whether the document has a stored page with text, on the given connection.
  static bool HasText(SQLiteDatabase& db, int idDocument);
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }

  int idDocument() const { return idDocument_; }
  void setidDocument(int value) { idDocument_ = value; }

  // The stored page text, read once; "" without a text row.
  virtual QString ExtractPageText();
  // The page's position in the PDF, counted from 0.
  virtual int iPageNo() const { return m_iPageNo; }

 private:
  int m_id = 0;
  int idDocument_ = 0;
  int m_iPageNo = 0;
  QString m_sPageText;
  bool m_bPageLoaded = false;
};

}  // namespace DataFile
