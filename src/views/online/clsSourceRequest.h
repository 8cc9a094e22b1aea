#pragma once

#include <QObject>
#include <atomic>
#include <cstdint>
#include <exception>
#include <list>
#include <memory>
#include <thread>

class IExternalDataSource;

// Runs one request of an online source on a worker thread and answers on the
// thread that started it, so that the window stays responsive while the
// service replies. Only the latest request answers: starting another one or
// abandoning it drops the answer of the one before, and aborts its transfer.
//
// While a request runs its source belongs to the worker; the caller reads the
// source again once Finished has arrived.
class clsSourceRequest : public QObject {
  Q_OBJECT

 public:
  using SourcePtr = std::shared_ptr<IExternalDataSource>;

  // What the worker asks of the source.
  enum class Page { First, Next };

  explicit clsSourceRequest(QObject* parent = nullptr);
  // Abandons the request and waits for every worker to end.
  ~clsSourceRequest() override;

  // RunQuery (First) or LoadMoreResults (Next) on the source.
  void Start(SourcePtr source, Page page);
  // The running request will not answer; nothing happens when none runs.
  void Abandon();
  // Whether a request was started and has not answered or been abandoned.
  bool IsRunning() const { return m_iCurrent != 0; }

 signals:
  // The latest request ended: success is the source's answer, false also
  // when the request raised an exception.
  void Finished(bool success);

 private:
  struct Job {
    std::uint64_t id = 0;
    SourcePtr source;
    std::atomic<bool> abort{false};
    // Set by the worker once success and error hold its answer.
    std::atomic<bool> done{false};
    bool success = false;
    std::exception_ptr error;
    std::thread worker;
  };

  // Takes in the answers of the workers that have ended; the latest one's
  // is delivered. Called through the event queue.
  void CollectAnswers();
  void Deliver(bool success, const std::exception_ptr& error);

  std::list<std::unique_ptr<Job>> m_aroJob;
  std::uint64_t m_iNext = 1;
  std::uint64_t m_iCurrent = 0;
};
