/*
 * Builds a list whose columns come from a record kind. The constructor takes each column's heading
 * and width from the kind, in the kind's order. DisplayRecord writes each cell by its column's
 * cell type. setRecordAt keeps the record in the tag of column 0; RecordAt reads it back, and
 * Event_CompareRows uses it to sort flag and rating columns by value. Text columns are left to the
 * base list's text comparison.
 */
#include "views/lists/clsRecordListbox.h"

#include <QHeaderView>

#include "controls/ControlFonts.h"
#include "controls/ListCells.h"
#include "views/lists/RecordTag.h"

// The kind is kept by reference, so it must outlive the list.
clsRecordListbox::clsRecordListbox(const RecordKind& kind, QWidget* parent)
    : clsLibraryListbox(parent), m_kind(kind) {
  setObjectName(kind.sListName);
  QStringList headings;
  for (const RecordKind::Column& column : kind.columns) headings << column.sHeading;
  setColumnCount(static_cast<int>(headings.size()));
  setHeaderLabels(headings);
  setHeaderHidden(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  header()->setMinimumSectionSize(8);
  // Column i takes the width of kind.columns[i], the same index its heading got above.
  for (int i = 0; i < static_cast<int>(kind.columns.size()); ++i) {
    header()->resizeSection(i, kind.columns[i].iWidth);
  }
  setRowHeight(18);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  setFrameShape(QFrame::NoFrame);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  setFocusPolicy(Qt::StrongFocus);
}

RecordKind::RecordPtr clsRecordListbox::RecordAt(int row) const {
  // A row outside 0 to ListCount() - 1 gives nullptr before any tag is read.
  if (row < 0 || row >= ListCount()) return nullptr;
  return m_kind.Checked(RecordTag::Record(CellTag(row, 0)));
}

void clsRecordListbox::setRecordAt(int row, const RecordKind::RecordPtr& record) {
  setCellTag(row, 0, RecordTag::Of(record));
}

void clsRecordListbox::DisplayRecord(int row, const RecordKind::Record& record) {
  using Cell = RecordKind::Column::Cell;
  for (int column = 0; column < static_cast<int>(m_kind.columns.size()); ++column) {
    const RecordKind::Column& spec = m_kind.columns[column];
    switch (spec.cell) {
      case Cell::Flag:
        // Any nonzero value shows as set; for example, a value of 2 draws a set flag.
        setCustomCell(row, column, std::make_shared<clsFlagCell>(spec.Value(record) != 0));
        break;
      case Cell::Rating:
        setCustomCell(row, column, std::make_shared<clsRatingCell>(spec.Value(record)));
        break;
      case Cell::Text:
        setCell(row, column, spec.Text(record));
        break;
    }
  }
}

bool clsRecordListbox::Event_CompareRows(int row1, int row2, int column, int& result) {
  using Cell = RecordKind::Column::Cell;
  // Returning false, for a column outside the kind or a text column, hands the comparison back to
  // the base list's texts.
  if (column < 0 || column >= static_cast<int>(m_kind.columns.size())) return false;
  const RecordKind::Column& spec = m_kind.columns[column];
  if (spec.cell == Cell::Text) return false;
  const RecordKind::RecordPtr a = RecordAt(row1);
  const RecordKind::RecordPtr b = RecordAt(row2);
  // A row that holds no record also falls back to the texts.
  if (!a || !b) return false;
  // Example: ratings 3 and 5 give -1, so row1 sorts ahead when ascending.
  result = spec.cell == Cell::Flag ? CompareBooleans(spec.Value(*a) != 0, spec.Value(*b) != 0)
                                   : CompareIntegers(spec.Value(*a), spec.Value(*b));
  return true;
}

// Unset sorts before set: (false, true) gives -1.
int clsRecordListbox::CompareBooleans(bool a, bool b) {
  if (a == b) return 0;
  return a ? 1 : -1;
}

// Comparing, rather than subtracting, keeps the result within -1 to 1 and cannot overflow for
// values far apart.
int clsRecordListbox::CompareIntegers(int a, int b) {
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}
