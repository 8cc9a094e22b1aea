// A helper of the library lock test: takes a library's lock as the program
// does and writes what came of it.
//
//   library_lock_take_child <library folder> [another-user] [no-locks] [hold]
//
// With another-user it runs as the user "nobody" when started as root (whom
// file permissions do not stop), so that what the test made is another
// user's; with no-locks every file lock fails as it does on a file system
// without them (some network and FUSE ones); with hold it keeps a lock it
// took until its input ends (or it is killed). Writes "held", or
// "<refusal>: <message>" with the refusal "in use", "in the way" or "not
// made", and exits 0; exits 3 on wrong arguments or when it cannot become
// another user.
#include <QFile>
#include <QString>

#include <grp.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "library/LibraryLock.h"
#include "support/PlainFileRights.h"
#include "support/TestEnvironment.h"

namespace {

bool g_bNoLocks = false;

const char* RefusalName(LibraryLock::Refusal refusal) {
  switch (refusal) {
    case LibraryLock::Refusal::kInUse:
      return "in use";
    case LibraryLock::Refusal::kInTheWay:
      return "in the way";
    case LibraryLock::Refusal::kNotMade:
      return "not made";
    case LibraryLock::Refusal::kNone:
      break;
  }
  return "none";
}

}  // namespace

// The program's own calls, linked into this helper, come here.
int flock(int fd, int operation) noexcept {
  if (g_bNoLocks) {
    errno = ENOLCK;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

int main(int argc, char** argv) {
  testsupport::UseSanitizerSuppressions();
  if (argc < 2) return 3;
  bool anotherUser = false;
  bool hold = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "another-user") == 0) {
      anotherUser = true;
    } else if (std::strcmp(argv[i], "no-locks") == 0) {
      g_bNoLocks = true;
    } else if (std::strcmp(argv[i], "hold") == 0) {
      hold = true;
    } else {
      return 3;
    }
  }
  if (anotherUser && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(testsupport::kAnotherUser) != 0 ||
       ::setuid(testsupport::kAnotherUser) != 0)) {
    return 3;
  }
  LibraryLock lock(QFile::decodeName(argv[1]));
  if (lock.TryLock()) {
    std::puts("held");
    std::fflush(stdout);
    if (hold) {
      while (std::getchar() != EOF) {
      }
    }
  } else {
    std::printf("%s: %s\n", RefusalName(lock.Refused()), lock.Error().toUtf8().constData());
  }
  return 0;
}
