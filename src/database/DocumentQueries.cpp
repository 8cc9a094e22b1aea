// The document list query with joined names, and the stored page text.
#include <QHash>
#include <QRegularExpression>

#include <cstring>
#include <optional>

#include "database/ConditionScope.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentAuthorNames.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"

#include <sqlite3.h>

namespace DataFile {

namespace {

using ZNT_Database::PrepareRaiseOnError;
using ZNT_Database::StepRaiseOnError;

const QString kListFrom = QStringLiteral(" FROM tblDocument d LEFT JOIN tblJournal j ON j.id=d.idJournal");
// The same tables with the joined author names of every document, for
// conditions that read them (the alias a).
const QString kListFromWithNames = QStringLiteral(
    " FROM tblDocument d LEFT JOIN tblDocumentAuthorList a ON a.idDocument=d.id "
    "LEFT JOIN tblJournal j ON j.id=d.idJournal");
const QString kNamesTable = QStringLiteral("tblDocumentAuthorList");

const QString kCreateNames = QStringLiteral(
    "CREATE TEMP TABLE IF NOT EXISTS tblDocumentAuthorList( idDocument INTEGER PRIMARY KEY, sAuthors )");
const QString kClearNames = QStringLiteral("DELETE FROM tblDocumentAuthorList");
const QString kInsertNames =
    QStringLiteral("INSERT INTO tblDocumentAuthorList(idDocument, sAuthors) VALUES (?, ?)");
const QString kAllDocuments = QStringLiteral("SELECT id FROM tblDocument");

// Refills the connection's table of joined author names: a row for every
// document linked to an author that exists, its names NULL when none has one.
void RefreshAuthorNames(SQLiteDatabase& db, bool mayKeep) {
  std::vector<qint64> documents;
  {
    Statement all = PrepareRaiseOnError(db, kAllDocuments);
    while (StepRaiseOnError(db, all, kAllDocuments)) documents.push_back(all.ColumnInt64(0));
  }
  const std::vector<QString> names = AuthorNamesOf(db, documents, mayKeep);
  ZNT_Database::SQLExecuteKeptRaiseOnError(db, kCreateNames);
  ZNT_Database::SQLExecuteKeptRaiseOnError(db, kClearNames);
  Statement insert = PrepareRaiseOnError(db, kInsertNames);
  for (size_t i = 0; i < documents.size(); ++i) {
    if (names[i].isNull()) continue;
    insert.BindAll({documents[i], names[i].isEmpty() ? QVariant() : QVariant(names[i])});
    StepRaiseOnError(db, insert, kInsertNames);
    insert.Reset();
  }
}

// Whether the condition reads the joined author names (the alias a, or one
// of its columns unqualified), as its text tells. The same conditions come
// again and again: the answers are kept for the thread.
bool ReadsAuthorNames(const QString& where) {
  constexpr qsizetype kKeptAnswers = 256;
  thread_local QHash<QString, bool> t_answers;
  const auto kept = t_answers.constFind(where);
  if (kept != t_answers.constEnd()) return kept.value();
  if (t_answers.size() >= kKeptAnswers) t_answers.clear();
  const bool reads = ConditionReadsTable(where, kNamesTable, QStringLiteral("a"),
                                         {QStringLiteral("sAuthors"), QStringLiteral("idDocument")});
  t_answers.insert(where, reads);
  return reads;
}

// The list's statement, prepared and kept by the connection: the one
// without the joined author names unless the condition reads them.
// Whether it does is read from the condition; one that cannot be prepared
// without the names is taken to read them too.
struct ListStatement {
  std::optional<Statement> stmt;
  QString sql;
  bool withNames = false;
};

ListStatement PrepareList(SQLiteDatabase& db, const QString& where, const QString& order, bool mayKeepNames) {
  const auto text = [&](bool names) {
    QString sql = names ? QStringLiteral("SELECT d.*, j.sName AS sJournalName, a.sAuthors AS sAuthors, "
                                         "a.idDocument AS idAuthorList") +
                              kListFromWithNames
                        : QStringLiteral("SELECT d.*, j.sName AS sJournalName") + kListFrom;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
  };
  ListStatement list;
  list.withNames = ReadsAuthorNames(where);
  if (!list.withNames) {
    list.sql = text(false);
    list.stmt.emplace(db.Prepare(list.sql));
    list.withNames = !list.stmt->IsValid();
  }
  if (list.withNames) {
    // A condition on the joined names sees them for every document, current
    // as of this call.
    RefreshAuthorNames(db, mayKeepNames);
    list.sql = text(true);
    list.stmt.emplace(db.Prepare(list.sql));
    if (!list.stmt->IsValid()) throw ZNT_Database::Failure(db, list.sql);
  }
  return list;
}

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
  // Names read outside a transaction that may still be rolled back can be
  // kept for the next list.
  const bool mayKeepNames = !db.InTransaction();
  // A read: the temporary table lives in the connection's temp schema, so
  // the scope takes no write lock and never waits for another connection's
  // writer. It also reads the library as one snapshot.
  Savepoint snapshot(db, Savepoint::Lock::ReadOnly);
  // Without a condition on them, the names are joined in after the rows,
  // for the listed documents only.
  ListStatement list = PrepareList(db, where, order, mayKeepNames);
  Statement& stmt = *list.stmt;
  const QString& sql = list.sql;
  stmt.BindAll(values);

  // Columns are read by name.
  enum Column {
    kId, kFileName, kFileHash, kTitle, kAbstract, kIdJournal, kVolume, kIssue, kPageRange,
    kYear, kRating, kCitations, kURL, kIdentifier, kSource, kLastRead, kImported, kFlag,
    kSearch, kTrash, kIndexed, kAuthors, kAuthorList, kJournalName, kColumnCount
  };
  static const char* const kNames[kColumnCount] = {
      "id", "sFileName", "sFileHash", "sTitle", "sAbstract", "idJournal", "sVolume", "sIssue",
      "sPageRange", "iYear", "iRating", "iCitations", "sURL", "sDocumentIdentifier",
      "sDocumentSource", "dtLastRead", "dtImported", "bFlag", "bSearch", "bTrash", "bIndexed",
      "sAuthors", "idAuthorList", "sJournalName"};
  int at[kColumnCount];
  std::fill(std::begin(at), std::end(at), -1);
  for (int i = 0; i < stmt.ColumnCount(); ++i) {
    const char* name = sqlite3_column_name(stmt.Handle(), i);
    for (int c = 0; c < kColumnCount && name; ++c) {
      if (at[c] < 0 && std::strcmp(name, kNames[c]) == 0) at[c] = i;
    }
  }
  auto text = [&](Column c) { return at[c] < 0 ? QString() : stmt.ColumnText(at[c]); };
  auto integer = [&](Column c) { return at[c] < 0 ? 0 : static_cast<int>(stmt.ColumnInt64(at[c])); };
  auto date = [&](Column c) {
    if (at[c] < 0) return QDateTime();
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt.Handle(), at[c]));
    const int size = value ? sqlite3_column_bytes(stmt.Handle(), at[c]) : 0;
    return size == 0 ? QDateTime() : ZNT_ActiveRecord::Conversion::DateFromSQLUtf8(QUtf8StringView(value, size));
  };

  std::vector<std::shared_ptr<Document>> result;
  std::vector<qint64> ids;
  // The documents of one journal share one copy of its name.
  QHash<int, QString> journalNames;
  while (StepRaiseOnError(db, stmt, sql)) {
    auto doc = std::make_shared<Document>();
    ids.push_back(stmt.ColumnInt64(at[kId]));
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
    if (list.withNames) {
      // No row of names: no author linked. A row without names: the linked
      // authors have none.
      QString names;
      if (!stmt.ColumnIsNull(at[kAuthors])) {
        names = text(kAuthors);
      } else if (!stmt.ColumnIsNull(at[kAuthorList])) {
        names = QStringLiteral("");
      }
      doc->SetJoinedNames(names);
    }
    if (doc->m_idJournal > 0) {
      QString& name = journalNames[doc->m_idJournal];
      if (name.isNull()) name = text(kJournalName);
      doc->m_sJournalName = name;
    } else {
      doc->m_sJournalName = text(kJournalName);
    }
    result.push_back(std::move(doc));
  }
  if (!list.withNames) {
    const std::vector<QString> names = AuthorNamesOf(db, ids, mayKeepNames);
    for (size_t i = 0; i < result.size(); ++i) result[i]->SetJoinedNames(names[i]);
  }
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
