#include "library/clsPdfImportThread.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <cstddef>
#include <utility>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "library/ImportDate.h"
#include "library/LibraryLog.h"
#include "library/RunStop.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"

clsPdfImportThread::clsPdfImportThread(std::shared_ptr<clsDocumentLibrary> library,
                                       const DocumentPtr& document, const QString& file,
                                       QObject* parent)
    : ZNT_ProgressThread(parent), m_oLibrary(std::move(library)) {
  setStatus1(QStringLiteral("Importing PDF document..."));
  m_aroImportFile.push_back(std::make_unique<clsImportPDFFile>(document, file));
  connect(this, &ZNT_UpdateUIThread::ThreadFinished, this, &clsPdfImportThread::ThreadEnded);
  connect(this, &ZNT_UpdateUIThread::ThreadFailed, this, &clsPdfImportThread::ThreadEnded);
}

clsPdfImportThread::clsPdfImportThread(std::shared_ptr<clsDocumentLibrary> library,
                                       const QStringList& files, QObject* parent)
    : ZNT_ProgressThread(parent), m_oLibrary(std::move(library)) {
  setStatus1(QStringLiteral("Importing PDF documents..."));
  const QDateTime imported = ImportDateNow();
  for (const QString& file : files)
    m_aroImportFile.push_back(std::make_unique<clsImportPDFFile>(file, imported));
  CaptureList();
  connect(this, &ZNT_UpdateUIThread::ThreadFinished, this, &clsPdfImportThread::ThreadEnded);
  connect(this, &ZNT_UpdateUIThread::ThreadFailed, this, &clsPdfImportThread::ThreadEnded);
}

clsPdfImportThread::~clsPdfImportThread() { wait(); }

void clsPdfImportThread::CaptureList() {
  // Read here, on the main thread, which owns the list.
  const auto& collection = m_oLibrary->Documents()->oCollection;
  m_idCollection = collection ? collection->ID() : 0;
  m_iStarted = ZNT_ActiveRecord::List::Moment();
}

void clsPdfImportThread::RunEvent() {
  DataFile::ThreadConnectionScope connection;
  if (m_aroImportFile.empty()) return;
  KeepDamageRefusal([this] {
    clsDocumentFiles::ImportBatch batch;
    if (m_aroImportFile.size() == 1) {
      m_aroImportFile.front()->Import(*m_oLibrary, m_idCollection, batch);
      return;
    }
    BatchImport(batch);
  });
}

void clsPdfImportThread::BatchImport(clsDocumentFiles::ImportBatch& batch) {
  const auto n = static_cast<int>(m_aroImportFile.size());
  clsDocumentFiles& files = *m_oLibrary->Files();
  int i = 0;
  const auto showFile = [&](int i) {
    setStatus2(QStringLiteral("Document %1 of %2").arg(i + 1).arg(n));
    UpdateUI();
  };
  while (i < n) {
    const int first = i;
    // Told before the group's transaction waits for the write lock.
    showFile(i);
    clsDocumentFiles::ImportGroup group(files, batch);
    // The transaction holds the write lock: a short while only, so that the
    // main thread's writes never wait long.
    QElapsedTimer held;
    held.start();
    bool cancelled = false;
    try {
      for (;;) {
        m_aroImportFile[static_cast<size_t>(i)]->Import(*m_oLibrary, m_idCollection, batch);
        ++i;
        setPercentComplete(static_cast<int>(std::lround(i * 100.0 / n)));
        if (IsCancelled()) {
          cancelled = true;
          break;
        }
        if (i == n || i - first == kGroupFiles || held.elapsed() >= kGroupMilliseconds) break;
        showFile(i);
      }
    } catch (RuntimeException& e) {
      // The files before this one are kept when their commit can be made:
      // the user is told which are not, rather than that nothing was
      // changed.
      DescribeStop(e, CommitGroup(group, first, i) ? i : first);
      throw;
    }
    try {
      group.Commit();
    } catch (RuntimeException& e) {
      ForgetGroup(first, i);
      DescribeStop(e, first);
      throw;
    }
    if (cancelled) return;
  }
}

bool clsPdfImportThread::CommitGroup(clsDocumentFiles::ImportGroup& group, int first, int end) {
  try {
    group.Commit();
    return true;
  } catch (const RuntimeException& e) {
    qCWarning(lcLibrary).noquote() << "The imports before the one that failed could not be kept either:"
                                   << e.Message();
  }
  ForgetGroup(first, end);
  return false;
}

void clsPdfImportThread::ForgetGroup(int first, int end) {
  for (int i = first; i < end; ++i) m_aroImportFile[static_cast<size_t>(i)]->ForgetImport();
}

void clsPdfImportThread::DescribeStop(RuntimeException& failure, int stoppedAt) const {
  QStringList names;
  int imported = 0;
  for (std::size_t i = 0; i < m_aroImportFile.size(); ++i) {
    const clsImportPDFFile& file = *m_aroImportFile[i];
    names << QFileInfo(file.fPDF()).fileName();
    if (static_cast<int>(i) < stoppedAt && file.Imported) ++imported;
  }
  RunStop::TellImportsStopped(failure, names, stoppedAt, imported);
}

QString clsPdfImportThread::NotImported() const {
  // Every file not imported, those left out on their own (told with their
  // reasons, Skipped()) among them: the count is what was imported.
  QStringList notImported;
  int imported = 0;
  for (const auto& file : m_aroImportFile) {
    if (file->Imported) {
      ++imported;
    } else {
      notImported << QFileInfo(file->fPDF()).fileName();
    }
  }
  return RunStop::ImportsRefused(notImported, imported);
}

SkippedFiles clsPdfImportThread::Skipped() const {
  SkippedFiles skipped;
  for (const auto& file : m_aroImportFile) {
    if (!file->Imported && !file->sFailure.isEmpty()) {
      skipped.push_back({file->fPDF(), file->sFailure});
    }
  }
  return skipped;
}

void clsPdfImportThread::ThreadEnded() {
  // A failure here must not keep the end of the run from the slots after
  // this one (the progress window closes in one of them).
  AppServices::Guard(QStringLiteral("clsPdfImportThread.ThreadEnded"), [this] {
    std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>> created;
    for (const auto& file : m_aroImportFile) {
      if (file->NewDocument) {
        created.push_back(file->oDocument());
      } else {
        file->RefreshDocument();
      }
    }
    if (created.empty()) return;
    // A list that had not been read yet reads the new documents itself; a
    // read one hears of the whole batch at once, of those that belong in it.
    clsDocumentList* list = m_oLibrary->Documents();
    list->Count();
    list->AppendCreated(created, m_iStarted);
  });
}
