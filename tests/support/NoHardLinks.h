// A file system without hard links (FAT, exFAT), for tests: a test cannot
// mount one, so linkat is made to refuse as theirs does.
#pragma once

#include <atomic>

namespace testsupport {

// While set, linkat refuses with EPERM in this program. A test program that
// uses it links the stand-in for linkat in; others keep the system's.
extern std::atomic<bool> g_bNoHardLinks;

// Sets it while it lives.
class NoHardLinks {
 public:
  NoHardLinks() { g_bNoHardLinks = true; }
  ~NoHardLinks() { g_bNoHardLinks = false; }
  NoHardLinks(const NoHardLinks&) = delete;
  NoHardLinks& operator=(const NoHardLinks&) = delete;
};

}  // namespace testsupport
