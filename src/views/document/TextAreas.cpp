/*
 * Sizes the info panels' text areas so that their lines can be counted at once, and defines the
 * frameless read-only area that scrolls with its panel.
 */
#include "views/document/TextAreas.h"

#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>

#include "foundation/widgets/ZNT_TextAreaExtends.h"

namespace TextAreas {

void SetWidth(QTextEdit* area, int width) {
  area->resize(width, area->height());
  // The text gets the width minus the frame on both sides; for example, width 200 with a 1-pixel
  // frame leaves 198.
  int textWidth = width - 2 * area->frameWidth();
  if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
    textWidth -= area->verticalScrollBar()->sizeHint().width();
  }
  // Only WidgetWidth wrapping follows the widget's width; under other wrap modes the text width is
  // left alone.
  if (area->lineWrapMode() == QTextEdit::WidgetWidth) {
    // qMax keeps an area narrower than its frame from getting a negative text width.
    area->document()->setTextWidth(qMax(0, textWidth));
    area->document()->size();  // lays the text out at the new width
  }
}

// For example, 3 lines, 1 spare line, 14-pixel lines and a margin of 6 give (3 + 1) * 14 + 6 = 62.
int MeasuredHeight(const QTextEdit* area, int spareLines, int margin) {
  return (ZNT_TextAreaExtends::LineCount(area) + spareLines) * ZNT_TextAreaExtends::TextHeight(area) +
         margin;
}

}  // namespace TextAreas

ccReadOnlyTextArea::ccReadOnlyTextArea(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setFrameStyle(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setAcceptRichText(false);
  document()->setDocumentMargin(kTextMargin);
}

// An ignored wheel event passes on to the parent widget.
void ccReadOnlyTextArea::wheelEvent(QWheelEvent* event) { event->ignore(); }
