/*
 * Sets up the document list boxes and refreshes them from a library's current document list,
 * writing the count to a status bar if there is one. LibraryRegistration keeps a library observer
 * and a list observer attached to at most one library at a time. Register and Unregister are
 * guarded by a flag, so repeated calls do nothing, and switching libraries detaches the old one
 * first.
 */
#include "views/lists/DocumentListViews.h"

#include "controls/ControlFonts.h"
#include "foundation/CountText.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "views/document/ccStatusBar.h"
#include "views/lists/clsDocumentListbox.h"

namespace DocumentListViews {
namespace {

constexpr int kRowHeight = 18;

// The count of the documents listed, or why the search failed.
void WriteCount(clsDocumentList& documents, ccStatusBar* statusBar) {
  if (!statusBar) return;
  const int count = documents.Count();
  const QString& failure = documents.SearchFailure();
  // A search failure text, when there is one, replaces the count.
  statusBar->setText(failure.isEmpty() ? CountText(count, QStringLiteral("document"), QStringLiteral("documents"))
                                       : failure);
}

}  // namespace

void SetUpList(clsDocumentListbox& list, QAbstractItemView::SelectionMode selection) {
  list.setRowHeight(kRowHeight);
  list.setSelectionMode(selection);
  list.setDragEnabled(true);
  list.setDragDropMode(QAbstractItemView::DragOnly);
  list.setFrameShape(QFrame::NoFrame);
  list.setAttribute(Qt::WA_MacShowFocusRect, false);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list.setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
}

void ReloadList(clsDocumentListbox& list, clsDocumentLibrary& library, ccStatusBar* statusBar) {
  clsDocumentList& documents = *library.Documents();
  list.DisplayDocuments(documents, library.SelectedDocument());
  WriteCount(documents, statusBar);
}

void ShowAppended(clsDocumentListbox& list, clsDocumentLibrary& library, ccStatusBar* statusBar) {
  clsDocumentList& documents = *library.Documents();
  // When the list cannot just append the new documents (DisplayAppendedDocuments returns false),
  // it is redrawn in full.
  if (!list.DisplayAppendedDocuments(documents, library.SelectedDocument()))
    list.DisplayDocuments(documents, library.SelectedDocument());
  WriteCount(documents, statusBar);
}

}  // namespace DocumentListViews

void LibraryRegistration::setLibrary(const std::shared_ptr<clsDocumentLibrary>& library) {
  // Setting the same library again keeps the current registration.
  if (library == m_oLibrary) return;
  // Observers are detached from the old library before the pointer changes; after that, nothing is
  // registered until Register is called.
  Unregister();
  m_oLibrary = library;
}

void LibraryRegistration::Register() {
  // Nothing happens without a library or when already registered, so the observers are never added
  // twice.
  if (!m_oLibrary || m_bRegistered) return;
  m_oLibrary->RegisterObserver(m_pLibraryObserver);
  m_oLibrary->Documents()->RegisterObserver(m_pListObserver);
  m_bRegistered = true;
}

void LibraryRegistration::Unregister() {
  // Both observers are removed together, and the flag is cleared only after both.
  if (!m_oLibrary || !m_bRegistered) return;
  m_oLibrary->UnregisterObserver(m_pLibraryObserver);
  m_oLibrary->Documents()->UnregisterObserver(m_pListObserver);
  m_bRegistered = false;
}
