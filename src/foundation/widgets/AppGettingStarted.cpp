#include "foundation/widgets/AppGettingStarted.h"

namespace AppServices {
namespace {
GettingStartedHook g_gettingStarted;  // main thread only
}  // namespace

void SetGettingStarted(GettingStartedHook hook) { g_gettingStarted = std::move(hook); }

void ShowGettingStarted(QWidget* owner, bool atStartUp, const QString& libraryFolder,
                        const ImportFiles& importFiles) {
  // A copy: the assistant runs a modal loop, in which the hook may be replaced.
  const GettingStartedHook hook = g_gettingStarted;
  if (hook) hook(owner, atStartUp, libraryFolder, importFiles);
}

}  // namespace AppServices
