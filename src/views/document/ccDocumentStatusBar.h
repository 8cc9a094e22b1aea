#pragma once

#include <QString>

#include "views/document/ccBottomBar.h"

class QLabel;
class QPushButton;

// The action bar along the bottom of the document inspector: the action
// button at the right (its caption, "Edit", "Save", "Restore" or "Import", is
// the inspector's), the Match button left of it, and the notice that the
// document is in the trash at the left edge.
//
// The bar decides nothing about the document; it holds one rule: Match is on
// screen only while the action button is and the inspector wants it, in
// whichever order the two were set. A press of either button calls the
// document inspector that holds the bar, and does nothing in any other host.
class ccDocumentStatusBar : public ccBottomBar {
  Q_OBJECT

 public:
  explicit ccDocumentStatusBar(QWidget* parent = nullptr);

  // The action button's caption; changes no visibility.
  QString ActionCaption() const;
  void setActionCaption(const QString& caption);

  // Whether the action button is shown. Showing it brings Match along when
  // it is wanted; hiding it hides Match and the notice too.
  bool ButtonsVisible() const;
  void setButtonsVisible(bool visible);

  // Whether the host wants Match, not whether it is on screen.
  bool MatchButtonVisible() const { return m_bMatchVisible; }
  void setMatchButtonVisible(bool visible);

  QPushButton* pbEdit() const { return m_pbEdit; }
  QPushButton* pbMatch() const { return m_pbMatch; }
  // The host shows and hides the notice directly.
  QLabel* stNotice() const { return m_stNotice; }

 private slots:
  void pbEdit_Action();
  void pbMatch_Action();

 private:
  void ShowMatchButton();

  bool m_bMatchVisible = false;
  QPushButton* m_pbEdit = nullptr;
  QPushButton* m_pbMatch = nullptr;
  QLabel* m_stNotice = nullptr;
};
