/*
 * Tests the record list boxes on their own, without a view or host: the column setup of the author
 * and journal kinds, how a record is shown as cell text plus custom flag and rating cells, and how
 * each column sorts. Rows are filled through Fill, which adds them the way the views do, so every
 * row has both its displayed values and its record.
 */
#include <QHeaderView>

#include "controls/ListCells.h"
#include "lists_fixture.h"
#include "views/lists/clsRecordListbox.h"

namespace liststest {
namespace {

class RecordListTest : public ListsTest {
 protected:
  // Adds one row per record, as the views do.
  template <class T>
  static void Fill(clsRecordListbox& list, const std::vector<std::shared_ptr<T>>& records) {
    // AddRow with an empty string gives a blank row. DisplayRecord then writes the texts and
    // cells, and setRecordAt attaches the record that RecordAt and record-based sorting use later.
    for (const auto& record : records) {
      const int row = list.AddRow(QString());
      list.DisplayRecord(row, *record);
      list.setRecordAt(row, record);
    }
  }
};

// Both kinds are checked against the same rules: four columns, a visible header, no sort column
// yet (-1), rows 18 high, and the listed headings and widths in order. SCOPED_TRACE names the kind
// that failed.
TEST_F(RecordListTest, EachKindHasItsFourColumns) {
  const struct {
    const char* name;
    std::function<clsRecordListbox*()> make;
    QStringList headings;
    QList<int> widths;
  } kinds[] = {
      {"author", [] { return new clsAuthorListbox; }, {" ", "Lastname", "Firstname", "Initials"},
       {18, 150, 150, 50}},
      {"journal", [] { return new clsJournalListbox; }, {" ", "Abbreviation", "Name", "Rating"},
       {18, 150, 150, 78}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<clsRecordListbox> list(kind.make());
    ASSERT_EQ(list->ColumnCount(), 4);
    EXPECT_FALSE(list->isHeaderHidden());
    EXPECT_EQ(list->SortedColumn(), -1);
    EXPECT_EQ(list->RowHeight(), 18);
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(list->headerItem()->text(column), kind.headings[column]);
      EXPECT_EQ(list->ColumnWidthActual(column), kind.widths[column]);
    }
  }
}

// Columns 0 and 3 hold custom cells, so their text is empty and their values live in the cell
// objects. An author's column 3 holds Initials, so it has no custom cell.
TEST_F(RecordListTest, RowsShowTheRecordsValuesInTextAndCells) {
  clsJournalListbox journals;
  Fill(journals, std::vector<JournalPtr>{AddJournal("Nature", "Nat", 4, true)});
  EXPECT_EQ(journals.Cell(0, 1), "Nat");
  EXPECT_EQ(journals.Cell(0, 2), "Nature");
  EXPECT_EQ(journals.Cell(0, 0), "");
  EXPECT_EQ(journals.Cell(0, 3), "");
  const auto flag = std::dynamic_pointer_cast<clsFlagCell>(journals.CustomCell(0, 0));
  const auto rating = std::dynamic_pointer_cast<clsRatingCell>(journals.CustomCell(0, 3));
  ASSERT_TRUE(flag && rating);
  EXPECT_TRUE(flag->bValue);
  EXPECT_EQ(rating->iRating, 4);

  clsAuthorListbox authors;
  Fill(authors, std::vector<AuthorPtr>{AddAuthor("Curie", "", "M")});
  EXPECT_EQ((QStringList{authors.Cell(0, 1), authors.Cell(0, 2), authors.Cell(0, 3)}),
            (QStringList{"Curie", "", "M"}));
  EXPECT_EQ(authors.CustomCell(0, 3), nullptr);
}

// The journals are created in a fixed order so that ties show the order kept for equal keys. For
// example, column 1 ascending compares "", "Act", "Ann", "Bld" and "brn", which gives Cell, Acta,
// annals, Blood, Brain, and the two rating-3 journals stay Brain before Blood in both directions.
TEST_F(RecordListTest, JournalColumnsSortByValueOrText) {
  // name, abbreviation, rating, flag
  const std::vector<JournalPtr> journals{
      AddJournal("Cell", "", 5, false), AddJournal("annals", "Ann", 0, true),
      AddJournal("Brain", "brn", 3, false), AddJournal("Acta", "Act", 0, false),
      AddJournal("Blood", "Bld", 3, true)};
  const struct {
    int column;
    Qt::SortOrder order;
    QStringList names;
  } cases[] = {
      // Unflagged first; equal flags keep their order.
      {0, Qt::AscendingOrder, {"Cell", "Brain", "Acta", "annals", "Blood"}},
      {0, Qt::DescendingOrder, {"annals", "Blood", "Cell", "Brain", "Acta"}},
      // Texts compare without regard to case; the empty abbreviation first.
      {1, Qt::AscendingOrder, {"Cell", "Acta", "annals", "Blood", "Brain"}},
      {2, Qt::DescendingOrder, {"Cell", "Brain", "Blood", "annals", "Acta"}},
      // Ratings as numbers, 0 first.
      {3, Qt::AscendingOrder, {"annals", "Acta", "Brain", "Blood", "Cell"}},
      {3, Qt::DescendingOrder, {"Cell", "Brain", "Blood", "annals", "Acta"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " order " << c.order);
    // Each sort starts from the order of creation.
    clsJournalListbox list;
    Fill(list, journals);
    list.setSortedColumn(c.column, c.order);
    // Column 2 holds the journal name, so each expected list is given by name whatever column was
    // sorted.
    EXPECT_EQ(Column(list, 2), c.names);
  }
}

// The flag column ascending puts the unflagged Abel and Dirac before the flagged Bohr and Curie,
// each pair in creation order.
TEST_F(RecordListTest, AuthorFlagsSortByTheFlagAndRowsWithoutRecordByText) {
  clsAuthorListbox list;
  Fill(list, std::vector<AuthorPtr>{AddAuthor("Bohr", "", "", true), AddAuthor("Abel"),
                                    AddAuthor("Curie", "", "", true), AddAuthor("Dirac")});
  list.setSortedColumn(0, Qt::AscendingOrder);
  EXPECT_EQ(Column(list, 1), (QStringList{"Abel", "Dirac", "Bohr", "Curie"}));
  // Every Initials cell is empty, so sorting by it leaves the previous order in place.
  list.setSortedColumn(3, Qt::AscendingOrder);
  EXPECT_EQ(Column(list, 1), (QStringList{"Abel", "Dirac", "Bohr", "Curie"}));

  // A row without a record compares by its cell texts in every column.
  list.AddRow(QStringList{"", "Zeta", "", ""});
  // Descending by flag must keep all five rows, including the one without a record. Descending by
  // last name then puts "Zeta" first, and row 0 has no record.
  list.setSortedColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(Column(list, 1).size(), 5);
  list.setSortedColumn(1, Qt::DescendingOrder);
  EXPECT_EQ(Column(list, 1).first(), "Zeta");
  EXPECT_EQ(list.RecordAt(0), nullptr);
}

}  // namespace
}  // namespace liststest
