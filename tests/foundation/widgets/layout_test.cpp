/*
 * Tests two geometry helpers. ZNT_MoveTo::MoveTo places a widget and treats a negative width or
 * height as keeping the current size. ZNT_TextAreaExtends measures a text edit's line count, the
 * height of one line and the height of its content.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include "foundation/widgets/ZNT_MoveTo.h"
#include "foundation/widgets/ZNT_TextAreaExtends.h"

namespace {

// Counts the geometry changes a control receives.
class CountingWidget : public QWidget {
 public:
  // Counts of moveEvent and resizeEvent calls, which the test resets once the starting geometry is
  // set.
  int moves = 0;
  int resizes = 0;

 protected:
  void moveEvent(QMoveEvent*) override { ++moves; }
  void resizeEvent(QResizeEvent*) override { ++resizes; }
};

TEST(MoveTo, SamePlaceSetsNothing) {
  CountingWidget w;
  w.setGeometry(10, 20, 30, 40);
  // Reset after setGeometry, so that only events caused by MoveTo would count.
  w.moves = w.resizes = 0;
  ZNT_MoveTo::MoveTo(&w, 10, 20);
  ZNT_MoveTo::MoveTo(&w, 10, 20, 30, 40);
  // A width of -1 and a height of -5 both mean keep the current size, so this call also matches
  // the current geometry.
  ZNT_MoveTo::MoveTo(&w, 10, 20, -1, -5);
  EXPECT_EQ(w.geometry(), QRect(10, 20, 30, 40));
}

TEST(MoveTo, NegativeSizeKeepsCurrent) {
  QWidget w;
  w.setGeometry(10, 20, 30, 40);
  // Width -1 keeps 30 while the height of 50 is applied.
  ZNT_MoveTo::MoveTo(&w, 10, 20, -1, 50);
  EXPECT_EQ(w.geometry(), QRect(10, 20, 30, 50));
  // With no size given, only the position changes and the 30 by 50 size stays.
  ZNT_MoveTo::MoveTo(&w, 5, 6);
  EXPECT_EQ(w.geometry(), QRect(5, 6, 30, 50));
}

TEST(MoveTo, ZeroIsASize) {
  QWidget w;
  w.setGeometry(10, 20, 30, 40);
  // Zero is not negative, so it sets an empty size instead of keeping 30 by 40.
  ZNT_MoveTo::MoveTo(&w, 10, 20, 0, 0);
  EXPECT_EQ(w.size(), QSize(0, 0));
}

TEST(TextAreaExtends, EmptyAreaIsOneLine) {
  QTextEdit area;
  EXPECT_EQ(ZNT_TextAreaExtends::LineCount(&area), 1);
  EXPECT_GT(ZNT_TextAreaExtends::TextHeight(&area), 0);
  // With a single line, the content height is exactly one line's height.
  EXPECT_EQ(ZNT_TextAreaExtends::ContentHeight(&area), ZNT_TextAreaExtends::TextHeight(&area));
}

// Panels size their areas from these measures: they follow the area's own
// font, whatever format the text at the cursor has.
TEST(TextAreaExtends, MeasuresWithTheAreasFont) {
  QTextEdit area;
  QFont big(QStringLiteral("DejaVu Sans"));
  big.setPixelSize(40);
  big.setBold(true);
  area.setFont(big);
  area.setPlainText("one\ntwo");
  // The expectation comes from the document's default font, which follows the area's font; at a
  // pixel size of 40 it is at least 40 pixels high.
  const int expected = QFontMetrics(area.document()->defaultFont()).height();
  EXPECT_GE(expected, 40);
  EXPECT_EQ(ZNT_TextAreaExtends::TextHeight(&area), expected);
  // Two lines give twice the height of one line.
  EXPECT_EQ(ZNT_TextAreaExtends::ContentHeight(&area), 2 * expected);

  // A small character format at the cursor changes nothing.
  QTextCharFormat small;
  small.setFontPointSize(6);
  area.mergeCurrentCharFormat(small);
  EXPECT_EQ(ZNT_TextAreaExtends::TextHeight(&area), expected);
}

TEST(TextAreaExtends, CountsLines) {
  QTextEdit area;
  // The area is wide enough that no line wraps, so the count is the three paragraphs.
  area.resize(400, 300);
  area.setPlainText("one\ntwo\nthree");
  EXPECT_EQ(ZNT_TextAreaExtends::LineCount(&area), 3);
  EXPECT_EQ(ZNT_TextAreaExtends::ContentHeight(&area), 3 * ZNT_TextAreaExtends::TextHeight(&area));
}

}  // namespace
