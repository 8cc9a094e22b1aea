/*
 * Tests for clsDocumentListbox filled from a clsDocumentList of the fixture's library. They cover
 * which columns show and where, the text and custom cells of each row, the database statements a
 * refill costs, how a refill picks the selected row and when it raises Change, single-row updates,
 * sorting by a header click, and cell painting. Each test adds documents through the fixture,
 * builds a listbox and calls DisplayDocuments. It then reads cells by display position, which
 * Position derives from a logical column so that the checks hold whichever columns are hidden.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <algorithm>
#include <set>

#include "controls/ListCells.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "library/clsDocumentList.h"
#include "library_fixture.h"
#include "support/StatementCounter.h"
#include "views/lists/clsDocumentListbox.h"

namespace {

using libtest::DocFields;
using libtest::DocumentPtr;
using Column = clsDocumentListbox::Column;

class DocumentListboxTest : public libtest::LibraryTest {
 protected:
  // The library's documents in the order they were added.
  clsDocumentList m_list;

  // Headings and Widths loop over ColumnCount, which counts only shown columns, so hiding one
  // column shortens both lists by one entry.
  static QStringList Headings(const clsDocumentListbox& list) {
    QStringList headings;
    for (int i = 0; i < list.ColumnCount(); ++i) headings << list.Heading(i);
    return headings;
  }
  static QList<int> Widths(const clsDocumentListbox& list) {
    QList<int> widths;
    for (int i = 0; i < list.ColumnCount(); ++i) widths << list.ColumnWidthActual(i);
    return widths;
  }
  // Reads each row's document in display order, so after a sort it gives the sorted order of
  // titles.
  static QStringList Titles(const clsDocumentListbox& list) {
    QStringList titles;
    for (int row = 0; row < list.ListCount(); ++row) titles << list.RowDocument(row)->sTitle();
    return titles;
  }
  // The display position of the logical column.
  static int Position(const clsDocumentListbox& list, int column) {
    // Counts the shown columns that come before column in the default order, and returns -1 for a
    // hidden one. For example, hiding kFlag, whose default position 0 precedes every other, moves
    // each shown column one place left.
    int position = 0;
    for (int i = 0; i < clsDocumentListbox::kColumnCount; ++i) {
      if (list.ColumnVisible(i) && i != column && DefaultPosition(i) < DefaultPosition(column))
        ++position;
    }
    return list.ColumnVisible(column) ? position : -1;
  }
  static int DefaultPosition(int column) {
    // Puts kFlag first, kImportedMark second and every other column one place after its logical
    // index, which is the order the AllShown headings list.
    return column == Column::kImportedMark ? 1 : (column == Column::kFlag ? 0 : column + 1);
  }
};

// ---------------------------------------------------------------------------
// Column map

struct ColumnCase {
  const char* name;
  std::vector<int> hide;  // in this order
  std::vector<int> show;  // then these again
  // Headings and widths expected after both steps, in display order.
  QStringList headings;
  QList<int> widths;
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

class DocumentListboxColumns : public DocumentListboxTest,
                               public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(DocumentListboxColumns, HeadingsWidthsAndCellsFollowTheShownColumns) {
  const ColumnCase& c = GetParam();
  AddDocument({.title = "Cells", .authors = {"Ann Lee"}, .year = 2001});
  clsDocumentListbox list;
  list.DisplayDocuments(m_list, nullptr);
  // Hiding runs before showing, so a column named in both lists ends up shown; the shown flag
  // below applies the same rule.
  for (int column : c.hide) list.setColumnVisible(column, false);
  for (int column : c.show) list.setColumnVisible(column, true);

  EXPECT_EQ(Headings(list), c.headings);
  EXPECT_EQ(Widths(list), c.widths);
  const std::set<int> hidden(c.hide.begin(), c.hide.end());
  for (int column = 0; column < clsDocumentListbox::kColumnCount; ++column) {
    const bool shown =
        !hidden.contains(column) || std::find(c.show.begin(), c.show.end(), column) != c.show.end();
    EXPECT_EQ(list.ColumnVisible(column), shown) << column;
  }
  // The row was rewritten at the new positions.
  if (list.ColumnVisible(Column::kTitle)) {
    EXPECT_EQ(list.Cell(0, Position(list, Column::kTitle)), QStringLiteral("Cells"));
  }
  if (list.ColumnVisible(Column::kYear)) {
    EXPECT_EQ(list.Cell(0, Position(list, Column::kYear)), QStringLiteral("2001"));
  }
  // Rating is in no case's hide list, so its position is never -1 here, and its custom cell must
  // exist after the columns moved.
  EXPECT_TRUE(list.CustomCell(0, Position(list, Column::kRating)));
}

// The blank headings belong to kFlag and kImportedMark: LibraryHidesTheCheckMark drops one blank
// and one 18-pixel width. SearchHidesFlagAndLastRead hides kFlag twice, which must still remove it
// only once. ShownAgainTakesItsDefaultPlace expects the re-shown kFlag and kTitle back in front of
// Authors while kYear stays hidden.
INSTANTIATE_TEST_SUITE_P(
    HiddenSets, DocumentListboxColumns,
    ::testing::Values(ColumnCase{"AllShown",
                                 {},
                                 {},
                                 {" ", " ", "Title", "Authors", "Year", "Journal", "Volume",
                                  "Issue", "Rating", "Last Read", "Imported"},
                                 {18, 18, 275, 150, 50, 100, 100, 100, 78, 125, 125}},
                      ColumnCase{"LibraryHidesTheCheckMark",
                                 {Column::kImportedMark},
                                 {},
                                 {" ", "Title", "Authors", "Year", "Journal", "Volume", "Issue",
                                  "Rating", "Last Read", "Imported"},
                                 {18, 275, 150, 50, 100, 100, 100, 78, 125, 125}},
                      ColumnCase{"SearchHidesFlagAndLastRead",
                                 {Column::kFlag, Column::kLastRead, Column::kFlag},
                                 {},
                                 {" ", "Title", "Authors", "Year", "Journal", "Volume", "Issue",
                                  "Rating", "Imported"},
                                 {18, 275, 150, 50, 100, 100, 100, 78, 125}},
                      ColumnCase{"ShownAgainTakesItsDefaultPlace",
                                 {Column::kTitle, Column::kFlag, Column::kYear},
                                 {Column::kFlag, Column::kTitle},
                                 {" ", " ", "Title", "Authors", "Journal", "Volume", "Issue",
                                  "Rating", "Last Read", "Imported"},
                                 {18, 18, 275, 150, 100, 100, 100, 78, 125, 125}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentListboxTest, RowTextsWithPlaceholdersAndDates) {
  const QDateTime read(QDate(2020, 3, 4), QTime(5, 6));
  DocumentPtr full = AddDocument({.title = "Full",
                                  .journal = "Cell",
                                  .authors = {"Ann Lee", "Bo Chan"},
                                  .year = 1999,
                                  .imported = read});
  full->setsVolume("12");
  full->setsIssue("3");
  // Another day at the same time of day.
  const QDateTime lastRead(QDate(2021, 7, 8), QTime(5, 6));
  full->setdtLastRead(lastRead);
  full->setiRating(4);
  full->setbFlag(true);
  full->Save();
  // An empty document gives the placeholder row: Untitled, Unknown, and empty year, journal,
  // volume, issue and dates.
  AddDocument({});

  clsDocumentListbox list;
  list.DisplayDocuments(m_list, nullptr);
  ASSERT_EQ(list.ListCount(), 2);
  // Each date is expected as the default locale's short date, a dash, then its short time.
  const QLocale locale;
  const auto text = [&locale](const QDateTime& date) {
    return locale.toString(date.date(), QLocale::ShortFormat) + " - " +
           locale.toString(date.time(), QLocale::ShortFormat);
  };
  QStringList texts;
  // Flag, check mark and rating show no text, so their cells read empty; their values sit in the
  // custom cells checked below.
  for (int i = 0; i < list.ColumnCount(); ++i) texts << list.Cell(0, i);
  EXPECT_EQ(texts, QStringList({"", "", "Full", "Ann Lee, Bo Chan", "1999", "Cell", "12", "3", "",
                                text(lastRead), text(read)}));
  texts.clear();
  for (int i = 0; i < list.ColumnCount(); ++i) texts << list.Cell(1, i);
  EXPECT_EQ(texts, QStringList({"", "", "Untitled", "Unknown", "", "", "", "", "", "", ""}));

  // With every column shown, display positions 0, 1 and 8 hold the flag, the check mark and the
  // rating.
  auto flag = std::dynamic_pointer_cast<clsFlagCell>(list.CustomCell(0, 0));
  auto mark = std::dynamic_pointer_cast<clsCheckmarkCell>(list.CustomCell(0, 1));
  auto rating = std::dynamic_pointer_cast<clsRatingCell>(list.CustomCell(0, 8));
  ASSERT_TRUE(flag && mark && rating);
  EXPECT_TRUE(flag->bValue);
  EXPECT_TRUE(mark->bValue);
  EXPECT_EQ(rating->iRating, 4);
  // The first document was imported at read and its check mark is on; the second has no import
  // date and its mark is off.
  EXPECT_FALSE(std::dynamic_pointer_cast<clsCheckmarkCell>(list.CustomCell(1, 1))->bValue);
}

// Showing documents without authors costs no statement per document: the
// list tells "no authors" apart from "names not joined", so their rows read
// no links, also when they are painted. The Authors column reads as before.
TEST_F(DocumentListboxTest, ShowingDocumentsWithoutAuthorsRunsNoStatementPerDocument) {
  AddDocument({.title = "Named", .authors = {"Ann Lee"}});
  clsDocumentListbox list;
  // A large size lets grab paint the rows, so reads made while painting are counted too.
  list.resize(800, 2000);
  std::vector<int> statements;
  int unnamed = 0;
  for (const int shown : {5, 40}) {
    // unnamed carries over between passes, so the second pass adds 35 more documents to reach 40
    // authorless ones plus the named one.
    for (; unnamed < shown; ++unnamed) AddDocument({.title = "Unnamed"});
    m_list.ReloadList();
    // The counter starts after ReloadList, so only statements from DisplayDocuments and from the
    // painting in grab are counted.
    testsupport::StatementCounter counter(DataFile::Db().Handle());
    list.DisplayDocuments(m_list, nullptr);
    list.grab();
    statements.push_back(counter.Count());
    ASSERT_EQ(list.ListCount(), shown + 1);
    const int authors = Position(list, Column::kAuthors);
    for (int row = 0; row < list.ListCount(); ++row) {
      const bool named = list.RowDocument(row)->sTitle() == "Named";
      EXPECT_EQ(list.Cell(row, authors), named ? "Ann Lee" : "Unknown");
    }
  }
  // Equal counts for 5 and 40 authorless documents mean none of them adds a statement; one query
  // per document would make the second count at least 35 higher.
  EXPECT_EQ(statements[0], statements[1]);
}

// ---------------------------------------------------------------------------
// Refilling

struct RefillCase {
  const char* name;
  int documents;    // how many the list holds
  int selected;     // index of the document given; -1 none; 99 one not listed
  bool sameObject;  // the very object, else an equal one loaded anew
  int expectedRow;  // -1 none
  // How many times Change is raised by the second DisplayDocuments.
  int expectedChanges;
};
void PrintTo(const RefillCase& c, std::ostream* os) { *os << c.name; }

class DocumentListboxRefill : public DocumentListboxTest,
                              public ::testing::WithParamInterface<RefillCase> {};

TEST_P(DocumentListboxRefill, SelectsTheRowAndRaisesChangeOnlyWhenItDiffers) {
  const RefillCase& c = GetParam();
  for (int i = 0; i < c.documents; ++i) AddDocument({.title = QString("Doc %1").arg(i)});
  // Trashed, so it is not listed: ListCount is expected to equal documents, and this is the
  // document of the 99 cases.
  DocumentPtr outsider = AddDocument({.title = "Gone", .trash = true});

  clsDocumentListbox list;
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A selection from before, which the refill drops without a word.
  list.DisplayDocuments(m_list, nullptr);
  for (int row = 0; row < list.ListCount(); ++row) list.setSelected(row, true);
  // The records are taken after ReloadList, so sameObject picks an object that m_list holds when
  // DisplayDocuments runs.
  m_list.ReloadList();

  DocumentPtr selected;
  if (c.selected == 99) {
    selected = outsider;
  } else if (c.selected >= 0) {
    const auto records = m_list.Records();
    selected = std::static_pointer_cast<DataFile::Document>(records[size_t(c.selected)]);
    if (!c.sameObject) {
      // A copy loaded by ID is an equal record but another object; the refill still finds its row,
      // yet answers with one Change.
      auto copy = std::make_shared<DataFile::Document>();
      ASSERT_TRUE(copy->Load(selected->ID()));
      selected = copy;
    }
  }

  QSignalSpy changes(&list, &clsDocumentListbox::Change);
  list.DisplayDocuments(m_list, selected);
  EXPECT_EQ(list.ListCount(), c.documents);
  EXPECT_EQ(list.ListIndex(), c.expectedRow);
  int selectedRows = 0;
  for (int row = 0; row < list.ListCount(); ++row) selectedRows += list.Selected(row) ? 1 : 0;
  EXPECT_EQ(selectedRows, c.expectedRow < 0 ? 0 : 1);
  EXPECT_EQ(changes.count(), c.expectedChanges);
}

// Change is expected whenever the given document is not the very object of the selected row. A
// listed object gives no Change. An equal copy gives one. An unlisted or null document falls back
// to row 0 with one Change. An empty list with null stays at -1 with none, and an empty list with
// a document stays at -1 with one.
INSTANTIATE_TEST_SUITE_P(ListAndSelection, DocumentListboxRefill,
                         ::testing::Values(RefillCase{"ListedDocument", 3, 2, true, 2, 0},
                                           RefillCase{"EqualRecordOfAnotherObject", 3, 1, false, 1,
                                                      1},
                                           RefillCase{"DocumentNotListed", 3, 99, true, 0, 1},
                                           RefillCase{"NoDocument", 3, -1, true, 0, 1},
                                           RefillCase{"EmptyListNoDocument", 0, -1, true, -1, 0},
                                           RefillCase{"EmptyListWithDocument", 0, 99, true, -1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentListboxTest, UpdateDocumentRowRewritesOnlyTheRowOfThatDocument) {
  DocumentPtr first = AddDocument({.title = "First"});
  DocumentPtr second = AddDocument({.title = "Second"});
  DocumentPtr absent = AddDocument({.title = "Absent", .trash = true});
  clsDocumentListbox list;
  // Rows follow the adding order, First at 0 and Second at 1; the trashed third is not listed.
  list.DisplayDocuments(m_list, first);

  // An equal record of another object stands for the row's document.
  auto edited = std::make_shared<DataFile::Document>();
  ASSERT_TRUE(edited->Load(second->ID()));
  edited->setsTitle("Second, edited");
  list.UpdateDocumentRow(edited);
  absent->setsTitle("Never shown");
  // absent has no row, so this update must change nothing.
  list.UpdateDocumentRow(absent);

  // Display position 2 is Title while every column is shown.
  EXPECT_EQ(list.Cell(0, 2), QStringLiteral("First"));
  EXPECT_EQ(list.Cell(1, 2), QStringLiteral("Second, edited"));
  EXPECT_NE(list.RowDocument(1), edited) << "the row keeps its record";
}

// ---------------------------------------------------------------------------
// Sorting

struct SortCase {
  const char* name;
  int column;  // logical
  QStringList ascending;
  QStringList descending;  // equal values keep their order
};
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class DocumentListboxSort : public DocumentListboxTest,
                            public ::testing::WithParamInterface<SortCase> {};

TEST_P(DocumentListboxSort, ClickedHeadingSortsByValueAndTwiceReverses) {
  const SortCase& c = GetParam();
  const QDateTime early(QDate(2001, 1, 1), QTime(9, 0));
  const QDateTime late(QDate(2019, 1, 1), QTime(9, 0));
  // Rating, flag, year and dates chosen so that texts and values sort apart.
  struct Row {
    QString title;
    int year, rating;
    bool flag;
    QDateTime read, imported;
  };
  // Years 2010, 0 and 999 sort by number as 0 < 999 < 2010, although "999" comes after "2010" as
  // text. The empty title shows as Untitled and so sorts after a and b. a has no import date and
  // the empty title has no last-read date.
  const Row rows[] = {
      {"b", 2010, 3, true, late, early},
      {"", 0, 0, false, {}, late},
      {"a", 999, 5, false, early, {}},
  };
  for (const Row& row : rows) {
    DocumentPtr document =
        AddDocument({.title = row.title, .year = row.year, .imported = row.imported});
    document->setiRating(row.rating);
    document->setbFlag(row.flag);
    document->setdtLastRead(row.read);
    document->Save();
  }
  clsDocumentListbox list;
  list.DisplayDocuments(m_list, nullptr);
  // Header clicks carry the display position, so the logical column is mapped first.
  const int position = Position(list, c.column);

  // Emitting sectionClicked acts as a click on that heading: the first sorts ascending, the second
  // descending.
  emit list.header()->sectionClicked(position);
  EXPECT_EQ(Titles(list), c.ascending);
  // DisplayDocuments with nullptr selected row 0, which held b before sorting; b must stay
  // selected wherever the sort moves it.
  EXPECT_EQ(list.RowDocument(list.ListIndex())->sTitle(), QStringLiteral("b"))
      << "the selection moves with its row";

  emit list.header()->sectionClicked(position);
  EXPECT_EQ(Titles(list), c.descending);

  // A refill keeps the user's sort.
  m_list.ReloadList();
  list.DisplayDocuments(m_list, nullptr);
  EXPECT_EQ(Titles(list), c.descending);
}

// Only the flag column has equal values. The unflagged "" and a keep their adding order both ways,
// so descending is b, "", a rather than the reverse of ascending.
INSTANTIATE_TEST_SUITE_P(
    Columns, DocumentListboxSort,
    ::testing::Values(
        SortCase{"FlagSetComesLast", Column::kFlag, {"", "a", "b"}, {"b", "", "a"}},
        SortCase{"YearZeroFirstThenByNumber", Column::kYear, {"", "a", "b"}, {"b", "a", ""}},
        SortCase{"Rating", Column::kRating, {"", "b", "a"}, {"a", "b", ""}},
        SortCase{"LastReadNoneFirst", Column::kLastRead, {"", "a", "b"}, {"b", "a", ""}},
        SortCase{"ImportedNoneFirst", Column::kImported, {"a", "b", ""}, {"", "b", "a"}},
        SortCase{"TitleByTextUntitledUnderU", Column::kTitle, {"a", "b", ""}, {"", "b", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Painting

TEST_F(DocumentListboxTest, PlaceholdersPaintGreyAndUnreadRowsBold) {
  // Two documents share a title so their pixel counts differ only by weight; the third has no
  // title and paints the Untitled placeholder.
  AddDocument({.title = "Read title"});
  AddDocument({.title = "Read title"});
  AddDocument({});
  {
    // Only the first document gets a read date, and ReloadList follows the save so that m_list's
    // records carry it.
    auto read = std::static_pointer_cast<DataFile::Document>(m_list.Records()[0]);
    read->setdtLastRead(QDateTime::currentDateTime());
    read->Save();
    m_list.ReloadList();
  }
  clsDocumentListbox list;
  list.setShowReadStatus(true);
  list.resize(600, 200);
  list.DisplayDocuments(m_list, nullptr);
  // With no row selected, the first paints use the plain row look.
  list.setListIndex(-1);

  auto paint = [&](int row) {
    // 275 matches the Title width in the column table; column 2 is Title with every column shown.
    const QSize size(275, 18);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    list.PaintCell(g, size, row, 2);
    return image;
  };
  auto count = [](const QImage& image, const std::function<bool(QColor)>& test) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
  };
  // dark counts opaque pixels with lightness under 60, i.e. black ink, which bold glyphs cover
  // more of; grey counts exact 0x666666 pixels only.
  auto dark = [](QColor c) { return c.alpha() == 255 && c.lightness() < 60; };
  auto grey = [](QColor c) { return c == QColor(0x66, 0x66, 0x66); };

  const QImage readRow = paint(0);
  const QImage unreadRow = paint(1);
  const QImage placeholder = paint(2);
  EXPECT_GT(count(unreadRow, dark), count(readRow, dark)) << "unread is bold";
  EXPECT_EQ(count(readRow, grey), 0);
  EXPECT_GT(count(placeholder, grey), 0);
  EXPECT_EQ(count(placeholder, dark), 0);

  // Once row 2 is selected, its placeholder is expected to paint white instead of grey.
  list.setListIndex(2);
  EXPECT_EQ(count(paint(2), grey), 0) << "selected rows paint white";
  EXPECT_GT(count(paint(2), [](QColor c) { return c == QColor(255, 255, 255); }), 0);
}

}  // namespace
