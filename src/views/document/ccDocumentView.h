#pragma once

#include <memory>

#include "views/document/clsView.h"

class clsPDFSearchResult;

// A document tab of the main window: one library document's PDF. So far it
// holds what the document inspector keeps in it: the inspector pane last
// shown for the tab, and the showing of a search hit.
class ccDocumentView : public clsView {
  Q_OBJECT

 public:
  explicit ccDocumentView(QWidget* parent = nullptr);
  ~ccDocumentView() override;

  // The inspector pane last shown while this tab drove the inspector: 1 Info,
  // 2 Notes, 3 Search; 0 until the inspector first shows the tab. Only the
  // document inspector reads and writes it.
  int InspectorView() const { return m_iInspectorView; }
  void setInspectorView(int view) { m_iInspectorView = view; }

  // Shows the hit chosen in the inspector's Search pane.
  virtual void GotoSelection(const std::shared_ptr<clsPDFSearchResult>& hit);

 private:
  int m_iInspectorView = 0;
};
