#include "foundation/widgets/AppMenuBar.h"

#include <QMenuBar>
#include <QPointer>

namespace AppServices {
namespace {
QPointer<QMenuBar> g_menuBar;  // main thread only
}  // namespace

void SetMenuBar(QMenuBar* menuBar) { g_menuBar = menuBar; }
QMenuBar* MenuBar() { return g_menuBar.data(); }

}  // namespace AppServices
