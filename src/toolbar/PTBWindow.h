#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <memory>
#include <vector>

#include "toolbar/PTBList.h"
#include "toolbar/PaneToolBar.h"

// The customise dialog of a toolbar: which of its available items the bar
// shows, in which order, and in which display mode. On the left the hidden
// items, on the right the shown ones in bar order; Add, Remove, Move Up and
// Move Down between them, the display-mode popup under them, and Reset
// Defaults, Cancel and OK along the bottom.
//
// Every change goes to the toolbar at once. OK and the close box keep the
// result; Cancel puts back the order, visibility and display mode of the
// moment the dialog opened, and nothing else, so enabled and selected states
// that the owner set meanwhile stay. Escape presses no button.
//
// PaneToolBar::CustomizeToolbar opens it: title, Owner, the popup's rows, the
// popup's row for the bar's mode, Initialize, show.
class PTBWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PTBWindow(QWidget* parent = nullptr);
  ~PTBWindow() override;

  PaneToolBar* Owner() const { return m_Owner; }
  void setOwner(PaneToolBar* owner) { m_Owner = owner; }

  // The controls.
  QPushButton* BtnOK() const { return m_BtnOK; }
  QListWidget* ListUsed() const { return m_ListUsed; }
  QLabel* Txt1() const { return m_Txt1; }
  QLabel* Txt2() const { return m_Txt2; }
  QComboBox* ToolBarStyle() const { return m_ToolBarStyle; }
  QLabel* Txt3() const { return m_Txt3; }
  QPushButton* BtnAdd() const { return m_BtnAdd; }
  QPushButton* BtnRemove() const { return m_BtnRemove; }
  QPushButton* BtnMoveUp() const { return m_BtnMoveUp; }
  QPushButton* BtnMoveDown() const { return m_BtnMoveDown; }
  QPushButton* BtnCancel() const { return m_BtnCancel; }
  QPushButton* BtnReset() const { return m_BtnReset; }
  QListWidget* ListAvail() const { return m_ListAvail; }

  // The handlers, each connected to its control's event. A selection handler
  // also runs when a list is emptied while a row was selected.
  void BtnOK_Action();
  void ListUsed_Open();
  void ListUsed_Change();
  void ToolBarStyle_Change();
  void BtnAdd_Action();
  void BtnRemove_Action();
  void BtnMoveUp_Action();
  void BtnMoveDown_Action();
  void BtnCancel_Action();
  void BtnReset_Action();
  void ListAvail_Open();
  void ListAvail_Change();

  // Labels the controls, notes what Cancel restores (the bar's order and
  // visibility, and the popup's row as the display mode) and fills the lists.
  void Initialize();

  // Appends a row to the display-mode popup. Filling the popup selects no
  // row, so the first choice always runs its change handler.
  void AddStyleRow(const QString& text);
  // Makes every push button taller by d pixels, keeping its bottom edge.
  void ResizeButtons(int d);

  // A list's selected row, -1 when none; the tag of a row (its item's Index).
  static int Selection(const QListWidget* list);
  static int RowTag(const QListWidget* list, int row);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct SavedItem {
    std::shared_ptr<PTBList> item;
    bool visible;
  };

  void Layout();
  void CreateControls();
  PaneToolBar& RequireOwner() const;
  static void Select(QListWidget* list, int row);
  void ClearList(QListWidget* list, void (PTBWindow::*changed)());
  void AddRow(QListWidget* list, const PTBList& item);
  // Shows or hides the item of the list's selected row and refills the
  // lists; answers the row, -1 when none was selected.
  int SetVisibleOfSelected(QListWidget* list, bool visible);
  void MoveSelected(int step);

  void CancelChanges();
  void ReorderButtons();
  void ResetDefaults();

  QPointer<PaneToolBar> m_Owner;
  std::vector<SavedItem> m_ButtonsCancel;
  int m_StyleCancel = 0;

  QPushButton* m_BtnOK = nullptr;
  QListWidget* m_ListUsed = nullptr;
  QLabel* m_Txt1 = nullptr;
  QLabel* m_Txt2 = nullptr;
  QComboBox* m_ToolBarStyle = nullptr;
  QLabel* m_Txt3 = nullptr;
  QPushButton* m_BtnAdd = nullptr;
  QPushButton* m_BtnRemove = nullptr;
  QPushButton* m_BtnMoveUp = nullptr;
  QPushButton* m_BtnMoveDown = nullptr;
  QPushButton* m_BtnCancel = nullptr;
  QPushButton* m_BtnReset = nullptr;
  QListWidget* m_ListAvail = nullptr;
};
