#pragma once

#include <QLatin1String>

#include "foundation/AppServices.h"

// A handler of a control's event for connect(): it calls the owner's member
// and hands what that raises to the last-chance handler, so that no exception
// reaches the event loop. The location names the handler in the report.
template <typename Owner, typename... Args>
auto GuardedSlot(Owner* owner, const char* location, void (Owner::*handler)(Args...)) {
  return [=](Args... args) {
    AppServices::Guard(QLatin1String(location), [&] { (owner->*handler)(args...); });
  };
}
