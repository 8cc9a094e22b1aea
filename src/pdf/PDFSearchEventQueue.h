#pragma once

#include <QObject>

#include <deque>
#include <exception>
#include <memory>
#include <mutex>

class clsPDFSearchResult;
class clsPopplerPDFDocumentDelegate;

// Carries the events of in-document searches from their worker threads to the
// main thread, in the order they were posted. The events wait in a queue of
// our own under a mutex; the worker that finds it empty posts the call that
// delivers them (PostToMainThread).
class PDFSearchEventQueue : public QObject {
  Q_OBJECT

 public:
  struct Event {
    enum Kind { Begin, Match, End, Failure };
    Kind eKind = Begin;
    quint64 iSearchId = 0;
    // The delegate of the searched document; the event is dropped once it is gone.
    std::weak_ptr<clsPopplerPDFDocumentDelegate> wrDelegate;
    std::shared_ptr<clsPDFSearchResult> oHit;  // Match
    std::exception_ptr oError;                 // Failure
  };

  // The one queue, made on first use; the first use must be on the main thread.
  static PDFSearchEventQueue* Instance();

  ~PDFSearchEventQueue() override;

  // Queues an event for the main thread. Any thread may call it.
  void Post(Event event);

 private:
  explicit PDFSearchEventQueue(QObject* parent);
  // Hands the queued events to their delegates, one at a time, so that a
  // nested event loop in a receiver keeps them in order.
  void Deliver();

  std::mutex m_mutex;
  std::deque<Event> m_arEvents;
};
