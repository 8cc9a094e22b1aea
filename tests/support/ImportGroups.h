#pragma once

#include "library/clsDocumentFiles.h"

namespace testsupport {

// How imports and renames are committed in groups while it lives. Given a
// number of files, the groups hold that many (the last one what is left),
// whatever time each file takes: no group is cut by the time cap, so that a
// test meets the same groups on a loaded machine, or under a sanitizer, as
// on an idle one. Given kAsTheProgram, the groups are cut as the program
// cuts them (at most kFiles, and by the time cap). The setting it found
// comes back when it ends, so that one may stand within another (a test's
// own within its fixture's).
class ImportGroups {
 public:
  static constexpr int kAsTheProgram = 0;

  explicit ImportGroups(int files) : m_iBefore(Current()) { Set(files); }
  ~ImportGroups() { Set(m_iBefore); }
  ImportGroups(const ImportGroups&) = delete;
  ImportGroups& operator=(const ImportGroups&) = delete;

 private:
  // What was set through this class last (the program's setting reads it
  // back only as a group's size).
  static int& Current() {
    static int current = kAsTheProgram;
    return current;
  }
  static void Set(int files) {
    Current() = files;
    clsDocumentFiles::ImportGroup::setFilesPerGroup(files);
  }

  const int m_iBefore;
};

}  // namespace testsupport
