/*
 * Assembles the search box from four cvRoundedTextFieldBorder pieces and a frameless QLineEdit
 * laid out on one 31-pixel frame. The left cap's ShowSearchMenu is passed on as it is. The right
 * cap's StopSearch empties the text, and each text change becomes TextChange. Key presses go to
 * onKeyDown through the event filter before the field sees them.
 */
#include "controls/ccRoundedTextField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

#include "controls/ControlEvents.h"
#include "controls/ControlFonts.h"
#include "controls/cvRoundedTextFieldBorder.h"
#include "foundation/AppServices.h"
#include "foundation/widgets/ZNT_MoveTo.h"

namespace {
// At width 160 the middle is 160 - 23 - 22 = 115; rows 0..6 are the top edge, 7..22 the field and
// 23..30 the bottom edge.
constexpr int kLeftCapWidth = 23;
constexpr int kRightCapWidth = 22;
constexpr int kTopEdgeHeight = 7;
constexpr int kFieldHeight = 16;
constexpr int kBottomEdgeTop = 23;
constexpr int kBottomEdgeHeight = 8;

cvRoundedTextFieldBorder* MakePiece(QWidget* parent, int blueType) {
  auto* piece = new cvRoundedTextFieldBorder(parent);
  piece->BlueType = blueType;
  return piece;
}
}  // namespace

ccRoundedTextField::ccRoundedTextField(QWidget* parent)
    : QWidget(parent),
      m_cvsDrop(MakePiece(this, cvRoundedTextFieldBorder::kLeftCap)),
      m_cvsCancel(MakePiece(this, cvRoundedTextFieldBorder::kRightCap)),
      m_cvsSearchBoxTop(MakePiece(this, cvRoundedTextFieldBorder::kTopEdge)),
      m_cvsSearchBoxBottom(MakePiece(this, cvRoundedTextFieldBorder::kBottomEdge)),
      m_ef(new QLineEdit(this)) {
  setFocusPolicy(Qt::NoFocus);
  // Only the left cap gets the arrow, so only it takes clicks and raises ShowSearchMenu.
  m_cvsDrop->HasSearchMenu = true;

  m_ef->setFrame(false);
  m_ef->setAttribute(Qt::WA_MacShowFocusRect, false);
  m_ef->setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  // The text stands on the frame, which the field paints behind it.
  QPalette palette = m_ef->palette();
  palette.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
  // Black text for the active and inactive groups; the disabled group keeps the palette's colour.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    palette.setColor(group, QPalette::Text, QColor(0, 0, 0));
  m_ef->setPalette(palette);
  m_ef->installEventFilter(this);

  connect(m_cvsDrop, &cvRoundedTextFieldBorder::ShowSearchMenu, this,
          &ccRoundedTextField::ShowSearchMenu);
  // Emptying the text emits textChanged, so a click on the clear button also reaches the owner as
  // TextChange.
  connect(m_cvsCancel, &cvRoundedTextFieldBorder::StopSearch, this,
          [this] { m_ef->setText(QString()); });
  connect(m_ef, &QLineEdit::textChanged, this, [this] { emit TextChange(); });

  // The pieces are placed here directly, since resizing a widget not yet shown need not deliver
  // resizeEvent at once.
  resize(sizeHint());
  PositionControls();
}

bool ccRoundedTextField::SearchActive() const { return m_cvsCancel->SearchActive; }

void ccRoundedTextField::setSearchActive(bool active) {
  if (m_cvsCancel->SearchActive == active) return;
  m_cvsCancel->SearchActive = active;
  m_cvsCancel->repaint();
}

QString ccRoundedTextField::Text() const { return m_ef->text(); }

void ccRoundedTextField::setText(const QString& text) { m_ef->setText(text); }

bool ccRoundedTextField::eventFilter(QObject* watched, QEvent* event) {
  // swallowed starts false, so the key reaches the field unless the callback answers true;
  // returning true stops it before the QLineEdit.
  if (watched == m_ef && event->type() == QEvent::KeyPress && onKeyDown) {
    bool swallowed = false;
    const QString key = ControlEvents::KeyString(*static_cast<QKeyEvent*>(event));
    AppServices::Guard(QStringLiteral("ccRoundedTextField.KeyDown"),
                       [&] { swallowed = onKeyDown(key); });
    return swallowed;
  }
  return QWidget::eventFilter(watched, event);
}

void ccRoundedTextField::paintEvent(QPaintEvent*) {
  QPainter g(this);
  // Drawn at the field's corner, frame rows 7..22 join the top edge above and the bottom edge
  // below.
  g.translate(m_ef->pos());
  cvRoundedTextFieldBorder::RenderMiddleRows(g, m_ef->width(), kTopEdgeHeight, m_ef->height());
}

void ccRoundedTextField::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PositionControls();
}

void ccRoundedTextField::PositionControls() {
  const int w = width();
  // A box narrower than both caps, say 40, gives 0 instead of -5; the right cap then starts at 18,
  // over the left one.
  const int middle = std::max(0, w - kLeftCapWidth - kRightCapWidth);
  const int frame = cvRoundedTextFieldBorder::kFrameHeight;
  ZNT_MoveTo::MoveTo(m_cvsDrop, 0, 0, kLeftCapWidth, frame);
  ZNT_MoveTo::MoveTo(m_cvsCancel, w - kRightCapWidth, 0, kRightCapWidth, frame);
  ZNT_MoveTo::MoveTo(m_cvsSearchBoxTop, kLeftCapWidth, 0, middle, kTopEdgeHeight);
  ZNT_MoveTo::MoveTo(m_cvsSearchBoxBottom, kLeftCapWidth, kBottomEdgeTop, middle,
                     kBottomEdgeHeight);
  ZNT_MoveTo::MoveTo(m_ef, kLeftCapWidth, kTopEdgeHeight, middle, kFieldHeight);
}
