/*
 * Recognises a save that failed because the library's disk is read-only, logs it and tells it as a
 * stop alert; any other failure is returned untouched for the caller to pass on.
 */
#include "views/document/ReadOnlyDiskSave.h"

#include <QWidget>

#include "foundation/Exceptions.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/document/DocumentViewsLog.h"

bool TellSaveRefusedByReadOnlyDisk(QWidget* window, const QString& notDone, const RuntimeException& failure) {
  if (failure.Cause() != RuntimeException::FailureCause::kReadOnlyDisk) return false;
  qCWarning(lcDocumentViews).noquote() << "The disk is read-only:" << notDone << failure.Message();
  // The reason is the system's text for its error number when there is one, and otherwise only the
  // first line of the failure's message.
  const QString reason = failure.SystemError() != 0 ? SystemErrorText(failure.SystemError())
                                                    : failure.Message().section(QLatin1Char('\n'), 0, 0);
  ZNT::AlertWithin(window, ZNT::kAlertStop, QStringLiteral("The disk is read-only: your changes were not saved."),
                   QStringLiteral("%1. %2 What you typed stays in the form, and everything saved before is kept. "
                                  "Once the disk can be written again, click Save again.\n\n(%3)")
                       .arg(ReadOnlyDiskAccount(QStringLiteral("your library")), notDone, reason),
                   QString(), QString(), QString());
  return true;
}
