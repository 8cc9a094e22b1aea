/*
 * Checks the themed list controls by painting single cells into images and reading chosen pixels.
 * ListTest pins the palette's active Highlight, Base and AlternateBase to known colours, so each
 * pixel can be matched against a constant. The tests cover alternating row fills and text colours
 * in AlternatingList, the split between cell tags and cell objects in CustomCellListbox, and
 * clicks, separators, keys and cell looks in clsLibraryListbox. The last test covers sorting by a
 * heading in a Listbox subclass. The library fixture records every rating, flag and custom-click
 * signal in the order it arrives, so tests compare whole lists of calls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

#include <memory>
#include <utility>

#include "controls/AlternatingList.h"
#include "controls/CustomCellListbox.h"
#include "controls/ListCells.h"
#include "controls/clsLibraryListbox.h"
#include "ctlpictures_fixture.h"

namespace {

// Pixels that nothing paints are expected to read as this colour.
const QColor kBackground(1, 2, 3);
// Colours 21 to 23 go into the palette in the fixture's constructor, so painted rows can be
// matched against them exactly.
const QColor kHighlight(0, 0, 255);
const QColor kEven(250, 250, 250);
const QColor kOdd(220, 220, 220);
// Expected ink of the rating cell's asterisks and dots, and of the pen it leaves on the painter.
const QColor kGrey(136, 136, 136);

// Fixes the theme colours for the test and puts the old ones back after it.
class ListTest : public ::testing::Test {
 protected:
  // Only the Active colour group is changed. The saved copy is the whole palette, so the
  // destructor restores the other groups as well.
  ListTest() : m_saved(QApplication::palette()) {
    QPalette palette = m_saved;
    palette.setColor(QPalette::Active, QPalette::Highlight, kHighlight);
    palette.setColor(QPalette::Active, QPalette::Base, kEven);
    palette.setColor(QPalette::Active, QPalette::AlternateBase, kOdd);
    QApplication::setPalette(palette);
  }
  ~ListTest() override { QApplication::setPalette(m_saved); }

  // The default 80x20 size is why tests sample pixel (79, 19) as the cell's far corner.
  static QImage PaintCell(Listbox& list, int row, int column, const QSize& size = QSize(80, 20)) {
    return ctltest::Render(size, [&](QPainter& g) { list.PaintCell(g, size, row, column); });
  }

  // The column count is set first so that each added row gets exactly `columns` empty texts.
  static void Fill(Listbox& list, int rows, int columns = 1) {
    list.setColumnCount(columns);
    for (int r = 0; r < rows; ++r) list.AddRow(QStringList(columns, QString()));
  }

 private:
  QPalette m_saved;
};

// A cell object that fills its top-left corner and counts the clicks it gets.
class MarkCell : public CustomListboxCell {
 public:
  // The value of `handles` is what CellClick returns. The default false makes every click read as
  // unhandled.
  explicit MarkCell(bool handles = false) : m_handles(handles) {}
  bool CellClick(CustomCellListbox&, int, int, int, int) override {
    ++clicks;
    return m_handles;
  }
  // Only a 5x5 square at the origin is painted, so the layering test can find this layer at (2, 2)
  // and the layers below it elsewhere.
  void CellPaint(CustomCellListbox&, QPainter& g, const QSize&, int, int) override {
    g.fillRect(0, 0, 5, 5, QColor(0, 255, 0));
  }
  int clicks = 0;

 private:
  bool m_handles;
};

// ---------------------------------------------------------------------------
// Theme rows

TEST_F(ListTest, RowsAlternateAndSelectedRowsTakeTheHighlight) {
  AlternatingList list;
  // Extended selection lets rows 1 and 4 be selected together.
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.setAlternateRows(true);
  Fill(list, 6);
  list.setSelected(1, true);
  list.setSelected(4, true);
  // Rows 6 and 7 are the empty area below the last row.
  const QColor expected[] = {kEven, kHighlight, kEven, kOdd, kHighlight, kOdd, kEven, kOdd};
  // Rows 0 to 5 follow even/odd by index, with rows 1 and 4 highlighted instead. Both corners are
  // checked so the fill must cover the whole 80x20 cell.
  for (int row = 0; row < 8; ++row) {
    SCOPED_TRACE(row);
    const QImage cell = PaintCell(list, row, 0);
    EXPECT_EQ(cell.pixelColor(0, 0), expected[row]);
    EXPECT_EQ(cell.pixelColor(79, 19), expected[row]);
  }
}

TEST_F(ListTest, WithoutAlternateRowsNothingIsFilledButOwnersStillPaint) {
  AlternatingList list;
  Fill(list, 2);
  // The signal is still expected once per painted cell while nothing is filled, so owners can draw
  // their own background.
  const ctltest::Counter painted(&list, &AlternatingList::CellBackgroundPaint);
  EXPECT_EQ(PaintCell(list, 1, 0).pixelColor(10, 10), kBackground);
  EXPECT_EQ(painted.count(), 1);

  // The stored alternate colour is never painted.
  list.setAlternateRows(true);
  // With rows alternating, row 1 takes the palette's AlternateBase. Comparing whole images before
  // and after setAlternateColor shows that the call changes nothing visible.
  const QImage before = PaintCell(list, 1, 0);
  list.setAlternateColor(QColor(229, 248, 254));
  EXPECT_EQ(PaintCell(list, 1, 0), before);
}

TEST_F(ListTest, TextIsBlackOrWhiteWhateverThePaletteSaysAndOwnersMayDrawIt) {
  AlternatingList list;
  list.setAlternateRows(true);
  QPalette palette = list.palette();
  // Text and HighlightedText are both set to red, so any red pixel would mean the palette's text
  // colours were used.
  palette.setColor(QPalette::Text, QColor(255, 0, 0));
  palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
  list.setPalette(palette);
  QFont big = list.font();
  big.setPixelSize(18);
  list.setFont(big);
  list.AddRow("Ilium");
  list.AddRow("Ilium");
  // Selects row 1, so row 0 paints as a plain row and row 1 as a selected one.
  list.setListIndex(1);

  const QImage plain = PaintCell(list, 0, 0);
  EXPECT_TRUE(ctltest::HasColour(plain, plain.rect(), QColor(0, 0, 0)));
  EXPECT_FALSE(ctltest::HasColour(plain, plain.rect(), QColor(255, 0, 0)));
  const QImage selected = PaintCell(list, 1, 0);
  EXPECT_TRUE(ctltest::HasColour(selected, selected.rect(), QColor(255, 255, 255)));
  EXPECT_FALSE(ctltest::HasColour(selected, selected.rect(), QColor(255, 0, 0)));

  // Returning true tells the list the owner drew the text itself, so no black default glyphs are
  // expected.
  list.onCellTextPaint = [](QPainter&, const QSize&, int, int, int, int) { return true; };
  const QImage owned = PaintCell(list, 0, 0);
  EXPECT_FALSE(ctltest::HasColour(owned, owned.rect(), QColor(0, 0, 0)));
}

// ---------------------------------------------------------------------------
// Cell objects beside cell tags

TEST_F(ListTest, CellTagsAndCellObjectsAreKeptApart) {
  CustomCellListbox list;
  Fill(list, 1, 2);
  const auto cell = std::make_shared<MarkCell>();

  list.setCellTag(0, 0, 42);
  list.setCustomCell(0, 0, cell);
  // A tag and an object share cell (0, 0). Each of the later steps changes one of them and checks
  // that the other is untouched.
  EXPECT_EQ(list.CellTag(0, 0), QVariant(42));
  EXPECT_EQ(list.CustomCell(0, 0), cell);

  list.setCellTag(0, 0, "record");
  EXPECT_EQ(list.CustomCell(0, 0), cell);
  EXPECT_EQ(list.CellTag(0, 0), QVariant("record"));

  list.setCustomCell(0, 0, nullptr);
  EXPECT_EQ(list.CustomCell(0, 0), nullptr);
  EXPECT_EQ(list.CellTag(0, 0), QVariant("record"));

  // The other column holds nothing of either.
  EXPECT_EQ(list.CustomCell(0, 1), nullptr);
  EXPECT_FALSE(list.CellTag(0, 1).isValid());

  // A tag put in directly reads as nothing, and the next assignment replaces it.
  list.Listbox::setCellTag(0, 1, 7);
  EXPECT_FALSE(list.CellTag(0, 1).isValid());
  EXPECT_EQ(list.CustomCell(0, 1), nullptr);
  list.setCustomCell(0, 1, cell);
  EXPECT_FALSE(list.CellTag(0, 1).isValid());
  EXPECT_EQ(list.CustomCell(0, 1), cell);
}

// The pixels show the order: the theme fill (kEven at x 70), then the owner's red left half (x 0
// to 39), then the cell object's green square on top at (2, 2).
TEST_F(ListTest, CellsPaintInThreeLayers) {
  CustomCellListbox list;
  list.setAlternateRows(true);
  Fill(list, 1);
  list.setCustomCell(0, 0, std::make_shared<MarkCell>());
  QObject::connect(&list, &AlternatingList::CellBackgroundPaint,
                   [](QPainter& g, const QSize& cell, int, int) {
                     g.fillRect(0, 0, cell.width() / 2, cell.height(), QColor(255, 0, 0));
                   });
  const QImage cell = PaintCell(list, 0, 0);
  EXPECT_EQ(cell.pixelColor(2, 2), QColor(0, 255, 0));
  EXPECT_EQ(cell.pixelColor(20, 15), QColor(255, 0, 0));
  EXPECT_EQ(cell.pixelColor(70, 15), kEven);
}

// ---------------------------------------------------------------------------
// Library lists: clicks, separators, keys

class LibraryListTest : public ListTest {
 protected:
  // Column 0 is 100 wide and column 1 is 80 wide; column 2 takes the rest of the 300-pixel width.
  // Row r gets a rating of r in column 1 and a set check mark in column 2. Each slot uses m_list
  // as its context and appends its arguments to a list for later comparison.
  LibraryListTest() {
    m_list.setColumnCount(3);
    m_list.header()->resizeSection(0, 100);
    m_list.header()->resizeSection(1, 80);
    m_list.resize(300, 200);
    for (int r = 0; r < 3; ++r) {
      m_list.AddRow(QStringList{QString("Row %1").arg(r), QString(), QString()});
      m_list.setCustomCell(r, 1, std::make_shared<clsRatingCell>(r));
      m_list.setCustomCell(r, 2, std::make_shared<clsCheckmarkCell>(true));
    }
    QObject::connect(&m_list, &clsLibraryListbox::CellRatingAction, &m_list,
                     [this](int row, int column, int rating) { m_ratings << QList<int>{row, column, rating}; });
    QObject::connect(&m_list, &clsLibraryListbox::CellFlagAction, &m_list,
                     [this](int row, int column) { m_flags << QList<int>{row, column}; });
    QObject::connect(&m_list, &CustomCellListbox::CustomCellClick, &m_list,
                     [this](const std::shared_ptr<CustomListboxCell>& cell) { m_handled << cell; });
  }

  // A point inside a cell, in the list's viewport.
  QPoint At(int row, int column, int x) const {
    // The point lies 5 pixels below the cell's top, in viewport coordinates, which is where
    // ctltest::Click expects it.
    return m_list.CellRect(row, column).topLeft() + QPoint(x, 5);
  }

  clsLibraryListbox m_list;
  QList<QList<int>> m_ratings;
  QList<QList<int>> m_flags;
  QList<std::shared_ptr<CustomListboxCell>> m_handled;
};

TEST_F(LibraryListTest, RatingClickPositions) {
  // Row 0 is made current, because the rating cell only acts on the current row.
  m_list.setListIndex(0);
  clsRatingCell cell;
  const struct {
    int x;
    int rating;
  } cases[] = {{-20, 0}, {0, 0}, {9, 0},   {10, 1},  {22, 1},  {23, 2},  {35, 2},
               {36, 3},  {48, 3}, {49, 4}, {61, 4},  {62, 5},  {200, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    m_ratings.clear();
    EXPECT_TRUE(cell.CellClick(m_list, 0, 1, c.x, 4));
    EXPECT_EQ(m_ratings, (QList<QList<int>>{{0, 1, c.rating}}));
  }
}

TEST_F(LibraryListTest, ARatingClickFirstSelectsTheRowThenRatesIt) {
  m_list.show();
  // Row 1 is not current, so the first click only selects it. The same spot clicked again rates
  // it: x 30 falls in 23–35, which is rating 2.
  ctltest::Click(m_list.viewport(), At(1, 1, 30));
  EXPECT_TRUE(m_ratings.isEmpty());
  EXPECT_EQ(m_list.ListIndex(), 1);

  ctltest::Click(m_list.viewport(), At(1, 1, 30));
  EXPECT_EQ(m_ratings, (QList<QList<int>>{{1, 1, 2}}));
  // A handled click is also reported through CustomCellClick, and it carries the cell's own
  // object.
  ASSERT_EQ(m_handled.size(), 1);
  EXPECT_EQ(m_handled[0], m_list.CustomCell(1, 1));
  EXPECT_EQ(m_list.ListIndex(), 1);

  // A cell without an object leaves the click to the list.
  ctltest::Click(m_list.viewport(), At(2, 0, 30));
  EXPECT_EQ(m_list.ListIndex(), 2);
  EXPECT_EQ(m_handled.size(), 1);
}

TEST_F(LibraryListTest, UnhandledCellClicksGoToTheOwner) {
  m_list.show();
  m_list.setListIndex(0);
  std::shared_ptr<CustomListboxCell> offered;
  bool answer = true;
  // The callback receives the cell object of a click the cell did not handle. Returning true stops
  // the list from acting on that click.
  m_list.onCellClick = [&](const std::shared_ptr<CustomListboxCell>& cell) {
    offered = cell;
    return answer;
  };
  // The check mark takes no clicks; the owner's true keeps the selection.
  ctltest::Click(m_list.viewport(), At(1, 2, 5));
  EXPECT_EQ(offered, m_list.CustomCell(1, 2));
  EXPECT_EQ(m_list.ListIndex(), 0);

  answer = false;
  ctltest::Click(m_list.viewport(), At(1, 2, 5));
  EXPECT_EQ(m_list.ListIndex(), 1);
  // Unhandled clicks raise no CustomCellClick, whatever the owner answers.
  EXPECT_TRUE(m_handled.isEmpty());
  EXPECT_TRUE(m_ratings.isEmpty());
}

// Rows 0 and 2 are both selected, but only row 0 is current. Clicks on row 2 must return false and
// emit nothing, even from the flag and rating cells.
TEST_F(LibraryListTest, OnlyTheCurrentRowReactsAmongSeveralSelected) {
  m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list.setSelected(0, true);
  m_list.setSelected(2, true);
  ASSERT_EQ(m_list.ListIndex(), 0);
  clsFlagCell flag(true);
  clsRatingCell rating;

  EXPECT_FALSE(flag.CellClick(m_list, 2, 0, 3, 3));
  EXPECT_FALSE(rating.CellClick(m_list, 2, 1, 40, 3));
  EXPECT_TRUE(m_flags.isEmpty());
  EXPECT_TRUE(m_ratings.isEmpty());

  EXPECT_TRUE(flag.CellClick(m_list, 0, 0, 3, 3));
  EXPECT_EQ(m_flags, (QList<QList<int>>{{0, 0}}));

  // A flag cell in a list that reports nothing answers the click as unhandled.
  CustomCellListbox plain;
  Fill(plain, 1);
  plain.setListIndex(0);
  EXPECT_FALSE(flag.CellClick(plain, 0, 0, 3, 3));
}

// The grey separator is drawn only in the last pixel column, and only when the painted width
// equals column 0's width of 100; widths of 101 and 99 get none. Library painting is expected
// never to raise CellBackgroundPaint.
TEST_F(LibraryListTest, SeparatorOnlyWhenTheCellIsAsWideAsItsColumn) {
  const ctltest::Counter owner(&m_list, &AlternatingList::CellBackgroundPaint);
  const QColor separator(170, 170, 170);
  EXPECT_EQ(PaintCell(m_list, 0, 0, QSize(100, 20)).pixelColor(99, 10), separator);
  EXPECT_EQ(PaintCell(m_list, 0, 0, QSize(100, 20)).pixelColor(99, 19), separator);
  EXPECT_NE(PaintCell(m_list, 0, 0, QSize(101, 20)).pixelColor(100, 10), separator);
  EXPECT_NE(PaintCell(m_list, 0, 0, QSize(99, 20)).pixelColor(98, 10), separator);
  EXPECT_EQ(owner.count(), 0);
}

TEST_F(LibraryListTest, BackspaceAndDeleteAskToDeleteTheSelection) {
  const ctltest::Counter deletes(&m_list, &clsLibraryListbox::DeleteSelection);
  const auto press = [&](Qt::Key key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    // The event is marked ignored before sending, so isAccepted afterwards reports only what the
    // list's handler did.
    event.ignore();
    QApplication::sendEvent(&m_list, &event);
    return event.isAccepted();
  };
  const struct {
    Qt::Key key;
    QString text;
  } keys[] = {{Qt::Key_Backspace, QString(QChar(8))},
              {Qt::Key_Delete, QString(QChar(127))},
              {Qt::Key_Delete, QString()}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.key);
    // With no row selected the key is still accepted, but no delete is requested.
    m_list.setListIndex(-1);
    const int before = deletes.count();
    EXPECT_TRUE(press(k.key, k.text));
    EXPECT_EQ(deletes.count(), before);
    m_list.setListIndex(1);
    EXPECT_TRUE(press(k.key, k.text));
    EXPECT_EQ(deletes.count(), before + 1);
  }

  QStringList seen;
  // The callback sees each key's text first. Returning true for backspace swallows it, while
  // delete, answered false, goes on to request the delete.
  m_list.onKeyDown = [&seen](const QString& key) {
    seen << key;
    return key == QString(QChar(8));
  };
  const int before = deletes.count();
  EXPECT_TRUE(press(Qt::Key_Backspace, QString(QChar(8))));
  EXPECT_EQ(deletes.count(), before);
  EXPECT_TRUE(press(Qt::Key_Delete, QString(QChar(127))));
  EXPECT_EQ(deletes.count(), before + 1);
  EXPECT_EQ(seen, (QStringList{QString(QChar(8)), QString(QChar(127))}));
}

// ---------------------------------------------------------------------------
// Cell looks

TEST_F(LibraryListTest, RatingShowsFilledPositionsAndDotsOnTheSelectedRow) {
  const QSize size(80, 20);
  clsRatingCell three(3);
  const auto look = [&](int row, clsRatingCell& cell) {
    return ctltest::Render(size, [&](QPainter& g) { cell.CellPaint(m_list, g, size, row, 1); });
  };

  // Rating 3 on a row that is not current: the ink is expected to start between x 9 and 12 and end
  // between x 36 and 51.
  const QImage plain = look(0, three);
  const auto ink = ctltest::InkColumns(plain, plain.rect(), kBackground);
  EXPECT_GE(ink.first, 9);
  EXPECT_LT(ink.first, 13);
  EXPECT_GT(ink.second, 35);
  EXPECT_LT(ink.second, 52);
  EXPECT_TRUE(ctltest::HasColour(plain, plain.rect(), kGrey));

  // On the current row, grey 2x2 dots at x 52–53 and 65–66 (rows 10–11) mark the two positions a
  // rating of 3 leaves empty. Row 9 and column 54 stay background.
  m_list.setListIndex(1);
  const QImage selected = look(1, three);
  for (const int x : {52, 53, 65, 66}) {
    EXPECT_EQ(selected.pixelColor(x, 10), kGrey) << x;
    EXPECT_EQ(selected.pixelColor(x, 11), kGrey) << x;
    EXPECT_EQ(selected.pixelColor(x, 9), kBackground) << x;
  }
  EXPECT_EQ(selected.pixelColor(54, 10), kBackground);

  clsRatingCell none(0);
  const QImage blank = ctltest::Render(size, [](QPainter&) {});
  // A rating of 0 on a row that is not current draws nothing. A rating of 9 is expected to draw
  // the same as 5, the highest.
  EXPECT_EQ(look(0, none), blank);
  clsRatingCell many(9);
  clsRatingCell five(5);
  EXPECT_EQ(look(1, many), look(1, five));
}

// The first and last rows of pixels where the two pictures differ; (-1, -1)
// when they are alike.
std::pair<int, int> DifferingRows(const QImage& a, const QImage& b) {
  // Rows are scanned from the top. Each row stops at its first differing pixel, since one is
  // enough to mark it. `b` must be at least as large as `a`.
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (top < 0) top = y;
      bottom = y;
      break;
    }
  }
  return {top, bottom};
}

// In the list itself each row's asterisks stand inside that row, centred on
// it, whatever the row's height and the screen's density.
TEST_F(LibraryListTest, RatingAsterisksAreCentredInTheirOwnRow) {
  const auto shoot = [&](int rating) {
    m_list.setCustomCell(1, 1, std::make_shared<clsRatingCell>(rating));
    // Only row 1's cell is replaced between shots, so the differing rows are the ink of its
    // asterisks.
    return m_list.viewport()->grab().toImage();
  };
  for (const int height : {18, 26, 40}) {
    SCOPED_TRACE(height);
    m_list.setRowHeight(height);
    for (const int r : {0, 2}) m_list.setCustomCell(r, 1, nullptr);
    const QImage blank = shoot(0);
    const auto [top, bottom] = DifferingRows(shoot(5), blank);
    const QRect row = m_list.CellRect(1, 1);
    ASSERT_GE(top, 0);
    EXPECT_GE(top, row.top());
    EXPECT_LE(bottom, row.bottom());
    // The sums are compared rather than halves. top + bottom is twice the ink's centre and
    // row.top() + row.bottom() is twice the row's, which keeps the tolerance in whole pixels.
    EXPECT_NEAR(top + bottom, row.top() + row.bottom(), 2)
        << "ink " << top << "-" << bottom << ", row " << row.top() << "-" << row.bottom();
  }

  const QSize size(80, 18);
  clsRatingCell five(5);
  // At a ratio of 2 the 80x18 cell becomes 36 pixels high, so a centred ink band has top + bottom
  // close to 35.
  const QImage sharp = ctltest::Render(
      size, [&](QPainter& g) { five.CellPaint(m_list, g, size, 0, 1); }, kBackground, 2);
  const QImage blank = ctltest::Render(size, [](QPainter&) {}, kBackground, 2);
  const auto [top, bottom] = DifferingRows(sharp, blank);
  ASSERT_GE(top, 0);
  EXPECT_NEAR(top + bottom, sharp.height() - 1, 3) << "ink " << top << "-" << bottom;
}

TEST_F(LibraryListTest, RatingPaintLeavesTheFontAsItWasAndThePenGrey) {
  QImage image(80, 20, QImage::Format_ARGB32_Premultiplied);
  QPainter g(&image);
  QFont font("DejaVu Serif");
  font.setPixelSize(11);
  g.setFont(font);
  g.setPen(QColor(255, 0, 0));
  // The painter enters with a red pen and an 11-pixel serif font. Afterwards the font must be back
  // and the pen must be grey.
  clsRatingCell(2).CellPaint(m_list, g, image.size(), 0, 1);
  EXPECT_EQ(g.font(), font);
  EXPECT_EQ(g.pen().color(), kGrey);
}

TEST_F(LibraryListTest, FlagAndCheckMarkDrawTheirPictureAtOneOne) {
  ctltest::Pictures pictures;
  // Each picture is an 8x8 solid square, so drawn at (1, 1) it covers pixels 1 through 8. Pixels
  // (0, 0) and (9, 9) stay background.
  pictures.Add("signal_flag_yellow", QSize(8, 8), QColor(255, 200, 0));
  pictures.Add("check", QSize(8, 8), QColor(0, 120, 0));
  const QSize size(20, 20);
  const auto look = [&](CustomListboxCell& cell) {
    return ctltest::Render(size, [&](QPainter& g) { cell.CellPaint(m_list, g, size, 0, 0); });
  };
  const QImage blank = ctltest::Render(size, [](QPainter&) {});

  clsFlagCell flag(true);
  QImage image = look(flag);
  EXPECT_EQ(image.pixelColor(0, 0), kBackground);
  EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 200, 0));
  EXPECT_EQ(image.pixelColor(8, 8), QColor(255, 200, 0));
  EXPECT_EQ(image.pixelColor(9, 9), kBackground);
  clsCheckmarkCell check(true);
  EXPECT_EQ(look(check).pixelColor(1, 1), QColor(0, 120, 0));

  // When bValue is false, neither cell draws anything.
  flag.bValue = false;
  check.bValue = false;
  EXPECT_EQ(look(flag), blank);
  EXPECT_EQ(look(check), blank);

  // Once this empty set of pictures is constructed, the flag finds no picture and is expected to
  // draw nothing.
  ctltest::Pictures missing;
  flag.bValue = true;
  EXPECT_EQ(look(flag), blank);
}

// ---------------------------------------------------------------------------
// Sorting by a heading

// Sorts column 1 by the number in the row's tag; other columns by text.
class NumberList : public Listbox {
 public:
  NumberList() {
    setColumnCount(2);
    // The header must be visible so the sort test can click its sections.
    setHeaderHidden(false);
    resize(300, 200);
  }
  QStringList Column(int column) const {
    QStringList texts;
    for (int r = 0; r < ListCount(); ++r) texts << Cell(r, column);
    return texts;
  }
  QList<QList<int>> compared;

 protected:
  // Every comparison is logged. Column 1 compares the numbers stored in column 0's tags and
  // returns true, so `result` (negative, zero or positive) decides the order. Other columns return
  // false and fall back to text comparison.
  bool Event_CompareRows(int row1, int row2, int column, int& result) override {
    compared << QList<int>{row1, row2, column};
    if (column != 1) return false;
    result = CellTag(row1, 0).toInt() - CellTag(row2, 0).toInt();
    return true;
  }
};

TEST(ListSortTest, HeadingClicksSortByTheOwnersRuleOrByTextAndKeepTheSelection) {
  NumberList list;
  const struct {
    QString name;
    int number;
  } rows[] = {{"beta", 10}, {"Alpha", 2}, {"", 33}, {"alpha", 2}, {"Gamma", 1}};
  for (const auto& r : rows) {
    const int row = list.AddRow(QStringList{r.name, QString::number(r.number)});
    list.setCellTag(row, 0, r.number);
  }
  // No column counts as sorted until the first sort.
  EXPECT_EQ(list.SortedColumn(), -1);
  list.show();
  list.setListIndex(0);  // "beta"
  const ctltest::Counter changes(&list, &Listbox::Change);
  const auto clickHeading = [&](int column) {
    const QHeaderView* head = list.header();
    // The click lands 5 pixels into the section's left edge, in header viewport coordinates.
    ctltest::Click(head->viewport(), QPoint(head->sectionViewportPosition(column) + 5, 5));
  };

  clickHeading(0);
  // Text compares without regard to case; "Alpha" stays above "alpha" because it was added first.
  // The empty name sorts first.
  EXPECT_EQ(list.Column(0), (QStringList{"", "Alpha", "alpha", "beta", "Gamma"}));
  EXPECT_EQ(list.SortedColumn(), 0);
  EXPECT_EQ(list.Cell(list.ListIndex(), 0), "beta");
  clickHeading(0);
  EXPECT_EQ(list.Column(0), (QStringList{"Gamma", "beta", "Alpha", "alpha", "", }));
  EXPECT_EQ(list.ColumnSortDirection(), Qt::DescendingOrder);

  // Rows compare by their places before the sort; numbers compare as numbers.
  list.compared.clear();
  clickHeading(1);
  // As text "10" would come before "2"; the tag numbers give 1, 2, 2, 10, 33.
  EXPECT_EQ(list.Column(1), (QStringList{"1", "2", "2", "10", "33"}));
  EXPECT_EQ(list.ColumnSortDirection(), Qt::AscendingOrder);
  ASSERT_FALSE(list.compared.isEmpty());
  for (const auto& c : list.compared) {
    EXPECT_EQ(c[2], 1);
    EXPECT_NE(c[0], c[1]);
  }
  // Equal rows keep their order: "Alpha" was above "alpha" in the descending list.
  EXPECT_EQ(list.Column(0)[1], "Alpha");
  EXPECT_EQ(list.Cell(list.ListIndex(), 0), "beta");
  // The selection moves with the "beta" row through three sorts without raising Change.
  EXPECT_EQ(changes.count(), 0);

  // A new row goes to the end until the next sort.
  list.setCellTag(list.AddRow(QStringList{"delta", "0"}), 0, 0);
  EXPECT_EQ(list.Column(1).last(), "0");
  // Sort() re-sorts by the current column, so the new row with tag 0 moves to the top.
  list.Sort();
  EXPECT_EQ(list.Column(1).first(), "0");
}

}  // namespace
