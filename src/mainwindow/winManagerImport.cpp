// Bringing PDF files into the library: the two file dialogs, the screening
// of the chosen files, and the import with the index thread paused. Also the
// Getting Started assistant, which ends in the same import.

#include <QFileInfo>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/AppGettingStarted.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsIndexUpdateThread.h"
#include "library/clsPdfImportThread.h"
#include "library/mScanFolder.h"
#include "mainwindow/ChooseObjectDialog.h"
#include "mainwindow/winManager.h"

namespace {

// Clears the index thread's pause however the import ends.
class PauseIndexing {
 public:
  explicit PauseIndexing(clsIndexUpdateThread* thread) : m_thread(thread) {
    if (m_thread) m_thread->setPaused(true);
  }
  ~PauseIndexing() {
    if (m_thread) m_thread->setPaused(false);
  }
  PauseIndexing(const PauseIndexing&) = delete;
  PauseIndexing& operator=(const PauseIndexing&) = delete;

 private:
  clsIndexUpdateThread* m_thread;
};

}  // namespace

void winManager::ImportPdfAction() {
  const QStringList chosen = ChooseObjectDialog::Run(ChooseObjectDialog::kFilesAndFolders, this);
  if (chosen.isEmpty()) return;
  bool cancelled = false;
  const QStringList files = ScreenImportFiles(mScanFolder::Scan(chosen), &cancelled);
  if (cancelled) return;
  ImportPdfAction(files);
}

void winManager::ImportDirectoryAction() {
  const QStringList chosen = ChooseObjectDialog::Run(ChooseObjectDialog::kFolder, this);
  if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir()) return;
  bool cancelled = false;
  const QStringList files = ScreenImportFiles(mScanFolder::Scan({chosen.first()}), &cancelled);
  if (cancelled) return;
  ImportPdfAction(files);
}

QStringList winManager::ScreenImportFiles(const QStringList& files, bool* cancelled) {
  const auto askToSkip = [](const QString& file, int errorNumber) {
    const QString explanation =
        QStringLiteral("The file could not be read. Do you want to skip this file?\n") +
        QStringLiteral("File Name: ") + QFileInfo(file).fileName() + QLatin1Char('\n') +
        QStringLiteral("Error Code: ") + QString::number(errorNumber);
    return ZNT::Alert(ZNT::kAlertCaution, QStringLiteral("An error occurred while trying to import"),
                      explanation, QStringLiteral("Skip"), QStringLiteral("Cancel Import"),
                      QString()) == ZNT::kAlertAction;
  };
  return mScanFolder::KeepPDFFiles(files, askToSkip, cancelled);
}

void winManager::ImportPdfAction(const QStringList& files) {
  const PauseIndexing pause(thUpdateIndex());
  clsPdfImportThread thread(DocumentLibrary(), files);
  AppServices::RunWithProgress(thread);
}

void winManager::ShowGettingStarted(bool atStartUp) {
  // The assistant keeps the user's wish not to see it at start-up again, and
  // hands over the files the user picked in it as they are.
  AppServices::ShowGettingStarted(this, atStartUp, m_sLibraryFolder, [this](const QStringList& files) {
    ImportPdfAction(files);
  });
}
