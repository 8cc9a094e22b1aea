#pragma once

#include <memory>

#include "sources/clsSearchResult.h"

namespace DataFile {
class Document;
}

// The window that holds the match view: it carries a chosen match out, or
// ends the match, and shows the library again. The main window implements it.
class IMatchWindow {
 public:
  // Completes the document's metadata from the record.
  virtual void DocumentMatchCompleted(const std::shared_ptr<DataFile::Document>& document,
                                      const clsSearchResultPtr& record) = 0;
  // Leaves the match without changing the document.
  virtual void DocumentMatchCancelled(const std::shared_ptr<DataFile::Document>& document) = 0;

 protected:
  ~IMatchWindow() = default;
};
