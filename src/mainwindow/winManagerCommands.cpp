// Commands whose work is still to come: each is reached already from the
// source list and the hosted views, and beeps until it is built.

#include "foundation/widgets/Beep.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "mainwindow/MainWindowLog.h"
#include "mainwindow/winManager.h"
#include "views/refusals/RefusedWrite.h"

void winManager::NotYetBuilt(const char* operation) {
  qCInfo(lcMainWindow) << "not available yet:" << operation;
  ZNT::Beep();
}

void winManager::ctlLibraryView_DocumentDeleteAction(const std::vector<DocumentPtr>& documents) {
  // Within a collection the documents only leave the collection.
  if (const CollectionPtr collection = DocumentLibrary()->Documents()->oCollection) {
    // One press of the key: what the library refuses is told once.
    RefusalsTogether refused(this);
    for (const DocumentPtr& document : documents) RemoveFromCollectionAction(collection, document);
    return;
  }
  DocumentDeleteAction(documents);
}
