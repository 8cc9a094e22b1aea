/*
 * Keeps the same tabs in two lists. m_tabs holds strip order, and a tab's position there is its
 * index. m_drawOrder is painted back to front with the selected tab last, so value() reads its
 * last entry. Adding, removing or resizing tabs calls sizeChanged, which shares the free length
 * among them and then calls fixLocations to lay them end to end with their ends overlapping.
 * Painting draws the separator band for the facing, then each tab; it records the lowest index
 * that does not fit, and the more-tabs menu lists tabs from there. Qt mouse events run through
 * guarded Event_* steps. A click selects a tab, a click in its closing state removes it with a
 * blocking slide, and an attached stacked widget gets one page per tab.
 */
#include "controls/CustomTabPanelTabs.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QThread>

#include <algorithm>
#include <cmath>

#include "controls/CustomTabGlobals.h"
#include "foundation/AppServices.h"
#include "foundation/PixelRatio.h"

namespace {

using CustomTabGlobals::Picture;

int WidthOf(const char* name) { return CustomTabGlobals::PictureWidth(QString::fromLatin1(name)); }
int HeightOf(const char* name) { return CustomTabGlobals::PictureHeight(QString::fromLatin1(name)); }

// The tick counter: 60 ticks a second since the program started.
qint64 Ticks() {
  // The clock starts on the first call, so ticks count from first use. 50 ms elapsed gives 3
  // ticks.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.elapsed() * 60 / 1000;
}

constexpr int kMoreTabsInset = 17;
// The veil is white at alpha 119 of 255.
constexpr int kVeilAlpha = 255 - 0x88;

}  // namespace

CustomTabPanelTabs::CustomTabPanelTabs(QWidget* parent) : QWidget(parent) {
  // Mouse tracking lets hover updates arrive without a button held.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // Opening: the more-tabs button exists before any tab is added.
  m_scrollRightIcn = std::make_unique<LittleMiscButton>(
      Picture("moreTabsData"), Picture("moreTabsMask"), Picture("moreTabsMaskOver"),
      Picture("moreTabsMaskClicked"));
  m_scrollRightIcn->visible = false;
  // Recording the starting size means CheckBackBuffer lays out again only after a real resize.
  m_lastWidth = width();
  m_lastHeight = height();
}

CustomTabPanelTabs::~CustomTabPanelTabs() = default;

void CustomTabPanelTabs::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Open is emitted on the first show only.
  if (m_opened) return;
  m_opened = true;
  AppServices::Guard(QStringLiteral("CustomTabPanelTabs.Open"), [this] { emit Open(); });
}

void CustomTabPanelTabs::setFacing(int facing) {
  // Tabs already in the strip keep the facing they were built with.
  if (facing != m_tabFacing) m_tabFacing = facing;
}

// Gives -1 with no tabs, otherwise the index of the tab drawn in front.
int CustomTabPanelTabs::value() const {
  if (m_drawOrder.empty()) return -1;
  return m_drawOrder.back()->index();
}

// An in-range value other than the current one is taken as is. Values past the last tab wrap to 0,
// and negative values wrap to the last. With 3 tabs, setValue(3) selects 0 and setValue(-1)
// selects 2. A disabled target changes nothing but still repaints.
void CustomTabPanelTabs::setValue(int v) {
  const int last = tabCount() - 1;
  const int current = value();
  int target;
  if (v >= 0 && v <= last && v != current) {
    target = v;
  } else if (v > last) {
    if (current == v) return;
    target = 0;
  } else if (v < 0) {
    if (current == v) return;
    target = last;
  } else {
    return;
  }
  if (enabled(target)) {
    moveTabToFront(target);
    doTabChange(target);
  }
  Repaint();
}

void CustomTabPanelTabs::appendTab(const QString& caption) { appendTab(caption, QImage(), false); }

void CustomTabPanelTabs::appendTab(const QString& caption, bool closeBox) {
  appendTab(caption, QImage(), closeBox);
}

void CustomTabPanelTabs::appendTab(const QString& caption, const QImage& icon) {
  appendTab(caption, icon, false);
}

// The new tab is built with the strip's current facing.
void CustomTabPanelTabs::appendTab(const QString& caption, const QImage& icon, bool closeBox) {
  appendTab(std::make_shared<CustomTab>(caption, icon, closeBox, m_tabFacing));
}

// This starting position is overwritten by fixLocations once sizeChanged runs below.
void CustomTabPanelTabs::appendTab(std::shared_ptr<CustomTab> tab) {
  switch (m_tabFacing) {
    case 0:
      tab->setX(m_nextLoc);
      tab->setY(0);
      break;
    case 1:
      tab->setX(m_nextLoc);
      tab->setY(HeightOf("tabSeparatorS"));
      break;
    case 2:
      tab->setX(WidthOf("tabSeparatorW"));
      tab->setY(m_nextLoc);
      break;
    case 3:
      tab->setX(0);
      tab->setY(m_nextLoc);
      break;
    default:
      break;
  }
  m_tabs.push_back(tab);
  // The new tab goes to the back of the draw order, so the selection does not change; a strip's
  // first tab becomes selected because it is the only entry.
  m_drawOrder.insert(m_drawOrder.begin(), tab);
  tab->setIndex(tabCount() - 1);
  sizeChanged();
  Repaint();
  if (m_panel) {
    // The page is parented to the panel. PanelPageAdded carries the current selection, not the new
    // tab's index.
    m_panel->addWidget(new QWidget(m_panel));
    emit PanelPageAdded(m_panel, value());
  }
}

void CustomTabPanelTabs::attachPanel(QStackedWidget* panel) {
  // A null panel is ignored; detachPanel clears it. m_panel is a QPointer, so it reads null if the
  // panel is destroyed.
  if (panel) m_panel = panel;
}

void CustomTabPanelTabs::detachPanel() { m_panel = nullptr; }

std::shared_ptr<CustomTab> CustomTabPanelTabs::tabAt(int index) const {
  return inRange(index) ? m_tabs[static_cast<size_t>(index)] : nullptr;
}

QString CustomTabPanelTabs::caption(int index) const {
  return inRange(index) ? tabAt(index)->caption() : QString();
}

void CustomTabPanelTabs::setCaption(int index, const QString& caption) {
  if (!inRange(index)) return;
  tabAt(index)->setCaption(caption);
  sizeChanged();
  Repaint();
}

bool CustomTabPanelTabs::closeBox(int index) const {
  return inRange(index) && tabAt(index)->closeBox();
}

void CustomTabPanelTabs::setCloseBox(int index, bool on) {
  if (!inRange(index)) return;
  tabAt(index)->setCloseBox(on);
  sizeChanged();
  Repaint();
}

bool CustomTabPanelTabs::enabled(int index) const {
  return inRange(index) && tabAt(index)->enabled;
}

void CustomTabPanelTabs::setEnabled(int index, bool on) {
  if (!inRange(index)) return;
  tabAt(index)->enabled = on;
  Repaint();
}

QImage CustomTabPanelTabs::icon(int index) const {
  return inRange(index) ? tabAt(index)->icon() : QImage();
}

void CustomTabPanelTabs::setIcon(int index, const QImage& icon) {
  if (!inRange(index)) return;
  tabAt(index)->setIcon(icon);
  sizeChanged();
  Repaint();
}

QVariant CustomTabPanelTabs::tabTag(int index) const {
  return inRange(index) ? tabAt(index)->tabTag : QVariant();
}

void CustomTabPanelTabs::setTabTag(int index, const QVariant& tag) {
  if (inRange(index)) tabAt(index)->tabTag = tag;
}

// Emits no signals and leaves the pages of an attached panel in place.
void CustomTabPanelTabs::clear() {
  m_tabs.clear();
  m_drawOrder.clear();
  Repaint();
}

void CustomTabPanelTabs::moveTabToFront(int index) {
  if (m_tabs.empty() || !inRange(index)) return;
  // Erasing and then appending makes the tab the last entry, so it is painted in front and becomes
  // value().
  m_drawOrder.erase(m_drawOrder.begin() + drawIndex(index));
  m_drawOrder.push_back(m_tabs[static_cast<size_t>(index)]);
}

// Matches the tab's stored index rather than its pointer; returns 0 when no tab carries the index.
int CustomTabPanelTabs::drawIndex(int index) const {
  for (size_t i = 0; i < m_drawOrder.size(); ++i) {
    if (m_drawOrder[i]->index() == index) return static_cast<int>(i);
  }
  return 0;
}

void CustomTabPanelTabs::doTabChange(int index) {
  // The panel switches its page before TabChanged is emitted.
  if (m_panel) m_panel->setCurrentIndex(index);
  emit TabChanged(index);
}

void CustomTabPanelTabs::doTabRemove(int index) {
  if (m_panel) {
    if (QWidget* page = m_panel->widget(index)) {
      m_panel->removeWidget(page);
      // deleteLater defers deletion to the event loop rather than deleting the page during this
      // call.
      page->deleteLater();
    }
    m_panel->setCurrentIndex(value());
  }
  sizeChanged();
  emit TabRemoved(index);
}

void CustomTabPanelTabs::removeTab(int index) {
  // The owner is asked before the range check, so it is consulted even for an index with no tab.
  if (CancelRemoveTab && CancelRemoveTab(index)) return;
  if (!inRange(index)) return;
  // Keep the tab alive for the rest of this step, whoever else lets go.
  const std::shared_ptr<CustomTab> removed = m_tabs[static_cast<size_t>(index)];
  // Found before erasing, while the stored indices still match positions. After the erase, later
  // tabs carry their old index until fixLocations renumbers them.
  const int drawPos = drawIndex(index);
  m_tabs.erase(m_tabs.begin() + index);
  m_drawOrder.erase(m_drawOrder.begin() + drawPos);

  // endPlace is where the first tab after the removed one should come to rest: the end of the tab
  // before it, minus the overlap, or 0. A tab before it at x = 100 with width 80 and overlap 10
  // gives 170.
  int endPlace = 0;
  const int overlap = WidthOf("rightTabOutline");
  if (index > 0) {
    const CustomTab& before = *m_tabs[static_cast<size_t>(index - 1)];
    endPlace = (m_tabFacing == 0 || m_tabFacing == 1) ? before.x() + before.width() - overlap
                                                      : before.y() + before.height() - overlap;
  }
  if (m_tabFacing == 0 || m_tabFacing == 1) {
    animateTabsLeft(index, endPlace);
  } else {
    animateTabsUp(index, endPlace);
  }
  // Runs after the slide. Its sizeChanged call re-lays every tab, which corrects any rounding left
  // by the animation.
  doTabRemove(index);
}

// repaint() draws synchronously, which the animation loop needs because the event loop does not
// run between its frames.
void CustomTabPanelTabs::Repaint() { repaint(); }

// ---- Layout -------------------------------------------------------------

void CustomTabPanelTabs::sizeChanged() {
  int last = tabCount() - 1;
  // While the more-tabs button shows, only tabs before the first hidden one are resized.
  if (m_scrollRightIcn && m_scrollRightIcn->visible) last = std::min(m_hiddenIndex - 1, last);
  // With nothing to resize, only the positions are refreshed.
  if (last < 0) {
    fixLocations();
    return;
  }
  const CustomTab& lastTab = *m_tabs[static_cast<size_t>(last)];
  const int overlap = WidthOf("rightTabOutline");
  const bool horizontal = m_tabFacing == 0 || m_tabFacing == 1;
  const int free = horizontal ? width() - (lastTab.x() + lastTab.width() + overlap)
                              : height() - (lastTab.y() + lastTab.height() + overlap);
  // Divides by the total tab count, even when fewer tabs are resized. Example: width 500, last tab
  // ending at 380, overlap 10 gives free 110; with 4 tabs delta is lround(27.5) = 28 each. A
  // negative free length shrinks the tabs.
  const int delta = static_cast<int>(std::lround(double(free) / tabCount()));
  if (delta != 0) {
    for (int i = 0; i <= last; ++i) {
      CustomTab& tab = *m_tabs[static_cast<size_t>(i)];
      if (horizontal) {
        tab.setWidth(tab.width() + delta);
      } else {
        tab.setHeight(tab.height() + delta);
      }
    }
  }
  fixLocations();
}

void CustomTabPanelTabs::fixLocations() {
  // Each tab starts where the previous one ends, minus the overlap. Indices are reset to positions
  // here, which keeps them consecutive after a removal.
  m_nextLoc = 0;
  const int overlap = WidthOf("rightTabOutline");
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    CustomTab& tab = *m_tabs[i];
    switch (m_tabFacing) {
      case 0:
      case 1:
        tab.setX(m_nextLoc);
        // Horizontal tabs sit at the bottom of the strip, just above the separator band.
        tab.setY(height() - (HeightOf("tabBackground") + HeightOf("tabSeparator")));
        tab.setIndex(static_cast<int>(i));
        m_nextLoc += tab.width() - overlap;
        break;
      case 2:
      case 3:
        tab.setY(m_nextLoc);
        tab.setIndex(static_cast<int>(i));
        m_nextLoc += tab.height() - overlap;
        break;
      default:
        break;
    }
  }
}

bool CustomTabPanelTabs::tabFits(const CustomTab& tab, const QSize& size) const {
  switch (m_tabFacing) {
    case 0:
    case 1:
      // Only the far edge is tested, so a tab that is partly cut off counts as not fitting.
      return tab.x() + tab.width() <= size.width();
    case 2:
    case 3:
      return tab.y() + tab.height() <= size.height();
    default:
      return false;
  }
}

void CustomTabPanelTabs::CheckBackBuffer() {
  // Qt's windows are always buffered, so the strip needs no back buffer of
  // its own; it only re-lays out when its size changed.
  if (width() != m_lastWidth || height() != m_lastHeight) {
    m_lastWidth = width();
    m_lastHeight = height();
    sizeChanged();
  }
}

// ---- Painting -----------------------------------------------------------

void CustomTabPanelTabs::paintEvent(QPaintEvent*) {
  AppServices::Guard(QStringLiteral("CustomTabPanelTabs.Paint"), [this] {
    CheckBackBuffer();
    QPainter g(this);
    PaintStrip(g, size(), isEnabled() && isActiveWindow());
  });
}

void CustomTabPanelTabs::PaintStrip(QPainter& g, const QSize& size, bool active) {
  const int w = size.width();
  const int h = size.height();
  // The band goes at the bottom for facing 0, the top for 1, the left for 2 and the right for 3.
  // Facings 1 to 3 also get grey lines closing the band's two ends.
  if (HasBackColor) g.fillRect(QRect(0, 0, w, h), QColor::fromRgb(BackColor));
  g.setPen(QColor(0xAA, 0xAA, 0xAA));
  switch (m_tabFacing) {
    case 0: {
      const QImage band = Picture("tabSeparator");
      const int bh = PixelRatio::SizeOf(band).height();
      if (!band.isNull()) g.drawImage(QRect(0, h - bh, w, bh), band);
      break;
    }
    case 1: {
      const QImage band = Picture("tabSeparatorS");
      const int bh = PixelRatio::SizeOf(band).height();
      if (!band.isNull()) {
        g.drawImage(QRect(0, 0, w, bh), band);
        g.drawLine(0, 0, 0, bh - 1);
        g.drawLine(w - 1, 0, w - 1, bh - 1);
      }
      break;
    }
    case 2: {
      const QImage band = Picture("tabSeparatorE");
      const int bw = PixelRatio::SizeOf(band).width();
      if (!band.isNull()) {
        g.drawImage(QRect(0, 0, bw, h), band);
        g.drawLine(0, 0, bw - 1, 0);
        g.drawLine(0, h - 1, bw - 1, h - 1);
      }
      break;
    }
    case 3: {
      const QImage band = Picture("tabSeparatorW");
      const int bw = PixelRatio::SizeOf(band).width();
      if (!band.isNull()) {
        g.drawImage(QRect(w - bw, 0, bw, h), band);
        g.drawLine(w - bw, 0, w - 1, 0);
        g.drawLine(w - bw, h - 1, w - 1, h - 1);
      }
      break;
    }
    default:
      break;
  }
  if (m_tabs.empty()) return;

  // Reset to the last index on each paint, then lowered to the lowest index that does not fit.
  // sizeChanged and the more-tabs menu read this value.
  m_hiddenIndex = tabCount() - 1;
  bool anyHidden = false;
  // Copy the order: a tab stays alive while it paints.
  const auto order = m_drawOrder;
  const qreal ratio = PixelRatio::Of(g);
  for (size_t i = 0; i < order.size(); ++i) {
    CustomTab& tab = *order[i];
    // Each tab is given the painter's pixel ratio so it can build its pictures at that ratio.
    tab.setPixelRatio(ratio);
    const bool fits = tabFits(tab, size);
    tab.visible = fits;
    if (!fits) {
      anyHidden = true;
      m_hiddenIndex = std::min(m_hiddenIndex, tab.index());
    }
    // Only the last tab in draw order is painted as selected.
    tab.paint(g, i + 1 == order.size(), size);
  }

  LittleMiscButton& more = *m_scrollRightIcn;
  // The button sits 17 pixels in from the right edge. For facing 3 it also moves left of the band.
  more.x = w - kMoreTabsInset;
  switch (m_tabFacing) {
    case 0:
      more.y = h - more.height() - HeightOf("tabSeparator") - 2;
      break;
    case 1:
    case 2:
      more.y = h - more.height() - 2;
      break;
    case 3:
      more.y = h - more.height() - 2;
      more.x -= WidthOf("tabSeparatorW") + 1;
      break;
    default:
      break;
  }
  more.visible = anyHidden;
  // The button is painted on every pass; its visible flag controls what shows.
  more.paint(g, 0, 0);

  if (!active) {
    QColor veil(0xFF, 0xFF, 0xFF, kVeilAlpha);
    g.fillRect(QRect(0, 0, w, h), veil);
  }
}

// ---- Removal animation --------------------------------------------------

void CustomTabPanelTabs::animateTabsLeft(int index, int endPlace) { animate(index, endPlace, true); }

void CustomTabPanelTabs::animateTabsUp(int index, int endPlace) { animate(index, endPlace, false); }

void CustomTabPanelTabs::animate(int index, int endPlace, bool horizontal) {
  // Removing the last tab leaves nothing to slide, so only a repaint is needed.
  if (index > tabCount() - 1) {
    Repaint();
    return;
  }
  const CustomTab& first = *m_tabs[static_cast<size_t>(index)];
  // Integer division splits the distance over 7 frames. From x = 240 to 170 the step is 10; any
  // remainder is left for fixLocations.
  const int step = ((horizontal ? first.x() : first.y()) - endPlace) / 7;
  for (int frame = 0; frame < 7; ++frame) {
    for (int i = index; i < tabCount(); ++i) {
      CustomTab& tab = *m_tabs[static_cast<size_t>(i)];
      if (horizontal) {
        tab.setX(tab.x() - step);
      } else {
        tab.setY(tab.y() - step);
      }
    }
    while (Ticks() < m_lastTick + 1) QThread::usleep(1000);
    m_lastTick = Ticks();
    Repaint();
  }
}

// ---- Mouse --------------------------------------------------------------

bool CustomTabPanelTabs::Event_MouseDown(int x, int y) {
  if (!isEnabled()) return false;
  m_currentActionTab.reset();
  // The more-tabs button is tried first, and a press on it opens the modal menu straight away.
  if (m_scrollRightIcn->mouseDown(x, y)) {
    Repaint();
    doContextualMissingTabs();
    return true;
  }
  const auto order = m_drawOrder;
  // Tabs are searched in reverse draw order, so the topmost tab under the point takes the press.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->mouseDown(x, y)) {
      m_currentActionTab = *it;
      break;
    }
  }
  Repaint();
  return m_currentActionTab != nullptr;
}

void CustomTabPanelTabs::Event_MouseDrag(int x, int y) {
  if (m_currentActionTab && m_currentActionTab->mouseDrag(x, y)) Repaint();
}

void CustomTabPanelTabs::Event_MouseUp(int x, int y) {
  if (!m_currentActionTab) {
    m_scrollRightIcn->mouseUp(x, y);
    Repaint();
    return;
  }
  // The local copy keeps the tab alive even though removeTab erases it from both lists.
  const std::shared_ptr<CustomTab> tab = m_currentActionTab;
  // Closing is read before mouseUp runs, and together with mouseUp's answer it decides between
  // removing and selecting the tab.
  const bool closing = tab->isClosing();
  const bool click = tab->mouseUp(x, y);
  if (closing && click) {
    removeTab(tab->index());
  } else if (!closing && click) {
    setValue(tab->index());
  }
  Repaint();
}

void CustomTabPanelTabs::Event_MouseMove(int x, int y) {
  bool changed = false;
  const auto tabs = m_tabs;
  // mouseMove is evaluated first, so every tab sees the move and can drop its hover state. The
  // button is asked only when no tab changed.
  for (const auto& tab : tabs) changed = tab->mouseMove(x, y) || changed;
  if (!changed) changed = m_scrollRightIcn->mouseMove(x, y);
  if (changed) Repaint();
}

void CustomTabPanelTabs::Event_MouseExit() {
  // (-1, -1) lies outside the button, which clears its hover state.
  if (m_scrollRightIcn->mouseMove(-1, -1)) Repaint();
}

void CustomTabPanelTabs::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // Ignored presses pass on to the parent widget.
    event->ignore();
    return;
  }
  AppServices::Guard(QStringLiteral("CustomTabPanelTabs.MouseDown"), [&] {
    const QPoint p = event->position().toPoint();
    m_pressTaken = Event_MouseDown(p.x(), p.y());
  });
  // A press no tab or button took is ignored, so it reaches the parent.
  if (!m_pressTaken) event->ignore();
}

void CustomTabPanelTabs::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  AppServices::Guard(QStringLiteral("CustomTabPanelTabs.MouseMove"), [&] {
    if (event->buttons() & Qt::LeftButton) {
      // A drag is forwarded only when this strip took the press.
      if (m_pressTaken) Event_MouseDrag(p.x(), p.y());
    } else {
      Event_MouseMove(p.x(), p.y());
    }
  });
}

void CustomTabPanelTabs::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_pressTaken) return;
  m_pressTaken = false;
  const QPoint p = event->position().toPoint();
  AppServices::Guard(QStringLiteral("CustomTabPanelTabs.MouseUp"),
                     [&] { Event_MouseUp(p.x(), p.y()); });
}

void CustomTabPanelTabs::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  AppServices::Guard(QStringLiteral("CustomTabPanelTabs.MouseExit"), [this] { Event_MouseExit(); });
}

// Wheel events always go to the parent.
void CustomTabPanelTabs::wheelEvent(QWheelEvent* event) { event->ignore(); }

// ---- More-tabs menu -----------------------------------------------------

QAction* CustomTabPanelTabs::RunMenu(QMenu& menu, const QPoint& screenPoint) {
  return menu.exec(screenPoint);
}

void CustomTabPanelTabs::doContextualMissingTabs() {
  QMenu menu(this);
  // Lists every tab from the first hidden index to the end, with a check on the current one.
  for (int i = m_hiddenIndex; i < tabCount(); ++i) {
    QAction* item = menu.addAction(caption(i));
    item->setData(i);
    item->setCheckable(true);
    item->setChecked(i == value());
  }
  const QPoint at = mapToGlobal(QPoint(width(), m_scrollRightIcn->y));
  // The QPointer detects whether the strip was deleted while the modal menu ran.
  QPointer<CustomTabPanelTabs> self(this);
  QAction* chosen = RunMenu(menu, at);
  if (!self || !chosen) return;
  // The choice goes through setValue, so a disabled tab is not selected.
  setValue(chosen->data().toInt());
}
