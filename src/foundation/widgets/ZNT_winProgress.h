#pragma once

#include <QDialog>
#include <QPointer>

#include "foundation/ZNT_ProgressThread.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The small modal window that shows the progress of a ZNT_ProgressThread:
// a title line, a bar (busy while the percentage is negative), two smaller
// status lines, and a Cancel button beside the bar when the work can be
// cancelled. It watches the thread's signals: it refreshes on
// ProgressUpdated and closes on ProgressEnded, or when another window begins
// to watch the thread. It has no close box and ignores Escape. Its controls
// carry their names as object names.
class ZNT_winProgress : public QDialog {
  Q_OBJECT

 public:
  explicit ZNT_winProgress(QWidget* parent = nullptr);
  ~ZNT_winProgress() override;

  // Runs the thread under a new modal window until its run has ended
  // (AppServices' progress presenter). Main thread only.
  static void RunModal(ZNT_ProgressThread& thread);

  // The thread whose progress the window shows, or nullptr.
  ZNT_ProgressThread* oTaskThread() const { return m_oTaskThread.data(); }
  // Watches the thread: becomes its progress window, closing the one that
  // watched it before, and draws its state at once. nullptr stops watching.
  void setOTaskThread(ZNT_ProgressThread* thread);

  // Refreshes the window from oTaskThread(), setting only what changed.
  void UpdateThreadProgress();

  // Closes the window and ends its modal display.
  void Close();

  // Shows the window modally until Close(). Returns at once when Close()
  // came first, so that a worker that ended early cannot leave it open.
  int exec() override;

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void pbCancel_Action();

 private:
  void StopWatching();

  QPointer<ZNT_ProgressThread> m_oTaskThread;
  QLabel* lblFirstLine;
  QProgressBar* progStatus;
  QLabel* lblSecondLine;
  QLabel* lblThirdLine;
  QPushButton* pbCancel;
  bool m_bClosed = false;
};
