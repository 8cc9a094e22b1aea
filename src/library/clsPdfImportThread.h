#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/ZNT_ProgressThread.h"
#include "library/SkippedFile.h"
#include "library/clsImportPDFFile.h"

class RuntimeException;
class clsDocumentLibrary;

// Imports PDF files into the library under a progress window with a Cancel
// button: a batch of files into new documents, or one file attached to an
// existing document. The files of a batch are committed in small groups
// (the imports of a group synced to disk once, before its one commit), so
// a batch that is cancelled (after the file in hand) keeps the files
// imported before, and one that fails keeps those imported before, unless
// the failure keeps their group from its commit too;
// a batch that a full disk or something in the way ends tells how many were
// imported, and what became of the rest; one that a damaged library file
// refused ends without failing, the refusal kept for the caller to tell
// (DamageRefusal(), NotImported()).
//
// When the run has ended, on the main thread and after the window has closed,
// the new documents are appended to the library's document list, whose
// observers hear of them all in one notification, and a
// document that received a file is read again; this happens also when the
// run failed, before the error goes on to the last-chance handler.
class clsPdfImportThread : public ZNT_ProgressThread {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // Attaches the file to the document. ZNT_ArgumentException when the file
  // is missing.
  clsPdfImportThread(std::shared_ptr<clsDocumentLibrary> library, const DocumentPtr& document,
                     const QString& file, QObject* parent = nullptr);
  // Imports the files, in order, with one import date for all of them. New
  // documents join the collection that the document list shows now.
  // ZNT_ArgumentException when a file is missing.
  clsPdfImportThread(std::shared_ptr<clsDocumentLibrary> library, const QStringList& files,
                     QObject* parent = nullptr);
  ~clsPdfImportThread() override;

  bool CanCancel() const override { return true; }

  // The files of the run, in order.
  const std::vector<std::unique_ptr<clsImportPDFFile>>& ImportFiles() const {
    return m_aroImportFile;
  }
  // Once the run has ended: the files it could not import, in order, with
  // the reason. Files a cancelled run did not reach are not among them.
  SkippedFiles Skipped() const;
  // Once a run that a damaged library file stopped has ended
  // (DamageRefusal()): a sentence that says how many of the files were
  // imported, and which were not (those left out on their own among them).
  QString NotImported() const;

 protected:
  void RunEvent() override;

 private:
  // The files go in groups (clsDocumentFiles::ImportGroup): each group's
  // files are copied in and synced first, and then their rows are saved and
  // committed in one short transaction.
  void BatchImport(clsDocumentFiles::ImportBatch& batch);
  // The group's files from `first` to before `end` were rolled back;
  // `inDoubt`: by a commit that failed at the disk and may be on it.
  void ForgetGroup(int first, int end, bool inDoubt);
  // Gives a failure that stopped the batch at the file of that index (a full
  // disk, something in the way) the outcome of the batch: how many files
  // were imported, which may have been, and what became of the rest
  // (RunStop).
  void DescribeStop(RuntimeException& failure, int stoppedAt) const;
  void ThreadEnded();
  // Notes the collection that the document list shows and the moment
  // before the run makes any document.
  void CaptureList();

  std::vector<std::unique_ptr<clsImportPDFFile>> m_aroImportFile;
  std::shared_ptr<clsDocumentLibrary> m_oLibrary;
  int m_idCollection = 0;
  // Before any document of the run was made (ZNT_ActiveRecord::List::Moment).
  quint64 m_iStarted = 0;
};
