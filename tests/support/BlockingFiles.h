#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Files whose opening blocks, for tests of code that must not wait on them,
// and a watch that frees a call that does wait, so that such a test fails
// instead of hanging.
namespace testsupport {

// A named pipe with no writer: opening it for reading waits for one.
class BlockingPipe {
 public:
  explicit BlockingPipe(const QString& path);
  ~BlockingPipe();
  BlockingPipe(const BlockingPipe&) = delete;
  BlockingPipe& operator=(const BlockingPipe&) = delete;

  const QString& Path() const { return m_sPath; }
  // Lets a reader waiting in open() go on: a writer comes and goes, and the
  // reader sees the end of the data. Tries until a reader is there or
  // stopped() says to give up.
  void Release(const std::function<bool()>& stopped) const;

 private:
  QString m_sPath;
};

// A regular file holding bytes, on which this process holds a write lease:
// any other opening of it waits until the lease is given back (or the
// system's grace period ends), unless it asks not to wait.
class LeasedFile {
 public:
  LeasedFile(const QString& path, const QByteArray& bytes);
  ~LeasedFile();
  LeasedFile(const LeasedFile&) = delete;
  LeasedFile& operator=(const LeasedFile&) = delete;

  const QString& Path() const { return m_sPath; }
  bool Leased() const { return m_bLeased; }
  // Gives the lease back, letting a waiting opening go on.
  void Release();

 private:
  QString m_sPath;
  int m_fd = -1;
  bool m_bLeased = false;
};

// Watches a call that must return without waiting: when the call has not
// ended within the grace period, release() runs on a thread of its own to
// free it. Finish() ends the watch and tells whether release() had to run.
// The grace period is long enough that only a call that waits reaches it,
// however busy the machine.
class BlockWatch {
 public:
  explicit BlockWatch(std::function<void(const std::function<bool()>& stopped)> release,
                      std::chrono::milliseconds grace = std::chrono::seconds(30));
  ~BlockWatch();
  BlockWatch(const BlockWatch&) = delete;
  BlockWatch& operator=(const BlockWatch&) = delete;

  bool Finish();

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_bDone = false;
  bool m_bFired = false;
  std::thread m_thread;
};

}  // namespace testsupport
