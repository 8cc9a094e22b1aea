/*
 * Maps a journal row of tblJournal onto its fields through a class info built once. It counts or
 * lists the journal's documents outside the trash by the journal's id, and looks up journals by
 * exact name while skipping search journals.
 */
#include "database/Journal.h"

#include "database/DataFile.h"
#include "database/Document.h"

namespace DataFile {

using ZNT_ActiveRecord::Property;

// Built on the first call and kept from then on. The properties bind column names to the fields,
// and the factory makes empty journals for ListOf to fill.
const ZNT_ActiveRecord::ClassInfo& Journal::StaticClassInfo() {
  static const ZNT_ActiveRecord::ClassInfo info{
      QStringLiteral("DataFile.Journal"),
      &ActiveRecord::StaticClassInfo(),
      {Property("bFlag", &Journal::bFlag_), Property("bSearch", &Journal::bSearch_),
       Property("iRating", &Journal::iRating_), Property("m_id", &Journal::m_id),
       Property("sAbbreviation", &Journal::sAbbreviation_), Property("sName", &Journal::sName_)},
      [] { return std::make_shared<Journal>(); }};
  return info;
}

int Journal::DocumentCount() {
  // A journal not yet stored has no id to count by, so no query runs.
  if (IsNew()) return 0;
  return ZNT_ActiveRecord::Count(Db(), QStringLiteral("tblDocument"),
                                 QStringLiteral("idJournal=") + QString::number(ID()) +
                                     QStringLiteral(" AND bTrash=0"));
}

std::vector<std::shared_ptr<Document>> Journal::Documents() {
  return Document::List(
      QStringLiteral("d.idJournal=") + QString::number(ID()) + QStringLiteral("  AND bTrash=0"),
      QString());
}

std::vector<std::shared_ptr<Journal>> Journal::List(const QString& where, const QString& order) {
  return ListOf<Journal>(DataFile::Db(), where, order);
}

std::shared_ptr<Journal> Journal::LookupByName(const QString& name) {
  const auto found =
      ListOf<Journal>(DataFile::Db(), QStringLiteral("sName=? AND bSearch=0"), QString(), {name});
  return found.empty() ? nullptr : found.front();
}

}  // namespace DataFile
