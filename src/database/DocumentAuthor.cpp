/*
 * Maps the document–author link record to its columns, gives it a lazily loaded author, and lists
 * such links from the library's database. Author() reads the author row by id once and caches it,
 * and setAuthor replaces the id and the cache together so that the two keep naming the same
 * author.
 */
#include "database/DocumentAuthor.h"

#include "database/Author.h"
#include "database/DataFile.h"
#include "foundation/ZNT_Debug.h"

namespace DataFile {

using ZNT_ActiveRecord::Property;

const ZNT_ActiveRecord::ClassInfo& DocumentAuthor::StaticClassInfo() {
  static const ZNT_ActiveRecord::ClassInfo info{
      QStringLiteral("DataFile.DocumentAuthor"),
      &ActiveRecord::StaticClassInfo(),
      {Property("idDocument", &DocumentAuthor::idDocument_), Property("iOrder", &DocumentAuthor::iOrder_),
       Property("m_id", &DocumentAuthor::m_id), Property("m_idAuthor", &DocumentAuthor::m_idAuthor)},
      [] { return std::make_shared<DocumentAuthor>(); }};
  return info;
}

std::shared_ptr<DataFile::Author> DocumentAuthor::Author() {
  ZNT_Debug::Assert(m_idAuthor >= 1, QString());
  // An unlinked record, with id 0, returns nullptr without reading anything.
  if (m_idAuthor < 1) return nullptr;
  if (!m_oAuthor) {
    auto author = std::make_shared<DataFile::Author>();
    // When the load fails, the cache stays empty, so the next call reads the row again.
    if (author->Load(m_idAuthor)) {
      m_oAuthor = std::move(author);
    } else {
      ZNT_Debug::Assert(false, QString());
    }
  }
  return m_oAuthor;
}

void DocumentAuthor::setAuthor(const std::shared_ptr<DataFile::Author>& author) {
  m_idAuthor = author ? author->ID() : 0;
  m_oAuthor = author;
}

std::vector<std::shared_ptr<DocumentAuthor>> DocumentAuthor::List(const QString& where,
                                                                  const QString& order) {
  return ListOf<DocumentAuthor>(DataFile::Db(), where, order);
}

}  // namespace DataFile
