/*
 * Supplies the helpers the list view tests share: a logging name for a record, a press on an
 * inspector's status-bar button, and RecordHost's wiring. The constructor builds the author and
 * journal views and their inspectors, gives all four the same library, pairs each view with its
 * inspector, and adds the views to the test host after a plain first tab. Each signal handler
 * appends one entry to log before it acts, so tests can compare the exact sequence of events.
 * Changes flow from a view or inspector signal into AuthorUpdate or JournalUpdate, which redraw
 * the list row and then refresh whichever inspector is showing.
 */
#include "recordhost_fixture.h"

#include <QPushButton>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "views/document/ccInspectorStatusBar.h"

namespace liststest {

// Tries author first, then journal. Any other non-null record logs as "?" and a null pointer as
// "none", so a missing selection still shows up in the expected log.
QString Name(const std::shared_ptr<ZNT_ActiveRecord::Base>& record) {
  if (const auto author = std::dynamic_pointer_cast<DataFile::Author>(record)) {
    return author->sLastname();
  }
  if (const auto journal = std::dynamic_pointer_cast<DataFile::Journal>(record)) {
    return journal->sName();
  }
  return record ? QStringLiteral("?") : QStringLiteral("none");
}

// Reaches the button through the inspector's status bar; tests press it once to start an edit and
// again to save it.
void PressActionButton(ccRecordInspector& inspector) { inspector.StatusBar()->pbEdit()->click(); }

RecordHost::RecordHost(clsDocumentLibrary& lib) : library(lib) {
  authorView = new ccAuthorView;
  journalView = new ccJournalView;
  authorInspector = host.AddInspector(new ccAuthorInspector);
  journalInspector = host.AddInspector(new ccJournalInspector);
  authorView->setDocumentLibrary(&library);
  journalView->setDocumentLibrary(&library);
  authorInspector->setDocumentLibrary(&library);
  journalInspector->setDocumentLibrary(&library);
  authorView->setctlInspector(authorInspector);
  journalView->setctlInspector(journalInspector);
  // The plain clsView gets no library and no inspector; ShowOther switches to it so a list view
  // can be deactivated without another list view taking its place.
  iOtherTab = host.AddView(new clsView);
  iAuthorTab = host.AddView(authorView);
  iJournalTab = host.AddView(journalView);

  // Each row-action handler changes the field on the row's record, saves it and commits before it
  // redisplays, so the list and the inspector read the stored value. The log entry comes first, so
  // it names the record as it was when clicked.
  QObject::connect(authorView, &ccAuthorView::AuthorFlagAction,
                   [this](const std::shared_ptr<DataFile::Author>& author) {
                     log << "AuthorFlagAction:" + Name(author);
                     author->setbFlag(!author->bFlag());
                     author->Save();
                     DataFile::Commit();
                     AuthorUpdate(author);
                   });
  QObject::connect(journalView, &ccJournalView::JournalFlagAction,
                   [this](const std::shared_ptr<DataFile::Journal>& journal) {
                     log << "JournalFlagAction:" + Name(journal);
                     journal->setbFlag(!journal->bFlag());
                     journal->Save();
                     DataFile::Commit();
                     JournalUpdate(journal);
                   });
  // Logged as "JournalRatingAction:Name:rating"; for example, a click that gives Brain a rating of
  // 2 logs "JournalRatingAction:Brain:2".
  QObject::connect(journalView, &ccJournalView::JournalRatingAction,
                   [this](const std::shared_ptr<DataFile::Journal>& journal, int rating) {
                     log << QStringLiteral("JournalRatingAction:%1:%2").arg(Name(journal)).arg(rating);
                     journal->setiRating(rating);
                     journal->Save();
                     DataFile::Commit();
                     JournalUpdate(journal);
                   });
  // The inspector has already saved its record, so the handler only logs and redisplays, taking
  // the record from the inspector at the time of the signal.
  QObject::connect(authorInspector, &ccAuthorInspector::AuthorUpdated, [this] {
    log << "AuthorUpdated:" + Name(authorInspector->Author());
    AuthorUpdate(authorInspector->Author());
  });
  QObject::connect(journalInspector, &ccJournalInspector::JournalUpdated, [this] {
    log << "JournalUpdated:" + Name(journalInspector->Journal());
    JournalUpdate(journalInspector->Journal());
  });
  // Both inspectors are ccRecordInspectors, so one connection each logs DocumentOpen under the
  // document's title.
  for (ccRecordInspector* inspector : {static_cast<ccRecordInspector*>(authorInspector),
                                       static_cast<ccRecordInspector*>(journalInspector)}) {
    QObject::connect(inspector, &ccRecordInspector::DocumentOpen,
                     [this](const std::shared_ptr<DataFile::Document>& document) {
                       log << "DocumentOpen:" + document->sTitle();
                     });
  }
}

// Runs before the members, host among them, are destroyed, so the views are closed while the
// window still exists; library is only a reference and stays with the caller.
RecordHost::~RecordHost() { clsView::CloseViews(&host.window); }

// With bReloadOnUpdate, the author path reloads the library first and only then redraws the row
// and the shown inspector.
void RecordHost::AuthorUpdate(const std::shared_ptr<DataFile::Author>& author) {
  if (bReloadOnUpdate) library.ReloadAll();
  authorView->AuthorUpdate(author);
  UpdateShownInspector();
}

// The journal path uses the opposite order: it redraws the row and the shown inspector from the
// current lists and reloads last.
void RecordHost::JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal) {
  journalView->JournalUpdate(journal);
  UpdateShownInspector();
  if (bReloadOnUpdate) library.ReloadAll();
}

// Refreshes only the active view's inspector, and only while it is visible; with no active view,
// or an active view whose inspector is null, nothing happens.
void RecordHost::UpdateShownInspector() {
  if (!host.activeView) return;
  ccInspector* inspector = host.activeView->ctlInspector();
  if (inspector && !inspector->isHidden()) inspector->Update();
}

}  // namespace liststest
