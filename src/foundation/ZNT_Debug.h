#pragma once

#include <QString>

namespace ZNT_Debug {

// The program's assertion: it neither tests the condition nor reports the
// message. Callers still evaluate both arguments.
inline void Assert(bool /*condition*/, const QString& /*message*/) {}

}  // namespace ZNT_Debug
