/*
 * Renders PDF pages to images on a worker thread: Request fills the queue and PageRendered hands
 * the images back. Request replaces the waiting queue under the mutex and skips pages the worker
 * holds or has already sent. Run takes one job at a time, opens its own document again whenever
 * the generation changes, and posts each finished image with a rising sequence number. The caller
 * passes back the last sequence it handled, so the renderer can forget sent pages that have since
 * arrived.
 */
#include "pdf/viewer/PDFPageRenderer.h"

#include <poppler-qt6.h>

#include <algorithm>
#include <memory>

#include "foundation/AppServices.h"
#include "foundation/MainThread.h"
#include "pdf/PopplerDocument.h"
#include "pdf/PopplerErrors.h"

// Started in the body, after every member exists, because Run reads the shared state at once.
PDFPageRenderer::PDFPageRenderer(QObject* parent) : QObject(parent) {
  m_oThread = std::thread([this] { Run(); });
}

PDFPageRenderer::~PDFPageRenderer() {
  {
    std::lock_guard lock(m_mutex);
    // With the queue cleared under the lock, Run returns at its next wait instead of rendering
    // what is left; a page being rendered is finished first, and join waits for it.
    m_bStop = true;
    m_arJobs.clear();
  }
  m_wake.notify_all();
  m_oThread.join();
}

void PDFPageRenderer::Request(quint64 generation, const QByteArray& bytes,
                              const std::shared_ptr<PopplerErrors::Tally>& errors, const QList<Job>& jobs,
                              int received) {
  {
    std::lock_guard lock(m_mutex);
    // Pages sent for an older document no longer count as sent.
    if (generation != m_quGeneration) m_arInFlight.clear();
    m_quGeneration = generation;
    m_arBytes = bytes;
    m_oErrors = errors;
    // Pages whose sequence the caller has handled are in its hands and may be asked for again:
    // with {(page 3, 5), (page 4, 6)} in flight and received 5, only page 4 stays, so a new job
    // for page 4 is skipped.
    m_arInFlight.removeIf([received](const auto& sent) { return sent.second <= received; });
    m_arJobs.clear();
    for (const Job& job : jobs) {
      const bool inHand = m_bBusy && job == m_oInHand && m_quInHandGeneration == generation;
      const bool sent = std::any_of(m_arInFlight.begin(), m_arInFlight.end(),
                                    [&](const auto& s) { return s.first == job; });
      if (!inHand && !sent) m_arJobs.append(job);
    }
  }
  m_wake.notify_all();
}

void PDFPageRenderer::Cancel() {
  std::lock_guard lock(m_mutex);
  m_arJobs.clear();
}

int PDFPageRenderer::RenderedCount() const {
  std::lock_guard lock(m_mutex);
  return m_iRendered;
}

void PDFPageRenderer::Run() {
  // This thread's own document; no other thread touches it.
  std::unique_ptr<PopplerDocument> document;
  std::shared_ptr<PopplerErrors::Tally> errors;
  quint64 openGeneration = 0;
  bool open = false;
  for (;;) {
    Job job;
    quint64 generation = 0;
    QByteArray bytes;
    {
      std::unique_lock lock(m_mutex);
      // Cleared before waiting, so that Request does not skip a job equal to the one just
      // finished.
      m_bBusy = false;
      m_wake.wait(lock, [this] { return m_bStop || !m_arJobs.isEmpty(); });
      if (m_bStop) return;
      job = m_arJobs.takeFirst();
      generation = m_quGeneration;
      if (!open || generation != openGeneration) {
        bytes = m_arBytes;
        errors = m_oErrors;
      }
      m_oInHand = job;
      m_quInHandGeneration = generation;
      m_bBusy = true;
    }
    AppServices::Guard(QStringLiteral("PDFPageRenderer"), [&] {
      const PopplerErrors::Scope counted(errors);
      if (!open || generation != openGeneration) {
        document = std::make_unique<PopplerDocument>(bytes);
        openGeneration = generation;
        open = true;
        // A document that fails to open is still marked open for this generation, so its jobs
        // return at the check below without a retry until a new generation comes.
        if (!document->IsOpen()) document.reset();
        if (document) {
          (*document)->setRenderHint(Poppler::Document::Antialiasing);
          (*document)->setRenderHint(Poppler::Document::TextAntialiasing);
          (*document)->setRenderHint(Poppler::Document::TextHinting);
          (*document)->setRenderHint(Poppler::Document::TextSlightHinting);
        }
      }
      if (!document) return;
      const std::unique_ptr<Poppler::Page> page = (*document)->page(job.iPage);
      if (!page) return;
      const QImage image = page->renderToImage(job.dDpi, job.dDpi);
      if (image.isNull()) return;
      int sequence = 0;
      {
        std::lock_guard lock(m_mutex);
        sequence = ++m_iRendered;
        // A page of an older generation is not recorded, since Request has already moved on from
        // that document.
        if (generation == m_quGeneration) m_arInFlight.append({job, sequence});
      }
      PostToMainThread(this, [this, generation, job, image, sequence] {
        emit PageRendered(generation, job.iPage, job.dDpi, image, sequence);
      });
    });
  }
}
