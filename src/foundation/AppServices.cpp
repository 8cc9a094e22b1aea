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
UserNotifier g_notifier;
QPointer<QMenuBar> g_menuBar;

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

void SetUserNotifier(UserNotifier notifier) {
  std::lock_guard lock(g_mutex);
  g_notifier = std::move(notifier);
}

void TellUser(const QString& message, const QString& explanation) {
  UserNotifier notifier;
  {
    std::lock_guard lock(g_mutex);
    notifier = g_notifier;
  }
  if (notifier) {
    notifier(message, explanation);
  } else {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(explanation));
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

}  // namespace AppServices
