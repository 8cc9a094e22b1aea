/*
 * Searches an online source and keeps each page of results as documents in a search collection of
 * the library, while listing the library's documents. Search and More Results pass the current
 * source to m_oRequest, which reports back through Finished. SearchCompleted then stores the page
 * inside a savepoint, reloads the library, and enables More Results while the collection holds
 * fewer documents than the source found. The list and the library's selection follow each other: a
 * row change sets the library's selection, and a selection notice moves the row and refreshes the
 * inspector. The registration holds from activation until deactivation or close, and changing the
 * source or the results collection abandons a running request.
 */
#include "views/online/ccExternalDataView.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

#include "controls/ControlFonts.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "database/Savepoint.h"
#include "foundation/CountText.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "sources/IExternalDataSource.h"
#include "views/lists/DragFlavours.h"
#include "views/lists/EraseCorner.h"
#include "views/lists/GuardedSlot.h"
#include "views/document/IDocumentInspectorLink.h"
#include "views/lists/clsDocumentListbox.h"
#include "views/online/OnlineViewsLog.h"
#include "views/online/clsSourceRequest.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// The design size; PositionControls later lays the controls out against the actual size.
constexpr int kDesignWidth = 539;
constexpr int kDesignHeight = 398;
// PositionControls keeps the bars kMargin in from each side and kGap apart, top to bottom.
constexpr int kMargin = 20;
constexpr int kGap = 5;

// The same sizes set each bar's first geometry and seed its lock set, so the rectangles given to
// Add are in the bar's own coordinates.
const QSize kSearchBar(515, 49);
const QSize kResultsBar(515, 28);
// The field is locked left, top and right, so it widens with its bar; the buttons, locked top and
// right, follow the bar's right edge.
constexpr int kLeftTopRight = EdgeLocks::kLeft | EdgeLocks::kTop | EdgeLocks::kRight;
constexpr int kTopRight = EdgeLocks::kTop | EdgeLocks::kRight;

QPushButton* MakeButton(const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  return button;
}

}  // namespace

// The factory starts as OnlineSources::Create, so NewSource gives nullptr for any name other than
// the two it knows.
ccExternalDataView::ccExternalDataView(QWidget* parent)
    : clsView(parent),
      m_fnSourceFactory(&OnlineSources::Create),
      m_oSearchLocks(kSearchBar),
      m_oResultsLocks(kResultsBar) {
  resize(kDesignWidth, kDesignHeight);
  setFocusPolicy(Qt::NoFocus);
  const QFont system = ControlFonts::Font(QStringLiteral("System"), 0);

  m_gbSearch = new QGroupBox(this);
  m_gbSearch->setObjectName(QStringLiteral("gbSearch"));
  m_gbSearch->setFont(system);
  m_gbSearch->setGeometry(QRect(QPoint(12, 14), kSearchBar));
  m_efSearch = new QLineEdit(m_gbSearch);
  m_efSearch->setObjectName(QStringLiteral("efSearch"));
  m_efSearch->setFont(system);
  m_oSearchLocks.Add(m_efSearch, QRect(8, 13, 407, 22), kLeftTopRight);
  m_pbSearch = MakeButton(QStringLiteral("Search"), m_gbSearch);
  m_pbSearch->setObjectName(QStringLiteral("pbSearch"));
  m_pbSearch->setDefault(true);
  m_oSearchLocks.Add(m_pbSearch, QRect(427, 13, 80, 20), kTopRight);

  m_cvResults = new QWidget(this);
  m_cvResults->setObjectName(QStringLiteral("cvResults"));
  m_cvResults->setGeometry(QRect(QPoint(12, 68), kResultsBar));
  m_stResults = new QLabel(m_cvResults);
  m_stResults->setObjectName(QStringLiteral("stResults"));
  m_stResults->setFont(system);
  m_stResults->setTextFormat(Qt::PlainText);
  m_oResultsLocks.Add(m_stResults, QRect(8, 0, 264, 20), kLeftTopRight);
  m_pbImportAll = MakeButton(QStringLiteral("Import All"), m_cvResults);
  m_pbImportAll->setObjectName(QStringLiteral("pbImportAll"));
  m_oResultsLocks.Add(m_pbImportAll, QRect(284, 0, 108, 20), kTopRight);
  m_pbMoreResults = MakeButton(QStringLiteral("More Results"), m_cvResults);
  m_pbMoreResults->setObjectName(QStringLiteral("pbMoreResults"));
  m_oResultsLocks.Add(m_pbMoreResults, QRect(399, 0, 108, 20), kTopRight);
  // More Results stays off until a completed search finds more results than the collection holds.
  m_pbMoreResults->setEnabled(false);

  m_lbDocuments = new clsDocumentListbox(this);
  m_lbDocuments->setObjectName(QStringLiteral("lbDocuments"));
  m_lbDocuments->setGeometry(12, 108, 515, 258);
  DocumentListViews::SetUpList(*m_lbDocuments, QAbstractItemView::SingleSelection);
  // The list is a child of the view and is destroyed with it, so the captured this is valid
  // whenever the list calls back.
  m_lbDocuments->onDragRow = [this](QMimeData& data, int row) {
    return lbDocuments_DragRow(data, row);
  };

  m_cvEraseCorner = new EraseCorner(this);
  m_cvEraseCorner->setObjectName(QStringLiteral("cvEraseCorner"));
  m_cvEraseCorner->move(512, 378);

  // The request is a child of the view; its Finished signal drives RunSearchFinished.
  m_oRequest = new clsSourceRequest(this);

  using View = ccExternalDataView;
  connect(m_pbSearch, &QPushButton::clicked, this,
          GuardedSlot(this, "ccExternalDataView.pbSearch_Action", &View::pbSearch_Action));
  // Return presses Search only while the button is enabled, so it cannot start a second search
  // while one is running.
  connect(m_efSearch, &QLineEdit::returnPressed, this, [this] {
    if (m_pbSearch->isEnabled()) m_pbSearch->click();
  });
  connect(
      m_pbMoreResults, &QPushButton::clicked, this,
      GuardedSlot(this, "ccExternalDataView.pbMoreResults_Action", &View::pbMoreResults_Action));
  connect(m_pbImportAll, &QPushButton::clicked, this,
          GuardedSlot(this, "ccExternalDataView.pbImportAll_Action", &View::pbImportAll_Action));
  connect(m_lbDocuments, &clsDocumentListbox::Open, this,
          GuardedSlot(this, "ccExternalDataView.lbDocuments_Open", &View::lbDocuments_Open));
  connect(m_lbDocuments, &clsDocumentListbox::Change, this,
          GuardedSlot(this, "ccExternalDataView.lbDocuments_Change", &View::lbDocuments_Change));
  connect(m_lbDocuments, &clsDocumentListbox::DoubleClick, this,
          GuardedSlot(this, "ccExternalDataView.lbDocuments_DoubleClick",
                      &View::lbDocuments_DoubleClick));
  connect(m_lbDocuments, &clsDocumentListbox::CellRatingAction, this,
          GuardedSlot(this, "ccExternalDataView.lbDocuments_CellRatingAction",
                      &View::lbDocuments_CellRatingAction));
  connect(m_oRequest, &clsSourceRequest::Finished, this,
          GuardedSlot(this, "ccExternalDataView.RunSearch", &View::RunSearchFinished));
  // qOverload picks the clsView* form of each signal; the handlers ignore the view passed.
  connect(this, qOverload<clsView*>(&clsView::ActivateView), this,
          [this] { Event_ActivateView(); });
  connect(this, qOverload<clsView*>(&clsView::DeactivateView), this,
          [this] { Event_DeactivateView(); });
  connect(this, &clsView::Close, this, [this] { Event_Close(); });
}

ccExternalDataView::~ccExternalDataView() = default;

void ccExternalDataView::setDocumentLibrary(const LibraryPtr& library) {
  m_oRegistration.setLibrary(library);
}

// Gives nullptr both when there is no factory and when the factory knows no source by the current
// name.
std::shared_ptr<IExternalDataSource> ccExternalDataView::NewSource() const {
  return m_fnSourceFactory ? m_fnSourceFactory(m_sDataSource) : nullptr;
}

void ccExternalDataView::setDataSource(const QString& name) {
  // The same name returns early, so a running search goes on undisturbed.
  if (name == m_sDataSource) return;
  m_sDataSource = name;
  AbandonSearch();
  // A name no source answers to keeps the source in hand.
  if (auto source = NewSource()) m_oExternalData = std::move(source);
}

void ccExternalDataView::setResultsCollection(const CollectionPtr& collection) {
  // Two nulls, the same object, or two collections that Operator_Compare finds equal all count as
  // the same collection, and nothing changes.
  const bool same = collection == m_oResultsCollection ||
                    (collection && m_oResultsCollection &&
                     collection->Operator_Compare(m_oResultsCollection.get()) == 0);
  if (same) return;
  AbandonSearch();
  m_oResultsCollection = collection;
  // The field takes the collection's name, so pressing Search reruns the query that built it; with
  // no collection the field is cleared.
  m_efSearch->setText(collection ? collection->sName() : QString());
  m_stResults->setText(QString());
  m_pbMoreResults->setEnabled(false);
}

void ccExternalDataView::AbandonSearch() {
  // With no request running, nothing changes here, not even the buttons.
  if (!m_oRequest->IsRunning()) return;
  m_oRequest->Abandon();
  // The worker keeps the source it was using; the view goes on with a fresh
  // one, whose paging has not moved on for a page that was never stored.
  if (auto source = NewSource()) {
    // The query is carried over to the new source; it is empty when there was no source before.
    source->setQuery(m_oExternalData ? m_oExternalData->Query() : QString());
    m_oExternalData = std::move(source);
  }
  m_stResults->setText(QString());
  m_pbSearch->setEnabled(true);
  m_pbMoreResults->setEnabled(false);
}

QString ccExternalDataView::Caption() const { return m_sDataSource; }

void ccExternalDataView::DocumentUpdate(const DocumentPtr& document) {
  m_lbDocuments->UpdateDocumentRow(document);
}

bool ccExternalDataView::HideDocumentSearch() const { return true; }

// Example at the design size 539 by 398: both bars are 499 wide at x 20, the list starts at y 14 +
// 49 + 5 + 28 + 5 = 101 and takes the full width and the remaining 297 pixels.
void ccExternalDataView::PositionControls() {
  const int w = width();
  const int h = height();
  ZNT_MoveTo::MoveTo(m_gbSearch, kMargin, 14, w - 2 * kMargin, m_gbSearch->height());
  int y = m_gbSearch->y() + m_gbSearch->height() + kGap;
  ZNT_MoveTo::MoveTo(m_cvResults, kMargin, y, w - 2 * kMargin, m_cvResults->height());
  y += m_cvResults->height() + kGap;
  ZNT_MoveTo::MoveTo(m_lbDocuments, 0, y, w, h - y);
  // The corner is placed after the list has moved, since it is placed against the list.
  m_cvEraseCorner->PlaceAt(*m_lbDocuments);
  m_oSearchLocks.Apply(m_gbSearch->size());
  m_oResultsLocks.Apply(m_cvResults->size());
}

// Gives nullptr when there is no inspector or when it does not implement IDocumentInspectorLink.
IDocumentInspectorLink* ccExternalDataView::DocumentInspector() const {
  return dynamic_cast<IDocumentInspectorLink*>(ctlInspector());
}

void ccExternalDataView::LibraryUpdate(Notification code) {
  // Only selection notices are acted on; every other code is ignored.
  if (code == Notification::kSelectionChanged) SelectionChanged();
}

void ccExternalDataView::RecordListUpdate(ZNT_ActiveRecord::List&,
                                          ZNT_ActiveRecord::List::Notification,
                                          const std::shared_ptr<ZNT_ActiveRecord::Base>&) {
  // Every record-list notice reloads the whole list, whatever the record or the kind of change.
  ReloadList();
}

void ccExternalDataView::ReloadList() {
  if (DocumentLibrary())
    DocumentListViews::ReloadList(*m_lbDocuments, *DocumentLibrary(), ctlStatusBar());
}

void ccExternalDataView::SelectionChanged() {
  if (!DocumentLibrary()) return;
  const DocumentPtr shown = m_lbDocuments->RowDocument(m_lbDocuments->ListIndex());
  const DocumentPtr selected = DocumentLibrary()->SelectedDocument();
  // Two nulls, the same object, or equal documents count as already shown, so the row is left as
  // it is.
  const bool same =
      shown == selected || (shown && selected && shown->Operator_Compare(selected.get()) == 0);
  // Selecting a row passes its document back to the library through Change.
  if (!same) m_lbDocuments->setListIndex(m_lbDocuments->FindDocumentRow(selected.get()));
  if (IDocumentInspectorLink* inspector = DocumentInspector()) {
    // The library's selection as it stands after that change.
    inspector->setDocument(DocumentLibrary()->SelectedDocument());
    inspector->Display();
  }
}

void ccExternalDataView::Event_ActivateView() {
  if (!DocumentLibrary()) return;
  // The view registers before the reload, so the list shows the library as it stands once it is
  // registered.
  m_oRegistration.Register();
  ReloadList();
  if (IDocumentInspectorLink* inspector = DocumentInspector()) {
    // The inspector is cleared before it is given the library's current selection.
    inspector->ClearDocumentView();
    inspector->setDocument(DocumentLibrary()->SelectedDocument());
    inspector->Display();
  }
}

void ccExternalDataView::Event_DeactivateView() { m_oRegistration.Unregister(); }

void ccExternalDataView::Event_Close() {
  // Unlike AbandonSearch, this neither checks IsRunning nor makes a new source or resets the
  // controls.
  m_oRequest->Abandon();
  m_oRegistration.Unregister();
}

void ccExternalDataView::pbSearch_Action() {
  const QString text = m_efSearch->text().trimmed();
  // Blank or space-only text, or no library, does nothing.
  if (text.isEmpty() || !DocumentLibrary()) return;
  auto source = NewSource();
  if (!source) return;
  source->setQuery(text);
  // Each search takes a new source that carries the query; the previous source is replaced only
  // once the new one exists.
  m_oExternalData = std::move(source);
  RunSearch();
}

void ccExternalDataView::pbMoreResults_Action() {
  // The current source is reused, so its results count makes RunSearch ask for the next page.
  if (m_oExternalData) RunSearch();
}

void ccExternalDataView::RunSearch() {
  // m_oExternalData is dereferenced here, so both callers check that a source exists first.
  m_stResults->setText(QStringLiteral("Connecting to ") + m_oExternalData->DataSourceName() +
                       QStringLiteral("..."));
  // Both buttons stay off until Finished arrives, and RunSearchFinished or SearchCompleted turns
  // them back on.
  m_pbSearch->setEnabled(false);
  m_pbMoreResults->setEnabled(false);
  // A source with no results yet asks for the first page; any other source asks for the next.
  m_oRequest->Start(m_oExternalData, m_oExternalData->ResultsCount() == 0
                                         ? clsSourceRequest::Page::First
                                         : clsSourceRequest::Page::Next);
}

void ccExternalDataView::RunSearchFinished(bool success) {
  if (success) {
    SearchCompleted();
    return;
  }
  // The alert names the same source the request ran on, and its wording depends on that source's
  // state.
  OnlineSources::AlertFailure(*m_oExternalData);
  m_stResults->setText(QStringLiteral("Connection failed"));
  m_pbSearch->setEnabled(true);
  m_pbMoreResults->setEnabled(false);
}

void ccExternalDataView::SearchCompleted() {
  const int total = m_oExternalData->ResultsCount();
  m_stResults->setText(QStringLiteral("Found ") +
                       CountText(total, QStringLiteral("result"), QStringLiteral("results")));
  // The results are copied from the source before they are stored.
  const clsSearchResultList records = *m_oExternalData->Results();
  bool created = false;
  // An empty page stores nothing, but the library is still reloaded and the buttons reset below.
  if (!records.isEmpty()) {
    try {
      created = StoreResults(records);
    } catch (const RuntimeException& e) {
      m_stResults->setText(QString());
      m_pbSearch->setEnabled(true);
      m_pbMoreResults->setEnabled(false);
      // When TellWriteRefused has told the user, nothing is logged and no second alert is shown.
      if (TellWriteRefused(window(), QStringLiteral("The search results were not saved."), e)) return;
      qCWarning(lcOnlineViews) << "cannot store the search results:" << e.Message();
      ZNT::Alert(ZNT::kAlertStop, QStringLiteral("The search results could not be saved"),
                 e.Message(), QString(), QString(), QString());
      return;
    }
  }
  if (DocumentLibrary()) DocumentLibrary()->Load();
  m_pbSearch->setEnabled(true);
  // Example: 120 found and 20 held turns More Results on, and 120 held turns it off. Without a
  // collection, 0 is held, so any result found turns it on.
  const int held = m_oResultsCollection ? m_oResultsCollection->DocumentCount() : 0;
  m_pbMoreResults->setEnabled(held < total);
  // The signal's flag tells whether this page created the results collection.
  emit SearchComplete(created);
}

// The caller passes a page that is never empty, so records.first() always exists.
bool ccExternalDataView::StoreResults(const clsSearchResultList& records) {
  const CollectionPtr before = m_oResultsCollection;
  const QString beforeName = before ? before->sName() : QString();
  const QString query = m_oExternalData->Query();
  bool created = false;
  try {
    DataFile::Savepoint savepoint;
    // With no collection yet, a new search collection is saved, named after the query.
    if (!m_oResultsCollection) {
      auto collection = std::make_shared<DataFile::DocumentCollection>();
      // A record without its source's name still belongs to this source.
      const QString source = records.first()->sDocumentSource;
      collection->setsCollectionSource(source.isEmpty() ? m_oExternalData->DataSourceName()
                                                        : source);
      collection->setsName(query);
      collection->setbSearch(true);
      collection->Save();
      m_oResultsCollection = collection;
      created = true;
    } else if (m_oResultsCollection->sName() != query) {
      m_oResultsCollection->RemoveAllDocuments();
      m_oResultsCollection->setsName(query);
      m_oResultsCollection->Save();
    }
    SaveSearchResults(m_oResultsCollection, records);
    // The savepoint is released only after every step has succeeded.
    savepoint.Release();
  } catch (...) {
    // Nothing of the page was kept: neither a new collection nor a new name.
    m_oResultsCollection = before;
    if (before) before->setsName(beforeName);
    // The error is rethrown so that SearchCompleted can report it.
    throw;
  }
  return created;
}

void ccExternalDataView::SaveSearchResults(const CollectionPtr& collection,
                                           const clsSearchResultList& records) {
  for (const clsSearchResultPtr& record : records) {
    // A record without an identifier cannot be told from another one: it is
    // always stored anew.
    DocumentPtr document = clsDocumentLibrary::FindStoredSearchResult(*record);
    // A record found already stored is reused, and any other is saved as a new document; either
    // way it is appended to the collection.
    if (!document) document = DocumentLibrary()->SaveSearchResult(*record);
    collection->AppendDocument(document);
  }
}

void ccExternalDataView::pbImportAll_Action() {
  DocumentList documents;
  if (DocumentLibrary()) {
    // Only the records that are Documents are gathered; records of any other type are skipped.
    for (const auto& record : DocumentLibrary()->Documents()->Records()) {
      if (auto document = std::dynamic_pointer_cast<DataFile::Document>(record))
        documents.push_back(std::move(document));
    }
  }
  // With no library, the signal carries an empty list.
  emit DocumentImportAction(documents);
}

void ccExternalDataView::lbDocuments_Open() {
  // Rows alternate in shade, and the Flag and Last Read columns are hidden in this view.
  m_lbDocuments->setAlternateRows(true);
  m_lbDocuments->setColumnVisible(clsDocumentListbox::kFlag, false);
  m_lbDocuments->setColumnVisible(clsDocumentListbox::kLastRead, false);
}

void ccExternalDataView::lbDocuments_Change() {
  if (!DocumentLibrary()) return;
  // When no row is selected, RowDocument gives nullptr, and that is what the library is given.
  DocumentLibrary()->setSelectedDocument(m_lbDocuments->RowDocument(m_lbDocuments->ListIndex()));
}

void ccExternalDataView::lbDocuments_DoubleClick() {
  // A double click on a row without a document does nothing.
  if (const DocumentPtr document = m_lbDocuments->RowDocument(m_lbDocuments->ListIndex()))
    emit DocumentOpenAction(document);
}

// The rating comes from the row's cell; the column is ignored.
void ccExternalDataView::lbDocuments_CellRatingAction(int row, int, int rating) {
  if (const DocumentPtr document = m_lbDocuments->RowDocument(row))
    emit DocumentRatingAction(document, rating);
}

bool ccExternalDataView::lbDocuments_DragRow(QMimeData& data, int row) {
  const DocumentPtr document = m_lbDocuments->RowDocument(row);
  if (!document) return false;
  // An imported document is dragged as documents, and any other as a search result.
  const char* flavour =
      document->HasBeenImported() ? DragFlavours::kDocuments : DragFlavours::kSearchResult;
  // The payload is the document's ID as decimal text; for example, ID 42 becomes "42".
  data.setData(QLatin1String(flavour), QByteArray::number(document->ID()));
  return true;
}
