/*
 * Builds the SQL condition that picks the library view's documents and reads them through
 * DataFile::Document::List. ListCriteria joins the filter condition from FilterCriteria with the
 * search condition from SearchCriteria. LoadList uses that condition for a full read, while
 * AppendCreated and DocumentIndexed pass it to Meeting to test only given ids. Search text reaches
 * SQL only as bound values, while filter values are written into the SQL text. A database refusal
 * of the typed text lists nothing instead of raising, and a search stopped by a damaged file or a
 * failed disk read leaves words for the user in m_sSearchFailure.
 */
#include "library/clsDocumentList.h"

#include <QHash>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/ZNT_ActiveRecordBase.h"
#include "database/ZNT_Database.h"
#include "foundation/ZNT_Debug.h"
#include "library/LibraryLog.h"
#include "library/mSqliteSearch.h"

namespace {

// Documents that are neither bSearch records nor in the trash; kLastImport narrows this same
// condition further.
const QString kLibraryDocuments = QStringLiteral("d.bSearch=0 AND d.bTrash=0");

// Makes the characters of a LIKE pattern stand for themselves (escape "\").
QString EscapeLike(QString text) {
  // The backslash is doubled first, because doing it after the other two would double the
  // backslashes they add. For example, 50%_a\b becomes 50\%\_a\\b.
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char('%'), QLatin1String("\\%"));
  text.replace(QLatin1Char('_'), QLatin1String("\\_"));
  return text;
}

// The database's own text of the error.
QString ErrorText(const ZNT_Database::DatabaseException& e) {
  // When ErrorMessage is empty, the first line of Message() stands in for it.
  return e.ErrorMessage().isEmpty() ? e.Message().section(QLatin1Char('\n'), 0, 0) : e.ErrorMessage();
}

// Whether the database refused a search because of what was typed: a
// full-text query it cannot read or that nests too deep, or a pattern longer
// than it takes.
bool IsRefusedSearchText(const ZNT_Database::DatabaseException& e) {
  const QString error = ErrorText(e);
  for (const char* refusal :
       {"malformed MATCH expression", "FTS expression tree is too large", "LIKE or GLOB pattern too complex"}) {
    // The phrases are matched as substrings, so each only has to appear somewhere in the error
    // text.
    if (error.contains(QLatin1String(refusal))) return true;
  }
  return false;
}

}  // namespace

bool clsDocumentList::ListCriteria(Criteria& criteria, bool& searched) const {
  // A collection list without a collection yields no condition, so callers return without listing
  // anything.
  if (iFilter == kCollection && !oCollection) return false;
  criteria = SearchCriteria(sSearchProvider, sSearchTerm);
  searched = !criteria.IsEmpty();
  const QString filter = FilterCriteria();
  // The filter condition writes its values into the SQL and has no placeholders, so arValues holds
  // only the search values in their order. For example, kTrash with a Title search gives
  // d.bTrash<>0 AND d.sTitle LIKE ? ESCAPE '\'.
  if (!searched) {
    criteria.sSQL = filter;
  } else if (!filter.isEmpty()) {
    criteria.sSQL = filter + QStringLiteral(" AND ") + criteria.sSQL;
  }
  return true;
}

void clsDocumentList::LoadList(std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records) {
  // Cleared first, so that an earlier read's failure is not reported with this one.
  m_sSearchFailure.clear();
  Criteria criteria;
  bool searched = false;
  if (!ListCriteria(criteria, searched)) return;
  std::vector<std::shared_ptr<DataFile::Document>> documents;
  try {
    documents = DataFile::Document::List(criteria.sSQL, QString(), criteria.arValues);
  } catch (const ZNT_Database::DatabaseException& e) {
    // Without a search the failure cannot come from the typed text, so it always propagates.
    if (!searched) throw;
    const QString provider = sSearchProvider.isEmpty() ? QStringLiteral("Document") : sSearchProvider;
    if (IsRefusedSearchText(e)) {
      // What the user typed finds nothing; the database said why.
      qCDebug(lcLibrary).noquote() << "Search in" << provider << "lists nothing:" << ErrorText(e);
      return;
    }
    const bool damaged = e.Cause() == RuntimeException::FailureCause::kDamagedFile;
    // Errors with any other cause propagate to the caller.
    if (!damaged && e.Cause() != RuntimeException::FailureCause::kDiskReadFailed) throw;
    // The user was told of the damage, or of the disk that failed to read
    // the library, when it was met; the list tells that this search could
    // not be answered.
    qCWarning(lcLibrary).noquote()
        << "Search in" << provider << "failed,"
        << (damaged ? "the library file is damaged:" : "the disk failed to read the library:") << ErrorText(e);
    // Returns with records left unfilled, so the list shows no documents alongside this message.
    m_sSearchFailure = QStringLiteral("The search failed. ") +
                       (damaged ? DataFile::DamageNoticeTitle() : DataFile::DiskFailureNoticeTitle());
    return;
  }
  // With room for the documents of an import to come.
  records.reserve(documents.size() + documents.size() / 16);
  for (auto& document : documents) records.push_back(std::move(document));
}

std::vector<std::shared_ptr<DataFile::Document>> clsDocumentList::Meeting(const Criteria& criteria,
                                                                         const std::vector<int>& ids) const {
  QStringList list;
  for (const int id : ids) list << QString::number(id);
  // All ids travel as one JSON array bound to a single placeholder, so the statement is the same
  // whatever their count. For example, ids 3 and 7 bind "[3,7]", and an empty id list binds "[]",
  // which matches nothing.
  QString condition = QStringLiteral("d.id IN (SELECT value FROM json_each(?))");
  QVariantList values{QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']')};
  // The list condition's values follow the JSON value, because its placeholders come after the one
  // above.
  if (!criteria.IsEmpty()) {
    condition += QStringLiteral(" AND ") + criteria.sSQL;
    values += criteria.arValues;
  }
  try {
    return DataFile::Document::List(condition, QString(), values);
  } catch (const ZNT_Database::DatabaseException& e) {
    // Only refused search text yields an empty result here; a damaged file or a failed disk read
    // raises, unlike in LoadList.
    if (!IsRefusedSearchText(e)) throw;
    return {};
  }
}

void clsDocumentList::AppendCreated(const std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records,
                                    quint64 createdAfter) {
  Criteria criteria;
  bool searched = false;
  // Does nothing before the first read, with no records, or for a collection list without a
  // collection.
  if (!IsLoaded() || records.empty() || !ListCriteria(criteria, searched)) return;
  std::vector<int> ids;
  for (const auto& record : records) {
    // Null records are skipped.
    if (record) ids.push_back(record->ID());
  }
  // As the list reads them, with their joined names; in the order given.
  QHash<int, std::shared_ptr<DataFile::Document>> meeting;
  // Meeting returns rows in database order; the hash lets the loop below restore the order of
  // records.
  for (auto& document : Meeting(criteria, ids)) meeting.insert(document->ID(), std::move(document));
  std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>> belonging;
  for (const int id : ids) {
    // An id absent from meeting does not pass the list's condition and is not appended.
    if (const auto document = meeting.value(id)) belonging.push_back(document);
  }
  List::AppendCreated(belonging, createdAfter);
}

void clsDocumentList::DocumentIndexed(int id) {
  Criteria criteria;
  bool searched = false;
  // A list without a search already shows everything its filter passes, so newly stored text
  // cannot add to it.
  if (!IsLoaded() || !ListCriteria(criteria, searched) || !searched) return;
  const auto meeting = Meeting(criteria, {id});
  // Record(id) keeps a document that is already listed from being appended a second time.
  if (!meeting.empty() && !Record(id)) Append(meeting.front());
}

QString clsDocumentList::FilterCriteria() const {
  switch (iFilter) {
    case kLibrary:
      return kLibraryDocuments;
    case kLastImport: {
      const QDateTime last = DataFile::Document::LastImportDate();
      // When there is no valid last import date, the filter falls back to all library documents.
      if (!last.isValid()) return kLibraryDocuments;
      return kLibraryDocuments + QStringLiteral(" AND d.dtImported = '") +
             ZNT_ActiveRecord::Conversion::SQLDateTime(last) + QLatin1Char('\'');
    }
    case kCollection: {
      QStringList ids;
      // Only reached through ListCriteria, which has already rejected a null oCollection. For
      // example, collection 4 with sub-collection 9 gives IN (4,9).
      GetSubCollectionIds(oCollection, ids);
      return QStringLiteral("d.id IN (SELECT idDocument FROM tblCollectionDocument WHERE idCollection IN (") +
             ids.join(QLatin1Char(',')) + QStringLiteral(") )");
    }
    case kTrash:
      return QStringLiteral("d.bTrash<>0");
    default:
      ZNT_Debug::Assert(false, QStringLiteral("Unknown filter"));
      // An empty filter lets ListCriteria use the search condition alone.
      return QString();
  }
}

void clsDocumentList::GetSubCollectionIds(const std::shared_ptr<DataFile::DocumentCollection>& collection,
                                          QStringList& ids) {
  const QString id = QString::number(collection->ID());
  // Checking before appending stops recursion on a cycle and also skips a collection reached
  // through two parents.
  if (ids.contains(id)) return;  // a cycle in the stored parents
  ids << id;
  for (const auto& sub : collection->SubCollections()) GetSubCollectionIds(sub, ids);
}

clsDocumentList::Criteria clsDocumentList::SearchCriteria(const QString& field, const QString& text) const {
  const QStringList tokens = mSqliteSearch::SearchTokens(text);
  // With no tokens there is no search condition, and ListCriteria treats the list as unsearched.
  if (tokens.isEmpty()) return {};

  auto is = [&](const char* name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  // The search text reaches SQL only as a bound value. The full-text tables
  // read their own query syntax; the other fields take the term string as
  // one pattern. Exclusions alone match nothing.
  auto match = [&](const QString& select) -> Criteria {
    const QString query = mSqliteSearch::FullTextQuery(tokens);
    // The condition 0 is always false, so the list counts as searched yet shows no documents.
    if (query.isEmpty()) return {QStringLiteral("0"), {}};
    return {QStringLiteral("d.id IN (") + select + QStringLiteral(" MATCH ?)"), {query}};
  };
  // Tokens are rejoined with single spaces and wrapped in %, so the column must contain that whole
  // joined text somewhere.
  const QString like = QLatin1Char('%') + EscapeLike(tokens.join(QLatin1Char(' '))) + QLatin1Char('%');
  // ESCAPE '\' makes the database read the escapes that EscapeLike inserts.
  auto pattern = [](const char* column) { return QLatin1String(column) + QStringLiteral(" LIKE ? ESCAPE '\\'"); };

  if (field.isEmpty() || is("Document")) {
    return match(QStringLiteral("SELECT idDocument FROM tblDocumentPage a INNER JOIN tblDocumentPageText b "
                                "ON a.id = b.docid WHERE sPageText"));
  }
  if (is("Title")) return {pattern("d.sTitle"), {like}};
  if (is("Author")) {
    // The same pattern is bound twice, once for each placeholder.
    return {QStringLiteral("d.id IN (SELECT idDocument FROM tblDocumentAuthor a INNER JOIN tblAuthor b ON "
                           "a.idAuthor = b.id WHERE ") +
                pattern("b.sFirstname") + QStringLiteral(" OR ") + pattern("b.sLastname") + QLatin1Char(')'),
            {like, like}};
  }
  if (is("Journal")) {
    return {QStringLiteral("d.id IN (SELECT a.id FROM tblDocument a INNER JOIN tblJournal b ON a.idJournal=b.id "
                           "WHERE ") +
                pattern("b.sName") + QLatin1Char(')'),
            {like}};
  }
  if (is("Notes")) return match(QStringLiteral("SELECT rowid FROM tblDocumentNotes WHERE sDocumentNotes"));
  // An unknown field gives empty criteria, so the list is treated as unsearched and shows its
  // filter alone.
  return {};
}
