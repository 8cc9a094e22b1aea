#pragma once

#include <QtGlobal>

#include <memory>

#include "pdf/IPDFSearchDelegate.h"

// Passes the events of a document's searches on to the receiver of the
// search that is current. Each event names its search; events of any other
// search (one cancelled or replaced) reach nobody. Lives on the main thread.
class clsPopplerPDFDocumentDelegate {
 public:
  // Makes receiver the receiver of a new search, replacing the one before;
  // returns the new search's identity.
  quint64 BeginSearch(std::shared_ptr<IPDFSearchDelegate> receiver);
  // Forgets the current search and its receiver.
  void CancelSearch();
  // True while a search is current.
  bool IsSearching() const { return m_iSearchId != 0; }
  // The receiver of the current search; nullptr when none.
  const std::shared_ptr<IPDFSearchDelegate>& oSearchDelegate() const { return m_oReceiver; }

  void Event_documentDidBeginDocumentFind(quint64 searchId);
  void Event_documentDidFindMatch(quint64 searchId, const std::shared_ptr<clsPDFSearchResult>& hit);
  // Ends the search: the receiver is forgotten before it hears of the end,
  // so it may start the next search from its handler.
  void Event_documentDidEndDocumentFind(quint64 searchId);

 private:
  // The receiver of searchId when that search is current, else nullptr.
  std::shared_ptr<IPDFSearchDelegate> ReceiverOf(quint64 searchId) const;

  std::shared_ptr<IPDFSearchDelegate> m_oReceiver;
  quint64 m_iSearchId = 0;
  quint64 m_iLastSearchId = 0;
};
