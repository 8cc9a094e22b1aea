#pragma once

#include <QDialog>
#include <QDir>
#include <QStringList>

#include "foundation/widgets/AppGettingStarted.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class clsPDFSearchThread;

// The Getting Started assistant: a modal window of three pages. Pages 1 and 2
// present the program; page 3 searches the user's home folder for PDF files
// (thSearch) and lists them, each with a ticked check box. Finish hands the
// ticked files, in list order, to Files(); Close and the close box leave
// Files() empty. The window writes no preference and imports nothing: its
// owner reads DoNotShowAgain() and Files() once it has closed.
//
// Closing the window while a search runs cancels the search and waits for it;
// a search that fails still returns the page to idle with what it found.
class winGettingStarted : public QDialog {
  Q_OBJECT

 public:
  // libraryFolder: the library folder, whose files are not offered;
  // searchFolder: the folder searched.
  explicit winGettingStarted(const QString& libraryFolder, QWidget* parent = nullptr,
                             const QString& searchFolder = QDir::homePath());
  ~winGettingStarted() override;

  // The state of "Do not show this message again" as of its last change.
  bool DoNotShowAgain() const { return m_bDoNotShowAgain; }
  // The files ticked when Finish was pressed; empty otherwise.
  const QStringList& Files() const { return m_arfFiles; }

  // The controls, by their names.
  QStackedWidget* PagePanel1() const { return m_PagePanel1; }
  QCheckBox* chkDoNotShowAgain() const { return m_chkDoNotShowAgain; }
  QPushButton* pbClose() const { return m_pbClose; }
  QPushButton* pbPrevious() const { return m_pbPrevious; }
  QPushButton* pbNext() const { return m_pbNext; }
  QPushButton* pbSearch() const { return m_pbSearch; }
  QPushButton* pbCancel() const { return m_pbCancel; }
  QProgressBar* ctlSearchProgress() const { return m_ctlSearchProgress; }
  QLabel* stSearching() const { return m_stSearching; }
  QLabel* stCount() const { return m_stCount; }
  QTreeWidget* lbImport() const { return m_lbImport; }
  clsPDFSearchThread* thSearch() const { return m_thSearch; }

 public slots:
  void done(int result) override;

 private slots:
  void pbNext_Action();
  void pbPrevious_Action();
  void pbClose_Action();
  void chkDoNotShowAgain_Action();
  void pbSearch_Action();
  void pbCancel_Action();
  void thSearch_Completed();

 private:
  void CreateControls();
  QWidget* CreatePage1();
  QWidget* CreatePage2();
  QWidget* CreatePage3();
  void SetPanel(int page);
  void FinishAction();
  void SetSearching(bool searching);
  void StopSearch();

  bool m_bDoNotShowAgain = false;
  QStringList m_arfFiles;

  QStackedWidget* m_PagePanel1 = nullptr;
  QCheckBox* m_chkDoNotShowAgain = nullptr;
  QPushButton* m_pbClose = nullptr;
  QPushButton* m_pbPrevious = nullptr;
  QPushButton* m_pbNext = nullptr;
  QPushButton* m_pbSearch = nullptr;
  QPushButton* m_pbCancel = nullptr;
  QProgressBar* m_ctlSearchProgress = nullptr;
  QLabel* m_stSearching = nullptr;
  QLabel* m_stCount = nullptr;
  QTreeWidget* m_lbImport = nullptr;
  clsPDFSearchThread* m_thSearch = nullptr;
};

// What the main window does to show the assistant: at start-up (atStartUp
// true) nothing when the preference "DoNotShowGettingStarted" is set;
// otherwise the window is shown modally within owner, without its check box
// when called from the Help menu. Afterwards, at start-up only, a ticked check
// box stores True under "DoNotShowGettingStarted"; the files chosen, when
// there are any, go to importFiles.
void ShowGettingStarted(QWidget* owner, bool atStartUp, const QString& libraryFolder,
                        const AppServices::ImportFiles& importFiles);
