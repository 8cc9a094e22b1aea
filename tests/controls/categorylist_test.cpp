#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "controls/CategoryListbox.h"
#include "controls/ControlFonts.h"
#include "ctlpictures_fixture.h"

namespace {

const QColor kBackground(1, 2, 3);
const QColor kHeaderGrey(0x66, 0x66, 0x66);
const QColor kSelectedFill(0x1E, 0x1E, 0x64);

class CategoryListTest : public ::testing::Test {
 protected:
  CategoryListTest() {
    m_list.resize(178, 400);
    m_list.setRowHeight(32);
    for (const char* row : {"~LIBRARY", "Documents", "Last Import", "Authors", "Journals", "Trash",
                            "~REPOSITORIES", "~COLLECTIONS", "Reading"}) {
      m_list.AddRow(QString::fromLatin1(row));
    }
  }

  QImage PaintCell(int row) {
    const QSize size(178, 32);
    return ctltest::Render(size, [&](QPainter& g) { m_list.PaintCell(g, size, row, 0); });
  }

  void PressKey(Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&m_list, &event);
  }

  QPoint RowCentre(int row) const { return m_list.CellRect(row, 0).center(); }

  CategoryListbox m_list;
};

TEST_F(CategoryListTest, APressOnAHeaderIsSwallowed) {
  m_list.show();
  m_list.setListIndex(1);
  const ctltest::Counter changes(&m_list, &CategoryListbox::Change);
  ctltest::Click(m_list.viewport(), RowCentre(0));
  ctltest::Click(m_list.viewport(), RowCentre(6));
  EXPECT_EQ(m_list.ListIndex(), 1);
  EXPECT_EQ(changes.count(), 0);

  ctltest::Click(m_list.viewport(), RowCentre(3));
  EXPECT_EQ(m_list.ListIndex(), 3);
  EXPECT_EQ(changes.count(), 1);
}

TEST_F(CategoryListTest, ASelectionMovedOntoAHeaderStaysOnTheLastAcceptedRow) {
  const ctltest::Counter changes(&m_list, &CategoryListbox::Change);

  // Nothing accepted yet: the list stays with nothing selected.
  m_list.setListIndex(0);
  EXPECT_EQ(m_list.ListIndex(), -1);
  EXPECT_EQ(m_list.iSelected(), -1);
  EXPECT_EQ(changes.count(), 0);

  m_list.setListIndex(5);
  EXPECT_EQ(m_list.iSelected(), 5);
  EXPECT_EQ(changes.count(), 1);
  PressKey(Qt::Key_Down);  // onto "~REPOSITORIES"
  EXPECT_EQ(m_list.ListIndex(), 5);
  EXPECT_FALSE(m_list.Selected(6));
  EXPECT_EQ(changes.count(), 1);

  // A cleared selection keeps the accepted row; a header reached afterwards
  // goes back to it, and selecting it again raises Change.
  m_list.setListIndex(-1);
  EXPECT_EQ(m_list.iSelected(), 5);
  EXPECT_EQ(changes.count(), 2);
  m_list.setListIndex(7);
  EXPECT_EQ(m_list.ListIndex(), 5);
  EXPECT_EQ(changes.count(), 3);
  m_list.setListIndex(-1);
  m_list.setListIndex(5);
  EXPECT_EQ(changes.count(), 5);
  EXPECT_EQ(m_list.iSelected(), 5);
}

TEST_F(CategoryListTest, TheAcceptedRowFollowsItsRowAndIsForgottenWhenTheListIsRefilled) {
  m_list.setListIndex(8);
  m_list.insertTopLevelItem(1, new QTreeWidgetItem(QStringList{"New"}));
  EXPECT_EQ(m_list.iSelected(), 9);
  m_list.setListIndex(0);
  EXPECT_EQ(m_list.ListIndex(), 9);
  EXPECT_EQ(m_list.Cell(9, 0), "Reading");

  m_list.setListIndex(3);
  m_list.DeleteAllRows();
  EXPECT_EQ(m_list.iSelected(), -1);
  for (const char* row : {"~A", "One", "Two", "Three", "~B"}) m_list.AddRow(QString::fromLatin1(row));
  m_list.setListIndex(4);
  EXPECT_EQ(m_list.ListIndex(), -1);
}

TEST_F(CategoryListTest, HeadersAreGreyBoldCaptionsWithoutTheTilde) {
  const QImage header = PaintCell(0);
  EXPECT_TRUE(ctltest::HasColour(header, header.rect(), kHeaderGrey));
  const auto ink = ctltest::InkColumns(header, header.rect(), QColor(255, 255, 255));
  EXPECT_GE(ink.first, 0);
  EXPECT_LE(ink.first, 2);

  // The caption sits on the baseline that centres the bold font in the row.
  const QFontMetrics bold(ControlFonts::Font("System", 0, true));
  const int baseline = (32 - bold.height()) / 2 + bold.ascent();
  int bottom = -1;
  for (int y = 0; y < 32; ++y) {
    if (ctltest::HasColour(header, QRect(0, y, 178, 1), kHeaderGrey)) bottom = y;
  }
  EXPECT_EQ(bottom, baseline - 1);

  // The caption is "LIBRARY" in bold: as wide as that text, not as "~LIBRARY".
  EXPECT_LE(ink.second - ink.first + 1, bold.horizontalAdvance("LIBRARY"));
  EXPECT_GE(ink.second - ink.first + 1, bold.horizontalAdvance("LIBRARY") - 4);

  m_list.setCell(0, 0, "~");
  const QImage empty = PaintCell(0);
  EXPECT_EQ(ctltest::InkColumns(empty, empty.rect(), QColor(255, 255, 255)).first, -1);
}

TEST_F(CategoryListTest, OrdinaryRowsStartTenPixelsInAndSelectedOnesAreWhiteOnBlue) {
  const QImage plain = PaintCell(1);
  const auto ink = ctltest::InkColumns(plain, plain.rect(), QColor(255, 255, 255));
  EXPECT_GE(ink.first, 10);
  EXPECT_LE(ink.first, 12);
  EXPECT_FALSE(ctltest::HasColour(plain, plain.rect(), kHeaderGrey));

  m_list.setListIndex(1);
  const QImage selected = PaintCell(1);
  EXPECT_EQ(selected.pixelColor(0, 0), kSelectedFill);
  EXPECT_EQ(selected.pixelColor(177, 31), kSelectedFill);
  EXPECT_TRUE(ctltest::HasColour(selected, selected.rect(), QColor(255, 255, 255)));
  EXPECT_GE(ctltest::InkColumns(selected, selected.rect(), kSelectedFill).first, 10);
}

TEST_F(CategoryListTest, BackColorFillsUnselectedRowsAndTheAreaBelowAndOwnersMayPaint) {
  const QColor back(0xD9, 0xDF, 0xE7);
  m_list.setBackColor(back);
  m_list.show();
  const QImage whole = m_list.viewport()->grab().toImage();
  const int below = m_list.CellRect(8, 0).bottom() + 10;
  ASSERT_LT(below, whole.height());
  EXPECT_EQ(whole.pixelColor(100, below), back);
  EXPECT_EQ(whole.pixelColor(170, m_list.CellRect(2, 0).top() + 1), back);

  m_list.onCellBackgroundPaint = [](QPainter& g, const QSize& cell, int row, int) {
    if (row != 2) return false;
    g.fillRect(QRect(QPoint(0, 0), cell), QColor(200, 0, 0));
    return true;
  };
  EXPECT_EQ(PaintCell(2).pixelColor(170, 1), QColor(200, 0, 0));
  EXPECT_EQ(PaintCell(3).pixelColor(170, 1), back);
}

}  // namespace
