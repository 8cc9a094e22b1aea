#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace PopplerErrors {
class Tally;
}

// Renders pages of a PDF document on a thread of its own, which opens its own
// Poppler document on the document's bytes. Finished pages come back through
// PageRendered, emitted on the thread that owns the renderer.
class PDFPageRenderer : public QObject {
  Q_OBJECT

 public:
  struct Job {
    int iPage = 0;
    double dDpi = 72;  // render resolution, pixels per inch
    bool operator==(const Job&) const = default;
  };

  explicit PDFPageRenderer(QObject* parent = nullptr);
  // Stops the thread and waits for it; pages in hand are dropped.
  ~PDFPageRenderer() override;

  // Replaces the waiting jobs: renders these pages of the document read as
  // `bytes` in order, counting Poppler's errors in `errors`. Each generation
  // stands for one document shown: a new one opens its bytes anew.
  // `received` is the sequence number of the last PageRendered handled:
  // pages rendered after it, on their way to the caller, are not rendered
  // again, nor is the page in hand.
  void Request(quint64 generation, const QByteArray& bytes,
               const std::shared_ptr<PopplerErrors::Tally>& errors, const QList<Job>& jobs, int received);
  // Drops the waiting jobs.
  void Cancel();

  // The number of pages rendered so far.
  int RenderedCount() const;

 signals:
  // `sequence` counts the pages rendered, from 1.
  void PageRendered(quint64 generation, int page, double dpi, const QImage& image, int sequence);

 private:
  void Run();

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_bStop = false;
  quint64 m_quGeneration = 0;
  QByteArray m_arBytes;
  std::shared_ptr<PopplerErrors::Tally> m_oErrors;
  QList<Job> m_arJobs;
  Job m_oInHand;
  quint64 m_quInHandGeneration = 0;  // the document the page in hand is of
  bool m_bBusy = false;
  QList<std::pair<Job, int>> m_arInFlight;  // rendered, with their sequence numbers
  int m_iRendered = 0;
  std::thread m_oThread;
};
