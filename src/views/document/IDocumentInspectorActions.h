#pragma once

#include <QString>
#include <QWidget>

// What the document inspector offers the bars embedded in it: the action
// button (Edit, Save, Restore or Import, as the inspector's caption says) and
// the Match button of the action bar, and the file box's PDF for the
// document shown, call these on the inspector that holds them.
class IDocumentInspectorActions {
 public:
  virtual void EditAction() = 0;
  virtual void MatchAction() = 0;
  // A PDF file for the document shown.
  virtual void DocumentAttachPDF(const QString& file) = 0;

  // The document inspector that the control is embedded in; nullptr when its
  // container is anything else.
  static IDocumentInspectorActions* HostOf(const QWidget* control) {
    return dynamic_cast<IDocumentInspectorActions*>(control->parentWidget());
  }

 protected:
  ~IDocumentInspectorActions() = default;
};
