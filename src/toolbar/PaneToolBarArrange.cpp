// Arranging the toolbar: moving available items, dragging buttons along the
// bar with Ctrl held, the view menu of display modes and the opening of the
// customise dialog.
#include <QCursor>
#include <QPointer>

#include <algorithm>

#include "toolbar/PTBLanguage.h"
#include "toolbar/PTBWindow.h"
#include "toolbar/PaneToolBar.h"

// ---------------------------------------------------------------------------
// Moving available items

void PaneToolBar::ReplaceArrayItem(int from, int to) {
  const int count = static_cast<int>(m_ButtonsAvail.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return;
  const std::shared_ptr<PTBList> item = m_ButtonsAvail[from];
  m_ButtonsAvail.erase(m_ButtonsAvail.begin() + from);
  m_ButtonsAvail.insert(m_ButtonsAvail.begin() + to, item);
  ReIndexArray();
}

void PaneToolBar::ReIndexArray() {
  const int count = static_cast<int>(m_ButtonsAvail.size());
  for (int i = 0; i < count; ++i) m_ButtonsAvail[i]->Index = i;
}

// ---------------------------------------------------------------------------
// Dragging a button along the bar

void PaneToolBar::DragStep(int x, int y) {
  if (m_NoCustomize || m_IsPreference) return;
  const int last = static_cast<int>(m_ButtonsUsed.size()) - 1;
  if (m_DragIndex < 0 || m_DragIndex > last) return;
  QPointer<PaneToolBar> alive(this);
  const bool buffered = PrepareBuffer();

  std::shared_ptr<PTBButton> dragged = m_ButtonsUsed[m_DragIndex];
  const int before = m_Vertical ? dragged->y : dragged->x;
  if (m_Vertical) {
    dragged->y += y - m_DragY;
    DragReorderVert(y, last);
  } else {
    dragged->x += x - m_DragX;
    DragReorderHor(x, last);
  }
  if (!alive || m_DragIndex < 0 || m_DragIndex >= static_cast<int>(m_ButtonsUsed.size())) return;

  // After a move the dragged button is the new one at its new place.
  dragged = m_ButtonsUsed[m_DragIndex];
  const int at = m_Vertical ? dragged->y : dragged->x;
  if (buffered && at >= 0) {
    // One band across the bar that covers the button's old and new place.
    const int extent = m_Vertical ? dragged->Height : dragged->Width;
    const int start = std::min(before, at);
    const int length = std::max(before, at) + extent - start;
    if (m_Vertical) {
      PrepareButtons(0, start, width(), length);
    } else {
      PrepareButtons(start, 0, length, height());
    }
    RefreshControls();
  }
  // Marked after the paint: right after a move the button shows once in its
  // resting look at its new place.
  dragged->IsDragging = true;
  m_DragX = x;
  m_DragY = y;
}

void PaneToolBar::DragReorderHor(int x, int lastIndex) {
  DragReorder(x, m_DragX, lastIndex, QStringLiteral("L"), QStringLiteral("R"));
}

void PaneToolBar::DragReorderVert(int y, int lastIndex) {
  DragReorder(y, m_DragY, lastIndex, QStringLiteral("U"), QStringLiteral("D"));
}

// The dragged button changes places with its neighbour on the side the mouse
// moved to once its whole extent has passed over the neighbour's: its leading
// edge reaches the neighbour's leading edge, or its trailing edge the
// neighbour's trailing edge. At most one move a step.
void PaneToolBar::DragReorder(int along, int previous, int lastIndex, const QString& back,
                              const QString& forward) {
  const std::shared_ptr<PTBButton> dragged = m_ButtonsUsed[m_DragIndex];
  auto lead = [this](const PTBButton& b) { return m_Vertical ? b.y : b.x; };
  auto trail = [this](const PTBButton& b) {
    return m_Vertical ? b.y + b.Height : b.x + b.Width;
  };
  int step = 0;
  if (along < previous && m_DragIndex > 0) {
    m_DragEnd = lead(*m_ButtonsUsed[m_DragIndex - 1]);
    m_DragIndexOld = m_DragIndex;
    if (lead(*dragged) <= m_DragEnd) step = -1;
  } else if (along > previous && m_DragIndex < lastIndex) {
    m_DragEnd = trail(*m_ButtonsUsed[m_DragIndex + 1]);
    m_DragIndexOld = m_DragIndex;
    if (m_DragEnd <= trail(*dragged)) step = 1;
  }
  if (step == 0) return;
  QPointer<PaneToolBar> alive(this);
  ReplaceArrayItem(dragged->IndexAvail, m_ButtonsUsed[m_DragIndex + step]->IndexAvail);
  Update();
  if (!alive) return;
  m_DragIndex += step;
  m_DragDirection = step < 0 ? back : forward;
}

// ---------------------------------------------------------------------------
// View menu and customise dialog

QAction* PaneToolBar::PopUp(QMenu& menu, const QPoint& screenPos) {
  return m_MenuPopUp ? m_MenuPopUp(menu, screenPos) : menu.exec(screenPos);
}

void PaneToolBar::ShowToolbarMenu() {
  if (m_IsPreference || m_NoCustomize) return;
  QMenu menu;
  for (int mode = 0; mode < 5; ++mode) {
    menu.addAction(PTBLanguage::DisplayModeName(mode))->setData(QString::number(mode));
  }
  menu.addSeparator();
  menu.addAction(PTBLanguage::KTBPopUp6() + QStringLiteral("..."))->setData(QStringLiteral("5"));
  const QList<QAction*> entries = menu.actions();
  const int current = GetToolbarStyle();
  if (current >= 0 && current < entries.size()) {
    entries[current]->setCheckable(true);
    entries[current]->setChecked(true);
  }

  QPointer<PaneToolBar> alive(this);
  QAction* chosen = PopUp(menu, QCursor::pos());
  if (!alive || !chosen) return;
  SetToolbarStyle(chosen->data().toString().toInt());
}

void PaneToolBar::CustomizeToolbar() {
  auto* window = new PTBWindow(this);
  window->setWindowTitle(PTBLanguage::KTBPopUp6() + QLatin1Char(' ') + objectName());
  window->setOwner(this);
  for (int mode = 0; mode < 5; ++mode) window->AddStyleRow(PTBLanguage::DisplayModeName(mode));
  // The popup has no row selected yet, so this runs its change handler,
  // which applies the bar's mode again.
  window->ToolBarStyle()->setCurrentIndex(m_ToolbarStyle);
  window->Initialize();
  window->show();
}
