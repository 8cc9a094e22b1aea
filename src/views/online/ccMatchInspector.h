#pragma once

#include <QPointer>
#include <QString>

#include "sources/clsSearchResult.h"
#include "views/document/ccInspector.h"
#include "views/lists/EdgeLocks.h"
#include "views/online/OnlineSources.h"

class AlternatingList;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class ccMatchView;
class clsProgressWheel;
class clsSourceRequest;

// The inspector beside the match view. It finds candidate records for the
// document being matched: it searches at once for the DOI found in the
// document's text, lets the user pick the source and search again with any
// text, and lists the records as two-line cards. The card picked becomes the
// match view's candidate; a double click completes the match.
//
// Searches run on a worker thread; only the latest search of the current
// match fills the list.
class ccMatchInspector : public ccInspector {
  Q_OBJECT

 public:
  explicit ccMatchInspector(QWidget* parent = nullptr);
  ~ccMatchInspector() override;

  // The view it serves; set by the window when it makes the pair.
  ccMatchView* ctlMatchView() const { return m_ctlMatchView; }
  void setctlMatchView(ccMatchView* view) { m_ctlMatchView = view; }

  // Starts a match: clears the candidates and searches for the DOI found in
  // the view's document, if any.
  void Display();
  // The running search will not answer (its match has ended).
  void AbandonSearch();

  // How sources are made; unset, at the services' own addresses.
  void setSourceFactory(OnlineSources::Factory factory) { m_fnSourceFactory = std::move(factory); }

  // The second line of a result's card: the authors' last names, the
  // journal and the year.
  static QString CardDetails(const clsSearchResult& result);
  // The result shown in a row; nullptr for none.
  clsSearchResultPtr RowResult(int row) const;

  QComboBox* pmDataSource() const { return m_pmDataSource; }
  QLineEdit* efSearch() const { return m_efSearch; }
  QPushButton* pbSearch() const { return m_pbSearch; }
  clsProgressWheel* ProgressWheel1() const { return m_ProgressWheel1; }
  AlternatingList* lbResults() const { return m_lbResults; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ClearResults();
  void DisplayResults(const clsSearchResultList& results);
  void SearchFinished(bool success);
  void PaintCard(QPainter& g, const QSize& cell, int row, int column);

  void pbSearch_Action();
  void lbResults_Change();
  void lbResults_DoubleClick();

  QPointer<ccMatchView> m_ctlMatchView;
  OnlineSources::Factory m_fnSourceFactory;
  std::shared_ptr<IExternalDataSource> m_oSource;
  clsSourceRequest* m_oRequest = nullptr;

  QGroupBox* m_gbSearch = nullptr;
  QLabel* m_StaticText1 = nullptr;
  QComboBox* m_pmDataSource = nullptr;
  QLineEdit* m_efSearch = nullptr;
  clsProgressWheel* m_ProgressWheel1 = nullptr;
  QPushButton* m_pbSearch = nullptr;
  AlternatingList* m_lbResults = nullptr;
  // The controls follow the inspector's size, and the search box's.
  EdgeLocks m_oLocks;
  EdgeLocks m_oSearchLocks;
};
