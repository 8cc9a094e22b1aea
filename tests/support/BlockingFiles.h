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

// Holds the openings of an existing file, by any thread of this or another
// program, until the test lets them go: a test that must act while some work
// stands at a known step holds the work there, rather than hoping to catch it
// in passing. Holding needs the right to watch the system's files (root);
// Error() tells why when it cannot. At its end it lets every held opening go.
class HeldOpening {
 public:
  explicit HeldOpening(const QString& path);
  ~HeldOpening();
  HeldOpening(const HeldOpening&) = delete;
  HeldOpening& operator=(const HeldOpening&) = delete;

  bool Holding() const { return m_fd >= 0; }
  const QString& Error() const { return m_sError; }
  // Waits until an opening of the file is held. False when none came within
  // the watchdog, which only catches a hang.
  bool WaitForOpening(std::chrono::milliseconds watchdog = std::chrono::seconds(120));
  // Lets the held opening go on; openings after it are no longer held.
  void Release();

 private:
  int m_fd = -1;
  int m_iHeld = -1;  // the held opening's event, until it is let go
  QString m_sError;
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
