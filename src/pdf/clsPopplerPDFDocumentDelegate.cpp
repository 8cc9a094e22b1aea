/*
 * Keeps the receiver and identity of the current search, and forwards a search event only when its
 * identity matches. Identities come from a pre-incremented counter, so they start at 1 and 0
 * always means no search.
 */
#include "pdf/clsPopplerPDFDocumentDelegate.h"

quint64 clsPopplerPDFDocumentDelegate::BeginSearch(std::shared_ptr<IPDFSearchDelegate> receiver) {
  m_oReceiver = std::move(receiver);
  m_iSearchId = ++m_iLastSearchId;
  return m_iSearchId;
}

void clsPopplerPDFDocumentDelegate::CancelSearch() {
  m_oReceiver.reset();
  m_iSearchId = 0;
}

std::shared_ptr<IPDFSearchDelegate> clsPopplerPDFDocumentDelegate::ReceiverOf(
    quint64 searchId) const {
  // Rejecting 0 keeps an event marked 0 from matching the idle state, where m_iSearchId is also 0.
  if (searchId == 0 || searchId != m_iSearchId) return nullptr;
  return m_oReceiver;
}

void clsPopplerPDFDocumentDelegate::Event_documentDidBeginDocumentFind(quint64 searchId) {
  // A copy keeps the receiver alive while it runs, even if it cancels the search.
  if (const auto receiver = ReceiverOf(searchId)) receiver->DidBeginDocumentFind();
}

void clsPopplerPDFDocumentDelegate::Event_documentDidFindMatch(
    quint64 searchId, const std::shared_ptr<clsPDFSearchResult>& hit) {
  if (const auto receiver = ReceiverOf(searchId)) receiver->DidFindMatch(hit);
}

void clsPopplerPDFDocumentDelegate::Event_documentDidEndDocumentFind(quint64 searchId) {
  if (searchId == 0 || searchId != m_iSearchId) return;
  // Moving the receiver out keeps it alive for the call below, even though CancelSearch clears the
  // member first.
  const auto receiver = std::move(m_oReceiver);
  CancelSearch();
  if (receiver) receiver->DidEndDocumentFind();
}
