/*
 * Selects a file in the desktop's file manager through an asynchronous D-Bus ShowItems call. It
 * falls back to running xdg-open on the enclosing folder when there is no session bus or when the
 * call fails. ShowOnDisk returns at once, and any fallback runs later from the watcher's finished
 * signal.
 */
#include "foundation/ZNT_ShowOnDisk.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QUrl>

#include "foundation/ZNT_StartProgram.h"

namespace ZNT_FolderItemExtends {
namespace {

constexpr int kFileManagerTimeoutMs = 10000;

void OpenEnclosingFolder(const QFileInfo& item) {
  ZNT::StartProgramOrAlert(
      QStringLiteral("xdg-open"), {item.absolutePath()},
      QCoreApplication::translate("ZNT_FolderItemExtends", "The file could not be shown on disk."));
}

}  // namespace

void ShowOnDisk(const QString& path) {
  const QFileInfo item(path);
  if (!item.exists()) return;

  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    OpenEnclosingFolder(item);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << QStringList{QUrl::fromLocalFile(item.absoluteFilePath()).toString(QUrl::FullyEncoded)}
       << QString();
  // A file manager that does not answer within 10 s counts as an error and gets the fallback too.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kFileManagerTimeoutMs));
  // The item is captured by value because ShowOnDisk has already returned when this runs; the
  // watcher deletes itself.
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [item](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (w->isError()) OpenEnclosingFolder(item);
  });
}

}  // namespace ZNT_FolderItemExtends
