#pragma once

#include <QTextEdit>

// The text areas of the info panels and how they take their size.
namespace TextAreas {

// Sets the area's width and wraps its text at that width at once, so that
// its line count can be measured right away, also while the area is hidden
// (a hidden widget receives its resize only when it is shown). A vertical
// scroll bar counts when it is shown at all times.
void SetWidth(QTextEdit* area, int width);

// The area's measured height: (its line count + spareLines) times the height
// of one line of its font, plus the margin.
int MeasuredHeight(const QTextEdit* area, int spareLines, int margin);

}  // namespace TextAreas

// A read-only text area that blends into its panel: no frame, no scroll
// bars, a 3-pixel margin around the text. The wheel goes on to the panel,
// which scrolls the area with everything else.
class ccReadOnlyTextArea : public QTextEdit {
  Q_OBJECT

 public:
  explicit ccReadOnlyTextArea(QWidget* parent = nullptr);

  // The margin inside the area on each side of the text.
  static constexpr int kTextMargin = 3;

 protected:
  void wheelEvent(QWheelEvent* event) override;
};
