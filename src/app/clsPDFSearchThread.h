#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

#include "foundation/ZNT_UpdateUIThread.h"

// Finds the PDF files below a folder (the user's home folder) for the Getting
// Started assistant, leaving out those in the library folder, and hands them
// over as one list when it has finished.
//
// A PDF file is a regular file whose name ends in ".pdf" (any letter case)
// and whose content begins with "%PDF-1". Hidden entries and symbolic links
// are skipped and never followed; folders and files that cannot be read are
// skipped. Each folder's files come before its subfolders, both in name order.
//
// Run() starts a search on a worker thread; Completed follows on the main
// thread once a run has returned (ThreadFailed instead when it threw; the
// files found until then stay in GetFiles()). Cancel() ends the walk at the
// next entry. Create, run, cancel and destroy it on the main thread.
class clsPDFSearchThread : public ZNT_UpdateUIThread {
  Q_OBJECT

 public:
  // libraryFolder: the library folder, whose files are left out (none when
  // empty); searchFolder: the folder searched.
  explicit clsPDFSearchThread(const QString& libraryFolder,
                              const QString& searchFolder = QDir::homePath(),
                              QObject* parent = nullptr);
  // Cancels a run in progress and waits for it.
  ~clsPDFSearchThread() override;

  // Ends the run in progress at its next entry. A cancel before Run() is
  // forgotten: every run starts uncancelled.
  void Cancel();

  // The PDF files of the current or last run, in the order found.
  QStringList GetFiles() const;

 signals:
  void Completed(clsPDFSearchThread* sender);

 protected:
  void RunStarting() override;
  void RunEvent() override;
  void ThreadFinishedEvent() override;

 private:
  bool InLibrary(const QString& path) const;
  // Whether the file starts as a PDF does; false when it cannot be read.
  static bool HasPDFHeader(const QString& path);

  const QString m_sLibraryPrefix;  // the library folder with a trailing "/", or empty
  const QString m_sSearchFolder;
  std::atomic<bool> m_bCancelled{false};
  mutable std::mutex m_mutex;
  QStringList m_arfPDF;  // guarded by m_mutex
};
