// Bringing PDF files into the library: the two file dialogs, the screening
// of the chosen files, and the import with the index thread paused. Also the
// Getting Started assistant, which ends in the same import.

#include <QFileInfo>

#include <algorithm>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/AppGettingStarted.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsIndexUpdateThread.h"
#include "library/clsPdfImportThread.h"
#include "library/mScanFolder.h"
#include "mainwindow/ChooseObjectDialog.h"
#include "mainwindow/winManager.h"
#include "views/refusals/RefusedWrite.h"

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
  SkippedFiles skipped;
  const QStringList files = ScreenImportFiles(mScanFolder::Scan(chosen, &skipped), &cancelled, &skipped);
  if (cancelled) return;
  ImportPdfAction(files, std::move(skipped));
}

void winManager::ImportDirectoryAction() {
  const QStringList chosen = ChooseObjectDialog::Run(ChooseObjectDialog::kFolder, this);
  if (chosen.isEmpty() || !QFileInfo(chosen.first()).isDir()) return;
  bool cancelled = false;
  SkippedFiles skipped;
  const QStringList files = ScreenImportFiles(mScanFolder::Scan({chosen.first()}, &skipped), &cancelled, &skipped);
  if (cancelled) return;
  ImportPdfAction(files, std::move(skipped));
}

QStringList winManager::ScreenImportFiles(const QStringList& files, bool* cancelled,
                                          SkippedFiles* skipped) {
  const auto askToSkip = [](const QString& file, int errorNumber) {
    const QString explanation =
        QStringLiteral("The file could not be read. Do you want to skip this file?\n") +
        QStringLiteral("File Name: ") + QFileInfo(file).fileName() + QLatin1Char('\n') +
        QStringLiteral("Error Code: ") + QString::number(errorNumber);
    return ZNT::Alert(ZNT::kAlertCaution, QStringLiteral("An error occurred while trying to import"),
                      explanation, QStringLiteral("Skip"), QStringLiteral("Cancel Import"),
                      QString()) == ZNT::kAlertAction;
  };
  return mScanFolder::KeepPDFFiles(files, askToSkip, cancelled, skipped);
}

void winManager::ImportPdfAction(const QStringList& files, SkippedFiles skipped) {
  {
    const PauseIndexing pause(thUpdateIndex());
    clsPdfImportThread thread(DocumentLibrary(), files);
    AppServices::RunWithProgress(thread);
    for (SkippedFile& file : thread.Skipped()) skipped.push_back(std::move(file));
    if (const auto refusal = thread.DamageRefusal()) TellWriteRefused(this, thread.NotImported(), *refusal);
  }
  ReportSkippedFiles(skipped);
}

void winManager::ReportSkippedFiles(const SkippedFiles& skipped) {
  // A handful by name; a long list would run off the screen.
  constexpr int kNamed = 5;
  constexpr int kLongestName = 60;
  if (skipped.empty()) return;
  const int count = static_cast<int>(skipped.size());
  QStringList lines;
  for (int i = 0; i < std::min(count, kNamed); ++i) {
    const SkippedFile& file = skipped[static_cast<size_t>(i)];
    QString name = QFileInfo(file.sFile).fileName();
    if (name.size() > kLongestName) {
      name = name.left(kLongestName / 2) + QChar(0x2026) + name.right(kLongestName / 2);
    }
    // One line a file: the dialog grows to the longest rather than breaking them.
    lines << QStringLiteral("\u201c%1\u201d: %2")
                 .arg(name, file.sReason)
                 .replace(QLatin1Char(' '), QChar(QChar::Nbsp));
  }
  if (count == kNamed + 1) lines << tr("And 1 more file.");
  if (count > kNamed + 1) lines << tr("And %1 more files.").arg(count - kNamed);
  ZNT::Alert(ZNT::kAlertCaution,
             count == 1 ? tr("1 file could not be imported.")
                        : tr("%1 files could not be imported.").arg(count),
             lines.join(QLatin1Char('\n')), tr("OK"), QString(), QString());
}

void winManager::ShowGettingStarted(bool atStartUp) {
  // The assistant keeps the user's wish not to see it at start-up again, and
  // hands over the files the user picked in it as they are.
  AppServices::ShowGettingStarted(this, atStartUp, m_sLibraryFolder, [this](const QStringList& files) {
    ImportPdfAction(files);
  });
}
