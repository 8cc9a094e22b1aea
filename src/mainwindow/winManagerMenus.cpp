// The menu bar as the main window serves it: one handler per item name, the
// enabling step of every menu update, and the two collection submenus of the
// Document menu, built afresh whenever one is about to show.

#include <QMenu>

#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/ImportFileTypes.h"
#include "foundation/ZNT_ShowOnDisk.h"
#include "foundation/widgets/FileDialogs.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentSelection.h"
#include "mainwindow/winManager.h"
#include "views/document/ccDocumentInspector.h"

namespace {

// Removes every row of an item's submenu, from the last to the first.
void EmptySubmenu(MenuItem* item) {
  if (!item) return;
  // Going from the last row down keeps the index of each row still to remove unchanged: with three
  // rows it removes 2, 1, then 0, while going up from 0 would shift the rows under the index and
  // miss some.
  for (int i = item->Count() - 1; i >= 0; --i) item->Remove(i);
}

void Enable(MenuItem* item) {
  if (item) item->setEnabled(true);
}

// A null item is passed over here as in the two helpers above, so callers can hand in what Item
// returns without checking it.
void SetCaption(MenuItem* item, const QString& caption) {
  if (item) item->setText(caption);
}

}  // namespace

// Ties each menu item name to its handler, runs the enabling step on every EnableMenuItems signal
// of the window, and hooks the two collection submenus to their rebuild.
void winManager::BindMenuHandlers() {
  // Each entry pairs the item name that MenuHandlers binds with a member function that takes no
  // arguments and returns bool; a new menu command needs a row here and a handler of that shape.
  const struct {
    const char* name;
    bool (winManager::*handler)();
  } bindings[] = {
      {"DocumentAttachPDF", &winManager::DocumentAttachPDF_Action},
      {"DocumentCreateaCollection", &winManager::DocumentCreateaCollection_Action},
      {"DocumentDelete", &winManager::DocumentDelete_Action},
      {"DocumentEditDocument", &winManager::DocumentEditDocument_Action},
      {"DocumentEmail", &winManager::DocumentEmail_Action},
      {"DocumentMarkasFlagged", &winManager::DocumentMarkasFlagged_Action},
      {"DocumentMarkasRead", &winManager::DocumentMarkasRead_Action},
      {"DocumentMatchDocument", &winManager::DocumentMatchDocument_Action},
      {"DocumentOpenPDFinTab", &winManager::DocumentOpenPDFinTab_Action},
      {"DocumentOpenURLinBrowser", &winManager::DocumentOpenURLinBrowser_Action},
      {"DocumentRestorefromTrash", &winManager::DocumentRestorefromTrash_Action},
      {"DocumentShowPDFonDisk", &winManager::DocumentShowPDFonDisk_Action},
      {"FileImportDirectory", &winManager::FileImportDirectory_Action},
      {"FileImportPdf", &winManager::FileImportPdf_Action},
      {"FileNew", &winManager::FileNew_Action},
      {"HelpGettingStarted", &winManager::HelpGettingStarted_Action},
      {"ViewReadFullScreen", &winManager::ViewReadFullScreen_Action},
      {"ViewToggleInspector", &winManager::ViewToggleInspector_Action},
      {"ViewTogglePreview", &winManager::ViewTogglePreview_Action},
  };
  for (const auto& binding : bindings) {
    // The lambda holds the member pointer by value, so it stays valid once this local table is
    // gone, and it hands the handler's bool back to MenuHandlers.
    MenuHandlers::Bind(this, QString::fromLatin1(binding.name),
                       [this, handler = binding.handler] { return (this->*handler)(); });
  }
  connect(this, &WindowMenuWindow::EnableMenuItems, this, [this] { Event_EnableMenuItems(); });

  // A row that holds a submenu cannot be chosen here, and rows read at an
  // earlier update may name collections gone since: the two submenus are
  // filled only when about to show.
  if (MenuItem* add = Item("DocumentAddToCollection"); add && add->menu()) {
    connect(add->menu(), &QMenu::aboutToShow, this, [this] { RebuildAddToCollectionMenu(); });
  }
  if (MenuItem* show = Item("DocumentShowInCollection"); show && show->menu()) {
    connect(show->menu(), &QMenu::aboutToShow, this, [this] { RebuildShowInCollectionMenu(); });
  }
}

MenuItem* winManager::Item(const char* name) const {
  return MenuItem::Find(menuWidget(), QString::fromLatin1(name));
}

void winManager::Event_EnableMenuItems() {
  SetCaption(Item("ViewToggleInspector"),
             m_bInspectorVisible ? QStringLiteral("Hide Inspector") : QStringLiteral("Show Inspector"));

  // Outside the library view the collection submenus are emptied, so they hold no rows from an
  // earlier state, and none of the document items below is enabled.
  if (m_iBaseView != kLibraryView) {
    EmptySubmenu(Item("DocumentAddToCollection"));
    EmptySubmenu(Item("DocumentShowInCollection"));
  } else {
    clsDocumentLibrary& library = *DocumentLibrary();
    // Email works on the whole selection and needs only one selected document, while the items
    // below need SelectedDocument, the single document the commands act on.
    if (library.SelectedDocuments()->Count() > 0) Enable(Item("DocumentEmail"));

    if (const DocumentPtr document = library.SelectedDocument()) {
      // Whether the document has a file is asked once and reused for full screen, show on disk,
      // match and open in tab.
      const bool pdf = HasPdf(document);
      if (pdf) Enable(Item("ViewReadFullScreen"));

      MenuItem* read = Item("DocumentMarkasRead");
      SetCaption(read, document->HasBeenRead() ? QStringLiteral("Mark as Unread") : QStringLiteral("Mark as Read"));
      Enable(read);
      MenuItem* flag = Item("DocumentMarkasFlagged");
      SetCaption(flag, document->bFlag() ? QStringLiteral("Mark as Unflagged") : QStringLiteral("Mark as Flagged"));
      Enable(flag);

      if (MenuItem* restore = Item("DocumentRestorefromTrash")) {
        // A document outside the trash hides the row rather than showing it disabled.
        restore->setVisible(document->bTrash());
        if (document->bTrash()) restore->setEnabled(true);
      }
      MenuItem* remove = Item("DocumentDelete");
      // The caption follows the trash flag: a trashed document is offered Delete Permanently.
      SetCaption(remove, document->bTrash() ? QStringLiteral("Delete Permanently") : QStringLiteral("Delete"));
      Enable(remove);

      Enable(Item("DocumentAttachPDF"));
      if (pdf) Enable(Item("DocumentShowPDFonDisk"));

      MenuItem* match = Item("DocumentMatchDocument");
      // These conditions match DocumentMatchDocument_Action: a matched document may always be
      // unmatched, and an unmatched one may be matched only when it has a file; with neither, the
      // item keeps its caption and is not enabled here.
      if (document->HasBeenMatched()) {
        SetCaption(match, QStringLiteral("Unmatch Document..."));
        Enable(match);
      } else if (pdf) {
        SetCaption(match, QStringLiteral("Match Document..."));
        Enable(match);
      }

      if (!document->sURL().isEmpty()) {
        if (MenuItem* url = Item("DocumentOpenURLinBrowser")) {
          // The shortcut is attached only when the document has a URL, on the same update that
          // enables the item.
          url->setKeyboardShortcut(QStringLiteral("Shift-Cmd-\r"));
          url->setEnabled(true);
        }
      }
      if (pdf) {
        if (MenuItem* tab = Item("DocumentOpenPDFinTab")) {
          tab->setKeyboardShortcut(QStringLiteral("Cmd-\r"));
          tab->setEnabled(true);
        }
      }
      // Editing is offered only while the inspector is not already editing, the same check the
      // handler makes before BeginEditing.
      if (!ctlDocumentInspector()->IsEditing()) Enable(Item("DocumentEditDocument"));
    }

    // These three need the library view but no selection; the rows of the two submenus are filled
    // only when about to show.
    Enable(Item("DocumentCreateaCollection"));
    Enable(Item("DocumentAddToCollection"));
    Enable(Item("DocumentShowInCollection"));
  }

  // The preview item and the active view's own items are handled in every base view, not only the
  // library view, and the view's own step runs after the window's.
  if (clsView* view = ActiveView()) {
    if (view->HasPreview()) {
      MenuItem* preview = Item("ViewTogglePreview");
      SetCaption(preview, PreviewVisible() ? QStringLiteral("Hide Preview") : QStringLiteral("Show Preview"));
      Enable(preview);
    }
    view->EnableMenuItems();
  }
}

void winManager::RebuildAddToCollectionMenu() {
  MenuItem* add = Item("DocumentAddToCollection");
  // Emptied first so each showing starts from no rows and never repeats earlier ones; outside the
  // library view it then stays empty.
  EmptySubmenu(add);
  if (!add || m_iBaseView != kLibraryView) return;
  // The rows come from the top-level collections as listed at this moment, so a collection deleted
  // since the last showing does not appear.
  CreateAddToCollectionMenu(add, DataFile::DocumentCollection::ListTopLevel());
}

void winManager::RebuildShowInCollectionMenu() {
  MenuItem* show = Item("DocumentShowInCollection");
  EmptySubmenu(show);
  if (!show || m_iBaseView != kLibraryView) return;
  // The rows name the collections of the one selected document.
  if (const DocumentPtr document = DocumentLibrary()->SelectedDocument()) {
    CreateShowInCollectionMenu(show, document);
  }
}

// ---- Handlers.

winManager::DocumentPtr winManager::CommandDocument() {
  // Document commands act only in the library view; elsewhere this gives null, and each handler
  // that uses it then does nothing.
  if (m_iBaseView != kLibraryView) return nullptr;
  return DocumentLibrary()->SelectedDocument();
}

// Asks the library's file store whether a file is kept for the document; the enabling step and the
// handlers use this same test.
bool winManager::HasPdf(const DocumentPtr& document) { return DocumentLibrary()->Files()->HasFile(document); }

bool winManager::DocumentAttachPDF_Action() {
  const DocumentPtr document = CommandDocument();
  if (!document) return true;
  const QString file = FileDialogs::GetOpenFile(this, ImportFileTypes::Pdf());
  if (!file.isEmpty()) AttachPdfAction(document, file);
  return true;
}

bool winManager::DocumentCreateaCollection_Action() {
  if (m_iBaseView == kLibraryView) AddCollectionAction();
  return true;
}

bool winManager::DocumentDelete_Action() {
  // The single document only gates the command; the deletion covers every selected document.
  if (CommandDocument()) DocumentDeleteAction(DocumentLibrary()->SelectedDocuments()->Documents());
  return true;
}

bool winManager::DocumentEditDocument_Action() {
  if (CommandDocument() && !ctlDocumentInspector()->IsEditing()) ctlDocumentInspector()->BeginEditing();
  return true;
}

bool winManager::DocumentEmail_Action() {
  // Checks the view itself instead of using CommandDocument, since it sends every selected
  // document, not just the one.
  if (m_iBaseView != kLibraryView) return true;
  const std::vector<DocumentPtr> documents = DocumentLibrary()->SelectedDocuments()->Documents();
  if (!documents.empty()) DocumentLibrary()->Email(documents);
  return true;
}

bool winManager::DocumentMarkasFlagged_Action() {
  if (const DocumentPtr document = CommandDocument()) DocumentFlagAction(document);
  return true;
}

bool winManager::DocumentMarkasRead_Action() {
  if (const DocumentPtr document = CommandDocument()) DocumentToggleReadAction(document);
  return true;
}

bool winManager::DocumentMatchDocument_Action() {
  const DocumentPtr document = CommandDocument();
  if (!document) return true;
  // Unmatching comes first, whether or not there is a file; matching requires one, as in the
  // enabling step.
  if (document->HasBeenMatched()) {
    DocumentUnmatchAction(document);
  } else if (HasPdf(document)) {
    DocumentMatch(document);
  }
  return true;
}

bool winManager::DocumentOpenPDFinTab_Action() {
  const DocumentPtr document = CommandDocument();
  if (document && HasPdf(document)) OpenDocumentPDF(document);
  return true;
}

bool winManager::DocumentOpenURLinBrowser_Action() {
  const DocumentPtr document = CommandDocument();
  if (document && !document->sURL().isEmpty()) OpenDocumentURL(document);
  return true;
}

bool winManager::DocumentRestorefromTrash_Action() {
  const DocumentPtr document = CommandDocument();
  if (document && document->bTrash()) DocumentRestoreAction(document);
  return true;
}

bool winManager::DocumentShowPDFonDisk_Action() {
  const DocumentPtr document = CommandDocument();
  if (document && HasPdf(document)) {
    ZNT_FolderItemExtends::ShowOnDisk(DocumentLibrary()->Files()->GetFile(document));
  }
  return true;
}

bool winManager::FileImportDirectory_Action() {
  ImportDirectoryAction();
  return true;
}

bool winManager::FileImportPdf_Action() {
  ImportPdfAction();
  return true;
}

bool winManager::FileNew_Action() {
  NewDocumentAction();
  return true;
}

bool winManager::HelpGettingStarted_Action() {
  ShowGettingStarted(false);
  return true;
}

bool winManager::ViewReadFullScreen_Action() {
  const DocumentPtr document = CommandDocument();
  if (document && HasPdf(document)) DocumentReadFullscreen(document);
  return true;
}

bool winManager::ViewToggleInspector_Action() {
  ToggleInspector();
  return true;
}

bool winManager::ViewTogglePreview_Action() {
  const clsView* view = ActiveView();
  // Flips the window's preview only when the active view has one, the same condition that enables
  // the item.
  if (view && view->HasPreview()) setPreviewVisible(!PreviewVisible());
  return true;
}
