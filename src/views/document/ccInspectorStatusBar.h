#pragma once

#include <QString>

#include "views/document/ccBottomBar.h"

class QPushButton;

// The bottom bar of the author and journal inspectors: one push button at its
// right end whose caption the inspector sets ("Edit" or "Save"); a press is
// passed on as EditAction.
class ccInspectorStatusBar : public ccBottomBar {
  Q_OBJECT

 public:
  explicit ccInspectorStatusBar(QWidget* parent = nullptr);

  QString ActionCaption() const;
  void setActionCaption(const QString& caption);
  // Whether the button is shown (hidden at start).
  bool ShowActionButton() const;
  void setShowActionButton(bool show);

  QPushButton* pbEdit() const { return m_pbEdit; }

 signals:
  void EditAction();

 private slots:
  void pbEdit_Action();

 private:
  QPushButton* m_pbEdit = nullptr;
};
