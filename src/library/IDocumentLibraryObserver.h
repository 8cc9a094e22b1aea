#pragma once

#include <cstdint>

// Told by the library when its selection changes, and when documents it
// holds took the names stored for them.
class IDocumentLibraryObserver {
 public:
  // The codes the library sends.
  enum Notification : std::int32_t {
    // The selected documents, the selected author or the selected journal changed.
    kSelectionChanged = 0,
    // Documents that the library holds took the names stored for them
    // (clsDocumentLibrary::ShowStored); RefreshedIds tells which.
    kDocumentsRefreshed = 1,
  };

  virtual ~IDocumentLibraryObserver() = default;
  virtual void LibraryUpdate(Notification code) = 0;
};
