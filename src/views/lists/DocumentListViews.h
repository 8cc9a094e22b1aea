#pragma once

#include <QAbstractItemView>
#include <memory>

#include "database/ZNT_ActiveRecordList.h"
#include "library/IDocumentLibraryObserver.h"

class ccStatusBar;
class clsDocumentLibrary;
class clsDocumentListbox;

// What the library view and the online search view do alike with their
// document list and their library.
namespace DocumentListViews {

// The list's designed settings: rows 18 high, dragged out but not
// reordered, no border, both scroll bars always, the small system font.
void SetUpList(clsDocumentListbox& list, QAbstractItemView::SelectionMode selection);

// Refills the list from the library's document list, keeping the library's
// selected document, and writes the count of documents into the status line
// when the view holds one; after a search that failed, why it failed
// (clsDocumentList::SearchFailure) in its place.
void ReloadList(clsDocumentListbox& list, clsDocumentLibrary& library, ccStatusBar* statusBar);
// The same after documents were appended to the library's document list:
// their rows are added to those shown, where the rows show the list's
// earlier records; otherwise the list is refilled.
void ShowAppended(clsDocumentListbox& list, clsDocumentLibrary& library, ccStatusBar* statusBar);

}  // namespace DocumentListViews

// An observer's registration with a library and its document list. The
// library holds its observers unowned, so the registration is let go of
// before the observer or the library goes.
class LibraryRegistration {
 public:
  LibraryRegistration(IDocumentLibraryObserver* library, ZNT_ActiveRecord::IListObserver* list)
      : m_pLibraryObserver(library), m_pListObserver(list) {}
  ~LibraryRegistration() { Unregister(); }
  LibraryRegistration(const LibraryRegistration&) = delete;
  LibraryRegistration& operator=(const LibraryRegistration&) = delete;

  const std::shared_ptr<clsDocumentLibrary>& Library() const { return m_oLibrary; }
  // Another library: the registration with the one before ends.
  void setLibrary(const std::shared_ptr<clsDocumentLibrary>& library);
  // Registers with the library and then with its document list, once.
  void Register();
  void Unregister();

 private:
  IDocumentLibraryObserver* m_pLibraryObserver;
  ZNT_ActiveRecord::IListObserver* m_pListObserver;
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
  bool m_bRegistered = false;
};
