#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

// Keeps the children of a designed container at their designed distances
// from the edges they are locked to: a child locked left and right widens
// with the container, one locked top and bottom grows with its height, and
// one locked to neither side of a direction keeps its size there.
class EdgeLocks {
 public:
  enum Edge { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

  explicit EdgeLocks(const QSize& designSize) : m_designSize(designSize) {}

  // Places the child at its designed rectangle and keeps it locked from then on.
  void Add(QWidget* child, const QRect& designed, int edges);
  // Lays the locked children out for the container's new size.
  void Apply(const QSize& size) const;

 private:
  struct Lock {
    QWidget* child;
    QRect designed;
    int edges;
  };

  QSize m_designSize;
  std::vector<Lock> m_locks;
};
