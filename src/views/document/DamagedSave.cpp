/*
 * Handles a save that failed only because the library file is damaged. It logs what was not saved
 * together with the failure's message, and shows the damage notice for the library file's key as a
 * stop alert within the window. Any other cause returns false without doing anything.
 */
#include "views/document/DamagedSave.h"

#include <QWidget>

#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "views/document/DocumentViewsLog.h"

bool TellSaveRefusedByDamage(QWidget* window, const QString& what, const RuntimeException& failure) {
  if (failure.Cause() != RuntimeException::FailureCause::kDamagedFile) return false;
  qCWarning(lcDocumentViews).noquote() << "Not saved, the library file being damaged:" << what << "-"
                                      << failure.Message();
  const QString file = DamagedFiles::Key(DataFile::LibraryFile());
  ZNT::AlertWithin(window, ZNT::kAlertStop, DataFile::DamageNoticeTitle(), DataFile::DamageNoticeText(file),
                   QString(), QString(), QString());
  return true;
}
