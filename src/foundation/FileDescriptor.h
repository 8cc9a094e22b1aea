#pragma once

#include <cstddef>

// An open file or folder of the system's own, closed with the object.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
  ~FileDescriptor();
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  // Hands the descriptor over: the object no longer closes it.
  int release();
  // Closes it now; 0 or the errno value of a failed close (for a file
  // written, a failure to store what was written).
  int Close();

 private:
  int m_fd;
};

// Writes all the bytes, going on after interruptions; 0 or an errno value.
int WriteAll(int fd, const char* data, std::size_t size);
// Copies everything from one descriptor to the other; 0 or an errno value.
int CopyAll(int from, int to);
