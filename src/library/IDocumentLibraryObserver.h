#pragma once

#include <cstdint>

// Told by the library when its selection changes.
class IDocumentLibraryObserver {
 public:
  // The codes the library sends.
  enum Notification : std::int32_t {
    // The selected documents, the selected author or the selected journal changed.
    kSelectionChanged = 0,
  };

  virtual ~IDocumentLibraryObserver() = default;
  virtual void LibraryUpdate(Notification code) = 0;
};
