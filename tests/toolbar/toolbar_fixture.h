#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

#include "toolbar/PaneToolBar.h"

namespace tbtest {

// An opaque picture of one colour, without alpha.
QImage Solid(int width, int height, QColor color = QColor(40, 90, 200));
// A grey mask without alpha (0 opaque, 255 transparent).
QImage GreyMask(int width, int height, int grey = 0);

// A window holding one toolbar, set up the way the program's views set up
// theirs: at 0, 0, not vertical, the standard style, icon size 24.
struct Host {
  explicit Host(int width = 400, int mode = 0, bool vertical = false, bool preference = false,
                int height = 0);
  QWidget window;
  PaneToolBar* bar = nullptr;
};

// Adds a button whose one square picture stands for both icon pairs; its
// grey mask is fully opaque.
void AddButton(PaneToolBar& bar, const QString& name, const QString& caption = QString(),
               bool enabled = true, QMenu* menu = nullptr, const QString& helpTag = QString(),
               int iconSize = 32, QColor color = QColor(40, 90, 200));

// Paints the bar until nothing changes any more (at most ten paints).
void PaintSettled(PaneToolBar& bar);

// Widths of captions in the measuring font; the tables of expected widths
// rest on these.
double CaptionWidth(const QString& caption);

}  // namespace tbtest
