#include "pdf/PDFSearchEventQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>

#include "foundation/AppServices.h"
#include "pdf/clsPopplerPDFDocumentDelegate.h"

PDFSearchEventQueue* PDFSearchEventQueue::Instance() {
  static QPointer<PDFSearchEventQueue> instance;
  if (!instance) instance = new PDFSearchEventQueue(QCoreApplication::instance());
  return instance;
}

PDFSearchEventQueue::PDFSearchEventQueue(QObject* parent)
    : QObject(parent), m_iWakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (m_iWakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
  m_oWakeNotifier = new QSocketNotifier(m_iWakeFd, QSocketNotifier::Read, this);
  connect(m_oWakeNotifier, &QSocketNotifier::activated, this, &PDFSearchEventQueue::Deliver);
}

PDFSearchEventQueue::~PDFSearchEventQueue() {
  delete m_oWakeNotifier;
  ::close(m_iWakeFd);
}

void PDFSearchEventQueue::Post(Event event) {
  bool wake = false;
  {
    const std::lock_guard lock(m_mutex);
    // The main thread is woken whenever the queue turns non-empty.
    wake = m_arEvents.empty();
    m_arEvents.push_back(std::move(event));
  }
  if (wake) {
    const std::uint64_t one = 1;
    // Cannot fail short of a counter overflow, and one wake-up is enough.
    [[maybe_unused]] const ssize_t written = ::write(m_iWakeFd, &one, sizeof one);
  }
}

void PDFSearchEventQueue::Deliver() {
  std::uint64_t wakeUps = 0;
  [[maybe_unused]] const ssize_t read = ::read(m_iWakeFd, &wakeUps, sizeof wakeUps);
  for (;;) {
    Event event;
    {
      const std::lock_guard lock(m_mutex);
      if (m_arEvents.empty()) return;
      event = std::move(m_arEvents.front());
      m_arEvents.pop_front();
    }
    // Held for the call, so a receiver may release the document meanwhile.
    const auto delegate = event.wrDelegate.lock();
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
