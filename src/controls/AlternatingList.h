#pragma once

#include <QColor>

#include <functional>

#include "controls/Listbox.h"

// A list whose rows take the theme's alternating row colours, whose selected
// rows take the theme's highlight, and whose selected rows' text is white.
class AlternatingList : public Listbox {
  Q_OBJECT

 public:
  explicit AlternatingList(QWidget* parent = nullptr);

  // True: each cell's background is filled with its row's theme colour.
  bool alternateRows() const { return m_bAlternateRows; }
  void setAlternateRows(bool value) { m_bAlternateRows = value; }
  // A colour the owner may keep with the list; painting never reads it.
  QColor alternateColor() const { return m_alternateColor; }
  void setAlternateColor(const QColor& value) { m_alternateColor = value; }

  // Asked before the list draws a cell's text; true means the owner drew it.
  std::function<bool(QPainter& g, const QSize& textArea, int row, int column, int x, int y)>
      onCellTextPaint;

 signals:
  // Raised for every cell painted, after the row colour fill.
  void CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);

 protected:
  bool Event_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column) override;
  bool Event_CellTextPaint(QPainter& g, const QSize& textArea, int row, int column, int x,
                           int y) override;
  // Raises CellBackgroundPaint; a subclass that handles the event overrides it.
  virtual void RaiseCellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);

 private:
  bool m_bAlternateRows = false;
  QColor m_alternateColor = QColor(0, 0, 0);
};
