/*
 * Shows a PDF by copying it to a new owner-only file in the temporary folder and handing that copy
 * to the viewer control, which fills this widget. DisplayPDF makes the new copy and opens it, and
 * only then removes the previous one. Copies that cannot be unlinked are queued and tried again by
 * Event_Close, which the destructor runs. The first show raises Open, and page changes in the
 * viewer are passed on as PageChanged.
 */
#include "pdf/viewer/ccPdfViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/Exceptions.h"
#include "foundation/FileDescriptor.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "pdf/PDFViewer.h"
#include "pdf/clsPopplerPDFDocument.h"
#include "pdf/clsPopplerPDFSearchResult.h"

namespace {

// Names run from Temp000000000 to Temp999999999; the number 42 gives Temp000000042.
constexpr quint32 kNameNumbers = 1000000000;  // nine digits
constexpr int kMaxNameDraws = 10000;

// If RaiseExceptionOnErrno returns, a ZNT_FileException with the negated code follows, so the
// function never returns.
[[noreturn]] void RaiseErrno(int error) {
  ZNT_FolderItemExtends::RaiseExceptionOnErrno(error);
  throw ZNT_FileException(-error, ZNT_FolderItemExtends::MessageForError(-error));
}

}  // namespace

ccPdfViewer::ccPdfViewer(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  m_ctlPdfViewer = PDFViewer::CreateViewerControl(this);
  m_ctlPdfViewer->setPageChangedHandler([this] { ViewerPageChanged(); });
  PositionControls();
}

ccPdfViewer::~ccPdfViewer() { Event_Close(); }

void ccPdfViewer::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!m_bOpened) Event_Open();
}

void ccPdfViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PositionControls();
}

void ccPdfViewer::Event_Open() {
  m_bOpened = true;
  m_ctlPdfViewer->setFocus();
  PositionControls();
  emit Open(this);
}

void ccPdfViewer::Event_Close() {
  // The copy on show goes too: nothing is left behind in the temporary folder.
  if (!m_fPDFTemp.isEmpty()) m_arfDeleteLater.append(m_fPDFTemp);
  m_fPDFTemp.clear();
  for (const QString& copy : std::as_const(m_arfDeleteLater))
    ::unlink(QFile::encodeName(copy).constData());
  emit Close(this);
}

void ccPdfViewer::PositionControls() {
  ZNT_MoveTo::MoveTo(m_ctlPdfViewer, 0, 0, width(), height());
}

void ccPdfViewer::DisplayPDF(const QString& file) {
  const QString previous = m_fPDFTemp;
  // Both branches remove the previous copy at the end, once the viewer no longer shows it.
  if (file.isEmpty() || !QFileInfo(file).exists()) {
    m_ctlPdfViewer->setDocument(nullptr);
    m_fPDFTemp.clear();
  } else {
    // A failed copy throws before anything has changed.
    const QString copy = CopyFileToTemp(file);
    try {
      m_ctlPdfViewer->setDocument(PDFViewer::OpenDocument(copy));
    } catch (...) {
      // The viewer still shows the previous copy, which stays the current one.
      RemoveCopy(copy);
      throw;
    }
    m_fPDFTemp = copy;
    m_ctlPdfViewer->setDisplayMode(PDFViewer::kSinglePageContinuous);
    m_ctlPdfViewer->setAutoScales(true);
  }
  if (!previous.isEmpty()) RemoveCopy(previous);
}

QString ccPdfViewer::CopyFileToTemp(const QString& source) {
  FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
  if (!in) RaiseErrno(errno);

  const QDir folder(QDir::tempPath());
  for (int draw = 0; draw < kMaxNameDraws; ++draw) {
    // The modulo keeps a custom source in range: 1234567890 becomes 234567890.
    const quint32 number = (m_fnNumberSource ? m_fnNumberSource()
                                             : QRandomGenerator::global()->bounded(kNameNumbers)) %
                           kNameNumbers;
    const QString copy =
        folder.filePath(QStringLiteral("Temp%1").arg(number, 9, 10, QLatin1Char('0')));
    // Made here and now, for the owner alone: an existing file or link of
    // that name is never opened.
    FileDescriptor out(::open(QFile::encodeName(copy).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out) {
      // Another file already has this name, so a new number is drawn; any other error is raised at
      // once.
      if (errno == EEXIST) continue;
      RaiseErrno(errno);
    }
    int error = CopyAll(in.get(), out.get());
    const int closed = out.Close();
    // A failed close counts when the copy itself succeeded, because written data can still be lost
    // at close.
    if (error == 0) error = closed;
    if (error != 0) {
      ::unlink(QFile::encodeName(copy).constData());
      RaiseErrno(error);
    }
    return copy;
  }
  // Every draw hit a name that was already taken.
  RaiseErrno(EEXIST);
}

void ccPdfViewer::RemoveCopy(const QString& copy) {
  // A copy that is already gone counts as removed.
  if (::unlink(QFile::encodeName(copy).constData()) != 0 && errno != ENOENT)
    m_arfDeleteLater.append(copy);
}

void ccPdfViewer::ViewerPageChanged() { emit PageChanged(this); }
