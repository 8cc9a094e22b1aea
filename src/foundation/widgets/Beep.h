#pragma once

#include <functional>

// The system beep: the answer to a command that cannot be carried out.
namespace ZNT {

void Beep();

// Hears every beep in place of the speaker while set (tests); unset with an
// empty function.
using BeepListener = std::function<void()>;
void SetBeepListener(BeepListener listener);

}  // namespace ZNT
