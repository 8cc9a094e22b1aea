/*
 * Builds a fixed-size progress dialog and ties it to a ZNT_ProgressThread through the thread's
 * signals. setOTaskThread connects the thread's updates to UpdateThreadProgress, which copies
 * three status lines and a percentage into the labels and the bar, and connects the end of the
 * work to Close. Close sets m_bClosed, which lets closeEvent through and makes exec return at
 * once. A window that has closed before exec is called is therefore never left open. Escape and
 * window closes are refused, so only Close ends the dialog.
 */
#include "foundation/widgets/ZNT_winProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "foundation/ZNT_ProgressThread.h"

namespace {

constexpr int kSmallFontPixels = 11;

QLabel* MakeLine(QWidget* parent, const char* name, const QRect& geometry, const QFont& font) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  return label;
}

}  // namespace

ZNT_winProgress::ZNT_winProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setFixedSize(432, 104);
  setModal(true);
  setSizeGripEnabled(false);

  const QFont systemFont = QApplication::font();
  QFont smallFont = systemFont;
  smallFont.setPixelSize(kSmallFontPixels);

  lblFirstLine = MakeLine(this, "lblFirstLine", QRect(20, 14, 392, 16), systemFont);
  progStatus = new QProgressBar(this);
  progStatus->setObjectName(QStringLiteral("progStatus"));
  progStatus->setGeometry(20, 34, 392, 20);
  progStatus->setRange(0, 100);
  progStatus->setValue(0);
  progStatus->setTextVisible(false);
  lblSecondLine = MakeLine(this, "lblSecondLine", QRect(20, 58, 392, 13), smallFont);
  lblThirdLine = MakeLine(this, "lblThirdLine", QRect(20, 75, 392, 13), smallFont);
  pbCancel = new QPushButton(tr("Cancel"), this);
  pbCancel->setObjectName(QStringLiteral("pbCancel"));
  // Placed below the 104-pixel-high window and hidden; UpdateThreadProgress moves it beside the
  // bar when the work can be cancelled.
  pbCancel->setGeometry(137, 190, 80, 20);
  pbCancel->setFont(systemFont);
  pbCancel->setAutoDefault(false);
  pbCancel->setDefault(false);
  pbCancel->hide();
  connect(pbCancel, &QPushButton::clicked, this, &ZNT_winProgress::pbCancel_Action);

  // Until a thread is attached: empty lines and a busy bar.
  lblFirstLine->clear();
  lblSecondLine->clear();
  lblThirdLine->clear();
  // A range of 0 to 0 shows the bar as busy.
  progStatus->setMaximum(0);
  progStatus->setValue(0);
}

ZNT_winProgress::~ZNT_winProgress() = default;

void ZNT_winProgress::RunModal(ZNT_ProgressThread& thread) {
  ZNT_winProgress window;
  // Attached before Run, so the window watches the thread from the start of its run.
  window.setOTaskThread(&thread);
  thread.Run();
  window.exec();
}

void ZNT_winProgress::setOTaskThread(ZNT_ProgressThread* thread) {
  // Drops the connections to any thread watched before.
  StopWatching();
  if (!thread) return;
  m_oTaskThread = thread;
  connect(thread, &ZNT_ProgressThread::ProgressUpdated, this,
          &ZNT_winProgress::UpdateThreadProgress);
  connect(thread, &ZNT_ProgressThread::ProgressEnded, this, [this] {
    Close();
    StopWatching();
  });
  connect(thread, &ZNT_ProgressThread::ProgressWindowChanged, this, [this](QObject* window) {
    // A change that names this window itself is ignored; any other window closes this one.
    if (window == this) return;
    // Replaced: close, keeping the thread's name but no longer its news.
    Close();
    if (m_oTaskThread) disconnect(m_oTaskThread, nullptr, this, nullptr);
  });
  thread->AttachProgressWindow(this);
  UpdateThreadProgress();
}

void ZNT_winProgress::StopWatching() {
  if (m_oTaskThread) disconnect(m_oTaskThread, nullptr, this, nullptr);
  m_oTaskThread = nullptr;
}

void ZNT_winProgress::UpdateThreadProgress() {
  ZNT_ProgressThread* thread = m_oTaskThread.data();
  if (!thread) return;

  if (thread->CanCancel() && pbCancel->isHidden()) {
    // First time only, while the button is still hidden: the 392-pixel bar shrinks by 80 + 10 to
    // 302, and the button goes to x 20 + 302 + 10 = 332, ending at 412 like the labels.
    progStatus->resize(progStatus->width() - (pbCancel->width() + 10), progStatus->height());
    pbCancel->move(progStatus->x() + progStatus->width() + 10, progStatus->y());
    pbCancel->show();
  }

  const QString lines[] = {thread->Status1(), thread->Status2(), thread->Status3()};
  QLabel* labels[] = {lblFirstLine, lblSecondLine, lblThirdLine};
  for (int i = 0; i < 3; ++i) {
    if (labels[i]->text() != lines[i]) labels[i]->setText(lines[i]);
  }

  const int percent = thread->PercentComplete();
  // A negative percentage turns the bar busy; otherwise the range is 0 to 100, with the percentage
  // as the value.
  if (percent < 0) {
    if (progStatus->maximum() != 0) {
      progStatus->setMaximum(0);
      progStatus->setValue(0);
    }
  } else {
    if (progStatus->maximum() != 100) progStatus->setMaximum(100);
    if (progStatus->value() != percent) progStatus->setValue(percent);
  }
}

void ZNT_winProgress::Close() {
  // Set before done(), so that closeEvent lets the close through and a later exec() returns at
  // once.
  m_bClosed = true;
  done(QDialog::Accepted);
}

int ZNT_winProgress::exec() {
  // Returns the Accepted result that done() left, without showing the window.
  if (m_bClosed) return result();
  return QDialog::exec();
}

void ZNT_winProgress::reject() {
  // No close box: the window closes when its work ends.
}

// Refuses window closes until Close() has run.
void ZNT_winProgress::closeEvent(QCloseEvent* event) {
  if (m_bClosed)
    QDialog::closeEvent(event);
  else
    event->ignore();
}

void ZNT_winProgress::pbCancel_Action() {
  // Disabled so that the button asks the thread to cancel only once.
  pbCancel->setEnabled(false);
  if (m_oTaskThread) m_oTaskThread->Cancel();
}
