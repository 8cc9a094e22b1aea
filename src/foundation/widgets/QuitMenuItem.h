#pragma once

#include "foundation/widgets/MenuItem.h"

// The Quit item: always enabled. Choosing it closes every window (each may
// refuse) and ends the program once none is left open, unless a handler bound
// to its name handles the command first.
class QuitMenuItem : public MenuItem {
  Q_OBJECT

 public:
  explicit QuitMenuItem(QObject* parent = nullptr);

  bool Action() override;
  void EnableMenu() override { setEnabled(true); }
};
