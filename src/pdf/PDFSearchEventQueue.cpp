/*
 * Carries PDF search events from other threads to the main thread. Post appends each event under a
 * mutex and schedules Deliver only when the queue was empty. Deliver then drains the queue one
 * event at a time, calling the delegate's handler for each. Events whose delegate is gone are
 * dropped, and a Failure event rethrows its stored exception inside the guarded call.
 */
#include "pdf/PDFSearchEventQueue.h"

#include <QCoreApplication>
#include <QPointer>

#include "foundation/AppServices.h"
#include "foundation/MainThread.h"
#include "pdf/clsPopplerPDFDocumentDelegate.h"

PDFSearchEventQueue* PDFSearchEventQueue::Instance() {
  static QPointer<PDFSearchEventQueue> instance;
  // The queue is a child of the application object; if it is destroyed, the QPointer turns null
  // and the next call makes a new queue.
  if (!instance) instance = new PDFSearchEventQueue(QCoreApplication::instance());
  return instance;
}

PDFSearchEventQueue::PDFSearchEventQueue(QObject* parent) : QObject(parent) {}

PDFSearchEventQueue::~PDFSearchEventQueue() = default;

void PDFSearchEventQueue::Post(Event event) {
  bool wake = false;
  {
    const std::lock_guard lock(m_mutex);
    // The main thread is woken whenever the queue turns non-empty.
    wake = m_arEvents.empty();
    m_arEvents.push_back(std::move(event));
  }
  // One call takes all that is queued until then.
  if (wake) PostToMainThread(this, [this] { Deliver(); });
}

void PDFSearchEventQueue::Deliver() {
  for (;;) {
    Event event;
    {
      const std::lock_guard lock(m_mutex);
      // The lock is released before each handler runs, so a handler may Post without deadlock;
      // events posted meanwhile are taken by this same loop.
      if (m_arEvents.empty()) return;
      event = std::move(m_arEvents.front());
      m_arEvents.pop_front();
    }
    // Held for the call, so a receiver may release the document meanwhile.
    const auto delegate = event.wrDelegate.lock();
    // An event whose delegate no longer exists is skipped.
    if (!delegate) continue;
    AppServices::Guard(QStringLiteral("PDF search"), [&] {
      switch (event.eKind) {
        case Event::Begin:
          delegate->Event_documentDidBeginDocumentFind(event.iSearchId);
          break;
        case Event::Match:
          delegate->Event_documentDidFindMatch(event.iSearchId, event.oHit);
          break;
        case Event::End:
          delegate->Event_documentDidEndDocumentFind(event.iSearchId);
          break;
        case Event::Failure:
          std::rethrow_exception(event.oError);
      }
    });
  }
}
