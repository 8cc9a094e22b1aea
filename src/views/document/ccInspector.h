#pragma once

#include <QWidget>

// The base of the inspectors shown beside the main window's views. The host
// only ever tells an inspector to show its record again.
class ccInspector : public QWidget {
  Q_OBJECT

 public:
  explicit ccInspector(QWidget* parent = nullptr);

  // Shows the record again after it changed; the base shows nothing.
  virtual void Update();
};
