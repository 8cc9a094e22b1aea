// Painting of the toolbar: the off-screen picture, the buttons that fit, the
// overflow menu of those that do not, and the copy to the picture the bar
// shows.
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>

#include "foundation/AppServices.h"
#include "toolbar/PaneToolBar.h"
#include "foundation/PixelRatio.h"

// A full paint runs only when one is pending or m_Screen no longer matches the bar; otherwise the
// damaged rectangle is just copied from m_Screen.
void PaneToolBar::paintEvent(QPaintEvent* event) {
  QPointer<PaneToolBar> alive(this);
  if (m_FullPaintPending || !FitsBar(m_Screen)) {
    m_FullPaintPending = false;
    AppServices::Guard(QStringLiteral("PaneToolBar::paintEvent"), [this] { Event_Paint(); });
    if (!alive) return;
  }
  if (m_Screen.isNull()) return;
  QPainter painter(this);
  // Source mode copies pixels, alpha included, instead of blending them over what the widget
  // already shows.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(event->rect(), m_Screen, PixelRatio::PixelsOf(m_Screen, event->rect()));
}

void PaneToolBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // After a resize the bar is refreshed, so the buttons are laid out again for the new size.
  Refresh(false);
}

// The background goes into m_gBuffer first, then the buttons. m_LastButtonEnd is recorded after
// PrepareButtons, so the overflow-arrow decision there uses the value from the previous paint.
void PaneToolBar::Event_Paint() {
  QPointer<PaneToolBar> alive(this);
  // A bar without a picture to paint into (no width or height) skips the paint.
  if (!PrepareBuffer()) return;
  PrepareButtons(0, 0, width(), height());
  if (!m_ButtonsUsed.empty()) {
    const PTBButton& last = *m_ButtonsUsed.back();
    m_LastButtonEnd = m_Vertical ? last.y + last.Height : last.x + last.Width;
  }
  StretchControl();
  if (!alive) return;
  for (const auto& button : m_ButtonsUsed) {
    if (button->RectControl && button->RectControl->isVisible()) button->RectControl->update();
  }
}

// Both the logical size and the device pixel ratio must match; a move to a screen with another
// ratio forces a new picture.
bool PaneToolBar::FitsBar(const QImage& picture) const {
  return PixelRatio::SizeOf(picture) == size() &&
         picture.devicePixelRatio() == devicePixelRatioF();
}

// The buffer is reused when it still fits, cleared to transparent and given the style's background
// each time; false when no canvas could be made.
bool PaneToolBar::PrepareBuffer() {
  if (m_gBuffer.isNull() || !FitsBar(m_gBuffer))
    m_gBuffer = PixelRatio::Canvas(size(), devicePixelRatioF());
  if (m_gBuffer.isNull()) return false;
  m_gBuffer.fill(Qt::transparent);
  QPainter g(&m_gBuffer);
  RequireStyle().ToolbarBackground(g, *this);
  return true;
}

bool PaneToolBar::EnsureScreen() {
  if (!FitsBar(m_Screen)) m_Screen = PixelRatio::Canvas(size(), devicePixelRatioF());
  return !m_Screen.isNull();
}

// Each pass builds a fresh overflow menu and lays buttons along the axis after the arrow's
// reserved width. Width 200, arrow 12 and buttons of 60 give 72, 132 and 192 (shown) and then 252
// (hidden), so m_TotalVisibleButtons ends at 2.
void PaneToolBar::PrepareButtons(int x, int y, int width, int height) {
  if (m_ButtonsUsed.empty() || m_gBuffer.isNull()) return;
  PTBStyle& style = RequireStyle();
  m_MoreMenu = std::make_shared<QMenu>();
  m_TotalVisibleButtons = -1;
  {
    QPainter g(&m_gBuffer);
    const int extent = m_Vertical ? this->height() : this->width();
    int used = 0;
    if (m_hasMore && extent < m_LastButtonEnd) used = style.GetMoreArrowWidth(g);
    // The loop walks a copy of the list, so painting cannot disturb the iteration.
    const std::vector<std::shared_ptr<PTBButton>> buttons = m_ButtonsUsed;
    for (const auto& button : buttons) {
      used += m_Vertical ? button->Height : button->Width;
      if (used > extent) {
        DrawButtonsHide(*button);
      } else {
        DrawButtonsPaint(*button, g);
      }
    }
    // The arrow is drawn through the front button when the bar is vertical, when there is no
    // stretch button, or when buttons overflow and the stretch control is at its default width.
    if (m_hasMore) {
      QWidget* stretching = m_StretchBtn ? m_StretchBtn->RectControl.data() : nullptr;
      if (m_Vertical || !m_StretchBtn ||
          (extent < m_LastButtonEnd && stretching && stretching->width() == m_StretchDefault)) {
        buttons.front()->DrawMoreArrow(g);
      }
    }
  }
  SetErase();
  // Only the area asked for is copied into m_Screen and scheduled for painting.
  if (!EnsureScreen()) return;
  const QRect area(x, y, width, height);
  {
    QPainter screen(&m_Screen);
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    screen.drawImage(area, m_gBuffer, PixelRatio::PixelsOf(m_gBuffer, area));
  }
  update(area);
}

void PaneToolBar::DrawButtonsPaint(PTBButton& button, QPainter& g) {
  button.IsHidden = false;
  button.PaintButton(g);
  if (button.RectControl) {
    button.RectControl->setVisible(true);
    button.RectControl->raise();
  }
  // Each painted button clears m_hasMore and each hidden one sets it, so after the loop it holds
  // the state of the last button.
  m_hasMore = false;
  ++m_TotalVisibleButtons;
}

// A space only hides its control. Other buttons become overflow entries carrying their Name as
// data, and buttons with menus become submenus whose entries copy the text and data of each
// original entry, separators included.
void PaneToolBar::DrawButtonsHide(PTBButton& button) {
  if (button.RectControl) button.RectControl->setVisible(false);
  if (button.IsSpace) return;
  button.IsHidden = true;
  if (!button.Menu) {
    QAction* entry =
        m_MoreMenu->addAction(button.Caption.isEmpty() ? button.HelpTag : button.Caption);
    entry->setData(button.Name);
    if (!button.Enabled) entry->setEnabled(false);
  } else {
    QMenu* submenu = m_MoreMenu->addMenu(button.Caption);
    for (const QAction* source : button.Menu->actions()) {
      if (source->isSeparator()) {
        submenu->addSeparator();
        continue;
      }
      QAction* entry = submenu->addAction(source->text());
      entry->setData(source->data());
    }
  }
  m_hasMore = true;
}

void PaneToolBar::SetErase() {
  const int last = std::min(m_TotalVisibleButtons, static_cast<int>(m_ButtonsUsed.size()) - 1);
  bool erase = false;
  // The background must be erased when any shown button has an embedded control.
  for (int i = 0; i <= last && !erase; ++i) erase = m_ButtonsUsed[i]->RectControl != nullptr;
  m_EraseBackground = erase;
}

void PaneToolBar::RefreshControls() {
  const int last = ShownLast();
  for (int i = 0; i <= last; ++i) {
    // repaint draws each embedded control at once rather than scheduling it.
    if (QWidget* control = m_ButtonsUsed[i]->RectControl) control->repaint();
  }
}

void PaneToolBar::DrawButton(int x, int y, int width, int height) {
  if (m_gBuffer.isNull() || !EnsureScreen()) return;
  const QRect area(x, y, width, height);
  {
    QPainter screen(&m_Screen);
    screen.setCompositionMode(QPainter::CompositionMode_Source);
    screen.drawImage(area, m_gBuffer, PixelRatio::PixelsOf(m_gBuffer, area));
  }
  update(area);
}

// Returns false only when the look closed the bar; a bar with no buffer returns true with nothing
// drawn.
bool PaneToolBar::RepaintThroughBuffer(const std::shared_ptr<PTBButton>& button,
                                       void (PTBButton::*look)(QPainter&)) {
  QPointer<PaneToolBar> alive(this);
  if (!PrepareBuffer()) return true;
  // The look may raise an event whose handler closes the bar, so the
  // picture is painted while this call holds it.
  QImage canvas = std::move(m_gBuffer);
  {
    QPainter g(&canvas);
    ((*button).*look)(g);
  }
  if (!alive) return false;
  m_gBuffer = std::move(canvas);
  DrawButton(button->x, button->y, button->Width, button->Height);
  return true;
}

// Drawing goes straight onto m_Screen, skipping the buffer, so the next full paint replaces this
// look; the whole widget is scheduled.
void PaneToolBar::PaintOnScreen(const std::shared_ptr<PTBButton>& button,
                                void (PTBButton::*look)(QPainter&)) {
  if (!EnsureScreen()) return;
  {
    QPainter g(&m_Screen);
    ((*button).*look)(g);
  }
  update();
}

void PaneToolBar::DrawGradient(QPainter& g, int x, int y, int width, int height,
                               const QColor& first, const QColor& second) {
  // A blend needs at least two rows; a height of 0 or less draws nothing.
  if (height <= 0) return;
  // height + 1 lines are drawn, with t = i / height: the top row has the second colour, the bottom
  // row the first. Height 4 gives t = 0, 0.25, 0.5, 0.75, 1.
  for (int i = 0; i <= height; ++i) {
    const double t = static_cast<double>(i) / height;
    auto blend = [t](int firstPart, int secondPart) {
      return PTBGraphics::ToInt(secondPart * (1 - t) + firstPart * t);
    };
    PTBGraphics::SetForeColor(g, QColor(blend(first.red(), second.red()),
                                        blend(first.green(), second.green()),
                                        blend(first.blue(), second.blue())));
    PTBGraphics::DrawLine(g, x, y + i, x + width, y + i);
  }
}

void PaneToolBar::DrawMultiLineText(QPainter& g, const QString& text, int x, int y,
                                    int wrapWidth, int boxWidth) {
  const QFont font = g.font();
  const QStringList lines = PTBGraphics::BreakCaption(font, text, wrapWidth);
  int offset = 0;
  // Lines are drawn from the last one up, so the last line sits at y and each earlier line rises
  // by the height of the lines below it.
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    const QString& line = lines.at(i);
    const int left =
        PTBGraphics::ToInt(x + (boxWidth - PTBGraphics::StringWidth(font, line)) / 2.0);
    PTBGraphics::DrawString(g, line, left, y - offset, 0, false);
    offset += PTBGraphics::StringHeight(font, line, wrapWidth);
  }
}
