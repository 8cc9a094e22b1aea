#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <memory>

namespace testsupport {
namespace {
std::unique_ptr<QTemporaryDir>& homeDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}
}  // namespace

void IsolateHome() {
  auto& dir = homeDir();
  if (dir) return;
  dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sheafwell-test-XXXXXX");
  const QString home = dir->path();
  const struct {
    const char* var;
    const char* sub;
  } folders[] = {
      {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"},
      {"XDG_CACHE_HOME", "/.cache"},   {"XDG_RUNTIME_DIR", "/.runtime"},
      {"XDG_DOCUMENTS_DIR", "/Documents"},
  };
  setenv("HOME", home.toLocal8Bit().constData(), 1);
  for (const auto& f : folders) {
    const QString path = home + f.sub;
    QDir().mkpath(path);
    setenv(f.var, path.toLocal8Bit().constData(), 1);
  }
  QFile::setPermissions(home + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner);
  unsetenv("XDG_CONFIG_DIRS");
  unsetenv("XDG_DATA_DIRS");
}

void UseDesktopScreen() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && platform != "offscreen") return;
  const QString config = HomeFolder() + "/offscreen-screen.json";
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(R"({"windowFrameMargins": true, "screens": [{"name": "desktop", "x": 0, "y": 0,
                 "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit().constData(), 1);
}

QString HomeFolder() {
  IsolateHome();
  return homeDir()->path();
}

QString MakeTempFolder(const QString& prefix) {
  const QString path =
      HomeFolder() + "/" + prefix + "-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDir().mkpath(path);
  return path;
}

void UseSanitizerSuppressions() {}

}  // namespace testsupport

#if defined(__SANITIZE_THREAD__)
// Read by ThreadSanitizer at start-up in a -DSHEAFWELL_TSAN=ON build. Qt is not
// built with the sanitizer (nor are GLib, whose main loop is Qt's event
// dispatcher, libdbus, Poppler and the colour library Poppler uses): their mutexes synchronise through futexes that the
// sanitizer cannot see, so the allocations and condition variables Qt handles
// on its own threads look like races. Calls made from inside Qt are ignored;
// every access made by our own code is still checked.
//
// glibc's tzset_internal reads the time zone the first time a date is
// converted to local time (QDateTime, localtime_r) on any thread. It guards
// that with a lock of glibc's own, which the sanitizer does not see either, so
// two threads converting dates at once are reported on glibc's time-zone
// globals; only that function is passed over.
//
// The reveal-on-disk test exports a stand-in file manager object on a D-Bus
// connection; Qt's D-Bus thread then reads the object's meta-object to
// dispatch calls to it. The object is registered before any call can reach it
// and unregistered before it goes, both under Qt D-Bus's own lock, which the
// sanitizer cannot see; only that stand-in's generated meta-object code is
// passed over.
extern "C" const char* __tsan_default_suppressions() {
  return "race:tzset_internal\n"
         "race:showondisk_test.moc\n"
         "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n"
         "called_from_lib:libQt6DBus.so.6\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "called_from_lib:libdbus-1.so.3\n"
         "called_from_lib:liblcms2.so.2\n"
         "called_from_lib:libpoppler.so.126\n"
         "called_from_lib:libpoppler-qt6.so.3\n";
}
#endif
