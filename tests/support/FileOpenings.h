#pragma once

#include <QString>

namespace testsupport {

// Counts the openings of a file, by any thread or program, from its creation
// on: a test that must wait until some work has touched the file again and
// again counts those openings, rather than waiting some time and hoping.
class FileOpenings {
 public:
  explicit FileOpenings(const QString& path);
  ~FileOpenings();
  FileOpenings(const FileOpenings&) = delete;
  FileOpenings& operator=(const FileOpenings&) = delete;

  // Whether the file is watched; the count stays 0 when it is not.
  bool Watching() const { return m_iWatch >= 0; }
  // The openings so far.
  int Count();

 private:
  int m_fd = -1;
  int m_iWatch = -1;
  int m_iCount = 0;
};

}  // namespace testsupport
