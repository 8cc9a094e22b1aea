// The toolbar and the mouse: hover, press, release and click, drop-down and
// overflow menus, and the events that report them to the owner.
//
// Every event runs the owner's handler before the bar goes on, and an owner
// may close its view (and the bar with it) from a handler; so after raising
// an event or popping up a menu the bar checks that it still exists before it
// touches itself again.
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "toolbar/PaneToolBar.h"

// ---------------------------------------------------------------------------
// Widget events

void PaneToolBar::mousePressEvent(QMouseEvent* event) {
  // Qt reports a floating-point position; toPoint rounds it to the whole pixels that every handler
  // below compares against button rectangles.
  const QPoint at = event->position().toPoint();
  const bool command = event->modifiers().testFlag(Qt::ControlModifier);
  const bool contextual = event->button() == Qt::RightButton;
  // The handler runs inside AppServices::Guard and may close the bar, so the QPointer lets
  // m_FollowPress be written only if the bar still exists afterwards.
  QPointer<PaneToolBar> alive(this);
  bool follow = false;
  AppServices::Guard(QStringLiteral("PaneToolBar::mousePressEvent"),
                     [&] { follow = Event_MouseDown(at.x(), at.y(), command, contextual); });
  // m_FollowPress decides whether later moves with a button held count as a drag and whether the
  // release is reported at all; a press the handler declines (false) makes both ignored.
  if (alive) m_FollowPress = follow;
}

void PaneToolBar::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Any button held during the move makes it part of the press (a drag); with none held it is
  // plain hover.
  if (event->buttons() != Qt::NoButton) {
    if (!m_FollowPress) return;
    AppServices::Guard(QStringLiteral("PaneToolBar::mouseMoveEvent"),
                       [&] { Event_MouseDrag(at.x(), at.y()); });
  } else {
    AppServices::Guard(QStringLiteral("PaneToolBar::mouseMoveEvent"),
                       [&] { Event_MouseMove(at.x(), at.y()); });
  }
}

void PaneToolBar::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no followed press reports nothing; the flag is cleared before the handler runs,
  // so one press yields at most one Event_MouseUp.
  if (!m_FollowPress) return;
  m_FollowPress = false;
  const QPoint at = event->position().toPoint();
  AppServices::Guard(QStringLiteral("PaneToolBar::mouseReleaseEvent"),
                     [&] { Event_MouseUp(at.x(), at.y()); });
}

// Event_MouseExit itself ignores the exit while a press is in progress, so a drag off the bar
// keeps its pressed state.
void PaneToolBar::leaveEvent(QEvent* /*event*/) {
  AppServices::Guard(QStringLiteral("PaneToolBar::leaveEvent"), [&] { Event_MouseExit(); });
}

// ---------------------------------------------------------------------------
// Handlers

int PaneToolBar::ShownLast() const {
  // m_TotalVisibleButtons is counted up from -1 by DrawButtonsPaint, so it is the index of the
  // last button drawn. The clamp covers a list that has since shrunk: 3 drawn (value 2) over a
  // list now of 2 gives min(2, 1) = 1, and an empty list gives -1.
  return std::min(m_TotalVisibleButtons, static_cast<int>(m_ButtonsUsed.size()) - 1);
}

// Only the axis along the bar is tested, with exclusive edges: a button at x 10, width 20 is hit
// for x 11 to 29, and the shared edge pixel between two buttons hits neither.
std::shared_ptr<PTBButton> PaneToolBar::GetCurrentButton(int x, int y) const {
  const int last = ShownLast();
  for (int i = 0; i <= last; ++i) {
    const auto& b = m_ButtonsUsed[i];
    const bool on = m_Vertical ? (b->y < y && y < b->y + b->Height)
                               : (b->x < x && x < b->x + b->Width);
    if (on) return b;
  }
  return nullptr;
}

// The style measures the arrow with a painter; a 1×1 scratch image supplies one without touching
// the bar's pictures.
int PaneToolBar::MoreArrowWidth() {
  QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&scratch);
  return RequireStyle().GetMoreArrowWidth(g);
}

// Checks run in a fixed order (overflow arrow, then right-click menu, then a button press), and
// the result becomes m_FollowPress.
bool PaneToolBar::Event_MouseDown(int x, int y, bool commandKey, bool contextual) {
  QPointer<PaneToolBar> alive(this);
  const std::shared_ptr<PTBButton> b = GetCurrentButton(x, y);

  // The arrow zone is the last MoreArrowWidth pixels along the bar, edges excluded: width 300 and
  // arrow 12 give x 289 to 299.
  if (m_hasMore && m_MoreMenu) {
    const int along = m_Vertical ? y : x;
    const int extent = m_Vertical ? height() : width();
    if (extent - MoreArrowWidth() < along && along < extent) {
      // The local shared_ptr keeps the menu alive during the pop-up even if a repaint replaces
      // m_MoreMenu with a new one meanwhile.
      const std::shared_ptr<QMenu> menu = m_MoreMenu;
      const QString tag = ShowPopUpMenu(menu.get(), mapToGlobal(QPoint(x, y)));
      if (!alive) return false;
      // A dismissed menu leaves the selection as it was.
      if (m_IsPreference && !tag.isEmpty()) {
        // The chosen entry's data is the hidden button's Name (set in DrawButtonsHide), so in
        // preference mode exactly that button ends up selected.
        DeselectAllButtons();
        SelectButton(tag, true);
      }
      return false;
    }
  }
  if (contextual) {
    ShowToolbarMenu();
    return false;
  }
  if (m_ButtonsUsed.empty() || !b) return false;
  // A space can be pressed only with Control held; hidden or disabled buttons and a bar that has
  // lost focus refuse the press.
  if ((b->IsSpace && !commandKey) || b->IsHidden || m_hasLostFocus || !b->Enabled) return false;
  m_initialButton = b;
  const PTBButton& first = *m_ButtonsUsed.front();
  const PTBButton& last = *m_ButtonsUsed.back();
  // The press must also fall between the start of the first laid-out button and the end of the
  // last, along the bar's axis.
  const bool inRow = m_Vertical ? (first.y < y && y < last.y + last.Height)
                                : (first.x < x && x < last.x + last.Width);
  if (!inRow) return false;
  return MouseDownCheck(x, y, commandKey);
}

// With startDrag outside preference mode the drag look is painted and the drag start recorded
// (m_DragIndexOld -1 meaning no earlier slot). Otherwise the button gets its pressed look, and a
// button with a menu pops it up and returns false, so its release is not followed.
bool PaneToolBar::MouseDownCheck(int x, int y, bool startDrag) {
  if (!m_initialButton) throw NilObjectException(QStringLiteral("No button is pressed."));
  const std::shared_ptr<PTBButton> b = m_initialButton;
  m_IsMouseDown = true;
  if (startDrag && !m_IsPreference) {
    PaintOnScreen(b, &PTBButton::MouseDrag);
    m_DragX = x;
    m_DragY = y;
    m_DragIndex = b->Index;
    m_DragIndexOld = -1;
    m_IsDragging = true;
    return true;
  }
  PaintOnScreen(b, &PTBButton::MouseDown);
  if (b->Menu && !m_IsPreference) {
    QPointer<PaneToolBar> alive(this);
    // The menu goes beside a vertical bar at the button's top, or under a horizontal one at the
    // button's left; ShowPopUpMenu adds 4 more pixels down.
    const QPoint at = m_Vertical ? QPoint(width(), b->y) : QPoint(b->x, height());
    ShowPopUpMenu(b->Menu, mapToGlobal(at));
    if (!alive) return false;
    m_IsMouseDown = false;
    // The press ends with the menu: take the pressed look off again.
    if (std::find(m_ButtonsUsed.begin(), m_ButtonsUsed.end(), b) != m_ButtonsUsed.end()) {
      RepaintThroughBuffer(b, &PTBButton::PaintButton);
    }
    return false;
  }
  return true;
}

void PaneToolBar::Event_MouseDrag(int x, int y) {
  // A move to the position already recorded is skipped, since the look cannot have changed.
  if (!m_IsMouseDown || (x == m_DragX && y == m_DragY)) return;
  // Moving buttons by dragging belongs to customisation; while it is off a
  // drag moves nothing.
  if (m_IsDragging) return;
  const std::shared_ptr<PTBButton> hit = GetCurrentButton(x, y);
  const std::shared_ptr<PTBButton> pressed = m_initialButton;
  if (!hit || !pressed) return;

  // The pointer is outside when it is off the widget or over another button; otherwise it is
  // tested against the hit button's span along the axis, edges included.
  bool outside = y < 0 || y > height() || x < 0 || x > width() || hit != pressed;
  if (!outside) {
    const int along = m_Vertical ? y : x;
    const int start = m_Vertical ? hit->y : hit->x;
    const int extent = m_Vertical ? hit->Height : hit->Width;
    outside = along < start || along > start + extent;
  }
  // Each move outside repaints the resting look, and m_MouseExitedButton remembers the exit so
  // that coming back restores the pressed look.
  if (outside) {
    // False means painting closed the bar, so no member may be touched after it.
    if (!RepaintThroughBuffer(pressed, &PTBButton::PaintButton)) return;
    m_MouseExitedButton = true;
  }
  // Unlike the span test above, re-entry needs the pointer strictly inside the pressed button on
  // both axes.
  const bool inside = pressed->x < x && x < pressed->x + pressed->Width && pressed->y < y &&
                      y < pressed->y + pressed->Height;
  if (inside && m_MouseExitedButton) {
    m_MouseExitedButton = false;
    if (!RepaintThroughBuffer(pressed, &PTBButton::MouseDown)) return;
  }
  m_DragX = x;
  m_DragY = y;
}

// The release counts as a click only over the pressed button, when no drag is running, and within
// the bar across its axis (between 0 and height for a horizontal bar).
void PaneToolBar::Event_MouseUp(int x, int y) {
  QPointer<PaneToolBar> alive(this);
  m_IsMouseDown = false;
  const std::shared_ptr<PTBButton> pressed = m_initialButton;
  const bool across = m_Vertical ? (0 < x && x < width()) : (0 < y && y < height());
  if (pressed && GetCurrentButton(x, y) == pressed && !m_IsDragging && across) {
    PreferenceChanged(x, y);
    if (!alive) return;
  }
  // m_DragIndex is range-checked because the list may have changed since the press.
  if (m_DragIndex >= 0 && m_DragIndex < static_cast<int>(m_ButtonsUsed.size()) &&
      m_ButtonsUsed[m_DragIndex]->IsDragging) {
    m_ButtonsUsed[m_DragIndex]->IsDragging = false;
    Update();
    if (!alive) return;
  }
  // Captured before the reset below clears m_IsDragging; it decides both the repaint and the final
  // Refresh.
  const bool wasDragging = m_IsDragging;
  // A press that ends away from every button would otherwise keep its
  // pressed look: put the resting look back while the button is still laid out.
  if (pressed && !wasDragging &&
      std::find(m_ButtonsUsed.begin(), m_ButtonsUsed.end(), pressed) != m_ButtonsUsed.end()) {
    if (!RepaintThroughBuffer(pressed, &PTBButton::PaintButton)) return;
  }
  m_initialButton.reset();
  m_IsDragging = false;
  m_DragDirection.clear();
  m_MouseMoveBtn.reset();
  m_MouseExitedButton = false;
  if (wasDragging) Refresh(false);
  // A release strictly inside the bar hovers again, so the button under the pointer regains its
  // hover look.
  if (0 < x && x < width() && 0 < y && y < height()) MouseOverAt(x, y);
}

// While the bar has lost focus, moves change no hover look.
void PaneToolBar::Event_MouseMove(int x, int y) {
  if (!m_ButtonsUsed.empty() && !m_hasLostFocus) MouseOverAt(x, y);
}

void PaneToolBar::Event_MouseExit() {
  if (!m_IsMouseDown) ResetMouse();
}

// In preference mode a click selects only the clicked enabled button. b is held by its shared_ptr,
// so MouseUp can still be called after a selection change that reshaped the list.
void PaneToolBar::PreferenceChanged(int x, int y) {
  const std::shared_ptr<PTBButton> b = GetCurrentButton(x, y);
  if (!b) return;
  if (m_IsPreference && b->Enabled) {
    QPointer<PaneToolBar> alive(this);
    DeselectAllButtons();
    SelectButton(b->Name, true);
    if (!alive) return;
  }
  b->MouseUp();
}

// ---------------------------------------------------------------------------
// Hover

void PaneToolBar::MouseOverAt(int x, int y) {
  // The first shown button under the pointer decides the outcome. Buttons are repainted unless
  // they have an embedded control while icons are in use, in which case the control draws itself.
  QPointer<PaneToolBar> alive(this);
  const int last = ShownLast();
  for (int i = 0; i <= last; ++i) {
    const std::shared_ptr<PTBButton> b = m_ButtonsUsed[i];
    const bool on = m_Vertical ? (b->y < y && y < b->y + b->Height)
                               : (b->x < x && x < b->x + b->Width);
    if (on) {
      if (b->IsSpace || b->IsHidden) {
        ResetMouse();
        return;
      }
      // Hover is frozen during a press, and re-entering the current hover button does nothing.
      if (m_IsMouseDown || b == m_MouseMoveBtn) return;
      if (const std::shared_ptr<PTBButton> old = m_MouseMoveBtn;
          old && (!old->RectControl || !m_UseIcon)) {
        if (!RepaintThroughBuffer(old, &PTBButton::PaintButton)) return;
      }
      m_MouseMoveBtn = b;
      if (!b->RectControl || !m_UseIcon) {
        if (!RepaintThroughBuffer(b, &PTBButton::MouseEnter)) return;
      }
      // Clearing m_HasReset lets the next ResetMouse act again.
      m_HasReset = false;
      emit MouseOver(b->Name);
      return;
    }
    const PTBButton& first = *m_ButtonsUsed.front();
    const PTBButton& lastLaidOut = *m_ButtonsUsed.back();
    // This is checked after each missed button: a pointer before the first or past the last
    // laid-out button ends the hover at once.
    const bool outside = (!m_Vertical && x < first.x) ||
                         x > lastLaidOut.x + lastLaidOut.Width ||
                         (m_Vertical && y < first.y) || y > lastLaidOut.y + lastLaidOut.Height;
    if (outside) {
      ResetMouse();
      return;
    }
  }
}

void PaneToolBar::ResetMouse() {
  // m_HasReset makes the reset happen once per hover, however many exits or moves report it.
  if (ShownLast() < 0 || m_HasReset) return;
  QPointer<PaneToolBar> alive(this);
  m_HasReset = true;
  // The exit is reported through the front button; the listeners then hear an empty name and an
  // empty help tag.
  const std::shared_ptr<PTBButton> first = m_ButtonsUsed.front();
  first->MouseExit();
  if (!alive) return;
  emit MouseOver(QString());
  if (!alive) return;
  HelpTagShow(QString());
  if (!alive) return;
  if (const std::shared_ptr<PTBButton> old = m_MouseMoveBtn;
      old && (!old->RectControl || !m_UseIcon)) {
    if (!RepaintThroughBuffer(old, &PTBButton::PaintButton)) return;
  }
  m_MouseMoveBtn.reset();
}

// ---------------------------------------------------------------------------
// Menus and events

QString PaneToolBar::ShowPopUpMenu(QMenu* menu, const QPoint& screenPos) {
  // A null menu throws; m_MenuPopUp, when set, shows the menu instead of QMenu::exec. The result
  // is the chosen entry's data as text, or empty when the menu is dismissed or deleted, or the bar
  // is closed.
  if (!menu) {
    throw ZNT_ArgumentException(QStringLiteral("There is no menu to pop up."),
                                QStringLiteral("menu"));
  }
  QPointer<PaneToolBar> alive(this);
  QPointer<QMenu> stillThere(menu);
  const QPoint at = screenPos + QPoint(0, 4);
  // The menu opens 4 pixels below the point asked for.
  QAction* chosen = m_MenuPopUp ? m_MenuPopUp(*menu, at) : menu->exec(at);
  if (!alive) return QString();
  // A menu deleted while open counts as dismissed, so its action pointer is never read.
  if (!stillThere) chosen = nullptr;
  if (!chosen) {
    ResetMouse();
    return QString();
  }
  const QString tag = chosen->data().toString();
  const QString text = chosen->text();
  emit Action(tag, text);
  // The Action handler may close the bar; the tag is still returned, but no reset is attempted.
  if (!alive) return tag;
  ResetMouse();
  return tag;
}

void PaneToolBar::ShowToolbarMenu() {}

void PaneToolBar::HelpTagShow(const QString& text) { emit HelpTagText(text); }

void PaneToolBar::MouseClick(PTBButton* button) {
  // With no listener on Action the call returns before the button is even checked.
  if (!isSignalConnected(QMetaMethod::fromSignal(&PaneToolBar::Action))) return;
  if (!button) throw NilObjectException(QStringLiteral("No button was clicked."));
  const QString name = button->Name;
  const QString caption = button->Caption;
  emit Action(name, caption);
}

// The flag blocks presses and hover until cleared; Refresh repaints the bar in its new state.
void PaneToolBar::LostFocus(bool lost) {
  m_hasLostFocus = lost;
  Refresh(false);
}
