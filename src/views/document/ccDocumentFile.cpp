/*
 * A bottom-bar strip that shows a document's PDF file as an icon, its name and a button that
 * reveals it on disk; a document without a file shows instead a hint to double-click or drag one
 * in. A DropTarget child covers the strip and hands its painting, drags, drops and double-clicks
 * to the owner's cvDropTarget_ methods. A dropped or chosen file that proves to be a PDF is passed
 * to the hosting inspector's DocumentAttachPDF. Display reads m_oDocument and m_oDocumentLibrary
 * and refreshes what is shown.
 */
#include "views/document/ccDocumentFile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QUrl>

#include "controls/ControlFonts.h"
#include "controls/Pictures.h"
#include "controls/ZNT_PictureButton.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/ImportFileTypes.h"
#include "foundation/ZNT_ShowOnDisk.h"
#include "foundation/widgets/FileDialogs.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/mScanFolder.h"
#include "pdf/PDFViewer.h"
#include "views/document/IDocumentInspectorActions.h"

namespace {

const QString kHint = QStringLiteral("Double Click or Drag File");
// The hint keeps this much room beside it.
constexpr int kHintMargin = 10;

// The local files of the PDF type that a drag carries, in its order.
QStringList PdfFiles(const QMimeData* data) {
  QStringList files;
  // Links that are not local files, and files that do not match the PDF type, are left out; an
  // empty list means that the drag is refused.
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && ImportFileTypes::Pdf().Matches(url.toLocalFile())) {
      files << url.toLocalFile();
    }
  }
  return files;
}

}  // namespace

// The area that covers the whole strip: it draws the hint, takes the drops
// and the double-clicks, and holds the icon, the name and the reveal button.
class ccDocumentFile::DropTarget : public QWidget {
 public:
  explicit DropTarget(ccDocumentFile* owner) : QWidget(owner), m_owner(owner) {
    setObjectName(QStringLiteral("cvDropTarget"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    m_owner->cvDropTarget_Paint(g);
  }
  void dragEnterEvent(QDragEnterEvent* event) override {
    // Accepted only while a document is shown and the drag carries at least one PDF file.
    if (m_owner->cvDropTarget_DragEnter(PdfFiles(event->mimeData()))) {
      event->acceptProposedAction();
    } else {
      event->ignore();
    }
  }
  void dropEvent(QDropEvent* event) override {
    const QStringList files = PdfFiles(event->mimeData());
    // The drop repeats the test made on entering.
    if (!m_owner->cvDropTarget_DragEnter(files)) {
      event->ignore();
      return;
    }
    event->acceptProposedAction();
    // Handled once the drop has ended, so that a dialog about the file does
    // not keep the application the file came from waiting.
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, files] { owner->cvDropTarget_DropObject(files); },
        Qt::QueuedConnection);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    event->accept();
    // Run under AppServices::Guard with a name, as the strip's other entry points are.
    AppServices::Guard(QStringLiteral("ccDocumentFile.cvDropTarget_DoubleClick"),
                       [this] { m_owner->cvDropTarget_DoubleClick(); });
  }

 private:
  ccDocumentFile* m_owner;
};

// The bar starts at 245 by 40. The drop target's first geometry is replaced by PositionControls,
// which fits it to the strip on each resize.
ccDocumentFile::ccDocumentFile(QWidget* parent) : ccBottomBar(245, 40, parent) {
  m_cvDropTarget = new DropTarget(this);
  m_cvDropTarget->setGeometry(0, 0, 286, 180);

  m_cvShowOnDisk = new ZNT_PictureButton(m_cvDropTarget);
  m_cvShowOnDisk->setObjectName(QStringLiteral("cvShowOnDisk"));
  m_cvShowOnDisk->setGeometry(219, 11, 22, 22);
  m_cvShowOnDisk->setToolTip(QStringLiteral("Show file on disk"));
  m_cvShowOnDisk->setBackdrop(Pictures::view16());
  m_cvShowOnDisk->hide();
  // Open sets the button's look in cvShowOnDisk_Open, and Action reveals the file.
  connect(m_cvShowOnDisk, &ZNT_PictureButton::Open, this, &ccDocumentFile::cvShowOnDisk_Open);
  connect(m_cvShowOnDisk, &ZNT_PictureButton::Action, this, [this] {
    AppServices::Guard(QStringLiteral("ccDocumentFile.cvShowOnDisk_Action"),
                       [this] { cvShowOnDisk_Action(); });
  });

  m_cvFileIcon = new QLabel(m_cvDropTarget);
  m_cvFileIcon->setObjectName(QStringLiteral("cvFileIcon"));
  m_cvFileIcon->setGeometry(4, 4, kIconSize, kIconSize);
  m_cvFileIcon->hide();

  m_stFilename = new QLabel(m_cvDropTarget);
  m_stFilename->setObjectName(QStringLiteral("stFilename"));
  m_stFilename->setTextFormat(Qt::PlainText);
  m_stFilename->setText(QStringLiteral("<file name>"));
  m_stFilename->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_stFilename->setWordWrap(false);
  m_stFilename->setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  QPalette text = m_stFilename->palette();
  text.setColor(QPalette::WindowText, Qt::black);
  m_stFilename->setPalette(text);
  m_stFilename->setTextInteractionFlags(Qt::NoTextInteraction);
  m_stFilename->setGeometry(47, 12, 165, 20);
  m_stFilename->hide();
}

ccDocumentFile::~ccDocumentFile() = default;

QWidget* ccDocumentFile::cvDropTarget() const { return m_cvDropTarget; }

void ccDocumentFile::cvShowOnDisk_Open() {
  // Only the icon: neither frame nor face.
  m_cvShowOnDisk->HasBorder = false;
  m_cvShowOnDisk->Transparent = true;
}

void ccDocumentFile::Display() {
  // Without a document everything is hidden, and the repaint leaves cvDropTarget_Paint drawing
  // nothing.
  if (!m_oDocument) {
    m_cvFileIcon->hide();
    m_stFilename->hide();
    m_cvShowOnDisk->hide();
    m_cvDropTarget->update();
    return;
  }
  // A shown document needs the library to find its file; without one, NilObjectException is
  // thrown.
  if (!m_oDocumentLibrary) throw NilObjectException(QStringLiteral("The file box has no library."));
  m_fFile = m_oDocumentLibrary->Files()->GetFile(m_oDocument);
  // An empty m_fFile means no file is attached; a file that does not exist is recorded but missing
  // on disk.
  const bool exists = !m_fFile.isEmpty() && QFileInfo::exists(m_fFile);
  if (m_fFile.isEmpty()) {
    m_cvFileIcon->hide();
    m_stFilename->hide();
  } else {
    m_cvFileIcon->show();
    m_stFilename->show();
    if (exists) {
      m_cvFileIcon->setPixmap(QPixmap::fromImage(GetFileIcon(m_fFile)));
      m_stFilename->setText(QFileInfo(m_fFile).fileName());
    } else {
      m_cvFileIcon->setPixmap(QPixmap::fromImage(Pictures::sign_warning()));
      m_stFilename->setText(QStringLiteral("File missing"));
    }
  }
  // The reveal button shows only for a file that exists.
  m_cvShowOnDisk->setVisible(exists);
  m_cvDropTarget->update();
}

// Any failure gives an empty image. The pixmap is taken at the device pixel ratio, so the icon
// stays sharp on high-density screens.
QImage ccDocumentFile::GetFileIcon(const QString& file) const {
  if (file.isEmpty() || !QFileInfo::exists(file)) return QImage();
  const QIcon icon = QFileIconProvider().icon(QFileInfo(file));
  if (icon.isNull()) return QImage();
  const QPixmap pixmap = icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF());
  if (pixmap.isNull()) return QImage();
  return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void ccDocumentFile::PositionControls() {
  const int w = width();
  const int h = height();
  ZNT_MoveTo::MoveTo(m_cvDropTarget, 0, 0, w, h);
  // While the icon is hidden, only the drop target is sized, because the other controls are hidden
  // too.
  if (m_cvFileIcon->isHidden()) return;
  ZNT_MoveTo::MoveTo(m_cvFileIcon, 4, 4);
  // The reveal button sits 8 pixels from the right edge, centred vertically. The name spans from 4
  // pixels past the icon to 4 pixels before the button; at width 245 the button's x is 245 - 22 -
  // 8 = 215.
  ZNT_MoveTo::MoveTo(m_cvShowOnDisk, w - m_cvShowOnDisk->width() - 8,
                     h / 2 - m_cvShowOnDisk->height() / 2);
  const int left = m_cvFileIcon->x() + m_cvFileIcon->width() + 4;
  m_stFilename->setGeometry(left, h / 2 - m_stFilename->height() / 2,
                            m_cvShowOnDisk->x() - 4 - left, m_stFilename->height());
}

void ccDocumentFile::resizeEvent(QResizeEvent* event) {
  ccBottomBar::resizeEvent(event);
  PositionControls();
}

void ccDocumentFile::cvDropTarget_Paint(QPainter& g) {
  // The hint is drawn only while a shown document has no file; otherwise nothing is painted here
  // and the bar's own painting shows through.
  if (!m_oDocument || !m_fFile.isEmpty()) return;
  const QRect area = m_cvDropTarget->rect();
  // The bar is painted again across the drop target, so that the hint sits on the same fill and
  // top line.
  ccBottomBar::Paint(g, area, FillColor());
  g.setFont(m_cvDropTarget->font());
  g.setPen(QColor::fromRgb(kHintColor));
  const QFontMetrics metrics(g.font());
  // The hint is elided to the width less the margin, then centred. Vertically it is centred by its
  // baseline: with an area 40 high, a font 16 high and an ascent of 12, y = 12 + 12 = 24.
  const QString text = metrics.elidedText(kHint, Qt::ElideRight, area.width() - kHintMargin);
  const int x = (area.width() - metrics.horizontalAdvance(text)) / 2;
  const int y = (area.height() - metrics.height()) / 2 + metrics.ascent();
  g.drawText(x, y, text);
}

bool ccDocumentFile::cvDropTarget_DragEnter(const QStringList& files) const {
  // Used both when a drag enters and at the drop.
  return m_oDocument && !files.isEmpty();
}

void ccDocumentFile::cvDropTarget_DropObject(const QStringList& files) {
  AppServices::Guard(QStringLiteral("ccDocumentFile.cvDropTarget_DropObject"), [this, &files] {
    if (!m_oDocument || files.isEmpty()) return;
    // A pipe, socket or device is never opened: it could keep the window waiting.
    // Anything else is tested, so that a folder or a link leading nowhere is
    // told as a file that could not be read.
    const QString special = mScanFolder::SpecialFileReason(files.first());
    if (!special.isEmpty()) {
      ReadFailed(QStringLiteral("The file could not be read (%1).").arg(special));
      return;
    }
    AttachWhenPDF(files.first());
  });
}

void ccDocumentFile::cvDropTarget_DoubleClick() {
  if (!m_oDocument) return;
  const QString file = FileDialogs::GetOpenFile(window(), ImportFileTypes::Pdf());
  // A cancelled dialog gives an empty name, and a file that is gone by then is also ignored.
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  AttachWhenPDF(file);
}

void ccDocumentFile::AttachWhenPDF(const QString& file) {
  try {
    // A file that IsPDF rejects is ignored without a message, and a read error raised as
    // IOException is told through ReadFailed.
    if (PDFViewer::IsPDF(file)) DocumentImportPDF(file);
  } catch (const IOException& e) {
    // The system's own number where it is known, as the document list reports it.
    const int code = e.SystemError() != 0 ? e.SystemError() : e.ErrorNumber();
    ReadFailed(QStringLiteral("The file could not be read. Error Code: ") + QString::number(code));
  }
}

void ccDocumentFile::ReadFailed(const QString& explanation) {
  // Unlike the rename and notes messages, this alert is not shown within a window.
  ZNT::Alert(ZNT::kAlertCaution, QStringLiteral("An error occurred while trying to import"), explanation,
             QString(), QString(), QString());
}

void ccDocumentFile::DocumentImportPDF(const QString& file) {
  // When no hosting inspector is found, the file is not attached and nothing is told.
  if (IDocumentInspectorActions* inspector = IDocumentInspectorActions::HostOf(this)) {
    inspector->DocumentAttachPDF(file);
  }
}

void ccDocumentFile::cvShowOnDisk_Action() {
  // An empty m_fFile reveals nothing.
  if (!m_fFile.isEmpty()) ZNT_FolderItemExtends::ShowOnDisk(m_fFile);
}
