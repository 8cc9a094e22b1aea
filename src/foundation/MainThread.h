#pragma once

// Threads in Sheafwell
//
// The main thread owns every widget, the library object and its lists, and
// the library connection DataFile::gDb. Work that would keep it waiting runs
// on worker threads, each owned by one main-thread object that stops and
// joins it:
//  - ZNT_UpdateUIThread subclasses: PDF import and search-result import,
//    behind a modal progress window;
//  - clsIndexUpdateThread: the full-text index and PubMed look-ups, for as
//    long as the main window is open;
//  - std::threads: in-document search (clsPopplerPDFDocument), page
//    rendering (PDFPageRenderer), online requests (clsSourceRequest) and the
//    check of a library file after it is opened (DataFile::LibraryCheck).
// A worker uses a SQLite connection of its own and a Poppler document of its
// own made from the PDF's bytes; only values cross threads. Flags shared
// across threads are std::atomic; queues are guarded by a std::mutex. A
// worker never touches a widget and never calls processEvents(); an
// exception never leaves its body, it is carried to the main thread and
// handed to AppServices there.
//
// A worker reaches the main thread in one way only: PostToMainThread, a
// queued call (QMetaObject::invokeMethod with Qt::QueuedConnection) to an
// object that lives there. The call runs from the main event loop, never
// inside the worker's own call and never nested in another handler; calls
// posted by one thread arrive in the order posted; and a call whose object
// has been deleted meanwhile is dropped, so a worker cannot reach a window
// that is gone. A worker that produces many results queues them under its
// mutex and posts one call when the queue turns non-empty; the call takes
// all that is queued. Main-thread timers (progress shown at most every
// 250 ms, the index results taken one each 200 ms) only pace what the user
// sees; they are not a way across.

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace MainThread {

// Takes and drops the hand-over lock. Qt's event queue orders what the
// posting thread wrote before the call that reads it, but with a lock that
// the thread sanitizer cannot see; this one it sees.
void HandOver();
// The same for a call dropped unrun, unless a call is being posted right now:
// when the application ends, Qt destroys the calls still queued while it
// holds its queue's lock, and a worker posting at that moment holds the
// hand-over lock while it waits for Qt's, so waiting here could deadlock.
void HandOverUnlessPosting();
// Held while a call is posted.
class HandOverScope {
 public:
  HandOverScope();
  ~HandOverScope();
  HandOverScope(const HandOverScope&) = delete;
  HandOverScope& operator=(const HandOverScope&) = delete;
};

// A posted call: it takes the hand-over lock before it reads what it carries,
// when it runs and when it is dropped unrun.
template <typename Call>
class Posted {
 public:
  explicit Posted(Call&& call) : m_call(std::forward<Call>(call)) {}
  Posted(Posted&& other) noexcept : m_call(std::move(other.m_call)) { other.m_bOwner = false; }
  Posted(const Posted&) = delete;
  Posted& operator=(const Posted&) = delete;
  Posted& operator=(Posted&&) = delete;
  ~Posted() {
    if (m_bOwner) HandOverUnlessPosting();
  }
  void operator()() {
    HandOver();
    m_call();
  }

 private:
  std::decay_t<Call> m_call;
  bool m_bOwner = true;
};

}  // namespace MainThread

// Runs `call` on the thread of `context` (a main-thread object), from its
// event loop; dropped when `context` is destroyed first. Any thread.
template <typename Call>
void PostToMainThread(QObject* context, Call&& call) {
  const MainThread::HandOverScope scope;
  QMetaObject::invokeMethod(context, MainThread::Posted<Call>(std::forward<Call>(call)), Qt::QueuedConnection);
}
