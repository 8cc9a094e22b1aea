#include "foundation/AppServices.h"

#include <QDir>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>

#include <cstdio>
#include <mutex>

#include "foundation/Exceptions.h"

namespace AppServices {
namespace {
std::mutex g_mutex;
ExceptionHandler g_handler;
FolderProvider g_dataFolder;
QPointer<QMenuBar> g_menuBar;
GettingStartedHook g_gettingStarted;

QString Describe(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const RuntimeException& e) {
    return QString::fromLatin1(e.TypeName()) + ": " + e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}
}  // namespace

void SetUnhandledExceptionHandler(ExceptionHandler handler) {
  std::lock_guard lock(g_mutex);
  g_handler = std::move(handler);
}

void HandleUnhandledException(std::exception_ptr error, const QString& location) {
  ExceptionHandler handler;
  {
    std::lock_guard lock(g_mutex);
    handler = g_handler;
  }
  if (handler) {
    try {
      handler(error, location);
      return;
    } catch (...) {
      // The handler itself failed: fall through to stderr.
    }
  }
  std::fprintf(stderr, "Unhandled exception in %s: %s\n", qPrintable(location),
               qPrintable(Describe(error)));
}

bool Guard(const QString& location, const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    HandleUnhandledException(std::current_exception(), location);
    return false;
  }
}

void SetDataFolderProvider(FolderProvider provider) {
  std::lock_guard lock(g_mutex);
  g_dataFolder = std::move(provider);
}

QString DataFolder() {
  FolderProvider provider;
  {
    std::lock_guard lock(g_mutex);
    provider = g_dataFolder;
  }
  if (provider) return provider();
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Sheafwell";
  QDir().mkpath(folder);
  return folder;
}

void SetMenuBar(QMenuBar* menuBar) { g_menuBar = menuBar; }
QMenuBar* MenuBar() { return g_menuBar.data(); }

void SetGettingStarted(GettingStartedHook hook) { g_gettingStarted = std::move(hook); }

void ShowGettingStarted(QWidget* owner, bool atStartUp, const QString& libraryFolder,
                        const ImportFiles& importFiles) {
  // A copy: the assistant runs a modal loop, in which the hook may be replaced.
  const GettingStartedHook hook = g_gettingStarted;
  if (hook) hook(owner, atStartUp, libraryFolder, importFiles);
}

}  // namespace AppServices
