// The customise dialog's window: its properties, controls and handlers.
#include "toolbar/PTBWindow.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"

namespace {

// Gives every row of a list one height.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  // Keeps the base delegate's width hint and replaces only the height.
  RowHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), m_Height(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(m_Height);
    return size;
  }

 private:
  int m_Height;
};

// Replaces the list's delegate with one parented to the list, so the list owns and deletes it.
void SetDefaultRowHeight(QListWidget* list, int height) {
  QAbstractItemDelegate* old = list->itemDelegate();
  list->setItemDelegate(new RowHeightDelegate(height, list));
  // The old delegate is deleted only when the list owned it; deleteLater lets a paint already
  // under way finish with it.
  if (old && old->parent() == list) old->deleteLater();
}

}  // namespace

// The window gets its size and flags before the controls are placed at fixed positions inside it.
PTBWindow::PTBWindow(QWidget* parent) : QDialog(parent) {
  Layout();
  CreateControls();
}

PTBWindow::~PTBWindow() = default;

void PTBWindow::Layout() {
  // The dialog is deleted once it closes, whether by done() or the close box.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(560, 328);
  setWindowTitle(QStringLiteral("Customize..."));
}

void PTBWindow::CreateControls() {
  // Buttons are never auto-default, so only OK (set default below) takes Enter, whichever button
  // has focus.
  auto pushButton = [this](int left, int top, int width, int height) {
    auto* button = new QPushButton(this);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
  };
  auto staticText = [this](int left, int top, int width, int height, Qt::Alignment align) {
    auto* text = new QLabel(this);
    text->setGeometry(left, top, width, height);
    text->setAlignment(align | Qt::AlignVCenter);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    text->setPalette(palette);
    return text;
  };
  // Single selection, so Selection sees at most one row. The 16-pixel icon size matches the square
  // AddRow builds.
  auto listBox = [this](int left, int top, int width, int height) {
    auto* list = new QListWidget(this);
    list->setGeometry(left, top, width, height);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setDragEnabled(false);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setIconSize(QSize(16, 16));
    return list;
  };
  // Each handler runs inside AppServices::Guard, labelled with the handler's name.
  auto guarded = [this](const char* where, void (PTBWindow::*handler)()) {
    return [this, where, handler] {
      AppServices::Guard(QString::fromLatin1(where), [this, handler] { (this->*handler)(); });
    };
  };

  m_BtnOK = pushButton(470, 288, 70, 20);
  m_BtnOK->setDefault(true);
  m_ListUsed = listBox(340, 33, 200, 200);
  m_Txt1 = staticText(20, 14, 200, 20, Qt::AlignLeft);
  m_Txt2 = staticText(340, 14, 200, 20, Qt::AlignLeft);
  m_ToolBarStyle = new QComboBox(this);
  m_ToolBarStyle->setGeometry(311, 245, 229, 20);
  m_Txt3 = staticText(138, 246, 161, 20, Qt::AlignRight);
  m_BtnAdd = pushButton(232, 65, 96, 20);
  m_BtnRemove = pushButton(232, 98, 96, 20);
  m_BtnMoveUp = pushButton(232, 150, 96, 20);
  m_BtnMoveDown = pushButton(232, 182, 96, 20);
  m_BtnCancel = pushButton(388, 288, 70, 20);
  m_BtnReset = pushButton(20, 288, 127, 20);
  m_ListAvail = listBox(20, 33, 200, 200);
  // These four stay disabled until a selection handler finds a selected row.
  for (QPushButton* start : {m_BtnAdd, m_BtnRemove, m_BtnMoveUp, m_BtnMoveDown}) {
    start->setEnabled(false);
  }

  const struct {
    QPushButton* button;
    void (PTBWindow::*handler)();
    const char* where;
  } pressed[] = {
      {m_BtnOK, &PTBWindow::BtnOK_Action, "PTBWindow::BtnOK_Action"},
      {m_BtnAdd, &PTBWindow::BtnAdd_Action, "PTBWindow::BtnAdd_Action"},
      {m_BtnRemove, &PTBWindow::BtnRemove_Action, "PTBWindow::BtnRemove_Action"},
      {m_BtnMoveUp, &PTBWindow::BtnMoveUp_Action, "PTBWindow::BtnMoveUp_Action"},
      {m_BtnMoveDown, &PTBWindow::BtnMoveDown_Action, "PTBWindow::BtnMoveDown_Action"},
      {m_BtnCancel, &PTBWindow::BtnCancel_Action, "PTBWindow::BtnCancel_Action"},
      {m_BtnReset, &PTBWindow::BtnReset_Action, "PTBWindow::BtnReset_Action"},
  };
  for (const auto& p : pressed) {
    // The dialog is the context object, so the connections end when it is deleted.
    connect(p.button, &QPushButton::clicked, this, guarded(p.where, p.handler));
  }
  connect(m_ListUsed, &QListWidget::itemSelectionChanged, this,
          guarded("PTBWindow::ListUsed_Change", &PTBWindow::ListUsed_Change));
  connect(m_ListAvail, &QListWidget::itemSelectionChanged, this,
          guarded("PTBWindow::ListAvail_Change", &PTBWindow::ListAvail_Change));
  connect(m_ToolBarStyle, &QComboBox::currentIndexChanged, this,
          guarded("PTBWindow::ToolBarStyle_Change", &PTBWindow::ToolBarStyle_Change));
  ListUsed_Open();
  ListAvail_Open();
}

// Throws when no owner was set or the bar was destroyed, since the QPointer then reads null.
PaneToolBar& PTBWindow::RequireOwner() const {
  if (!m_Owner) throw NilObjectException(QStringLiteral("The customise dialog has no toolbar."));
  return *m_Owner;
}

void PTBWindow::keyPressEvent(QKeyEvent* event) {
  // No button is the cancel button: Escape neither cancels nor closes.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Lists and popup

int PTBWindow::Selection(const QListWidget* list) {
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

int PTBWindow::RowTag(const QListWidget* list, int row) {
  const QListWidgetItem* item = list->item(row);
  // The tag is the item's Index stored under Qt::UserRole; a row out of range gives −1.
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void PTBWindow::Select(QListWidget* list, int row) {
  list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void PTBWindow::AddStyleRow(const QString& text) {
  // Blocking signals keeps ToolBarStyle_Change from running while rows are added.
  const QSignalBlocker quiet(m_ToolBarStyle);
  const bool first = m_ToolBarStyle->count() == 0;
  m_ToolBarStyle->addItem(text);
  // A combo box selects its first row when that row is added. Clearing it lets the bar's own mode
  // be chosen later as a real change.
  if (first) m_ToolBarStyle->setCurrentIndex(-1);
}

void PTBWindow::ListUsed_Open() { SetDefaultRowHeight(m_ListUsed, 20); }

void PTBWindow::ListAvail_Open() { SetDefaultRowHeight(m_ListAvail, 20); }

void PTBWindow::ListUsed_Change() {
  const int n = m_ListUsed->count();
  const int s = Selection(m_ListUsed);
  // For 3 rows with row 2 selected: Remove and Up on, Down off. With no selection all three are
  // off.
  m_BtnRemove->setEnabled(n > 0 && s != -1);
  m_BtnMoveUp->setEnabled(n > 0 && s > 0);
  m_BtnMoveDown->setEnabled(s < n - 1 && s != -1);
}

void PTBWindow::ListAvail_Change() {
  m_BtnAdd->setEnabled(m_ListAvail->count() > 0 && Selection(m_ListAvail) != -1);
}

void PTBWindow::ToolBarStyle_Change() {
  // The popup's row number is the style number the bar receives.
  RequireOwner().SetToolbarStyle(m_ToolBarStyle->currentIndex());
}

// ---------------------------------------------------------------------------
// Buttons

int PTBWindow::SetVisibleOfSelected(QListWidget* list, bool visible) {
  const int s = Selection(list);
  if (s < 0) return s;
  // Hidden items lie between shown ones in the bar's array, so the item is found by its Index tag,
  // not by row.
  const int tag = RowTag(list, s);
  for (const auto& item : RequireOwner().ButtonsAvail()) {
    if (item->Index == tag) item->Visible = visible;
  }
  // Refilling the lists clears their selection, so callers reselect using the row returned.
  ReorderButtons();
  return s;
}

void PTBWindow::BtnAdd_Action() {
  if (SetVisibleOfSelected(m_ListAvail, true) < 0) return;
  if (m_ListAvail->count() == 0) {
    m_BtnAdd->setEnabled(false);
  } else {
    // Selecting the first hidden row fires ListAvail_Change, which enables Add again.
    Select(m_ListAvail, 0);
  }
}

void PTBWindow::BtnRemove_Action() {
  const int s = SetVisibleOfSelected(m_ListUsed, false);
  if (s < 0) return;
  if (m_ListUsed->count() == 0) {
    m_BtnRemove->setEnabled(false);
  } else if (s == m_ListUsed->count()) {
    Select(m_ListUsed, s - 1);
  } else {
    Select(m_ListUsed, s);
  }
}

// Moves the selected shown item to the place of the shown item above (step
// -1) or below (step 1); hidden items between the two end up beyond both.
void PTBWindow::MoveSelected(int step) {
  const int s = Selection(m_ListUsed);
  // Moving the top row up or the bottom row down does nothing.
  if (s < 0 || s + step < 0 || s + step >= m_ListUsed->count()) return;
  PaneToolBar& bar = RequireOwner();
  bar.ReplaceArrayItem(RowTag(m_ListUsed, s), RowTag(m_ListUsed, s + step));
  bar.Update();
  ReorderButtons();
  // The moved item now sits at s + step, so the selection follows it.
  Select(m_ListUsed, s + step);
}

void PTBWindow::BtnMoveUp_Action() { MoveSelected(-1); }

void PTBWindow::BtnMoveDown_Action() { MoveSelected(1); }

// Every change already went to the bar, so accepting only closes the dialog.
void PTBWindow::BtnOK_Action() { done(QDialog::Accepted); }

// Restores the saved order, visibility and mode, then closes the dialog as rejected.
void PTBWindow::BtnCancel_Action() { CancelChanges(); }

void PTBWindow::BtnReset_Action() { ResetDefaults(); }
