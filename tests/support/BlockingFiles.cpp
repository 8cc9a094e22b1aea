/*
 * Makes file openings block on demand so tests can watch code that is stuck in an open.
 * BlockingPipe's FIFO keeps a reader's open waiting until Release opens it for writing.
 * LeasedFile's write lease makes other openings wait until Release. HeldOpening's fanotify
 * permission watch holds the first opening until Release allows it. BlockWatch runs such a release
 * on its own thread if Finish does not come within the grace period, and Finish reports whether
 * that happened.
 */
#include "support/BlockingFiles.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestPdf.h"

namespace testsupport {

BlockingPipe::BlockingPipe(const QString& path) : m_sPath(path) {
  ::mkfifo(QFile::encodeName(path).constData(), 0600);
}

BlockingPipe::~BlockingPipe() { QFile::remove(m_sPath); }

void BlockingPipe::Release(const std::function<bool()>& stopped) const {
  // A writer that asks not to wait is refused (ENXIO) while no reader is there.
  while (!stopped()) {
    const int fd = ::open(QFile::encodeName(m_sPath).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

LeasedFile::LeasedFile(const QString& path, const QByteArray& bytes) : m_sPath(path) {
  WriteBytes(path, bytes);
  // The holder of a lease is told of a breaking opening by SIGIO, which
  // would end the test process.
  std::signal(SIGIO, SIG_IGN);
  m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  // A failed open or a refused lease leaves m_bLeased false, so Release and the destructor skip
  // the unlock.
  m_bLeased = m_fd >= 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
}

LeasedFile::~LeasedFile() {
  Release();
  if (m_fd >= 0) ::close(m_fd);
  QFile::remove(m_sPath);
}

void LeasedFile::Release() {
  if (m_bLeased) ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
  m_bLeased = false;
}

HeldOpening::HeldOpening(const QString& path) {
  m_fd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
  if (m_fd < 0) {
    m_sError = QStringLiteral("fanotify_init: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  if (::fanotify_mark(m_fd, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, QFile::encodeName(path).constData()) != 0) {
    m_sError = QStringLiteral("fanotify_mark %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(m_fd);
    m_fd = -1;
  }
}

HeldOpening::~HeldOpening() {
  // Closing the watch lets every opening it holds go on.
  if (m_iHeld >= 0) ::close(m_iHeld);
  if (m_fd >= 0) ::close(m_fd);
}

bool HeldOpening::WaitForOpening(std::chrono::milliseconds watchdog) {
  // With no watch, or with an opening already held, it returns at once and tells whether one is
  // held.
  if (m_fd < 0 || m_iHeld >= 0) return m_iHeld >= 0;
  pollfd ready{m_fd, POLLIN, 0};
  int polled;
  do {
    polled = ::poll(&ready, 1, static_cast<int>(watchdog.count()));
  } while (polled < 0 && errno == EINTR);
  // Zero means the watchdog ran out before any opening was seen, and a negative result is a poll
  // error other than an interrupt.
  if (polled <= 0) return false;
  fanotify_event_metadata event{};
  ssize_t got;
  do {
    got = ::read(m_fd, &event, sizeof event);
  } while (got < 0 && errno == EINTR);
  // A short read or an event without a file descriptor counts as no opening held.
  if (got < static_cast<ssize_t>(sizeof event) || event.fd < 0) return false;
  m_iHeld = event.fd;
  return true;
}

void HeldOpening::Release() {
  if (m_fd < 0) return;
  ::fanotify_mark(m_fd, FAN_MARK_FLUSH, 0, AT_FDCWD, nullptr);
  if (m_iHeld < 0) return;
  const fanotify_response allow{m_iHeld, FAN_ALLOW};
  [[maybe_unused]] const ssize_t written = ::write(m_fd, &allow, sizeof allow);
  ::close(m_iHeld);
  m_iHeld = -1;
}

BlockWatch::BlockWatch(std::function<void(const std::function<bool()>& stopped)> release,
                       std::chrono::milliseconds grace) {
  m_thread = std::thread([this, release = std::move(release), grace] {
    {
      std::unique_lock lock(m_mutex);
      // If Finish sets m_bDone before the grace period ends, the thread returns without calling
      // release.
      if (m_changed.wait_for(lock, grace, [this] { return m_bDone; })) return;
      m_bFired = true;
    }
    // The stopped callback lets a looping release, such as BlockingPipe::Release, end once Finish
    // is called.
    release([this] {
      std::lock_guard lock(m_mutex);
      return m_bDone;
    });
  });
}

BlockWatch::~BlockWatch() { Finish(); }

bool BlockWatch::Finish() {
  {
    std::lock_guard lock(m_mutex);
    m_bDone = true;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
  std::lock_guard lock(m_mutex);
  return m_bFired;
}

}  // namespace testsupport
