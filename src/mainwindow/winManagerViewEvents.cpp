// Events of the hosted views that need more than one call: the document
// context menu of the library view, the preview pane's next and previous
// buttons, and the full-screen reader.

#include <QMenu>

#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_MenuItem.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "mainwindow/SourceListTags.h"
#include "mainwindow/winManager.h"
#include "views/document/winFullscreen.h"
#include "views/lists/ccLibraryView.h"

bool winManager::ctlLibraryView_ConstructContextualMenu(QMenu& base, int, int) {
  // Built from the library's selection, not from the row under the pointer.
  clsDocumentLibrary& library = *DocumentLibrary();
  if (library.SelectedDocuments()->Count() == 0) return false;
  const DocumentPtr document = library.SelectedDocument();

  const auto action = [&base](const QString& caption, ZNT_MenuItem::ActionDelegate handler) {
    auto* item = new ZNT_MenuItem(caption, QVariant(), std::move(handler), &base);
    base.addAction(item);
    return item;
  };
  if (document) {
    action(document->HasBeenRead() ? QStringLiteral("Mark as Unread") : QStringLiteral("Mark as Read"),
           [this](ZNT_MenuItem* item) { return HandleToggleReadAction(item); });
    action(document->bFlag() ? QStringLiteral("Mark as Unflagged") : QStringLiteral("Mark as Flagged"),
           [this](ZNT_MenuItem* item) { return HandleToggleFlagAction(item); });
  }
  action(QStringLiteral("Delete"), [this](ZNT_MenuItem* item) { return HandleDeleteAction(item); });
  if (!document) return true;

  base.addSeparator();
  auto* add = new MenuItem(QStringLiteral("Add To Collection"), QVariant(), &base);
  CreateAddToCollectionMenu(add, DataFile::DocumentCollection::ListTopLevel());
  add->setEnabled(add->Count() > 0);
  base.addAction(add);
  auto* show = new MenuItem(QStringLiteral("Show In Collection"), QVariant(), &base);
  CreateShowInCollectionMenu(show, document);
  base.addAction(show);

  const CollectionPtr shown = library.Documents()->oCollection;
  ZNT_MenuItem* remove = action(QStringLiteral("Remove from Collection"),
                                [this](ZNT_MenuItem* item) { return HandleRemoveFromCollectionAction(item); });
  remove->setAutoEnable(false);
  remove->setTag(QVariant::fromValue(shown));
  remove->setEnabled(static_cast<bool>(shown));
  return true;
}

void winManager::ctlPreview_DocumentNext() { ctlLibraryView()->GotoNextDocument(); }

void winManager::ctlPreview_DocumentPrevious() { ctlLibraryView()->GotoPreviousDocument(); }

void winManager::DocumentReadFullscreen(const DocumentPtr& document) {
  if (!document) return;
  // A new reader each time; it lives on its own until the user closes it.
  try {
    winFullscreen::Open(this, DocumentLibrary(), document);
  } catch (const RuntimeException& e) {
    if (!TellPdfNotOpened(document, e)) throw;
  }
}
