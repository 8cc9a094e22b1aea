/*
 * Routes every Poppler error through one sink. On a thread inside a Scope, the error counts toward
 * that scope's Tally, which logs the count and the first message when it is destroyed. Anywhere
 * else, only errors at a power of ten in a global count are logged.
 */
#include "pdf/PopplerErrors.h"

#include <QVariant>

#include <poppler-qt6.h>

#include "pdf/PdfLog.h"

namespace PopplerErrors {

namespace {

// This is the tally of the innermost live Scope on this thread, or nullptr when there is none.
thread_local Tally* t_pCurrent = nullptr;

// Errors reported outside the work on any file: logged at the 1st, 10th,
// 100th ... so that a flood stays a few lines.
std::atomic<int> g_iUnattributed{0};

void Sink(const QString& message, const QVariant& /*closure*/) {
  if (t_pCurrent) {
    t_pCurrent->Add(message);
    return;
  }
  const int count = ++g_iUnattributed;
  int power = 1;
  while (power < count && power <= (1 << 27)) power *= 10;
  if (power == count) qCWarning(lcPdf).noquote() << "PDF library error" << count << "outside any file:" << message;
}

}  // namespace

void Install() {
  static std::once_flag installed;
  std::call_once(installed, [] { Poppler::setDebugErrorFunction(&Sink, QVariant()); });
}

Tally::Tally(QString fileName) : m_sFileName(std::move(fileName)) {}

Tally::~Tally() {
  const int count = m_iCount.load();
  if (count == 0) return;
  qCWarning(lcPdf).noquote() << m_sFileName << "is damaged: the PDF library reported" << count
                             << (count == 1 ? "error:" : "errors, the first:") << m_sFirst;
}

void Tally::Add(const QString& message) {
  // Only the call that finds the count at 0 stores its message, so later errors are counted but
  // never overwrite the first.
  if (m_iCount.fetch_add(1) != 0) return;
  std::lock_guard lock(m_mutex);
  m_sFirst = message;
}

Scope::Scope(const std::shared_ptr<Tally>& tally) : m_pPrevious(t_pCurrent) { t_pCurrent = tally.get(); }

Scope::~Scope() { t_pCurrent = m_pPrevious; }

}  // namespace PopplerErrors
