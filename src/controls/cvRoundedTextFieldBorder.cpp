/*
 * Draws one piece of the rounded search frame and turns clicks on the two caps into signals. Every
 * piece paints from the same 31-pixel frame. The edges copy rows of the tiled middle picture
 * through RenderMiddleRows, while the label and caps are drawn into a frame-high canvas first. A
 * press is held only when TakesPress allows it, and the release emits ShowSearchMenu or StopSearch
 * only if the pointer is still inside.
 */
#include "controls/cvRoundedTextFieldBorder.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ControlEvents.h"
#include "controls/ControlFonts.h"
#include "controls/ControlPictures.h"
#include "foundation/AppServices.h"
#include "foundation/PixelRatio.h"

namespace {
// Every picture stands this far below the frame's top.
constexpr int kPictureTop = 4;
// The first frame row that the bottom edge shows.
constexpr int kBottomEdgeRow = 23;
}  // namespace

cvRoundedTextFieldBorder::cvRoundedTextFieldBorder(QWidget* parent) : QWidget(parent) {
  // Tracking delivers moves with no button down, so m_bMouseInBounds stays current between
  // presses.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

QColor cvRoundedTextFieldBorder::ShadowColorFor(const QString& themeIdentifier) {
  // The graphite identifier, compared without case, picks the graphite shadow; any other text, the
  // empty one included, picks the other colour.
  if (themeIdentifier.compare(QLatin1String("com.apple.theme.appearance.aqua.graphite"),
                              Qt::CaseInsensitive) == 0) {
    return QColor(0x45, 0x5B, 0x73);
  }
  return QColor(0x01, 0x50, 0xCD);
}

QString cvRoundedTextFieldBorder::CurrentAppearanceTheme() { return QString(); }

void cvRoundedTextFieldBorder::SetColors() {
  // Called at each Render, so the label's shadow follows the theme at the next paint.
  m_BottomColor = ShadowColorFor(CurrentAppearanceTheme());
}

bool cvRoundedTextFieldBorder::TakesPress() const {
  // The left cap takes presses only with a menu, the right cap only while a search is active; the
  // label and edges never do.
  return (BlueType == kLeftCap && HasSearchMenu) || (BlueType == kRightCap && SearchActive);
}

void cvRoundedTextFieldBorder::enterEvent(QEnterEvent*) { m_bMouseInBounds = true; }

void cvRoundedTextFieldBorder::leaveEvent(QEvent*) { m_bMouseInBounds = false; }

void cvRoundedTextFieldBorder::mousePressEvent(QMouseEvent* event) {
  m_bMouseInBounds = ControlEvents::Inside(event->position().toPoint(), size());
  // Only a press that the piece takes counts as held, so that a press the
  // piece ignores never leaves the clear button looking pressed later.
  if (event->button() != Qt::LeftButton || !TakesPress()) {
    event->ignore();
    return;
  }
  m_bMouseIsDown = true;
  repaint();
  event->accept();
}

void cvRoundedTextFieldBorder::mouseMoveEvent(QMouseEvent* event) {
  m_bMouseInBounds = ControlEvents::Inside(event->position().toPoint(), size());
  // While held, the right cap switches between the pressed and close pictures as the pointer
  // crosses its edge, so only then does a move need a repaint.
  if (m_bMouseIsDown && BlueType == kRightCap && SearchActive) repaint();
}

void cvRoundedTextFieldBorder::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_bMouseIsDown) {
    event->ignore();
    return;
  }
  const QPoint at = event->position().toPoint();
  m_bMouseInBounds = ControlEvents::Inside(at, size());
  // The hold ends before the bounds check, so a release outside cancels the click without a
  // signal.
  m_bMouseIsDown = false;
  if (!m_bMouseInBounds) return;
  if (BlueType == kLeftCap) {
    repaint();
    AppServices::Guard(QStringLiteral("cvRoundedTextFieldBorder.ShowSearchMenu"),
                       [&] { emit ShowSearchMenu(at.x(), at.y()); });
  } else if (BlueType == kRightCap) {
    // Cleared before the repaint so the plain cap is drawn; the text field reads this same flag as
    // its SearchActive.
    SearchActive = false;
    repaint();
    AppServices::Guard(QStringLiteral("cvRoundedTextFieldBorder.StopSearch"),
                       [&] { emit StopSearch(); });
  }
}

void cvRoundedTextFieldBorder::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  AppServices::Guard(QStringLiteral("cvRoundedTextFieldBorder.Paint"),
                     [&] { Render(painter, size()); });
}

void cvRoundedTextFieldBorder::Render(QPainter& g, const QSize& size) {
  SetColors();
  const int w = size.width();
  if (BlueType == kTopEdge) {
    RenderMiddleRows(g, w, 0, size.height());
  } else if (BlueType == kBottomEdge) {
    // The frame's rows from kBottomEdgeRow down, at the top.
    RenderMiddleRows(g, w, kBottomEdgeRow, kFrameHeight - kBottomEdgeRow);
  } else if (w >= 1 && BlueType >= kLabel && BlueType <= kRightCap) {
    // Label and caps are drawn into a canvas as wide as the piece and one frame high, then copied
    // at (0, 0).
    QImage frame = PixelRatio::Canvas(QSize(w, kFrameHeight), PixelRatio::Of(g));
    QPainter p(&frame);
    const auto drawPicture = [&p](int x, const QImage& picture) {
      if (!picture.isNull()) p.drawImage(x, kPictureTop, picture);
    };
    switch (BlueType) {
      case kLabel: {
        const QString label = QStringLiteral("Search");
        p.setFont(ControlFonts::Font(QStringLiteral("System"), 0, true));
        const QFontMetrics fm = p.fontMetrics();
        // The label ends 8 pixels before the right edge and is centred on the frame: with height
        // 16 and ascent 13, y = 7.5 + 13, cut to 20.
        const int x = static_cast<int>(w - fm.horizontalAdvance(label) - 8.0);
        const int y = static_cast<int>((kFrameHeight - fm.height()) / 2.0 + fm.ascent());
        // The shadow colour goes one pixel down, right and down-right, under the white text drawn
        // last.
        p.setPen(m_BottomColor);
        p.drawText(x, y + 1, label);
        p.drawText(x + 1, y, label);
        p.drawText(x + 1, y + 1, label);
        p.setPen(QColor(255, 255, 255));
        p.drawText(x, y, label);
        break;
      }
      case kLeftCap: {
        const QImage cap = ControlPictures::Picture(HasSearchMenu ? QStringLiteral("picRoundLeftWithArrow")
                                                                  : QStringLiteral("picRoundLeft"));
        // Aligned to the right edge by subtracting the picture's width, so a wider piece leaves
        // blank space on the left.
        drawPicture(w - PixelRatio::SizeOf(cap).width(), cap);
        break;
      }
      case kRightCap: {
        QString name = QStringLiteral("picRoundRight");
        if (SearchActive) {
          name = m_bMouseIsDown && m_bMouseInBounds ? QStringLiteral("picRoundRightPressed")
                                                    : QStringLiteral("picRoundRightClose");
        }
        drawPicture(0, ControlPictures::Picture(name));
        break;
      }
    }
    p.end();
    g.drawImage(0, 0, frame);
  }
  // Raised for every BlueType, even one that drew nothing.
  emit Paint(g);
}

void cvRoundedTextFieldBorder::RenderMiddleRows(QPainter& g, int width, int firstRow, int height) {
  if (width < 1 || height < 1) return;
  QImage frame = PixelRatio::Canvas(QSize(width, kFrameHeight), PixelRatio::Of(g));
  QPainter p(&frame);
  const QImage middle = ControlPictures::Picture(QStringLiteral("picRoundMiddle"));
  // The middle picture is drawn at each x from 0 to width, tiling the strip.
  for (int i = 0; i <= width && !middle.isNull(); ++i) p.drawImage(i, kPictureTop, middle);
  p.end();
  g.save();
  // The clip keeps the copy inside width by height, and the shift by -firstRow puts frame row
  // firstRow at y 0: the bottom edge passes 23 and 8 and shows rows 23..30. save and restore leave
  // the caller's clip as it was.
  g.setClipRect(QRect(0, 0, width, height), Qt::IntersectClip);
  g.drawImage(0, -firstRow, frame);
  g.restore();
}
