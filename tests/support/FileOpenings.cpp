/*
 * Counts IN_OPEN events from a non-blocking inotify watch on one file; each call to Count drains
 * every queued event and adds it to a running total.
 */
#include "support/FileOpenings.h"

#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace testsupport {

FileOpenings::FileOpenings(const QString& path) {
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd >= 0) m_iWatch = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN);
}

FileOpenings::~FileOpenings() {
  if (m_fd >= 0) ::close(m_fd);
}

int FileOpenings::Count() {
  if (m_iWatch < 0) return m_iCount;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // none waiting (EAGAIN)
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_OPEN) ++m_iCount;
      // Each event is followed by len bytes of name, so the next event starts past both.
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  return m_iCount;
}

}  // namespace testsupport
