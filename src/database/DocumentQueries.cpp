// The document list query with joined names, and the stored page text.
#include <QRegularExpression>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"

#include <sqlite3.h>

namespace DataFile {

namespace {

const QString kClearAuthorNames = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS tblDocumentAuthorList( idDocument INTEGER PRIMARY KEY, sAuthors );"
    "DELETE FROM tblDocumentAuthorList");

// The ids of the documents that one list call returns. Names are joined only
// for these, so that a search over a large library does not pay for all.
const QString kClearListIds = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS tblDocumentAuthorList( idDocument INTEGER PRIMARY KEY, sAuthors );"
    "CREATE TEMP TABLE IF NOT EXISTS tblDocumentListIds( id INTEGER PRIMARY KEY );"
    "DELETE FROM tblDocumentListIds");
const QString kListFrom = QStringLiteral(
    " FROM tblDocument d LEFT JOIN tblDocumentAuthorList a ON a.idDocument=d.id "
    "LEFT JOIN tblJournal j ON j.id=d.idJournal");
// The same tables without the author names, for conditions that do not read them.
const QString kListFromWithoutNames =
    QStringLiteral(" FROM tblDocument d LEFT JOIN tblJournal j ON j.id=d.idJournal");

// The author links of the listed documents with the author's name, in
// position order per document.
const QString kAuthorNamesInOrder = QStringLiteral(
    "SELECT da.idDocument, a.sFirstname || ' ' || a.sLastname FROM tblDocumentAuthor da "
    "INNER JOIN tblAuthor a ON a.id=da.idAuthor WHERE da.idDocument IN (SELECT id FROM tblDocumentListIds) "
    "ORDER BY da.idDocument, da.iOrder, da.id");

const QString kInsertAuthorNames =
    QStringLiteral("INSERT INTO tblDocumentAuthorList(idDocument, sAuthors) VALUES (?, ?)");

void ThrowOnError(SQLiteDatabase& db, const QString& sql) {
  if (db.Error()) throw ZNT_Database::Failure(db, sql);
}

// Refills the connection's table of joined author names: one row per listed
// document with links, "First Last" joined by ", " in position order. The
// names are joined here because group_concat promises no order of its own.
void RefreshAuthorNames(SQLiteDatabase& db) {
  ZNT_Database::SQLExecuteRaiseOnError(db, kClearAuthorNames);
  Statement insert = db.Prepare(kInsertAuthorNames);
  ThrowOnError(db, kInsertAuthorNames);
  // A document whose links all lack their author gets NULL, as group_concat gives.
  auto store = [&](qint64 document, const QStringList& names) {
    insert.BindAll({document, names.isEmpty() ? QVariant() : QVariant(names.join(QStringLiteral(", ")))});
    db.SetErrorFromResult(insert.Step());
    ThrowOnError(db, kInsertAuthorNames);
    insert.Reset();
  };

  Statement links = db.Prepare(kAuthorNamesInOrder);
  ThrowOnError(db, kAuthorNamesInOrder);
  qint64 document = 0;
  bool any = false;
  QStringList names;
  int rc;
  while ((rc = links.Step()) == SQLITE_ROW) {
    const qint64 next = links.ColumnInt64(0);
    if (any && next != document) {
      store(document, names);
      names.clear();
    }
    document = next;
    any = true;
    if (!links.ColumnIsNull(1)) names << links.ColumnText(1);
  }
  db.SetErrorFromResult(rc);
  ThrowOnError(db, kAuthorNamesInOrder);
  if (any) store(document, names);
}

// Whether the condition reads the joined author names (the alias a, or one of
// its columns unqualified): exactly then it cannot be prepared without them.
bool ReadsAuthorNames(SQLiteDatabase& db, const QString& where) {
  if (where.isEmpty()) return false;
  const Statement probe =
      db.PrepareOnce(QStringLiteral("SELECT d.id") + kListFromWithoutNames + QStringLiteral(" WHERE ") + where);
  return !probe.IsValid();
}

const QString kListQuery = QStringLiteral("SELECT d.*, a.sAuthors AS sAuthors, j.sName AS sJournalName") +
                           kListFrom + QStringLiteral(" WHERE d.id IN (SELECT id FROM tblDocumentListIds)");

}  // namespace

std::vector<std::shared_ptr<Document>> Document::List(const QString& where, const QString& order) {
  return List(DataFile::Db(), where, order);
}

std::vector<std::shared_ptr<Document>> Document::List(const QString& where, const QString& order,
                                                      const QVariantList& values) {
  return List(DataFile::Db(), where, order, values);
}

std::vector<std::shared_ptr<Document>> Document::List(SQLiteDatabase& db, const QString& where,
                                                      const QString& order, const QVariantList& values) {
  // A read: the temporary tables live in the connection's temp schema, so
  // the scope takes no write lock and never waits for another connection's
  // writer. It also reads the library as one snapshot.
  Savepoint snapshot(db, Savepoint::Lock::ReadOnly);
  // The where text is read against the same tables as the list query. When
  // it reads the joined author names, those are first brought up to date for
  // every document, so it never sees the names of an earlier call.
  const bool readsNames = ReadsAuthorNames(db, where);
  if (readsNames) {
    ZNT_Database::SQLExecuteRaiseOnError(db, kClearListIds);
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentListIds(id) SELECT id FROM tblDocument"));
    RefreshAuthorNames(db);
  }
  ZNT_Database::SQLExecuteRaiseOnError(db, kClearListIds);
  QString select =
      QStringLiteral("INSERT INTO tblDocumentListIds(id) SELECT d.id") + (readsNames ? kListFrom : kListFromWithoutNames);
  if (!where.isEmpty()) select += QStringLiteral(" WHERE ") + where;
  {
    Statement fill = db.PrepareOnce(select);
    ThrowOnError(db, select);
    fill.BindAll(values);
    db.SetErrorFromResult(fill.Step());
    ThrowOnError(db, select);
  }
  // The names of every document are current already when the condition read them.
  if (!readsNames) RefreshAuthorNames(db);

  QString sql = kListQuery;
  if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
  Statement stmt = db.PrepareOnce(sql);
  if (!stmt.IsValid()) throw ZNT_Database::Failure(db, sql);

  // Columns are read by name.
  enum Column {
    kId, kFileName, kFileHash, kTitle, kAbstract, kIdJournal, kVolume, kIssue, kPageRange,
    kYear, kRating, kCitations, kURL, kIdentifier, kSource, kLastRead, kImported, kFlag,
    kSearch, kTrash, kIndexed, kAuthors, kJournalName, kColumnCount
  };
  static const char* const kNames[kColumnCount] = {
      "id", "sFileName", "sFileHash", "sTitle", "sAbstract", "idJournal", "sVolume", "sIssue",
      "sPageRange", "iYear", "iRating", "iCitations", "sURL", "sDocumentIdentifier",
      "sDocumentSource", "dtLastRead", "dtImported", "bFlag", "bSearch", "bTrash", "bIndexed",
      "sAuthors", "sJournalName"};
  int at[kColumnCount];
  std::fill(std::begin(at), std::end(at), -1);
  for (int i = 0; i < stmt.ColumnCount(); ++i) {
    const QString name = stmt.ColumnName(i);
    for (int c = 0; c < kColumnCount; ++c) {
      if (at[c] < 0 && name == QLatin1String(kNames[c])) at[c] = i;
    }
  }
  auto text = [&](Column c) { return at[c] < 0 ? QString() : stmt.ColumnText(at[c]); };
  auto integer = [&](Column c) { return at[c] < 0 ? 0 : static_cast<int>(stmt.ColumnInt64(at[c])); };
  auto date = [&](Column c) {
    const QString value = text(c);
    return value.isEmpty() ? QDateTime() : ZNT_ActiveRecord::Conversion::DateFromSQL(value);
  };

  std::vector<std::shared_ptr<Document>> result;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    auto doc = std::make_shared<Document>();
    doc->m_id = integer(kId);
    doc->sFileName_ = text(kFileName);
    doc->sFileHash_ = text(kFileHash);
    doc->sTitle_ = text(kTitle);
    doc->sAbstract_ = text(kAbstract);
    doc->m_idJournal = integer(kIdJournal);
    doc->sVolume_ = text(kVolume);
    doc->sIssue_ = text(kIssue);
    doc->sPageRange_ = text(kPageRange);
    doc->iYear_ = integer(kYear);
    doc->iRating_ = integer(kRating);
    doc->iCitations_ = integer(kCitations);
    doc->sURL_ = text(kURL);
    doc->sDocumentIdentifier_ = text(kIdentifier);
    doc->sDocumentSource_ = text(kSource);
    doc->dtLastRead_ = date(kLastRead);
    doc->dtImported_ = date(kImported);
    doc->bFlag_ = integer(kFlag) != 0;
    doc->bSearch_ = integer(kSearch) != 0;
    doc->bTrash_ = integer(kTrash) != 0;
    doc->bIndexed_ = integer(kIndexed) != 0;
    doc->m_sAuthorNames = text(kAuthors);
    doc->m_sJournalName = text(kJournalName);
    result.push_back(std::move(doc));
  }
  db.SetErrorFromResult(rc);
  if (db.Error()) throw ZNT_Database::Failure(db, sql);
  snapshot.Release();
  return result;
}

std::vector<std::shared_ptr<Document>> Document::ListTrash() {
  return List(QStringLiteral("d.bTrash<>0"), QString());
}

std::vector<std::shared_ptr<Document>> Document::ListByFileHash(const QString& hash) {
  return List(DataFile::Db(), QStringLiteral("d.sFileHash=?"), QString(), {hash});
}

std::vector<std::shared_ptr<Document>> Document::ListByIdentifier(const QString& identifier,
                                                                 const QString& source) {
  return List(DataFile::Db(), QStringLiteral("d.sDocumentIdentifier=? AND d.sDocumentSource=?"),
              QString(), {identifier, source});
}

QDateTime Document::LastImportDate() {
  const RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
      DataFile::Db(), QStringLiteral("SELECT max(dtImported) FROM tblDocument WHERE bSearch=0 AND bTrash=0"));
  const QString text = rs.IdxField(1).toString();
  return text.isEmpty() ? QDateTime() : ZNT_ActiveRecord::Conversion::DateFromSQL(text);
}

QString Document::GetFullText() {
  QStringList pages;
  for (RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
           Db(), QStringLiteral("SELECT sPageText FROM tblDocumentPage a INNER JOIN tblDocumentPageText b "
                                "ON a.id = b.docid WHERE a.idDocument=") +
                     QString::number(ID()) + QStringLiteral(" ORDER BY a.iPageNo"));
       !rs.AtEnd(); rs.MoveNext()) {
    pages << rs.IdxField(1).toString();
  }
  return pages.join(QLatin1Char('\n'));
}

std::vector<std::pair<int, QString>> Document::Search(const QString& term) {
  std::vector<std::pair<int, QString>> hits;
  if (term.trimmed().isEmpty()) return hits;
  constexpr int kContext = 7;
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  for (RecordSet rs = ZNT_Database::SQLSelectRaiseOnError(
           Db(), QStringLiteral("SELECT iPageNo, sPageText FROM tblDocumentPage a INNER JOIN "
                                "tblDocumentPageText b ON a.id = b.docid WHERE a.idDocument=") +
                     QString::number(ID()) + QStringLiteral(" AND sPageText LIKE ?"),
           {QLatin1Char('%') + term + QLatin1Char('%')});
       !rs.AtEnd(); rs.MoveNext()) {
    const int page = rs.IdxField(1).toInt() + 1;
    QString text = rs.IdxField(2).toString();
    text.replace(kLineEnd, QStringLiteral(" "));
    // Case is ignored, like the LIKE filter above.
    for (qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(term, at + term.size(), Qt::CaseInsensitive)) {
      const qsizetype start = std::max<qsizetype>(0, at - kContext);
      hits.emplace_back(page, text.mid(start, at - start + term.size() + kContext));
    }
  }
  return hits;
}

}  // namespace DataFile
