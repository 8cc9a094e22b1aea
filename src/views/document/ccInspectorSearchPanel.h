#pragma once

#include <QMetaType>
#include <QWidget>

#include <memory>
#include <vector>

class Listbox;
class clsPDFSearchResult;

// The Search tab of the document inspector: the hits of the active document
// tab's in-document search, one row a hit with its page number and the text
// around it, in the order given. Choosing a row raises SelectSearchResult
// with that row's hit. The panel knows nothing of documents or views.
class ccInspectorSearchPanel : public QWidget {
  Q_OBJECT

 public:
  using HitPtr = std::shared_ptr<clsPDFSearchResult>;

  explicit ccInspectorSearchPanel(QWidget* parent = nullptr);

  // Appends one row for the hit.
  void AddSearchResult(const HitPtr& hit);
  // Deletes every row.
  void ClearSearchResults();
  // Replaces the rows with one row per hit, in order.
  void DisplaySearchResults(const std::vector<HitPtr>& hits);
  // Makes the list fill the panel.
  void PositionControls();

  Listbox* lbSearchResults() const { return m_lbSearchResults; }

 signals:
  void SelectSearchResult(const std::shared_ptr<clsPDFSearchResult>& hit);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void lbSearchResults_Change();

  Listbox* m_lbSearchResults = nullptr;
};

Q_DECLARE_METATYPE(std::shared_ptr<clsPDFSearchResult>)
