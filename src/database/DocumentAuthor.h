#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "database/ActiveRecord.h"

namespace DataFile {

class Author;

// The link of an author to a document (tblDocumentAuthor), with the author's
// position iOrder counted from 1.
class DocumentAuthor : public ActiveRecord {
 public:
  static const ZNT_ActiveRecord::ClassInfo& StaticClassInfo();
  const ZNT_ActiveRecord::ClassInfo& Type() const override { return StaticClassInfo(); }

  int idDocument() const { return idDocument_; }
  void setidDocument(int value) { idDocument_ = value; }
  int iOrder() const { return iOrder_; }
  void setiOrder(int value) { iOrder_ = value; }

  // The linked author, loaded once; nullptr when its row is missing.
  virtual std::shared_ptr<DataFile::Author> Author();
  // Links the author (not saved here).
  virtual void setAuthor(const std::shared_ptr<DataFile::Author>& author);

  static std::vector<std::shared_ptr<DocumentAuthor>> List(const QString& where, const QString& order);

 private:
  int m_id = 0;
  int idDocument_ = 0;
  int m_idAuthor = 0;
  int iOrder_ = 0;
  std::shared_ptr<DataFile::Author> m_oAuthor;
};

}  // namespace DataFile
