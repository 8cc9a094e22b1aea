#pragma once

#include "library/clsDocumentFiles.h"

namespace testsupport {

// Imports and renames committed one by one while it lives, rather than in
// groups, so that a run can stop after some of them were committed.
struct OneFilePerGroup {
  OneFilePerGroup() { clsDocumentFiles::ImportGroup::setFilesPerGroup(1); }
  ~OneFilePerGroup() { clsDocumentFiles::ImportGroup::setFilesPerGroup(0); }
  OneFilePerGroup(const OneFilePerGroup&) = delete;
  OneFilePerGroup& operator=(const OneFilePerGroup&) = delete;
};

}  // namespace testsupport
