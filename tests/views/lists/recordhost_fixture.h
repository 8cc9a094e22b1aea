#pragma once

#include <QStringList>

#include <memory>

#include "library/clsDocumentLibrary.h"
#include "views/ViewTestHost.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"

namespace liststest {

// Plays the main window for the author and journal views: it hosts both
// views with their inspectors and a third, empty view, and handles their
// events as the window does: a flag or rating click changes and saves the
// record, then redisplays it; a save in an inspector is logged and
// redisplayed the same way. Every event is logged as "Event:Name".
class RecordHost {
 public:
  explicit RecordHost(clsDocumentLibrary& library);
  ~RecordHost();

  void ShowAuthors() { host.SwitchTabView(iAuthorTab); }
  void ShowJournals() { host.SwitchTabView(iJournalTab); }
  void ShowOther() { host.SwitchTabView(iOtherTab); }

  // The window's redisplay after an author or a journal was saved; with
  // bReloadOnUpdate it first reloads the library's lists, as it does when
  // documents took new file names.
  void AuthorUpdate(const std::shared_ptr<DataFile::Author>& author);
  void JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal);

  clsDocumentLibrary& library;
  viewtest::ViewTestHost host;
  ccAuthorView* authorView = nullptr;
  ccJournalView* journalView = nullptr;
  ccAuthorInspector* authorInspector = nullptr;
  ccJournalInspector* journalInspector = nullptr;
  int iAuthorTab = -1;
  int iJournalTab = -1;
  int iOtherTab = -1;
  bool bReloadOnUpdate = false;
  QStringList log;

 private:
  void UpdateShownInspector();
};

// Presses the inspector's Edit or Save button.
void PressActionButton(ccRecordInspector& inspector);

// The name a record is logged by: an author's last name, a journal's name.
QString Name(const std::shared_ptr<ZNT_ActiveRecord::Base>& record);

}  // namespace liststest
