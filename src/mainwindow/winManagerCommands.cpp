// Commands whose work is still to come: each is reached already from the
// source list and the hosted views, and beeps until it is built.

#include "foundation/widgets/Beep.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/winManager.h"

void winManager::NotYetBuilt(const char* operation) {
  qCInfo(lcMainWindow) << "not available yet:" << operation;
  ZNT::Beep();
}

void winManager::AddCollectionAction() { NotYetBuilt("AddCollectionAction"); }

void winManager::BeginRenameCollectionAction(const CollectionPtr&) {
  NotYetBuilt("BeginRenameCollectionAction");
}

void winManager::RenameCollectionAction(const CollectionPtr&, const QString&) {
  NotYetBuilt("RenameCollectionAction");
}

void winManager::RemoveCollectionAction(const CollectionPtr&) { NotYetBuilt("RemoveCollectionAction"); }

void winManager::DocumentMatch(const DocumentPtr&) { NotYetBuilt("DocumentMatch"); }

void winManager::DocumentUnmatchAction(const DocumentPtr&) { NotYetBuilt("DocumentUnmatchAction"); }

void winManager::DocumentMatchCancelled(const DocumentPtr&) { SwitchBaseView(kLibraryView); }

void winManager::DocumentMatchCompleted(const DocumentPtr&, const clsSearchResultPtr&) {
  NotYetBuilt("DocumentMatchCompleted");
}

void winManager::AuthorUpdate(const std::shared_ptr<DataFile::Author>&) { NotYetBuilt("AuthorUpdate"); }

void winManager::JournalUpdate(const std::shared_ptr<DataFile::Journal>&) {
  NotYetBuilt("JournalUpdate");
}

void winManager::cvAdd_Action(int, int) { AddCollectionAction(); }

void winManager::cvDelete_Action(int, int) {
  RemoveCollectionAction(DocumentLibrary()->Documents()->oCollection);
}

void winManager::ctlLibraryView_DocumentDeleteAction(const std::vector<DocumentPtr>& documents) {
  // Within a collection the documents only leave the collection.
  if (const CollectionPtr collection = DocumentLibrary()->Documents()->oCollection) {
    for (const DocumentPtr& document : documents) RemoveFromCollectionAction(collection, document);
    return;
  }
  DocumentDeleteAction(documents);
}
