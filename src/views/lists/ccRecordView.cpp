#include "views/lists/ccRecordView.h"

#include <QPainter>
#include <QScopedValueRollback>

#include "database/Author.h"
#include "database/Journal.h"
#include "foundation/CountText.h"
#include "foundation/ZNT_Debug.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentLibrary.h"
#include "views/document/ccStatusBar.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/clsRecordListbox.h"

namespace {

// Covers the square where the list's two scroll bars meet.
class EraseCorner : public QWidget {
 public:
  explicit EraseCorner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cvEraseCorner"));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(524, 448, 15, 14);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter g(this);
    g.fillRect(rect(), palette().color(QPalette::Window));
  }
};

}  // namespace

ccRecordView::ccRecordView(const RecordKind& kind, clsRecordListbox* list, QWidget* parent)
    : clsView(parent), m_kind(kind), m_lbRecords(list) {
  resize(539, 462);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  m_lbRecords->setParent(this);
  m_lbRecords->setGeometry(20, 14, 500, 428);
  m_cvEraseCorner = new EraseCorner(this);

  connect(this, qOverload<clsView*>(&clsView::ActivateView), this,
          &ccRecordView::Event_ActivateView);
  connect(this, qOverload<clsView*>(&clsView::DeactivateView), this,
          &ccRecordView::Event_DeactivateView);
  connect(m_lbRecords, &Listbox::Open, this, &ccRecordView::lbRecords_Open);
  connect(m_lbRecords, &Listbox::Change, this, &ccRecordView::lbRecords_Change);
  connect(m_lbRecords, &clsLibraryListbox::CellFlagAction, this,
          &ccRecordView::lbRecords_CellFlagAction);
  connect(m_lbRecords, &clsLibraryListbox::CellRatingAction, this,
          &ccRecordView::lbRecords_CellRatingAction);
}

ccRecordView::~ccRecordView() { Unregister(); }

void ccRecordView::PositionControls() {
  ZNT_MoveTo::MoveTo(m_lbRecords, 0, 0, width(), height());
  const QRect list = m_lbRecords->geometry();
  ZNT_MoveTo::MoveTo(m_cvEraseCorner, list.left() + list.width() - m_cvEraseCorner->width() + 1,
                     list.top() + list.height() - m_cvEraseCorner->height());
}

void ccRecordView::RecordUpdate(const RecordKind::RecordPtr& given) {
  const RecordKind::RecordPtr record = m_kind.Checked(given);
  if (!record) return;
  int row = m_lbRecords->ListIndex();
  if (row < 0 || !SameRecord(m_lbRecords->RecordAt(row), record)) row = RowOf(record);
  if (row < 0) return;
  m_lbRecords->DisplayRecord(row, *record);
  for (int column = 0; column < m_lbRecords->ColumnCount(); ++column) {
    m_lbRecords->InvalidateCell(row, column);
  }
}

void ccRecordView::RaiseRatingAction(const RecordKind::RecordPtr&, int) {}

void ccRecordView::LibraryUpdate(Notification code) {
  if (code == Notification::kSelectionChanged) SelectionChanged();
}

void ccRecordView::RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification,
                                    const std::shared_ptr<ZNT_ActiveRecord::Base>&) {
  ReloadList();
}

void ccRecordView::Event_ActivateView() {
  m_bLoaded = false;
  if (!m_oDocumentLibrary) {
    ZNT_Debug::Assert(false, QStringLiteral("DocumentLibrary not set"));
    m_lbRecords->DeleteAllRows();
    return;
  }
  // A view activated twice in a row is still registered once.
  Unregister();
  m_oDocumentLibrary->RegisterObserver(this);
  m_oRegisteredLibrary = m_oDocumentLibrary;
  m_oRegisteredList = m_kind.LibraryList(*m_oDocumentLibrary);
  m_oRegisteredList->RegisterObserver(this);
  ReloadList();
  ShowInInspector();
  m_bLoaded = true;
}

void ccRecordView::Event_DeactivateView() {
  Unregister();
  m_bLoaded = false;
}

void ccRecordView::Unregister() {
  if (m_oRegisteredLibrary) m_oRegisteredLibrary->UnregisterObserver(this);
  if (m_oRegisteredList) m_oRegisteredList->UnregisterObserver(this);
  m_oRegisteredLibrary = nullptr;
  m_oRegisteredList = nullptr;
}

void ccRecordView::ReloadList() {
  if (!m_oDocumentLibrary) return;
  // Read before the rows go: emptying the list clears the library's
  // selection once the view is loaded.
  const RecordKind::RecordPtr selected = m_kind.Selected(*m_oDocumentLibrary);
  FillRows(selected);
  if (ccStatusBar* status = ctlStatusBar()) {
    status->setText(CountText(m_kind.LibraryList(*m_oDocumentLibrary)->Count(), m_kind.sOne, m_kind.sMany));
  }
}

void ccRecordView::FillRows(const RecordKind::RecordPtr& selected) {
  {
    // The rows go and come back: the library's selection, and the inspector
    // with it, changes once, to the row selected after, never to none in
    // between.
    const QScopedValueRollback filling(m_bFilling, true);
    m_lbRecords->DeleteAllRows();
    int selectedRow = -1;
    for (const RecordKind::RecordPtr& record : m_kind.LibraryList(*m_oDocumentLibrary)->Records()) {
      const int row = m_lbRecords->AddRow(QString());
      if (selectedRow < 0 && selected && SameRecord(record, selected)) selectedRow = row;
      m_lbRecords->DisplayRecord(row, *record);
      m_lbRecords->setRecordAt(row, record);
    }
    m_lbRecords->setListIndex(selectedRow);
  }
  lbRecords_Change();
}

void ccRecordView::SelectionChanged() {
  const RecordKind::RecordPtr selected = m_kind.Selected(*m_oDocumentLibrary);
  if (!SameRecord(selected, m_lbRecords->RecordAt(m_lbRecords->ListIndex()))) {
    m_lbRecords->setListIndex(selected ? RowOf(selected) : -1);
  }
  ShowInInspector();
}

void ccRecordView::ShowInInspector() {
  ccRecordInspector* inspector = Inspector();
  if (!inspector) return;
  // The library may hold an older object of the selected record than the
  // row does (the rows are new objects after every reload). The inspector
  // takes the row's object, the one that flag and rating changes are made
  // on, so that a save from the inspector never writes older values back.
  const auto current = [this] {
    const RecordKind::RecordPtr selected = m_kind.Selected(*m_oDocumentLibrary);
    const RecordKind::RecordPtr shown = m_lbRecords->RecordAt(m_lbRecords->ListIndex());
    return shown && SameRecord(shown, selected) ? shown : selected;
  };
  // Handing over a record may save the one being edited, and the host may
  // reload the lists on that save; the inspector then takes the new object.
  RecordKind::RecordPtr record = current();
  for (int pass = 0; pass < 3; ++pass) {
    inspector->setRecord(record);
    const RecordKind::RecordPtr now = current();
    if (now == record) break;
    record = now;
  }
  // A handover refused (the save of the edit was refused, and the user
  // told) leaves the edit of the record held going on: the selection goes
  // back to it, so that the list never names another record than the form.
  const RecordKind::RecordPtr held = inspector->Record();
  if (inspector->IsEditing() && held && !SameRecord(held, record)) SelectHeld(held);
  inspector->Display();
}

int ccRecordView::RowOf(const RecordKind::RecordPtr& record) const {
  for (int row = 0; row < m_lbRecords->ListCount(); ++row) {
    if (SameRecord(m_lbRecords->RecordAt(row), record)) return row;
  }
  return -1;
}

void ccRecordView::SelectHeld(const RecordKind::RecordPtr& held) {
  const int row = RowOf(held);
  {
    const QScopedValueRollback filling(m_bFilling, true);
    m_lbRecords->setListIndex(row);
  }
  // The library follows; its notice hands the same record again, which the
  // inspector keeps.
  if (!SameRecord(m_kind.Selected(*m_oDocumentLibrary), held)) {
    m_kind.setSelected(*m_oDocumentLibrary, row < 0 ? held : m_lbRecords->RecordAt(row));
  }
}

ccRecordInspector* ccRecordView::Inspector() const {
  auto* inspector = qobject_cast<ccRecordInspector*>(ctlInspector());
  ZNT_Debug::Assert(inspector != nullptr, QStringLiteral("unexpected value for inspector"));
  return inspector && &inspector->Kind() == &m_kind ? inspector : nullptr;
}

void ccRecordView::lbRecords_Open() { m_lbRecords->setAlternateRows(true); }

void ccRecordView::lbRecords_Change() {
  if (!m_bLoaded || m_bFilling) return;
  const int row = m_lbRecords->ListIndex();
  m_kind.setSelected(*m_oDocumentLibrary, row < 0 ? nullptr : m_lbRecords->RecordAt(row));
}

void ccRecordView::lbRecords_CellFlagAction(int row, int) {
  if (const RecordKind::RecordPtr record = m_lbRecords->RecordAt(row)) RaiseFlagAction(record);
}

void ccRecordView::lbRecords_CellRatingAction(int row, int, int rating) {
  if (const RecordKind::RecordPtr record = m_lbRecords->RecordAt(row)) {
    RaiseRatingAction(record, rating);
  }
}

ccAuthorView::ccAuthorView(QWidget* parent)
    : ccRecordView(RecordKind::Author(), new clsAuthorListbox, parent) {}

void ccAuthorView::AuthorUpdate(const std::shared_ptr<DataFile::Author>& author) {
  RecordUpdate(author);
}

void ccAuthorView::RaiseFlagAction(const RecordKind::RecordPtr& record) {
  emit AuthorFlagAction(std::dynamic_pointer_cast<DataFile::Author>(record));
}

ccJournalView::ccJournalView(QWidget* parent)
    : ccRecordView(RecordKind::Journal(), new clsJournalListbox, parent) {}

void ccJournalView::JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal) {
  RecordUpdate(journal);
}

void ccJournalView::RaiseFlagAction(const RecordKind::RecordPtr& record) {
  emit JournalFlagAction(std::dynamic_pointer_cast<DataFile::Journal>(record));
}

void ccJournalView::RaiseRatingAction(const RecordKind::RecordPtr& record, int rating) {
  emit JournalRatingAction(std::dynamic_pointer_cast<DataFile::Journal>(record), rating);
}
