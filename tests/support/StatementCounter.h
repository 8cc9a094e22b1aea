// Counts the statements a SQLite connection runs, for tests that check how
// many queries some work costs.
#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstring>

namespace testsupport {

// Records each run of a statement on the connection while it lives: once
// per run, however many rows the run gives. The programs of triggers are
// not counted apart.
class StatementCounter {
 public:
  explicit StatementCounter(sqlite3* db) : m_db(db) {
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &StatementCounter::Started, this);
  }
  ~StatementCounter() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
  StatementCounter(const StatementCounter&) = delete;
  StatementCounter& operator=(const StatementCounter&) = delete;

  // The texts of the statements run, in order.
  const QStringList& Runs() const { return m_arsRuns; }
  int Count() const { return static_cast<int>(m_arsRuns.size()); }
  // The runs of statements whose text contains `part`.
  int RunsOf(const QString& part) const { return static_cast<int>(m_arsRuns.filter(part).size()); }
  void Clear() { m_arsRuns.clear(); }

 private:
  static int Started(unsigned, void* self, void* statement, void* text) {
    // A trigger's program reports itself with a comment for its text.
    const char* sql = static_cast<const char*>(text);
    if (sql && std::strncmp(sql, "--", 2) == 0) return 0;
    static_cast<StatementCounter*>(self)->m_arsRuns
        << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
  }

  sqlite3* m_db;
  QStringList m_arsRuns;
};

}  // namespace testsupport
