#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// While it lives, the calling thread, and every thread it starts meanwhile,
// meets file permissions as any user does: the rights by which root passes
// over them (to read, write and enter any folder, and to act as any file's
// owner) are set aside, and given back at its end. A folder of mode 000, or
// one of another user's that is closed to others, then shuts out the tests
// also where they run as root. Without those rights it changes nothing.
class PlainFileRights {
 public:
  PlainFileRights() {
    m_bSet = Get(m_old);
    if (!m_bSet) return;
    __user_cap_data_struct plain[_LINUX_CAPABILITY_U32S_3];
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i) plain[i] = m_old[i];
    for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      plain[CAP_TO_INDEX(right)].effective &= ~CAP_TO_MASK(right);
    }
    m_bSet = Set(plain);
  }
  ~PlainFileRights() {
    if (m_bSet) Set(m_old);
  }
  PlainFileRights(const PlainFileRights&) = delete;
  PlainFileRights& operator=(const PlainFileRights&) = delete;

  // Whether the rights were set aside (or there were none to set aside).
  bool Active() const { return m_bSet; }

 private:
  static bool Get(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
  }
  static bool Set(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
  }

  __user_cap_data_struct m_old[_LINUX_CAPABILITY_U32S_3] = {};
  bool m_bSet = false;
};

// The user id of no one's files ("nobody"), to give a file to another user.
constexpr unsigned kAnotherUser = 65534;

}  // namespace testsupport
