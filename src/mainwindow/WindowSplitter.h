#pragma once

#include <QWidget>

// A splitter handle between two panes of a window that lays its panes out
// itself. Dragging it reports how far it moved (SplitterMoved: across, down);
// the window then changes its split value and lays the panes out again,
// which puts the handle in its new place.
//
// The handle keeps the least room on each side: measured in its parent from
// the edge before it (left or top) to its centre line, and from its centre
// line to the edge after it. A drag stops there.
class WindowSplitter : public QWidget {
  Q_OBJECT

 public:
  // Qt::Vertical: a handle between columns, dragged across; Qt::Horizontal:
  // a handle between rows, dragged up and down.
  explicit WindowSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

  Qt::Orientation Orientation() const { return m_orientation; }

  int MinBeforeArea = 35;
  int MinAfterArea = 35;

  // The look of the handle on each platform, kept for the owner; this handle
  // draws nothing of its own and shows the splitter cursor.
  int MacStyle = 0;
  int MacFailStyle = 0;
  int WinStyle = 0;
  int LinuxStyle = 3;
  // Docking and the double-click action are not offered; the settings are kept.
  bool DockBefore = false;
  bool DockAfter = false;
  int DockBeforeSize = 40;
  int DockAfterSize = 40;
  int DoubleClickAction = 0;
  bool LiveCarbon = true;
  bool LiveClassic = false;
  bool LiveWin = false;

  // Moves the handle as a drag to the point (in the parent's coordinates,
  // along the handle's axis) would: at most to the least room on either
  // side. Answers the distance moved, 0 when it could not move.
  int DragTo(int position);

 signals:
  // When first shown.
  void Open();
  // After a drag moved the handle: the distance across and down.
  void SplitterMoved(int dx, int dy);

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int Along(const QPoint& point) const;
  int Thickness() const;

  Qt::Orientation m_orientation;
  // Where in the handle the drag holds it, along the axis; -1 without a drag.
  int m_iGrab = -1;
  bool m_bOpened = false;
};
