#pragma once

#include <QString>

#include <mutex>
#include <thread>

struct sqlite3;

namespace DataFile {

// Checks the structure of a library file (PRAGMA quick_check) on a thread of
// its own, on a connection of its own, right after the file was opened: on a
// large library the check takes longer than anyone should wait at start-up.
// A damaged file is reported to DamagedFiles; so is one whose pages the
// check could not read because the disk failed, as such.
class LibraryCheck {
 public:
  explicit LibraryCheck(QString path);
  // Stops a check in progress and waits for its thread.
  ~LibraryCheck();
  LibraryCheck(const LibraryCheck&) = delete;
  LibraryCheck& operator=(const LibraryCheck&) = delete;

  // Waits until the check has ended.
  void Wait();

 private:
  void Run();

  const QString m_sPath;
  std::mutex m_mutex;
  bool m_bStop = false;
  sqlite3* m_pChecking = nullptr;  // the connection while it runs the check
  std::thread m_oThread;
};

}  // namespace DataFile
