#include "database/DocumentAuthorNames.h"

#include <QHash>

#include <algorithm>
#include <memory>

#include "database/ReadState.h"
#include "database/SQLiteDatabase.h"
#include "database/ZNT_Database.h"

namespace DataFile {

namespace {

using ZNT_Database::PrepareRaiseOnError;
using ZNT_Database::StepRaiseOnError;

const QString kSeparator = QStringLiteral(", ");

// The names of one document's authors, found through the index of the links
// by document; it cannot be prepared on a file without that index.
const QString kNamesOfOneDocument = QStringLiteral(
    "SELECT a.sFirstname || ' ' || a.sLastname FROM tblDocumentAuthor da INDEXED BY "
    "ixtblDocumentAuthorDocument INNER JOIN tblAuthor a ON a.id=da.idAuthor WHERE da.idDocument=? "
    "ORDER BY da.iOrder, da.id");
const QString kLastLink = QStringLiteral("SELECT max(id) FROM tblDocumentAuthor");
const QString kAllNames = QStringLiteral("SELECT id, sFirstname || ' ' || sLastname FROM tblAuthor");
// The index of the links by document holds them in this order, with their
// authors: read without sorting.
const QString kAllLinksInOrder =
    QStringLiteral("SELECT idDocument, idAuthor FROM tblDocumentAuthor ORDER BY idDocument, iOrder, id");

// One lookup through the index costs about as much as reading this many
// links in a row.
constexpr qint64 kLinksPerLookup = 32;

// Positions by id: a table when the ids are dense, as row ids mostly are,
// a hash otherwise.
class Positions {
 public:
  Positions() = default;
  explicit Positions(const std::vector<qint64>& ids) {
    if (ids.empty()) return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    const qint64 span = *high - *low + 1;
    if (span <= 4 * static_cast<qint64>(ids.size()) + 1024) {
      m_iFirst = *low;
      m_aiTable.assign(static_cast<size_t>(span), -1);
      for (size_t i = 0; i < ids.size(); ++i) m_aiTable[static_cast<size_t>(ids[i] - m_iFirst)] = static_cast<int>(i);
    } else {
      m_dictHashed.reserve(static_cast<qsizetype>(ids.size()));
      for (size_t i = 0; i < ids.size(); ++i) m_dictHashed.insert(ids[i], static_cast<int>(i));
    }
  }
  // The position of the id; -1 when it is not there.
  int Of(qint64 id) const {
    if (m_dictHashed.isEmpty()) {
      const qint64 at = id - m_iFirst;
      return at >= 0 && at < static_cast<qint64>(m_aiTable.size()) ? m_aiTable[static_cast<size_t>(at)] : -1;
    }
    return m_dictHashed.value(id, -1);
  }

 private:
  qint64 m_iFirst = 0;
  std::vector<int> m_aiTable;
  QHash<qint64, int> m_dictHashed;
};

// The names joined; empty, but not null, when the document's linked authors
// all lack a name.
QString Joined(const QStringList& names) {
  return names.isEmpty() ? QStringLiteral("") : names.join(kSeparator);
}

qint64 LastLink(SQLiteDatabase& db) {
  Statement stmt = PrepareRaiseOnError(db, kLastLink);
  return StepRaiseOnError(db, stmt, kLastLink) ? stmt.ColumnInt64(0) : 0;
}

// Through the index, one document at a time; false when the file lacks it.
bool NamesOneByOne(SQLiteDatabase& db, const std::vector<qint64>& documents, std::vector<QString>& names) {
  Statement stmt = db.Prepare(kNamesOfOneDocument);
  if (!stmt.IsValid()) return false;
  for (size_t i = 0; i < documents.size(); ++i) {
    stmt.BindAll({documents[i]});
    QStringList found;
    bool linked = false;
    while (StepRaiseOnError(db, stmt, kNamesOfOneDocument)) {
      linked = true;
      if (!stmt.ColumnIsNull(0)) found << stmt.ColumnText(0);
    }
    stmt.Reset();
    if (linked) names[i] = Joined(found);
  }
  return true;
}

// Every document's names, in one read of every author and of every link in
// order, which the index of the links by document gives without sorting.
struct AllNames {
  std::vector<qint64> documents;  // those with links, ascending
  std::vector<QString> names;     // theirs, by position
};

AllNames NamesInOneRead(SQLiteDatabase& db) {
  // A name that is NULL reads as a null text.
  std::vector<qint64> authorIds;
  std::vector<QString> authorNames;
  {
    Statement stmt = PrepareRaiseOnError(db, kAllNames);
    while (StepRaiseOnError(db, stmt, kAllNames)) {
      authorIds.push_back(stmt.ColumnInt64(0));
      authorNames.push_back(stmt.ColumnText(1));
    }
  }
  const Positions author(authorIds);

  AllNames all;
  // The names of one document, joined once its links have all been read;
  // whether one of them names an author that exists.
  std::vector<const QString*> found;
  bool linked = false;
  const auto join = [&] {
    QString joined;
    if (linked) {
      qsizetype length = 0;
      for (const QString* name : found) length += name->size() + kSeparator.size();
      joined = QStringLiteral("");
      joined.reserve(length);
      for (const QString* name : found) {
        if (!joined.isEmpty()) joined.append(kSeparator);
        joined.append(*name);
      }
    }
    all.names.push_back(std::move(joined));
    found.clear();
    linked = false;
  };
  Statement stmt = PrepareRaiseOnError(db, kAllLinksInOrder);
  while (StepRaiseOnError(db, stmt, kAllLinksInOrder)) {
    const qint64 document = stmt.ColumnInt64(0);
    if (all.documents.empty() || document != all.documents.back()) {
      if (!all.documents.empty()) join();
      all.documents.push_back(document);
    }
    const int name = author.Of(stmt.ColumnInt64(1));
    if (name < 0) continue;
    linked = true;
    if (!authorNames[static_cast<size_t>(name)].isNull()) found.push_back(&authorNames[static_cast<size_t>(name)]);
  }
  if (!all.documents.empty()) join();
  return all;
}

// Every document's names as the thread's connection read them last, with the
// state they hold for. Each connection is used by one thread only.
struct KeptNames {
  ReadState state;
  AllNames all;
  Positions position;
};
thread_local std::unique_ptr<KeptNames> t_kept;

// What the lookups one document at a time cost, in links read, since the
// library was last seen in that state.
struct LookedUp {
  ReadState state;
  qint64 links = 0;
};
thread_local LookedUp t_lookedUp;

}  // namespace

std::vector<QString> AuthorNamesOf(SQLiteDatabase& db, const std::vector<qint64>& documents, bool mayKeep) {
  std::vector<QString> names(documents.size());
  if (documents.empty()) return names;
  const ReadState state = StateOf(db);
  std::unique_ptr<KeptNames> read;
  const KeptNames* all = t_kept && t_kept->state == state ? t_kept.get() : nullptr;
  if (!all) {
    // A few documents are looked up one by one, until the lookups made
    // while the library stays as it is would have paid for reading every
    // link: then the names of all documents are read and kept, so that the
    // next lists of an unchanged library look nothing up.
    const qint64 cost = static_cast<qint64>(documents.size()) * kLinksPerLookup;
    const qint64 spent = mayKeep && t_lookedUp.state == state ? t_lookedUp.links : 0;
    if (spent + cost < LastLink(db) && NamesOneByOne(db, documents, names)) {
      if (mayKeep) t_lookedUp = {state, spent + cost};
      return names;
    }
    read = std::make_unique<KeptNames>();
    read->state = state;
    read->all = NamesInOneRead(db);
    read->position = Positions(read->all.documents);
    all = read.get();
  }
  for (size_t i = 0; i < documents.size(); ++i) {
    const int at = all->position.Of(documents[i]);
    if (at >= 0) names[i] = all->all.names[static_cast<size_t>(at)];
  }
  if (read && mayKeep) t_kept = std::move(read);
  return names;
}

}  // namespace DataFile
