/*
 * Owns a POSIX descriptor and closes it in the destructor unless it was released first. WriteAll
 * and CopyAll loop over write and read, retry on EINTR and return any other failure as an errno
 * value; CopyAll writes each chunk in full before it reads the next.
 */
#include "foundation/FileDescriptor.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

FileDescriptor::~FileDescriptor() {
  if (m_fd >= 0) ::close(m_fd);
}

// Leaves -1 behind, so neither the destructor nor a later Close closes it again.
int FileDescriptor::release() { return std::exchange(m_fd, -1); }

int FileDescriptor::Close() {
  const int fd = release();
  // A negative descriptor reports 0. errno is read just after the failed close.
  return fd >= 0 && ::close(fd) != 0 ? errno : 0;
}

int WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    // Nothing written of something to write: it will not go.
    if (put == 0) return EIO;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int CopyAll(int from, int to) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    // read returned 0: end of input, with everything copied.
    if (got == 0) return 0;
    if (const int error = WriteAll(to, buffer, static_cast<std::size_t>(got))) return error;
  }
}
