#pragma once

#include <QString>

#include <memory>

class clsPDFSearchResult;

// The receiver of the events of an in-document search.
class IPDFSearchDelegate {
 public:
  virtual ~IPDFSearchDelegate() = default;
  virtual void DidBeginDocumentFind() = 0;
  virtual void DidEndDocumentFind() = 0;
  virtual void DidFindMatch(std::shared_ptr<clsPDFSearchResult> hit) = 0;
};

// An open PDF document.
class IPDFDocument {
 public:
  virtual ~IPDFDocument() = default;
  virtual void BeginSearch(const QString& text, std::shared_ptr<IPDFSearchDelegate> receiver) = 0;
  virtual void CancelSearch() = 0;
  virtual bool IsSearching() = 0;
  virtual int PageCount() = 0;
  // The plain text of the page at index (counted from 0).
  virtual QString PageText(int index) = 0;
};
