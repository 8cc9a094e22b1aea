#include "library/clsPdfImportThread.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cmath>
#include <cstddef>
#include <exception>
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
  const auto file = [this](int i) -> clsImportPDFFile& { return *m_aroImportFile[static_cast<size_t>(i)]; };
  int i = 0;
  const auto showFile = [&](int i) {
    setStatus2(QStringLiteral("Document %1 of %2").arg(i + 1).arg(n));
    UpdateUI();
  };
  QStringList sources;
  for (const auto& item : m_aroImportFile) sources << item->fPDF();
  batch.setRun(sources, file(0).dtImport());
  while (i < n) {
    const int first = i;
    showFile(i);
    clsDocumentFiles::ImportGroup group(files, batch);
    // The files placed, each with where its work begins in the group.
    std::vector<std::pair<int, std::size_t>> placed;
    // What stopped the run, at the file of that index.
    std::exception_ptr stop;
    int stoppedAt = n;
    QElapsedTimer begun;
    begun.start();
    bool cancelled = false;
    // The files are copied in and synced with no transaction open.
    try {
      for (;;) {
        const std::size_t mark = group.Mark();
        batch.setNextImport(i, file(i).dtImport());
        if (file(i).Place(*m_oLibrary, batch)) placed.emplace_back(i, mark);
        ++i;
        setPercentComplete(static_cast<int>(std::lround(i * 100.0 / n)));
        if (IsCancelled()) {
          cancelled = true;
          break;
        }
        if (i == n || i - first == clsDocumentFiles::ImportGroup::FilesPerGroup() ||
            clsDocumentFiles::ImportGroup::TimeIsUp(begun.elapsed())) {
          break;
        }
        showFile(i);
      }
    } catch (const RuntimeException&) {
      stop = std::current_exception();
      stoppedAt = i;
    }
    // Then their rows, in one short transaction. A row that fails stops the
    // run there: what was placed from that file on is removed, and the
    // rows before it are committed.
    try {
      if (!placed.empty()) {
        group.Commit([&] {
          for (const auto& [index, mark] : placed) {
            try {
              file(index).Save(*m_oLibrary, m_idCollection);
            } catch (const RuntimeException&) {
              stop = std::current_exception();
              stoppedAt = index;
              group.Drop(mark);
              break;
            }
          }
        });
      }
    } catch (RuntimeException& e) {
      ForgetGroup(first, i, group.LeftInDoubt());
      if (!stop) {
        DescribeStop(e, first);
        throw;
      }
      qCWarning(lcLibrary).noquote() << "The imports before the one that failed could not be kept either:"
                                     << e.Message();
      stoppedAt = first;
    }
    if (stop) {
      try {
        std::rethrow_exception(stop);
      } catch (RuntimeException& e) {
        DescribeStop(e, stoppedAt);
        throw;
      }
    }
    if (cancelled) return;
  }
}

void clsPdfImportThread::ForgetGroup(int first, int end, bool inDoubt) {
  for (int i = first; i < end; ++i) {
    clsImportPDFFile& file = *m_aroImportFile[static_cast<size_t>(i)];
    // Only the rows that were in the failed commit may be on the disk.
    file.ForgetImport(inDoubt && file.Imported);
  }
}

void clsPdfImportThread::DescribeStop(RuntimeException& failure, int stoppedAt) const {
  int imported = 0;
  QStringList inDoubt, notImported;
  for (std::size_t i = 0; i < m_aroImportFile.size(); ++i) {
    const clsImportPDFFile& file = *m_aroImportFile[i];
    const QString name = QFileInfo(file.fPDF()).fileName();
    if (file.InDoubt) {
      inDoubt << name;
    } else if (static_cast<int>(i) < stoppedAt) {
      if (file.Imported) ++imported;
    } else if (!file.Imported) {
      notImported << name;
    }
  }
  RunStop::TellImportsStopped(failure, static_cast<int>(m_aroImportFile.size()), imported, inDoubt, notImported);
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
