#include "support/BlockingFiles.h"

#include <QFile>

#include <csignal>
#include <fcntl.h>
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

BlockWatch::BlockWatch(std::function<void(const std::function<bool()>& stopped)> release,
                       std::chrono::milliseconds grace) {
  m_thread = std::thread([this, release = std::move(release), grace] {
    {
      std::unique_lock lock(m_mutex);
      if (m_changed.wait_for(lock, grace, [this] { return m_bDone; })) return;
      m_bFired = true;
    }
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
