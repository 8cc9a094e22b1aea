#include "views/online/clsSourceRequest.h"

#include <QMetaObject>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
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
    bool success = false;
    std::exception_ptr error;
    try {
      success =
          page == Page::First ? running->source->RunQuery() : running->source->LoadMoreResults();
    } catch (...) {
      error = std::current_exception();
    }
    QMetaObject::invokeMethod(
        this, [this, id = running->id, success, error] { Delivered(id, success, error); },
        Qt::QueuedConnection);
  });
}

void clsSourceRequest::Abandon() {
  for (const auto& job : m_aroJob) {
    if (job->id == m_iCurrent) job->abort = true;
  }
  m_iCurrent = 0;
}

void clsSourceRequest::Delivered(std::uint64_t id, bool success, const std::exception_ptr& error) {
  for (auto it = m_aroJob.begin(); it != m_aroJob.end(); ++it) {
    if ((*it)->id != id) continue;
    (*it)->worker.join();
    if (auto* client = dynamic_cast<clsCurlClient*>((*it)->source.get()))
      client->setAbortFlag(nullptr);
    m_aroJob.erase(it);
    break;
  }
  if (id != m_iCurrent) return;
  m_iCurrent = 0;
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
