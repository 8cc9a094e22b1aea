#pragma once

#include <QImage>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "controls/CustomTab.h"
#include "controls/LittleMiscButton.h"

class QAction;
class QMenu;
class QStackedWidget;

// The document tab strip: a row (or column) of picture-built tabs over a
// separator band. One tab is selected and drawn in front; tabs that do not
// fit are hidden and reached through a small round more-tabs button that
// pops up a menu of them. A tab removed by its close box slides its
// successors into place. The strip can drive a stacked widget of pages,
// keeping its pages in step with the tabs.
class CustomTabPanelTabs : public QWidget {
  Q_OBJECT

 public:
  explicit CustomTabPanelTabs(QWidget* parent = nullptr);
  ~CustomTabPanelTabs() override;

  QRgb BackColor = 0x000000;
  bool HasBackColor = false;

  int Facing() const { return m_tabFacing; }
  void setFacing(int facing);

  int value() const;
  void setValue(int v);

  void appendTab(const QString& caption);
  void appendTab(const QString& caption, bool closeBox);
  void appendTab(const QString& caption, const QImage& icon);
  void appendTab(const QString& caption, const QImage& icon, bool closeBox);

  void attachPanel(QStackedWidget* panel);
  void detachPanel();

  QString caption(int index) const;
  void setCaption(int index, const QString& caption);
  bool closeBox(int index) const;
  void setCloseBox(int index, bool on);
  using QWidget::setEnabled;
  bool enabled(int index) const;
  void setEnabled(int index, bool on);
  QImage icon(int index) const;
  void setIcon(int index, const QImage& icon);
  QVariant tabTag(int index) const;
  void setTabTag(int index, const QVariant& tag);

  void clear();
  void removeTab(int index);
  int tabCount() const { return static_cast<int>(m_tabs.size()); }

  // Repaints the strip at once.
  void Repaint();

  // Draws the strip into any painter of the given size; active is false for
  // a disabled strip or one in an inactive window, which gets a veil.
  void PaintStrip(QPainter& g, const QSize& size, bool active);

  // The owner's answer to a removal about to happen; true keeps the tab.
  std::function<bool(int index)> CancelRemoveTab;

  // For inspection: the tab at an index (nullptr out of range), the
  // more-tabs button, and the first hidden index of the last paint.
  std::shared_ptr<CustomTab> tabAt(int index) const;
  const LittleMiscButton* moreTabsButton() const { return m_scrollRightIcn.get(); }
  int hiddenIndex() const { return m_hiddenIndex; }

 signals:
  void Open();
  void PanelPageAdded(QStackedWidget* panel, int index);
  void TabChanged(int index);
  void TabRemoved(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

  // Pops the more-tabs menu up at a screen point and returns the chosen
  // entry, or nullptr when the menu is dismissed.
  virtual QAction* RunMenu(QMenu& menu, const QPoint& screenPoint);

 public:
  // The mouse steps, in the strip's coordinates; the Qt event handlers call
  // them. Event_MouseDown answers whether the strip takes the press.
  bool Event_MouseDown(int x, int y);
  void Event_MouseDrag(int x, int y);
  void Event_MouseUp(int x, int y);
  void Event_MouseMove(int x, int y);
  void Event_MouseExit();

 private:
  void appendTab(std::shared_ptr<CustomTab> tab);
  void moveTabToFront(int index);
  int drawIndex(int index) const;
  void doTabChange(int index);
  void doTabRemove(int index);
  void sizeChanged();
  void fixLocations();
  bool tabFits(const CustomTab& tab, const QSize& size) const;
  void CheckBackBuffer();
  void animateTabsLeft(int index, int endPlace);
  void animateTabsUp(int index, int endPlace);
  void animate(int index, int endPlace, bool horizontal);
  void doContextualMissingTabs();
  bool inRange(int index) const { return index >= 0 && index < tabCount(); }

  int m_tabFacing = 0;
  std::vector<std::shared_ptr<CustomTab>> m_tabs;
  std::vector<std::shared_ptr<CustomTab>> m_drawOrder;
  std::shared_ptr<CustomTab> m_currentActionTab;
  int m_hiddenIndex = 0;
  int m_nextLoc = 0;
  int m_lastWidth = 0;
  int m_lastHeight = 0;
  QPointer<QStackedWidget> m_panel;
  std::unique_ptr<LittleMiscButton> m_scrollRightIcn;
  bool m_pressTaken = false;
  bool m_opened = false;
  qint64 m_lastTick = 0;
};
