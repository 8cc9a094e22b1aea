// A folder whose times do not change, as a folder's on exFAT within one
// second (its FUSE driver keeps them in whole seconds), for tests: a test
// cannot mount one, so stat and fstat are made to tell the times the folder
// had when it was frozen. A test program that uses it links the stand-ins
// for stat and fstat in; others keep the system's.
#pragma once

#include <QString>

namespace testsupport {

// Freezes the folder's times while it lives.
class FrozenFolderTimes {
 public:
  explicit FrozenFolderTimes(const QString& folder);
  ~FrozenFolderTimes();
  FrozenFolderTimes(const FrozenFolderTimes&) = delete;
  FrozenFolderTimes& operator=(const FrozenFolderTimes&) = delete;
};

}  // namespace testsupport
