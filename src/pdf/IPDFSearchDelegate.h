#pragma once

#include <memory>

class clsPDFSearchResult;

// The receiver of an in-document search's events. They arrive on the main
// thread in the order: begin, one call per hit (in page order), end.
class IPDFSearchDelegate {
 public:
  virtual ~IPDFSearchDelegate() = default;

  // A search has started.
  virtual void DidBeginDocumentFind() = 0;
  // The search has finished.
  virtual void DidEndDocumentFind() = 0;
  // One call per occurrence found.
  virtual void DidFindMatch(std::shared_ptr<clsPDFSearchResult> hit) = 0;
};
