#pragma once

#include <QString>

#include <memory>

#include "pdf/IPDFSearchDelegate.h"

// An open PDF document. A document belongs to the thread that opened it; a
// thread that needs the same file opens a document of its own.
class IPDFDocument {
 public:
  virtual ~IPDFDocument() = default;

  // Starts an asynchronous, case-insensitive search for text. A search that is
  // still running is cancelled first. The receiver is held until the search
  // ends or is cancelled; its events arrive on the main thread.
  virtual void BeginSearch(const QString& text, std::shared_ptr<IPDFSearchDelegate> receiver) = 0;
  // Stops the running search; its receiver gets no further event, not even
  // the end event.
  virtual void CancelSearch() = 0;
  // True from BeginSearch until the end event has been delivered or the
  // search has been cancelled.
  virtual bool IsSearching() const = 0;
  // The number of pages (at least 1).
  virtual int PageCount() const = 0;
  // The plain text of a page, counted from 0, lines ending in "\n". An index
  // outside 0 to PageCount() - 1 raises OutOfBoundsException.
  virtual QString PageText(int index) const = 0;
};
