#pragma once

// What the document inspector offers the bars embedded in it: the action
// button (Edit, Save, Restore or Import, as the inspector's caption says) and
// the Match button call these on the inspector that holds them.
class IDocumentInspectorActions {
 public:
  virtual void EditAction() = 0;
  virtual void MatchAction() = 0;

 protected:
  ~IDocumentInspectorActions() = default;
};
