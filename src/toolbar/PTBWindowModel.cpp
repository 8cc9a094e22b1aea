// The customise dialog's model: filling it, the copies Cancel restores, and
// the reset to the bar's defaults.
#include <QPainter>

#include <algorithm>

#include "toolbar/PTBLanguage.h"
#include "toolbar/PTBWindow.h"
#include "foundation/PixelRatio.h"

void PTBWindow::Initialize() {
  PaneToolBar& bar = RequireOwner();
  m_Txt1->setText(PTBLanguage::KTBCustomWindowTxt1());
  m_Txt2->setText(PTBLanguage::KTBCustomWindowTxt2());
  m_Txt3->setText(PTBLanguage::KTBCustomWindowTxt3());
  m_BtnAdd->setText(PTBLanguage::PTBCustomWindowBtnAdd() + QStringLiteral(" \u2192"));
  m_BtnRemove->setText(QStringLiteral("\u2190 ") + PTBLanguage::PTBCustomWindowBtnRemove());
  m_BtnMoveUp->setText(PTBLanguage::PTBCustomWindowBtnUp());
  m_BtnMoveDown->setText(PTBLanguage::PTBCustomWindowBtnDown());
  m_BtnReset->setText(PTBLanguage::PTBCustomWindowBtnReset());
  m_BtnCancel->setText(PTBLanguage::PTBCustomWindowBtnCancel());
  m_BtnOK->setText(PTBLanguage::PTBCustomWindowBtnOK());

  m_ButtonsCancel.clear();
  for (const auto& item : bar.ButtonsAvail()) m_ButtonsCancel.push_back({item, item->Visible});
  m_StyleCancel = m_ToolBarStyle->currentIndex();
  ReorderButtons();
}

void PTBWindow::ClearList(QListWidget* list, void (PTBWindow::*changed)()) {
  const bool hadSelection = Selection(list) != -1;
  {
    const QSignalBlocker quiet(list);
    list->clear();
  }
  // Emptying a list with a selected row is a change of its selection.
  if (hadSelection) (this->*changed)();
}

void PTBWindow::AddRow(QListWidget* list, const PTBList& item) {
  auto* row = new QListWidgetItem(item.Caption);
  row->setData(Qt::UserRole, item.Index);
  if (item.Icon16 && !item.Icon16->isNull()) {
    const QImage masked = item.IconMask16 && !item.IconMask16->isNull()
                              ? PTBGraphics::Masked(*item.Icon16, *item.IconMask16)
                              : *item.Icon16;
    // A smaller picture (a spacer's single pixel) sits in a 16-pixel square
    // so that every caption starts at the same place.
    const QSize size = PixelRatio::SizeOf(masked);
    const QSize slotSize = size.expandedTo(QSize(16, 16));
    QImage slot = PixelRatio::Canvas(slotSize, masked.devicePixelRatio());
    {
      QPainter g(&slot);
      g.drawImage((slotSize.width() - size.width()) / 2, (slotSize.height() - size.height()) / 2,
                  masked);
    }
    row->setIcon(QIcon(QPixmap::fromImage(slot)));
  }
  list->addItem(row);
}

void PTBWindow::ReorderButtons() {
  PaneToolBar& bar = RequireOwner();
  ClearList(m_ListAvail, &PTBWindow::ListAvail_Change);
  ClearList(m_ListUsed, &PTBWindow::ListUsed_Change);
  for (const auto& item : bar.ButtonsAvail()) AddRow(item->Visible ? m_ListUsed : m_ListAvail, *item);
  bar.Update();
  bar.Refresh(false);
}

void PTBWindow::ResetDefaults() {
  PaneToolBar& bar = RequireOwner();
  const int n = static_cast<int>(bar.ButtonsAvail().size());
  for (int i = 0; i < n; ++i) {
    const auto& avail = bar.ButtonsAvail();
    if (avail[i]->DefaultIndex != i) {
      const auto found = std::find_if(avail.begin(), avail.end(),
                                      [i](const auto& item) { return item->DefaultIndex == i; });
      if (found != avail.end()) bar.ReplaceArrayItem((*found)->Index, i);
    }
    PTBList& item = *bar.ButtonsAvail()[i];
    item.Index = i;
    item.Visible = item.DefaultVisible;
  }
  bar.SetToolbarStyle(bar.DefaultStyle());
  // Runs the popup's change handler when the row changes.
  m_ToolBarStyle->setCurrentIndex(bar.DefaultStyle());
  ReorderButtons();
  bar.Update();
}

void PTBWindow::CancelChanges() {
  PaneToolBar& bar = RequireOwner();
  // The items themselves go back to their places and visibility; what the
  // owner changed on them meanwhile (enabled, selected) stays.
  std::vector<std::shared_ptr<PTBList>>& avail = bar.ButtonsAvail();
  std::vector<std::shared_ptr<PTBList>> restored;
  restored.reserve(avail.size());
  for (const SavedItem& saved : m_ButtonsCancel) {
    if (std::find(avail.begin(), avail.end(), saved.item) == avail.end()) continue;
    saved.item->Visible = saved.visible;
    restored.push_back(saved.item);
  }
  // Items the owner added while the dialog was open keep their order, last.
  for (const auto& item : avail) {
    if (std::find(restored.begin(), restored.end(), item) == restored.end()) {
      restored.push_back(item);
    }
  }
  avail = std::move(restored);
  bar.ReIndexArray();
  bar.SetToolbarStyle(m_StyleCancel);
  bar.Update();
  bar.Refresh(false);
  done(QDialog::Rejected);
}

void PTBWindow::ResizeButtons(int d) {
  for (QObject* child : children()) {
    auto* button = qobject_cast<QPushButton*>(child);
    if (!button) continue;
    button->setGeometry(button->x(), button->y() - d, button->width(), button->height() + d);
  }
}
