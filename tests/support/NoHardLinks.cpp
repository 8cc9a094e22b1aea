/*
 * Holds the NoHardLinks switch and a linkat that fails with EPERM while it is on, and otherwise
 * calls the next linkat.
 */
#include "support/NoHardLinks.h"

#include <cerrno>

#include <dlfcn.h>

namespace testsupport {

std::atomic<bool> g_bNoHardLinks{false};

}  // namespace testsupport

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  if (testsupport::g_bNoHardLinks) {
    errno = EPERM;
    return -1;
  }
  using Link = int (*)(int, const char*, int, const char*, int);
  // Looked up on the first call that gets this far, then kept for later calls.
  static const auto real = reinterpret_cast<Link>(dlsym(RTLD_NEXT, "linkat"));
  return real(fromFolder, from, toFolder, to, flags);
}
