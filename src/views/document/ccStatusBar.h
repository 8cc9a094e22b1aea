#pragma once

#include <QString>

#include "views/document/ccBottomBar.h"

class QLabel;

// The main window's one status line: a single centred line of text across the
// area right of the source list. The window lends it to the active view,
// which replaces the whole line.
class ccStatusBar : public ccBottomBar {
  Q_OBJECT

 public:
  explicit ccStatusBar(QWidget* parent = nullptr);

  // The line, shown as given: plain text, nothing added, trimmed or cut.
  QString Text() const;
  void setText(const QString& text);

  // Stretches the label over the bar, one pixel below the top line.
  void PositionControls();

  QLabel* stItemCount() const { return m_stItemCount; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* m_stItemCount = nullptr;
};
