#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "database/ZNT_ActiveRecordList.h"
#include "library/IDocumentLibraryObserver.h"
#include "sources/clsSearchResult.h"
#include "views/lists/DocumentListViews.h"
#include "views/lists/EdgeLocks.h"
// clsView holds these by QPointer, which needs the complete types.
#include "views/document/ccInspector.h"
#include "views/document/ccStatusBar.h"
#include "views/document/clsView.h"
#include "views/online/OnlineSources.h"

class EraseCorner;
class IDocumentInspectorLink;
class IExternalDataSource;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class clsDocumentLibrary;
class clsDocumentListbox;
class clsSourceRequest;

namespace DataFile {
class DocumentCollection;
}

// The view in which the user searches one online source, PubMed or Google
// Scholar, and works with what it found. Every record a search brings back is
// stored at once as a search document, held with the others of its query in a
// search collection named after the query; the list shows the library's
// document list, which the window filters to the collection shown, so a saved
// search shows again from the library alone.
//
// Requests run on a worker thread: the window stays responsive, Search and
// More Results stay disabled until the answer is in, and a change of the
// source or of the collection shown abandons a running request.
class ccExternalDataView : public clsView,
                           private IDocumentLibraryObserver,
                           private ZNT_ActiveRecord::IListObserver {
  Q_OBJECT

 public:
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;
  using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;
  using DocumentList = std::vector<DocumentPtr>;

  explicit ccExternalDataView(QWidget* parent = nullptr);
  ~ccExternalDataView() override;

  // Set by the window before the view is first activated.
  const LibraryPtr& DocumentLibrary() const { return m_oRegistration.Library(); }
  void setDocumentLibrary(const LibraryPtr& library);

  // The source's name, "PubMed" or "Google Scholar". A new name gives a new
  // source; the same name keeps the source in hand with its paging.
  const QString& DataSource() const { return m_sDataSource; }
  void setDataSource(const QString& name);

  // The search collection that takes the current query's records; nullptr
  // while a repository is shown. Another collection puts its name into the
  // search field and resets the status and More Results.
  const CollectionPtr& ResultsCollection() const { return m_oResultsCollection; }
  void setResultsCollection(const CollectionPtr& collection);

  // How sources are made; unset, at the services' own addresses.
  void setSourceFactory(OnlineSources::Factory factory) { m_fnSourceFactory = std::move(factory); }

  QString Caption() const override;
  void DocumentUpdate(const DocumentPtr& document) override;
  bool HideDocumentSearch() const override;
  void PositionControls() override;

  // The designed controls.
  QGroupBox* gbSearch() const { return m_gbSearch; }
  QLineEdit* efSearch() const { return m_efSearch; }
  QPushButton* pbSearch() const { return m_pbSearch; }
  QWidget* cvResults() const { return m_cvResults; }
  QLabel* stResults() const { return m_stResults; }
  QPushButton* pbImportAll() const { return m_pbImportAll; }
  QPushButton* pbMoreResults() const { return m_pbMoreResults; }
  clsDocumentListbox* lbDocuments() const { return m_lbDocuments; }
  EraseCorner* cvEraseCorner() const { return m_cvEraseCorner; }

 signals:
  void DocumentImportAction(const DocumentList& documents);
  void DocumentOpenAction(const DocumentPtr& document);
  void DocumentRatingAction(const DocumentPtr& document, int rating);
  // After every successful search or page of results; true when this search
  // created the search collection.
  void SearchComplete(bool newCollection);

 private:
  void LibraryUpdate(Notification code) override;
  void RecordListUpdate(ZNT_ActiveRecord::List& list, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>& record) override;

  IDocumentInspectorLink* DocumentInspector() const;
  std::shared_ptr<IExternalDataSource> NewSource() const;
  void ReloadList();
  void RunSearch();
  void RunSearchFinished(bool success);
  void SearchCompleted();
  // Stores the page in the held collection, which it creates, or empties
  // and renames for a new query; all or nothing. True when it created it.
  bool StoreResults(const clsSearchResultList& records);
  void SaveSearchResults(const CollectionPtr& collection, const clsSearchResultList& records);
  void AbandonSearch();
  void SelectionChanged();

  void Event_ActivateView();
  void Event_DeactivateView();
  void Event_Close();
  void pbSearch_Action();
  void pbMoreResults_Action();
  void pbImportAll_Action();
  void lbDocuments_Open();
  void lbDocuments_Change();
  void lbDocuments_DoubleClick();
  void lbDocuments_CellRatingAction(int row, int column, int rating);
  bool lbDocuments_DragRow(QMimeData& data, int row);

  LibraryRegistration m_oRegistration{this, this};
  std::shared_ptr<IExternalDataSource> m_oExternalData;
  CollectionPtr m_oResultsCollection;
  QString m_sDataSource;
  OnlineSources::Factory m_fnSourceFactory;
  clsSourceRequest* m_oRequest = nullptr;

  QGroupBox* m_gbSearch = nullptr;
  QLineEdit* m_efSearch = nullptr;
  QPushButton* m_pbSearch = nullptr;
  QWidget* m_cvResults = nullptr;
  QLabel* m_stResults = nullptr;
  QPushButton* m_pbImportAll = nullptr;
  QPushButton* m_pbMoreResults = nullptr;
  clsDocumentListbox* m_lbDocuments = nullptr;
  EraseCorner* m_cvEraseCorner = nullptr;
  // The children of the two bars follow the bars' widths.
  EdgeLocks m_oSearchLocks;
  EdgeLocks m_oResultsLocks;
};
