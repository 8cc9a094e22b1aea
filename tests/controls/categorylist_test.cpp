/*
 * Exercises CategoryListbox through GoogleTest, covering header rows that cannot be selected, the
 * remembered accepted row, how cells are painted, folders, drops, the contextual menu and cell
 * editing. A fixture builds a 178 by 400 list of nine 32-pixel rows, three of them headers, and
 * renders single cells off screen so that pixels and ink columns can be checked. Events go
 * straight to the list or its viewport, and signals are counted or logged in lambdas. Each test
 * can therefore assert both the resulting state and the order in which the owner was told.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "controls/CategoryListbox.h"
#include "controls/ControlFonts.h"
#include "ctlpictures_fixture.h"
#include "foundation/widgets/MenuItem.h"

namespace {

const QColor kBackground(1, 2, 3);
// Colours the tests look for in rendered cells: the grey of header captions and the fill behind a
// selected row.
const QColor kHeaderGrey(0x66, 0x66, 0x66);
const QColor kSelectedFill(0x1E, 0x1E, 0x64);

class CategoryListTest : public ::testing::Test {
 protected:
  CategoryListTest() {
    // The width matches the 178 by 32 image that PaintCell renders, so a rendered cell has the
    // same size as a real row.
    m_list.resize(178, 400);
    m_list.setRowHeight(32);
    // Index by index: 0 "~LIBRARY", 1 to 5 ordinary rows, 6 "~REPOSITORIES", 7 "~COLLECTIONS", 8
    // "Reading". The tests below rely on these positions.
    for (const char* row : {"~LIBRARY", "Documents", "Last Import", "Authors", "Journals", "Trash",
                            "~REPOSITORIES", "~COLLECTIONS", "Reading"}) {
      AddRow(QString::fromLatin1(row));
    }
  }

  // Rows whose text begins with "~" are made headers, as the window does.
  void AddRow(const QString& text) {
    const int row = m_list.AddRow(text);
    // The mark must be set explicitly, because a row added through the list alone is not a header
    // even if its text starts with "~".
    m_list.setRowHeading(row, text.startsWith('~'));
  }

  // Draws column 0 of the given row into a fresh image, so pixel coordinates in the result are
  // relative to the cell's top left.
  QImage PaintCell(int row) {
    const QSize size(178, 32);
    return ctltest::Render(size, [&](QPainter& g) { m_list.PaintCell(g, size, row, 0); });
  }

  void PressKey(Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&m_list, &event);
  }

  // Used as a click position on the viewport, clear of the row's edges.
  QPoint RowCentre(int row) const { return m_list.CellRect(row, 0).center(); }

  CategoryListbox m_list;
};

TEST_F(CategoryListTest, APressOnAHeaderIsSwallowed) {
  m_list.show();
  m_list.setListIndex(1);
  // Counts emissions of Change from here on, so the setup above does not add to the count.
  const ctltest::Counter changes(&m_list, &CategoryListbox::Change);
  ctltest::Click(m_list.viewport(), RowCentre(0));
  // Rows 0 and 6 are both headers, so neither click may move the selection off row 1.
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
  // Row 0 is a header and no row has been accepted yet, so there is nowhere to fall back to.
  EXPECT_EQ(m_list.ListIndex(), -1);
  EXPECT_EQ(m_list.iSelected(), -1);
  EXPECT_EQ(changes.count(), 0);

  m_list.setListIndex(5);
  EXPECT_EQ(m_list.iSelected(), 5);
  EXPECT_EQ(changes.count(), 1);
  // Row 5 is followed by header row 6, so the key press is refused and no Change fires.
  PressKey(Qt::Key_Down);  // onto "~REPOSITORIES"
  EXPECT_EQ(m_list.ListIndex(), 5);
  EXPECT_FALSE(m_list.Selected(6));
  EXPECT_EQ(changes.count(), 1);

  // A cleared selection keeps the accepted row; a header reached afterwards
  // goes back to it, and selecting it again raises Change.
  m_list.setListIndex(-1);
  // Clearing raises Change (count 2) but iSelected still reports 5, the row a later header falls
  // back to.
  EXPECT_EQ(m_list.iSelected(), 5);
  EXPECT_EQ(changes.count(), 2);
  m_list.setListIndex(7);
  EXPECT_EQ(m_list.ListIndex(), 5);
  EXPECT_EQ(changes.count(), 3);
  m_list.setListIndex(-1);
  m_list.setListIndex(5);
  // The count goes from 3 to 5: one Change for clearing and one for selecting row 5 again.
  EXPECT_EQ(changes.count(), 5);
  EXPECT_EQ(m_list.iSelected(), 5);
}

TEST_F(CategoryListTest, TheAcceptedRowFollowsItsRowAndIsForgottenWhenTheListIsRefilled) {
  m_list.setListIndex(8);
  // The insert at index 1 pushes "Reading" from 8 to 9, and the accepted row moves with it.
  m_list.insertTopLevelItem(1, new QTreeWidgetItem(QStringList{"New"}));
  EXPECT_EQ(m_list.iSelected(), 9);
  m_list.setListIndex(0);
  EXPECT_EQ(m_list.ListIndex(), 9);
  EXPECT_EQ(m_list.Cell(9, 0), "Reading");

  m_list.setListIndex(3);
  m_list.DeleteAllRows();
  EXPECT_EQ(m_list.iSelected(), -1);
  for (const char* row : {"~A", "One", "Two", "Three", "~B"}) AddRow(QString::fromLatin1(row));
  // In the refilled list row 4 is "~B", a header, and the accepted row was forgotten by
  // DeleteAllRows, so nothing is selected.
  m_list.setListIndex(4);
  EXPECT_EQ(m_list.ListIndex(), -1);
}

TEST_F(CategoryListTest, HeadersAreGreyBoldCaptionsWithoutTheTilde) {
  const QImage header = PaintCell(0);
  EXPECT_TRUE(ctltest::HasColour(header, header.rect(), kHeaderGrey));
  // Returns the first and last columns whose pixels differ from white. The first is -1 when no
  // column has ink.
  const auto ink = ctltest::InkColumns(header, header.rect(), QColor(255, 255, 255));
  EXPECT_GE(ink.first, 0);
  EXPECT_LE(ink.first, 2);

  // The caption sits on the baseline that centres the bold font in the row.
  const QFontMetrics bold(ControlFonts::Font("System", 0, true));
  // For example, a bold font 15 pixels high with an ascent of 12 gives (32 - 15) / 2 + 12 = 8 + 12
  // = 20. The lowest grey pixel row is then expected at 19.
  const int baseline = (32 - bold.height()) / 2 + bold.ascent();
  int bottom = -1;
  // Keeps the last pixel row containing any grey, which is the bottom of the caption.
  for (int y = 0; y < 32; ++y) {
    if (ctltest::HasColour(header, QRect(0, y, 178, 1), kHeaderGrey)) bottom = y;
  }
  EXPECT_EQ(bottom, baseline - 1);

  // The caption is "LIBRARY" in bold: as wide as that text, not as "~LIBRARY".
  EXPECT_LE(ink.second - ink.first + 1, bold.horizontalAdvance("LIBRARY"));
  // The 4-pixel allowance covers the glyphs' side bearings, which can leave the inked width
  // narrower than the advance.
  EXPECT_GE(ink.second - ink.first + 1, bold.horizontalAdvance("LIBRARY") - 4);

  // A caption of "~" alone strips to nothing, and the next check expects no ink at all.
  m_list.setCell(0, 0, "~");
  const QImage empty = PaintCell(0);
  EXPECT_EQ(ctltest::InkColumns(empty, empty.rect(), QColor(255, 255, 255)).first, -1);

  // A header's caption without "~" shows whole.
  m_list.setCell(0, 0, "LIBRARY");
  const QImage plainCaption = PaintCell(0);
  const auto plainInk = ctltest::InkColumns(plainCaption, plainCaption.rect(), QColor(255, 255, 255));
  // The header keeps its mark, and its caption without a tilde inks as wide as "~LIBRARY" did once
  // stripped.
  EXPECT_EQ(plainInk.second - plainInk.first, ink.second - ink.first);
}

// Only the owner's mark makes a header: an ordinary row named "~..." is
// drawn as it stands and can be selected.
TEST_F(CategoryListTest, ARowNamedWithATildeIsNoHeaderUnlessMarked) {
  m_list.AddRow("~notes");
  const int row = m_list.ListCount() - 1;
  EXPECT_FALSE(m_list.RowHeading(row));
  // The row is not marked, so it is accepted like any ordinary row.
  m_list.setListIndex(row);
  EXPECT_EQ(m_list.ListIndex(), row);
  EXPECT_EQ(m_list.iSelected(), row);

  // Moves the selection off the new row so that its cell paints unselected.
  m_list.setListIndex(1);
  const QImage cell = PaintCell(row);
  EXPECT_FALSE(ctltest::HasColour(cell, cell.rect(), kHeaderGrey));
  const QFontMetrics plain(m_list.font());
  const auto ink = ctltest::InkColumns(cell, cell.rect(), QColor(255, 255, 255));
  // The inked width is close to the full advance of "~notes", so the tilde is drawn.
  EXPECT_GE(ink.second - ink.first + 1, plain.horizontalAdvance("~notes") - 3);
}

TEST_F(CategoryListTest, OrdinaryRowsStartTenPixelsInAndSelectedOnesAreWhiteOnBlue) {
  const QImage plain = PaintCell(1);
  const auto ink = ctltest::InkColumns(plain, plain.rect(), QColor(255, 255, 255));
  // Ordinary text begins 10 to 12 pixels in, unlike a header's 0 to 2.
  EXPECT_GE(ink.first, 10);
  EXPECT_LE(ink.first, 12);
  EXPECT_FALSE(ctltest::HasColour(plain, plain.rect(), kHeaderGrey));

  m_list.setListIndex(1);
  const QImage selected = PaintCell(1);
  // Opposite corners both carry the fill, so it covers the whole cell.
  EXPECT_EQ(selected.pixelColor(0, 0), kSelectedFill);
  EXPECT_EQ(selected.pixelColor(177, 31), kSelectedFill);
  EXPECT_TRUE(ctltest::HasColour(selected, selected.rect(), QColor(255, 255, 255)));
  // Ink is measured against the blue fill here, so the white text must also start at least 10
  // pixels in.
  EXPECT_GE(ctltest::InkColumns(selected, selected.rect(), kSelectedFill).first, 10);
}

TEST_F(CategoryListTest, BackColorFillsUnselectedRowsAndTheAreaBelowAndOwnersMayPaint) {
  const QColor back(0xD9, 0xDF, 0xE7);
  m_list.setBackColor(back);
  m_list.show();
  const QImage whole = m_list.viewport()->grab().toImage();
  // Nine rows of 32 pixels end at 288, well inside the 400-pixel-high list, so this point lies in
  // the empty area below the rows.
  const int below = m_list.CellRect(8, 0).bottom() + 10;
  ASSERT_LT(below, whole.height());
  EXPECT_EQ(whole.pixelColor(100, below), back);
  // The x of 170 sits near the right edge, away from the row text.
  EXPECT_EQ(whole.pixelColor(170, m_list.CellRect(2, 0).top() + 1), back);

  // Returning true means the owner painted the background. Returning false leaves the default
  // BackColor fill, as row 3 shows.
  m_list.onCellBackgroundPaint = [](QPainter& g, const QSize& cell, int row, int) {
    if (row != 2) return false;
    g.fillRect(QRect(QPoint(0, 0), cell), QColor(200, 0, 0));
    return true;
  };
  EXPECT_EQ(PaintCell(2).pixelColor(170, 1), QColor(200, 0, 0));
  EXPECT_EQ(PaintCell(3).pixelColor(170, 1), back);
}

// Folders: rows added while a folder's expand event runs go beneath it, a
// nested folder expanded then fills in its turn, and collapsing removes the
// rows beneath after the owner heard of it.
TEST(CategoryListFolders, ExpandingAddsRowsBeneathAndCollapsingRemovesThem) {
  CategoryListbox list;
  list.setHierarchical(true);
  list.AddRow("Top");
  list.AddRow("End");
  // Inserts at index 1, between "Top" and "End", and LastIndex reports that inserted row.
  list.InsertFolder(1, "Folder");
  EXPECT_EQ(list.LastIndex(), 1);
  EXPECT_TRUE(list.RowIsFolder(1));
  EXPECT_FALSE(list.RowIsFolder(0));

  QStringList heard;
  QObject::connect(&list, &Listbox::ExpandRow, [&](int row) {
    heard << "expand " + list.Cell(row, 0);
    if (list.Cell(row, 0) == "Folder") {
      list.AddRow("A");
      list.AddFolder("Inner");
      // Expanding "Inner" inside the outer handler fills "Deep" beneath "Inner", before "B" is
      // added.
      list.setExpanded(list.LastIndex(), true);
      list.AddRow("B");
    } else if (list.Cell(row, 0) == "Inner") {
      list.AddRow("Deep");
    }
  });
  QObject::connect(&list, &Listbox::CollapseRow, [&](int row) {
    heard << "collapse " + list.Cell(row, 0) + " of " + QString::number(list.ListCount());
  });

  list.setExpanded(1, true);
  QStringList rows;
  for (int i = 0; i < list.ListCount(); ++i) rows << list.Cell(i, 0);
  EXPECT_EQ(rows, (QStringList{"Top", "Folder", "A", "Inner", "Deep", "B", "End"}));
  EXPECT_TRUE(list.Expanded(3));
  // Rows added after the event go to the end again.
  list.AddRow("Last");
  EXPECT_EQ(list.Cell(list.ListCount() - 1, 0), "Last");

  // Row 4 is "Deep", which the collapse removes, so the selection is cleared.
  list.setListIndex(4);
  list.setExpanded(1, false);
  EXPECT_EQ(list.ListCount(), 4);
  EXPECT_EQ(list.ListIndex(), -1);
  // The collapse handler recorded a count of 4, so the eight rows had already gone down to four
  // when CollapseRow fired.
  EXPECT_EQ(heard, (QStringList{"expand Folder", "expand Inner", "collapse Folder of 4"}));
  // Only folders expand, so a plain row stays collapsed.
  list.setExpanded(0, true);  // not a folder: nothing
  EXPECT_FALSE(list.Expanded(0));
}

// A removed selected row leaves nothing selected: the list chooses no other
// row on its own, not even beneath a folder.
TEST_F(CategoryListTest, RemovingTheSelectedRowSelectsNoOther) {
  m_list.show();
  m_list.setListIndex(3);
  QList<int> changes;
  QObject::connect(&m_list, &CategoryListbox::Change, [&] { changes << m_list.ListIndex(); });
  m_list.RemoveRow(3);
  EXPECT_EQ(m_list.ListIndex(), -1);
  // Change fires exactly once, reporting -1.
  EXPECT_EQ(changes, QList<int>{-1});
}

TEST(CategoryListFolders, RowTagsAndInsertionsMoveTheRowsBelow) {
  CategoryListbox list;
  list.setHierarchical(true);
  for (const char* text : {"a", "b", "c"}) list.AddRow(text);
  // Tags row "c". The insert at 1 moves it to row 3 with its tag, and the new row gets an invalid
  // QVariant.
  list.setRowTag(2, 42);
  list.InsertRow(1, "new");
  EXPECT_EQ(list.Cell(1, 0), "new");
  EXPECT_EQ(list.RowTag(3).toInt(), 42);
  EXPECT_FALSE(list.RowTag(1).isValid());
  // Inserting at ListCount appends, giving index 4 in the five-row list.
  list.InsertRow(list.ListCount(), "appended");
  EXPECT_EQ(list.LastIndex(), 4);
}

// The list hands drags of the types it accepts to its owner, telling a drag
// of this program from another one; other drags never reach the owner.
TEST(CategoryListDrops, PassesAcceptedDragsToTheOwner) {
  CategoryListbox list;
  list.resize(178, 300);
  // This is the only type the list accepts, so the plain-text drag below must not reach the owner.
  list.AcceptRawDataDrop("application/x-test-a");
  QStringList heard;
  list.onDragEnter = [&] { heard << "enter"; };
  list.onDragOver = [&](int x, int y, const QMimeData& data, bool local) {
    heard << QString("over %1,%2 %3 %4").arg(x).arg(y).arg(QString(data.data("application/x-test-a"))).arg(local);
  };
  list.onDragExit = [&] { heard << "exit"; };
  list.onDropObject = [&](const QMimeData& data, bool local) {
    heard << QString("drop %1 %2").arg(QString(data.data("application/x-test-a"))).arg(local);
  };

  QMimeData ours;
  ours.setData("application/x-test-a", "7");
  QMimeData text;
  text.setText("7");
  // The text drag goes first. The log holds one enter, over and drop, so the text drag produced
  // none of them.
  for (QMimeData* data : {&text, &ours}) {
    QDragEnterEvent enter(QPoint(5, 40), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(QPoint(5, 40), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    EXPECT_EQ(move.isAccepted(), data == &ours);
    QDropEvent drop(QPointF(5, 40), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
  }
  // No drag is under way, so nothing came from this program.
  EXPECT_EQ(heard, (QStringList{"enter", "over 5,40 7 0", "drop 7 0"}));
}

TEST(CategoryListMenu, ShowsTheOwnersItemsAndReportsTheChoice) {
  CategoryListbox list;
  list.AddRow("Row");
  int constructed = 0;
  // Receives the base menu and the request coordinates. Returning true lets the appended items be
  // shown.
  list.onConstructContextualMenu = [&](MenuItem& base, int x, int y) {
    ++constructed;
    EXPECT_EQ(QPoint(x, y), QPoint(3, 4));
    base.Append(new MenuItem("Rename Collection", QVariant()));
    return true;
  };
  QString chosen;
  list.onContextualMenuAction = [&](MenuItem* item) {
    chosen = item->text();
    return false;
  };
  // Without a person the menu is dismissed: nothing is reported.
  QTimer::singleShot(0, [] {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  list.ShowContextualMenu(3, 4);
  EXPECT_EQ(constructed, 1);
  EXPECT_EQ(chosen, QString());
}

TEST(CategoryListEditing, ReportsFocusAndTheEndOfAnEdit) {
  CategoryListbox list;
  list.resize(178, 300);
  list.AddRow("Old");
  list.show();
  QStringList heard;
  QObject::connect(&list, &CategoryListbox::CellGotFocus, [&](int row, int column) {
    heard << QString("focus %1 %2").arg(row).arg(column);
    // Selecting all here is what lets the typed "New" replace "Old" rather than being inserted
    // into it.
    list.ActiveEditor()->selectAll();
  });
  QObject::connect(&list, &CategoryListbox::CellAction, [&](int row, int column) {
    heard << QString("action %1 %2 %3").arg(row).arg(column).arg(list.Cell(row, 0));
  });

  list.EditCell(0, 0);
  ASSERT_NE(list.ActiveEditor(), nullptr);
  EXPECT_EQ(list.ActiveEditor()->selectedText(), "Old");
  QTest::keyClicks(list.ActiveEditor(), "New");
  // Return commits the edit, so CellAction sees the cell already holding "New".
  QTest::keyClick(list.ActiveEditor(), Qt::Key_Return);
  // The editor closes on the next turn of the event loop.
  QTRY_VERIFY(list.ActiveEditor() == nullptr);

  list.EditCell(0, 0);
  QTest::keyClicks(list.ActiveEditor(), "Dropped");
  // Escape cancels, so no CellAction is logged and the cell keeps "New".
  QTest::keyClick(list.ActiveEditor(), Qt::Key_Escape);
  QTRY_VERIFY(list.ActiveEditor() == nullptr);
  EXPECT_EQ(heard, (QStringList{"focus 0 0", "action 0 0 New", "focus 0 0"}));
  EXPECT_EQ(list.Cell(0, 0), "New");
  // The editable flag is off again once the editor has closed.
  EXPECT_FALSE(list.ItemAt(0)->flags() & Qt::ItemIsEditable);
}

}  // namespace
