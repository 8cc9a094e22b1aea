/*
 * Checks ccRoundedTextField: a line edit (ef) between a left cap (cvsDrop), a right clear cap
 * (cvsCancel) and top and bottom frame edges, each piece a cvRoundedTextFieldBorder. The fixture
 * registers solid 20x23 cap pictures and a 1x27 middle slice whose rows each carry a distinct red
 * value, so a pixel shows which slice row was copied there. The tests cover layout on resize, the
 * clear button's states and its effect on the text, the left cap's menu request, key routing
 * through onKeyDown, label shadow colours, and pieces of unknown type.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "controls/ccRoundedTextField.h"
#include "controls/cvRoundedTextFieldBorder.h"
#include "ctlpictures_fixture.h"

namespace {

using ctltest::Mouse;

const QColor kBackground(1, 2, 3);
// Each cap picture gets its own colour, so one pixel shows which picture a cap drew.
const QColor kLeft(10, 10, 10);
const QColor kLeftArrow(20, 20, 20);
const QColor kRight(30, 30, 30);
const QColor kRightClose(40, 40, 40);
const QColor kRightPressed(50, 50, 50);

// Row r of the middle slice, so that each copied row can be told apart.
QColor MiddleRow(int r) { return QColor(100 + r, 0, 0); }

class SearchFieldTest : public ::testing::Test {
 protected:
  SearchFieldTest() {
    m_pictures.Add("picRoundLeft", QSize(20, 23), kLeft);
    m_pictures.Add("picRoundLeftWithArrow", QSize(20, 23), kLeftArrow);
    m_pictures.Add("picRoundRight", QSize(20, 23), kRight);
    m_pictures.Add("picRoundRightClose", QSize(20, 23), kRightClose);
    m_pictures.Add("picRoundRightPressed", QSize(20, 23), kRightPressed);
    // Row r of the slice is coloured 100 + r in red, which MiddleRow reproduces for the checks.
    QImage middle(1, 27, QImage::Format_ARGB32_Premultiplied);
    for (int r = 0; r < 27; ++r) middle.setPixelColor(0, r, MiddleRow(r));
    m_pictures.Add("picRoundMiddle", middle);
  }

  static QImage Look(cvRoundedTextFieldBorder* piece) {
    // Each piece is rendered at its own current size through its Render method.
    return ctltest::Render(piece->size(), [&](QPainter& g) { piece->Render(g, piece->size()); });
  }

  ctltest::Pictures m_pictures;
  ccRoundedTextField m_field;
};

TEST_F(SearchFieldTest, WideningKeepsTheCapsAtTheEndsAndStretchesTheMiddle) {
  const struct {
    int width;
    int rightCap;
    int middle;
  } cases[] = {{160, 138, 115}, {300, 278, 255}, {45, 23, 0}};
  m_field.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    m_field.resize(c.width, 31);
    EXPECT_EQ(m_field.cvsDrop()->geometry(), QRect(0, 0, 23, 31));
    EXPECT_EQ(m_field.cvsCancel()->geometry(), QRect(c.rightCap, 0, 22, 31));
    // Vertically, the top edge takes rows 0 to 6, the edit rows 7 to 22 and the bottom edge rows
    // 23 to 30.
    EXPECT_EQ(m_field.cvsSearchBoxTop()->geometry(), QRect(23, 0, c.middle, 7));
    EXPECT_EQ(m_field.cvsSearchBoxBottom()->geometry(), QRect(23, 23, c.middle, 8));
    EXPECT_EQ(m_field.ef()->geometry(), QRect(23, 7, c.middle, 16));
  }
}

TEST_F(SearchFieldTest, InactiveClearButtonTakesNoClick) {
  ASSERT_TRUE(ctltest::ShowActive(&m_field));
  cvRoundedTextFieldBorder* cap = m_field.cvsCancel();
  m_field.setText("kept");
  const ctltest::Counter painted(cap, &cvRoundedTextFieldBorder::Paint);
  const ctltest::Counter stopped(cap, &cvRoundedTextFieldBorder::StopSearch);
  // Search is inactive, so the click must not repaint, request StopSearch or clear the text.
  ctltest::Click(cap, {5, 5});
  EXPECT_EQ(painted.count(), 0);
  EXPECT_EQ(stopped.count(), 0);
  EXPECT_EQ(m_field.Text(), "kept");
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRight);

  // That press was not taken, so it leaves no pressed look behind once the
  // button becomes active under the pointer.
  QEnterEvent enter(QPointF(5, 5), cap->mapToGlobal(QPointF(5, 5)),
                    cap->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(cap, &enter);
  Mouse(cap, QEvent::MouseButtonPress, {5, 5});
  m_field.setSearchActive(true);
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRightClose);
}

TEST_F(SearchFieldTest, SettingSearchActiveRepaintsOnlyOnAChange) {
  ASSERT_TRUE(ctltest::ShowActive(&m_field));
  const ctltest::Counter painted(m_field.cvsCancel(), &cvRoundedTextFieldBorder::Paint);
  // The field starts inactive, so setting false again changes nothing and paints nothing.
  m_field.setSearchActive(false);
  EXPECT_EQ(painted.count(), 0);
  m_field.setSearchActive(true);
  EXPECT_EQ(painted.count(), 1);
  m_field.setSearchActive(true);
  EXPECT_EQ(painted.count(), 1);
  EXPECT_TRUE(m_field.SearchActive());
}

TEST_F(SearchFieldTest, ClearButtonPressFollowsThePointerAndEmptiesTheFieldOnRelease) {
  ASSERT_TRUE(ctltest::ShowActive(&m_field));
  cvRoundedTextFieldBorder* cap = m_field.cvsCancel();
  m_field.setText("query");
  m_field.setSearchActive(true);
  const ctltest::Counter changed(&m_field, &ccRoundedTextField::TextChange);
  ctltest::Counter painted(cap, &cvRoundedTextFieldBorder::Paint);
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRightClose);

  Mouse(cap, QEvent::MouseButtonPress, {5, 5});
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRightPressed);
  painted.reset();
  // x 40 is outside the cap, so the picture drops back to the close look. Exactly one paint is
  // expected for the move.
  Mouse(cap, QEvent::MouseMove, {40, 5});
  EXPECT_EQ(painted.count(), 1);  // the look follows at once
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRightClose);
  // (22, 31) is one past the 22x31 cap's last pixel both ways, yet counts as inside, so the hit
  // area includes its far edges.
  Mouse(cap, QEvent::MouseMove, {22, 31});
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRightPressed);
  Mouse(cap, QEvent::MouseButtonRelease, {22, 31});

  // Releasing inside empties the text with exactly one TextChange, turns search off and restores
  // the plain cap.
  EXPECT_EQ(m_field.Text(), "");
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(m_field.SearchActive());
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRight);
}

TEST_F(SearchFieldTest, ClearButtonReleasedOutsideDoesNothing) {
  cvRoundedTextFieldBorder* cap = m_field.cvsCancel();
  m_field.setText("query");
  m_field.setSearchActive(true);
  const ctltest::Counter changed(&m_field, &ccRoundedTextField::TextChange);
  Mouse(cap, QEvent::MouseButtonPress, {5, 5});
  // x -1 is left of the cap, so the release is outside and nothing changes.
  Mouse(cap, QEvent::MouseMove, {-1, 5});
  Mouse(cap, QEvent::MouseButtonRelease, {-1, 5});
  EXPECT_EQ(m_field.Text(), "query");
  EXPECT_EQ(changed.count(), 0);
  EXPECT_TRUE(m_field.SearchActive());
  EXPECT_EQ(Look(cap).pixelColor(5, 10), kRightClose);
}

TEST_F(SearchFieldTest, LeftCapAsksForTheMenuWhenReleasedOnIt) {
  cvRoundedTextFieldBorder* cap = m_field.cvsDrop();
  ctltest::PointLog menu(&m_field, &ccRoundedTextField::ShowSearchMenu);
  Mouse(cap, QEvent::MouseButtonPress, {5, 5});
  // The cap is 23 wide. A release at x 24 is outside it, while x 23 still counts as inside, the
  // same inclusive edge the clear cap uses.
  Mouse(cap, QEvent::MouseButtonRelease, {24, 5});
  EXPECT_EQ(menu.size(), 0u);

  Mouse(cap, QEvent::MouseButtonPress, {5, 5});
  Mouse(cap, QEvent::MouseButtonRelease, {23, 12});
  ASSERT_EQ(menu.size(), 1u);
  // The menu request carries the release point in the cap's coordinates.
  EXPECT_EQ(menu[0], QPoint(23, 12));

  // Its picture stands at the right edge, 4 pixels below the top.
  const QImage look = Look(cap);
  // The 20x23 picture in the 23x31 cap covers x 3 to 22 and y 4 to 26.
  EXPECT_EQ(look.pixelColor(3, 4), kLeftArrow);
  EXPECT_EQ(look.pixelColor(22, 26), kLeftArrow);
  EXPECT_EQ(look.pixelColor(2, 10), kBackground);
  EXPECT_EQ(look.pixelColor(10, 3), kBackground);
}

TEST_F(SearchFieldTest, EdgesShowTheirOwnRowsOfTheFrame) {
  m_field.resize(160, 31);
  const QImage top = Look(m_field.cvsSearchBoxTop());
  // The top edge is blank for its first 4 rows, then shows slice rows 0 to 2 at y 4 to 6.
  EXPECT_EQ(top.pixelColor(0, 3), kBackground);
  EXPECT_EQ(top.pixelColor(0, 4), MiddleRow(0));
  EXPECT_EQ(top.pixelColor(114, 6), MiddleRow(2));

  const QImage bottom = Look(m_field.cvsSearchBoxBottom());
  // The bottom edge's 8 rows show slice rows 19 to 26.
  EXPECT_EQ(bottom.pixelColor(0, 0), MiddleRow(19));
  EXPECT_EQ(bottom.pixelColor(114, 7), MiddleRow(26));
}

// Behind the text the frame goes on between its top and bottom edges, at 1x
// and at twice the density: no rectangle of the text field's own colour.
TEST_F(SearchFieldTest, TheTextStandsOnTheFrame) {
  m_field.resize(160, 31);
  m_field.show();
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const QImage look = ctltest::Render(
        m_field.size(), [&](QPainter& g) { m_field.render(&g); }, kBackground, ratio);
    for (const int x : {24, 80, 136}) {
      // Field row y must show slice row y - 4, so the rows behind the text (3 to 18) continue the
      // top and bottom edges without a gap. At a ratio of 2 each logical point is sampled at its
      // scaled device pixel.
      for (int y = 7; y < 23; ++y) {
        const QPoint device(int(x * ratio), int(y * ratio));
        ASSERT_EQ(look.pixelColor(device), MiddleRow(y - 4)) << x << "," << y;
      }
    }
  }
}

TEST_F(SearchFieldTest, TextChangesComeFromTheFieldAndKeysGoThroughTheOwner) {
  const ctltest::Counter changed(&m_field, &ccRoundedTextField::TextChange);
  m_field.setText("abc");
  // Setting the same text again raises no second change.
  m_field.setText("abc");
  EXPECT_EQ(changed.count(), 1);

  QStringList keys;
  m_field.onKeyDown = [&keys](const QString& key) {
    keys << key;
    // Returning true swallows a key. Return and "y" never reach the edit, so returnPressed stays
    // silent and only "x" is typed.
    return key == "\r" || key == "y";
  };
  const ctltest::Counter returned(m_field.ef(), &QLineEdit::returnPressed);
  const auto press = [&](Qt::Key key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(m_field.ef(), &event);
  };
  // The cursor is put at the end, so "x" is appended to give "abcx".
  m_field.ef()->setCursorPosition(3);
  press(Qt::Key_Return, "\r");
  press(Qt::Key_Y, "y");
  press(Qt::Key_X, "x");
  EXPECT_EQ(keys, (QStringList{"\r", "y", "x"}));
  EXPECT_EQ(returned.count(), 0);
  EXPECT_EQ(m_field.Text(), "abcx");
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(SearchFieldTest, LabelIsWhiteOnItsAppearanceShadow) {
  EXPECT_EQ(cvRoundedTextFieldBorder::ShadowColorFor("com.apple.theme.appearance.aqua.graphite"),
            QColor(0x45, 0x5B, 0x73));
  // Matching ignores case: the upper-case name gives the same graphite colour.
  EXPECT_EQ(cvRoundedTextFieldBorder::ShadowColorFor("COM.APPLE.THEME.APPEARANCE.AQUA.GRAPHITE"),
            QColor(0x45, 0x5B, 0x73));
  EXPECT_EQ(cvRoundedTextFieldBorder::ShadowColorFor("com.apple.theme.appearance.aqua.blue"),
            QColor(0x01, 0x50, 0xCD));
  // The blue name and an empty name both give the same blue.
  EXPECT_EQ(cvRoundedTextFieldBorder::ShadowColorFor(QString()), QColor(0x01, 0x50, 0xCD));

  cvRoundedTextFieldBorder label;
  label.BlueType = cvRoundedTextFieldBorder::kLabel;
  label.resize(120, 31);
  const QImage look = Look(&label);
  EXPECT_TRUE(ctltest::HasColour(look, look.rect(), QColor(255, 255, 255)));
  EXPECT_TRUE(ctltest::HasColour(look, look.rect(), label.BottomColor()));
  EXPECT_EQ(label.BottomColor(), QColor(0x01, 0x50, 0xCD));
  // The label's ink must start right of column 0 and end at or before x 112, 8 pixels short of the
  // 120-wide piece's right edge.
  const auto ink = ctltest::InkColumns(look, look.rect(), kBackground);
  EXPECT_GT(ink.first, 0);
  EXPECT_LE(ink.second, 120 - 8);
}

TEST_F(SearchFieldTest, UnknownPieceDrawsNothingButStillRaisesPaint) {
  cvRoundedTextFieldBorder piece;
  // Type 7 matches no known piece, so nothing is drawn, yet Paint is still raised once.
  piece.BlueType = 7;
  piece.resize(30, 31);
  const ctltest::Counter painted(&piece, &cvRoundedTextFieldBorder::Paint);
  const QImage blank = ctltest::Render(piece.size(), [](QPainter&) {});
  EXPECT_EQ(Look(&piece), blank);
  EXPECT_EQ(painted.count(), 1);
}

}  // namespace
