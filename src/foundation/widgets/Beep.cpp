/*
 * Sends each beep to the installed listener when one is set, and otherwise to the system speaker.
 */
#include "foundation/widgets/Beep.h"

#include <QApplication>

namespace ZNT {
namespace {
BeepListener g_listener;
}  // namespace

void Beep() {
  if (g_listener) {
    g_listener();
    return;
  }
  QApplication::beep();
}

void SetBeepListener(BeepListener listener) { g_listener = std::move(listener); }

}  // namespace ZNT
