#pragma once

#include <QString>

#include <chrono>
#include <memory>

// The program's own writers to one database file take turns, first come
// first served. SQLite lets one connection write at a time and has the
// others poll for the lock until their busy timeout: a writer that commits
// and begins again at once (the import thread, group after group) takes the
// lock back before a waiting one notices it was free, and a writer that
// holds the lock longer than the timeout fails the other with "database is
// locked". With turns, a writer waits at most for the transactions of
// those that came before it.
//
// All of one library's writers live in one process (its lock file lets one
// program open it), so a queue in memory is all the turns need.
class WriteTurn {
 public:
  struct Queue;

  // The turns on the database file of that key (DamagedFiles::Key).
  explicit WriteTurn(const QString& fileKey);
  ~WriteTurn();
  WriteTurn(const WriteTurn&) = delete;
  WriteTurn& operator=(const WriteTurn&) = delete;

  // Waits for this writer's turn until the deadline; true once it is this
  // writer's. A writer whose deadline passes goes on without its turn:
  // SQLite's own lock still keeps the file whole, and tells that the file
  // was locked (the connection's wait for that lock ends at the same
  // deadline). Nothing when it holds the turn already.
  bool Take(std::chrono::steady_clock::time_point deadline);
  // Ends the turn, if it is held; the next writer in line takes it.
  void Give();
  bool Held() const { return m_bHeld; }

 private:
  std::shared_ptr<Queue> m_oQueue;
  bool m_bHeld = false;
};
