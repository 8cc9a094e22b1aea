#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class ZNT_ProgressThread;

// The small modal window that shows the progress of a ZNT_ProgressThread:
// a title line, a bar (busy while the percentage is negative), two smaller
// status lines, and a Cancel button beside the bar when the work can be
// cancelled. Only the thread closes it; it has no close box and ignores
// Escape. Its controls carry their names as object names.
class ZNT_winProgress : public QDialog {
  Q_OBJECT

 public:
  explicit ZNT_winProgress(QWidget* parent = nullptr);
  ~ZNT_winProgress() override;

  // The thread whose progress the window shows, or nullptr.
  ZNT_ProgressThread* oTaskThread() const { return m_oTaskThread.data(); }
  void setOTaskThread(ZNT_ProgressThread* thread) { m_oTaskThread = thread; }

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
  QPointer<ZNT_ProgressThread> m_oTaskThread;
  QLabel* lblFirstLine;
  QProgressBar* progStatus;
  QLabel* lblSecondLine;
  QLabel* lblThirdLine;
  QPushButton* pbCancel;
  bool m_bClosed = false;
};
