#include "views/online/clsSourceRequest.h"

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/MainThread.h"
#include "sources/IExternalDataSource.h"
#include "sources/clsCurlClient.h"
#include "views/online/OnlineViewsLog.h"

clsSourceRequest::clsSourceRequest(QObject* parent) : QObject(parent) {}

clsSourceRequest::~clsSourceRequest() {
  for (const auto& job : m_aroJob) job->abort = true;
  for (const auto& job : m_aroJob) {
    if (job->worker.joinable()) job->worker.join();
  }
}

void clsSourceRequest::Start(SourcePtr source, Page page) {
  Abandon();
  if (!source) return;
  auto job = std::make_unique<Job>();
  job->id = m_iNext++;
  job->source = std::move(source);
  if (auto* client = dynamic_cast<clsCurlClient*>(job->source.get()))
    client->setAbortFlag(&job->abort);
  m_iCurrent = job->id;

  Job* running = job.get();
  m_aroJob.push_back(std::move(job));
  running->worker = std::thread([this, running, page] {
    try {
      running->success =
          page == Page::First ? running->source->RunQuery() : running->source->LoadMoreResults();
    } catch (...) {
      running->error = std::current_exception();
    }
    // The answer travels in the job; the call only says that one is there.
    running->done.store(true, std::memory_order_release);
    PostToMainThread(this, [this] { CollectAnswers(); });
  });
}

void clsSourceRequest::Abandon() {
  for (const auto& job : m_aroJob) {
    if (job->id == m_iCurrent) job->abort = true;
  }
  m_iCurrent = 0;
}

void clsSourceRequest::CollectAnswers() {
  for (auto it = m_aroJob.begin(); it != m_aroJob.end();) {
    Job& job = **it;
    if (!job.done.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    job.worker.join();
    if (auto* client = dynamic_cast<clsCurlClient*>(job.source.get()))
      client->setAbortFlag(nullptr);
    const bool latest = job.id == m_iCurrent;
    const bool success = job.success;
    const std::exception_ptr error = job.error;
    it = m_aroJob.erase(it);
    if (!latest) continue;
    m_iCurrent = 0;
    Deliver(success, error);
    // What Finished started may have changed the jobs.
    return;
  }
}

void clsSourceRequest::Deliver(bool success, const std::exception_ptr& error) {
  if (error) {
    try {
      std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
      qCWarning(lcOnlineViews) << "online request failed:" << e.Message();
    } catch (...) {
      AppServices::HandleUnhandledException(std::current_exception(),
                                            QStringLiteral("clsSourceRequest"));
    }
  }
  emit Finished(success && !error);
}
