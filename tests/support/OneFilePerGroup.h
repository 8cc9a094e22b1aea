#pragma once

#include "support/ImportGroups.h"

namespace testsupport {

// Imports and renames committed one by one while it lives, rather than in
// groups, so that a run can stop after some of them were committed.
struct OneFilePerGroup : ImportGroups {
  OneFilePerGroup() : ImportGroups(1) {}
};

}  // namespace testsupport
