#include "views/lists/clsDocumentListbox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <unordered_map>

#include "controls/ListCells.h"
#include "database/Document.h"
#include "database/ZNT_ActiveRecordList.h"

namespace {

struct ColumnDefinition {
  const char* heading;
  int width;
  int defaultPosition;
};

// By logical column.
constexpr ColumnDefinition kColumns[clsDocumentListbox::kColumnCount] = {
    {" ", 18, 0},          {"Title", 275, 2},     {"Authors", 150, 3}, {"Year", 50, 4},
    {"Journal", 100, 5},   {"Volume", 100, 6},    {"Issue", 100, 7},   {"Rating", 78, 8},
    {"Last Read", 125, 9}, {"Imported", 125, 10}, {" ", 18, 1},
};

// The order in which a row's cells are written.
constexpr int kWriteOrder[clsDocumentListbox::kColumnCount] = {
    clsDocumentListbox::kImportedMark, clsDocumentListbox::kFlag,     clsDocumentListbox::kTitle,
    clsDocumentListbox::kAuthors,      clsDocumentListbox::kYear,     clsDocumentListbox::kJournal,
    clsDocumentListbox::kVolume,       clsDocumentListbox::kIssue,    clsDocumentListbox::kRating,
    clsDocumentListbox::kLastRead,     clsDocumentListbox::kImported,
};

const QColor kPlaceholderText(0x66, 0x66, 0x66);
// Narrow enough for the flag and check-mark columns.
constexpr int kMinimumColumnWidth = 10;

int Sign(qint64 value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

int CompareDates(const QDateTime& a, const QDateTime& b) {
  if (!a.isValid() || !b.isValid()) return int(a.isValid()) - int(b.isValid());
  return Sign(b.msecsTo(a));
}

// Keeps the list's Change quiet while the program itself changes the rows.
class LoadingScope {
 public:
  explicit LoadingScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
  ~LoadingScope() { m_flag = m_previous; }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

 private:
  bool& m_flag;
  bool m_previous;
};

// Records compare equal when they are the same object or the same saved row.
bool SameRecord(const DataFile::Document& a, const DataFile::Document* b) {
  return b && a.Operator_Compare(b) == 0;
}

// Gives the cell a new cell object of its kind showing the value, unless it
// shows that value already: rows rewritten after a save keep the cells that
// did not change, rather than leave new ones for every row, at every save,
// scattered through the memory the save used. The cell of a new row holds
// nothing yet (`fresh`), so it is written without a look: a refill makes
// every row new.
template <class Cell, class Value>
void WriteCell(QTreeWidgetItem& item, int column, Value Cell::*shows, Value value, bool fresh) {
  CustomCellPair pair;
  if (!fresh) {
    pair = CustomCellListbox::ItemCellPair(item, column);
    const auto* shown = dynamic_cast<const Cell*>(pair.cell.get());
    if (shown && shown->*shows == value) return;
  }
  pair.cell = std::make_shared<Cell>(value);
  CustomCellListbox::setItemCellPair(item, column, pair);
}

}  // namespace

// A row: it keeps the document it shows and sorts by the list's rules.
class clsDocumentListbox::RowItem : public QTreeWidgetItem {
 public:
  RowItem(DocumentPtr document, int listIndex)
      : QTreeWidgetItem(QTreeWidgetItem::UserType),
        m_document(std::move(document)),
        m_iListIndex(listIndex) {
    // Saves the view a look at the row's children each time it lays out
    // the rows.
    setFlags(flags() | Qt::ItemNeverHasChildren);
  }

  const DocumentPtr& Document() const { return m_document; }
  // The position of the row's record in the record list it was filled from.
  int ListIndex() const { return m_iListIndex; }

  bool operator<(const QTreeWidgetItem& other) const override {
    const auto* list = qobject_cast<const clsDocumentListbox*>(treeWidget());
    const auto* row = dynamic_cast<const RowItem*>(&other);
    if (list && row) return list->RowLess(*this, *row);
    const int column = list ? list->SortedColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }

 private:
  DocumentPtr m_document;
  int m_iListIndex;
};

bool clsDocumentListbox::RowLess(const RowItem& a, const RowItem& b) const {
  // By the sort column: by value where the column has a value, else by the
  // cell texts, as every list compares them.
  const int column = SortedColumn();
  int result = 0;
  if (!a.Document() || !b.Document() ||
      !CompareRows(*a.Document(), *b.Document(), LogicalColumn(column), result)) {
    result = a.text(column).compare(b.text(column), Qt::CaseInsensitive);
  }
  if (result == 0 && m_bTiesInListOrder) {
    // The sort reverses the comparison for a descending order; ties keep
    // the list's order either way.
    return ColumnSortDirection() == Qt::AscendingOrder ? a.ListIndex() < b.ListIndex()
                                                       : a.ListIndex() > b.ListIndex();
  }
  return result < 0;
}

bool clsDocumentListbox::RowComesFirst(const RowItem& a, const RowItem& b) const {
  return ColumnSortDirection() == Qt::AscendingOrder ? RowLess(a, b) : RowLess(b, a);
}

// The date-time texts of the rows written together: the user's locale is
// asked once, and each date and each time of day is put into words once.
class clsDocumentListbox::DateTexts {
 public:
  // Empty for no date; otherwise the locale's short date, " - " and its
  // short time.
  QString Text(const QDateTime& value) {
    if (!value.isValid()) return QString();
    return Memo(m_dates, value.date().toJulianDay(),
                [&] { return m_locale.toString(value.date(), QLocale::ShortFormat); }) +
           QStringLiteral(" - ") + Memo(m_times, value.time().msecsSinceStartOfDay(), [&] {
             return m_locale.toString(value.time(), QLocale::ShortFormat);
           });
  }

 private:
  template <class Key, class Format>
  static const QString& Memo(std::unordered_map<Key, QString>& texts, Key key, Format format) {
    auto found = texts.find(key);
    if (found == texts.end()) found = texts.emplace(key, format()).first;
    return found->second;
  }

  const QLocale m_locale;
  std::unordered_map<qint64, QString> m_dates;
  std::unordered_map<int, QString> m_times;
};

clsDocumentListbox::clsDocumentListbox(QWidget* parent) : clsLibraryListbox(parent) {
  for (int i = 0; i < kColumnCount; ++i) {
    m_ariColumnIndex[i] = kColumns[i].defaultPosition;
    m_arsColumnHeading[i] = QString::fromLatin1(kColumns[i].heading);
    m_ariColumnWidth[i] = kColumns[i].width;
  }
  setHeaderHidden(false);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionsClickable(true);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  header()->setMinimumSectionSize(kMinimumColumnWidth);
  SetupColumns();
  // What the rows show is known only while the refills alone change them.
  connect(model(), &QAbstractItemModel::rowsInserted, this, &clsDocumentListbox::RowsChangedOutside);
  connect(model(), &QAbstractItemModel::rowsRemoved, this, &clsDocumentListbox::RowsChangedOutside);
  connect(model(), &QAbstractItemModel::modelReset, this, &clsDocumentListbox::RowsChangedOutside);
  // A sort by the user keeps rows that tie as they stood.
  connect(model(), &QAbstractItemModel::layoutChanged, this, [this] {
    if (!m_bLoadList) m_bInSortOrder = false;
  });
}

void clsDocumentListbox::RowsChangedOutside() {
  if (m_bLoadList) return;
  m_iFilledFrom = 0;
  m_bInSortOrder = false;
}

// The model outlives this part of the list and resets as the widget's
// children go; its signals must no longer reach a list half taken down.
clsDocumentListbox::~clsDocumentListbox() {
  if (QAbstractItemModel* rows = model()) rows->disconnect(this);
}

void clsDocumentListbox::Event_Open() {
  clsLibraryListbox::Event_Open();
  SetupColumns();
}

void clsDocumentListbox::Event_Change() {
  if (m_bLoadList) return;
  clsLibraryListbox::Event_Change();
}

bool clsDocumentListbox::ColumnVisible(int column) const {
  return column >= 0 && column < kColumnCount && m_ariColumnIndex[column] >= 0;
}

void clsDocumentListbox::setColumnVisible(int column, bool visible) {
  if (column < 0 || column >= kColumnCount || ColumnVisible(column) == visible) return;
  if (visible) {
    // The place among the shown columns that the default order gives it.
    int position = 0;
    for (int i = 0; i < kColumnCount; ++i) {
      if (m_ariColumnIndex[i] >= 0 &&
          kColumns[i].defaultPosition < kColumns[column].defaultPosition)
        ++position;
    }
    for (int& index : m_ariColumnIndex) {
      if (index >= position) ++index;
    }
    m_ariColumnIndex[column] = position;
  } else {
    const int position = m_ariColumnIndex[column];
    for (int& index : m_ariColumnIndex) {
      if (index > position) --index;
    }
    m_ariColumnIndex[column] = -1;
  }
  SetupColumns();
  RewriteAllRows();
  viewport()->update();
}

int clsDocumentListbox::LogicalColumn(int position) const {
  if (position < 0) return -1;
  const auto it = std::find(m_ariColumnIndex.begin(), m_ariColumnIndex.end(), position);
  return it == m_ariColumnIndex.end() ? -1 : int(it - m_ariColumnIndex.begin());
}

QString clsDocumentListbox::Heading(int position) const {
  return headerItem() ? headerItem()->text(position) : QString();
}

void clsDocumentListbox::SetupColumns() {
  const int count = int(std::count_if(m_ariColumnIndex.begin(), m_ariColumnIndex.end(),
                                      [](int index) { return index >= 0; }));
  // A change of the column count drops the selection: the rows keep theirs.
  const QList<QTreeWidgetItem*> selected = selectedItems();
  QTreeWidgetItem* current = currentItem();
  LoadingScope quiet(m_bLoadList);
  setColumnCount(count);
  if (current) setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  for (QTreeWidgetItem* item : selected) item->setSelected(true);
  QStringList headings;
  for (int position = 0; position < count; ++position)
    headings << m_arsColumnHeading[LogicalColumn(position)];
  setHeaderLabels(headings);
  for (int i = 0; i < kColumnCount; ++i) {
    if (m_ariColumnIndex[i] >= 0) header()->resizeSection(m_ariColumnIndex[i], m_ariColumnWidth[i]);
  }
}

void clsDocumentListbox::setShowReadStatus(bool value) {
  if (value == m_bShowReadStatus) return;
  m_bShowReadStatus = value;
  viewport()->update();
}

void clsDocumentListbox::WriteRow(QTreeWidgetItem& item, DataFile::Document& document, DateTexts& dates,
                                  bool fresh) const {
  for (const int column : kWriteOrder) {
    const int position = m_ariColumnIndex[column];
    if (position < 0) continue;
    switch (column) {
      case kImportedMark:
        WriteCell(item, position, &clsCheckmarkCell::bValue, document.HasBeenImported(), fresh);
        break;
      case kFlag:
        WriteCell(item, position, &clsFlagCell::bValue, document.bFlag(), fresh);
        break;
      case kTitle:
        item.setText(position,
                     document.sTitle().isEmpty() ? QStringLiteral("Untitled") : document.sTitle());
        break;
      case kAuthors: {
        const QString authors = document.sAuthors();
        item.setText(position, authors.isEmpty() ? QStringLiteral("Unknown") : authors);
        break;
      }
      case kYear:
        item.setText(position,
                     document.iYear() == 0 ? QString() : QString::number(document.iYear()));
        break;
      case kJournal:
        item.setText(position, document.JournalName());
        break;
      case kVolume:
        item.setText(position, document.sVolume());
        break;
      case kIssue:
        item.setText(position, document.sIssue());
        break;
      case kRating:
        WriteCell(item, position, &clsRatingCell::iRating, document.iRating(), fresh);
        break;
      case kLastRead:
        item.setText(position, dates.Text(document.dtLastRead()));
        break;
      case kImported:
        item.setText(position, dates.Text(document.dtImported()));
        break;
      default:
        break;
    }
  }
}

void clsDocumentListbox::RewriteAllRows() {
  m_bInSortOrder = false;
  DateTexts dates;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (const DocumentPtr document = RowDocument(row)) WriteRow(*item, *document, dates);
  }
}

QTreeWidgetItem* clsDocumentListbox::AddRows(
    const std::vector<std::shared_ptr<ZNT_ActiveRecord::Base>>& records, int firstIndex,
    const DocumentPtr& selected, bool inSortOrder) {
  QList<RowItem*> items;
  items.reserve(qsizetype(records.size()));
  QTreeWidgetItem* remembered = nullptr;
  // Compared by id first: most rows differ there.
  const int selectedId = selected ? selected->ID() : 0;
  DateTexts dates;
  try {
    for (size_t i = 0; i < records.size(); ++i) {
      auto document = std::dynamic_pointer_cast<DataFile::Document>(records[i]);
      if (!document) continue;
      auto* item = new RowItem(document, firstIndex + int(i));
      items.append(item);
      WriteRow(*item, *document, dates, true);
      if (selected && (document == selected || document->ID() == selectedId) &&
          SameRecord(*document, selected.get()))
        remembered = item;
    }
  } catch (...) {
    // The rows written so far stay.
    addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
    throw;
  }
  if (!inSortOrder) {
    addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
    return remembered;
  }
  // Each in its place among the sorted rows, after the rows it ties with.
  for (RowItem* item : items) {
    int low = 0;
    int high = topLevelItemCount();
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (RowComesFirst(*item, *static_cast<RowItem*>(topLevelItem(middle)))) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    insertTopLevelItem(low, item);
  }
  return remembered;
}

bool clsDocumentListbox::RowsInSortOrder() const {
  for (int row = 1; row < topLevelItemCount(); ++row) {
    if (RowComesFirst(*static_cast<const RowItem*>(topLevelItem(row)),
                    *static_cast<const RowItem*>(topLevelItem(row - 1))))
      return false;
  }
  return true;
}

clsDocumentListbox::DocumentPtr clsDocumentListbox::SettleSelection(QTreeWidgetItem* selected) {
  if (ListCount() > 0) setListIndex(selected ? RowOf(selected) : 0);
  scrollToTop();
  if (QTreeWidgetItem* current = ItemAt(ListIndex())) scrollToItem(current);
  return RowDocument(ListIndex());
}

void clsDocumentListbox::DisplayDocuments(ZNT_ActiveRecord::List& list,
                                          const DocumentPtr& selected) {
  DocumentPtr shown;
  {
    LoadingScope loading(m_bLoadList);
    m_iFilledFrom = 0;
    DeleteAllRows();
    list.Count();
    QTreeWidgetItem* remembered = AddRows(list.Records(), 0, selected, false);
    // A stable sort of rows that stand in list order.
    Sort();
    m_bInSortOrder = true;
    m_iFilledFrom = list.ReadMark();
    m_iFilledRows = topLevelItemCount();
    shown = SettleSelection(remembered);
  }
  if (shown != selected) emit Change();
}

bool clsDocumentListbox::DisplayAppendedDocuments(ZNT_ActiveRecord::List& list,
                                                  const DocumentPtr& selected) {
  // The rows must show the leading records of the list as it is now read.
  const int rows = topLevelItemCount();
  if (m_iFilledFrom == 0 || m_iFilledFrom != list.ReadMark() || m_iFilledRows != rows) return false;
  const auto appended = list.RecordsAfter(rows);

  DocumentPtr shown;
  {
    LoadingScope loading(m_bLoadList);
    m_iFilledFrom = 0;
    // A refill sorts rows that stand in the list's order, so rows that tie
    // keep that order; here the rows stand in the order of the last sort.
    const QScopedValueRollback<bool> ties(m_bTiesInListOrder, true);
    const bool sorted = SortedColumn() >= 0 && SortedColumn() < columnCount();
    if (sorted && !m_bInSortOrder) m_bInSortOrder = RowsInSortOrder();
    const bool inSortOrder = sorted && m_bInSortOrder;
    QTreeWidgetItem* remembered = AddRows(appended, rows, selected, inSortOrder);
    if (!inSortOrder) Sort();
    m_bInSortOrder = true;
    m_iFilledFrom = list.ReadMark();
    m_iFilledRows = topLevelItemCount();
    if (!remembered && selected) {
      // Usually the row selected already.
      const int current = ListIndex();
      const DocumentPtr document = RowDocument(current);
      remembered = ItemAt(document && SameRecord(*document, selected.get())
                              ? current
                              : FindDocumentRow(selected.get()));
    }
    shown = SettleSelection(remembered);
  }
  if (shown != selected) emit Change();
  return true;
}

void clsDocumentListbox::UpdateDocumentRow(const DocumentPtr& document) {
  if (!document) return;
  int row = ListIndex();
  const DocumentPtr selectedDocument = RowDocument(row);
  if (!selectedDocument || !SameRecord(*selectedDocument, document.get()))
    row = FindDocumentRow(document.get());
  if (row < 0) return;
  DateTexts dates;
  WriteRow(*ItemAt(row), *document, dates);
  KeepSortOrderAfterRewrite(row);
  viewport()->update(visualItemRect(ItemAt(row)));
}

void clsDocumentListbox::UpdateDocumentRows(const QSet<int>& ids) {
  if (ids.isEmpty()) return;
  DateTexts dates;
  bool rewritten = false;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    const DocumentPtr document = RowDocument(row);
    if (!document || !ids.contains(document->ID())) continue;
    WriteRow(*ItemAt(row), *document, dates);
    KeepSortOrderAfterRewrite(row);
    rewritten = true;
  }
  if (rewritten) viewport()->update();
}

void clsDocumentListbox::KeepSortOrderAfterRewrite(int row) {
  // The other rows stand as they stood: the order holds when this one still
  // stands between its neighbours.
  if (!m_bInSortOrder || SortedColumn() < 0 || SortedColumn() >= columnCount()) return;
  const QScopedValueRollback<bool> ties(m_bTiesInListOrder, true);
  const auto* item = static_cast<const RowItem*>(ItemAt(row));
  const auto* before = row > 0 ? static_cast<const RowItem*>(ItemAt(row - 1)) : nullptr;
  const auto* after = row + 1 < topLevelItemCount() ? static_cast<const RowItem*>(ItemAt(row + 1)) : nullptr;
  m_bInSortOrder = !(before && RowComesFirst(*item, *before)) && !(after && RowComesFirst(*after, *item));
}

clsDocumentListbox::DocumentPtr clsDocumentListbox::RowDocument(int row) const {
  const auto* item = dynamic_cast<const RowItem*>(ItemAt(row));
  return item ? item->Document() : nullptr;
}

std::vector<clsDocumentListbox::DocumentPtr> clsDocumentListbox::SelectedDocumentsBottomUp() const {
  std::vector<DocumentPtr> documents;
  for (int row = topLevelItemCount() - 1; row >= 0; --row) {
    if (!topLevelItem(row)->isSelected()) continue;
    if (DocumentPtr document = RowDocument(row)) documents.push_back(std::move(document));
  }
  return documents;
}

int clsDocumentListbox::FindDocumentRow(const DataFile::Document* document) const {
  if (!document) return -1;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    const DocumentPtr shown = RowDocument(row);
    if (shown && SameRecord(*shown, document)) return row;
  }
  return -1;
}

void clsDocumentListbox::SelectDocuments(
    const std::function<bool(const DataFile::Document&)>& selected) {
  QItemSelection selection;
  const int count = topLevelItemCount();
  int first = -1;
  for (int row = 0; row <= count; ++row) {
    const DocumentPtr document = row < count ? RowDocument(row) : nullptr;
    const bool pick = document && selected(*document);
    if (pick && first < 0) first = row;
    if (!pick && first >= 0) {
      selection.select(model()->index(first, 0), model()->index(row - 1, 0));
      first = -1;
    }
  }
  selectionModel()->select(selection,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool clsDocumentListbox::CompareRows(DataFile::Document& a, DataFile::Document& b, int column,
                                     int& result) {
  switch (column) {
    case kFlag:
      result = int(a.bFlag()) - int(b.bFlag());
      return true;
    case kLastRead:
      result = CompareDates(a.dtLastRead(), b.dtLastRead());
      return true;
    case kImported:
      result = CompareDates(a.dtImported(), b.dtImported());
      return true;
    case kRating:
      result = Sign(qint64(a.iRating()) - b.iRating());
      return true;
    case kYear:
      result = Sign(qint64(a.iYear()) - b.iYear());
      return true;
    default:
      return false;
  }
}

bool clsDocumentListbox::Event_CellTextPaint(QPainter& g, const QSize& textArea, int row,
                                             int column, int x, int y) {
  const DocumentPtr document = RowDocument(row);
  if (!document) return clsLibraryListbox::Event_CellTextPaint(g, textArea, row, column, x, y);

  const int logical = LogicalColumn(column);
  QColor colour(0, 0, 0);
  if (Selected(row)) {
    colour = QColor(255, 255, 255);
  } else if ((logical == kAuthors && document->sAuthors().isEmpty()) ||
             (logical == kTitle && document->sTitle().isEmpty())) {
    colour = kPlaceholderText;
  }
  g.setPen(colour);
  if (m_bShowReadStatus) {
    QFont font = g.font();
    font.setBold(!document->HasBeenRead());
    g.setFont(font);
  }
  const QString text = g.fontMetrics().elidedText(ItemAt(row)->text(column), Qt::ElideRight,
                                                  std::max(0, textArea.width() - x));
  g.drawText(x, y, text);
  return true;
}

QMimeData* clsDocumentListbox::DragRowData(int row) const {
  if (!onDragRow) return nullptr;
  auto data = std::make_unique<QMimeData>();
  if (!onDragRow(*data, row)) return nullptr;
  return data.release();
}

Qt::DropActions clsDocumentListbox::supportedDropActions() const {
  // Rows are only ever copied out, so that a drag never removes them.
  return Qt::CopyAction;
}

void clsDocumentListbox::setAcceptFileDrops(bool accept) {
  m_bAcceptFileDrops = accept;
  setAcceptDrops(accept);
  viewport()->setAcceptDrops(accept);
}

QMimeData* clsDocumentListbox::mimeData(const QList<QTreeWidgetItem*>& items) const {
  // The row the drag started on is the one pressed, which is the current one.
  QTreeWidgetItem* pressed = currentItem();
  if (!pressed && !items.isEmpty()) pressed = items.first();
  return DragRowData(RowOf(pressed));
}

void clsDocumentListbox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && onContextualClick) {
    const QPoint at = event->position().toPoint();
    if (onContextualClick(at.x(), at.y())) {
      event->accept();
      return;
    }
  }
  clsLibraryListbox::mousePressEvent(event);
}

QStringList clsDocumentListbox::LocalFiles(const QMimeData& data) {
  QStringList files;
  if (!data.hasUrls()) return files;
  for (const QUrl& url : data.urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  return files;
}

void clsDocumentListbox::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void clsDocumentListbox::dragMoveEvent(QDragMoveEvent* event) {
  if (m_bAcceptFileDrops && !LocalFiles(*event->mimeData()).isEmpty()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return;
  }
  event->ignore();
}

void clsDocumentListbox::dropEvent(QDropEvent* event) {
  const QStringList files = m_bAcceptFileDrops ? LocalFiles(*event->mimeData()) : QStringList();
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // Handled once the drop has ended, so that a dialog about the files does
  // not keep the application the files came from waiting.
  QTimer::singleShot(0, this, [this, files] { emit FilesDropped(files); });
}
