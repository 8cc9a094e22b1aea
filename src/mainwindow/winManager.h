#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "foundation/widgets/WindowMenuWindow.h"
#include "library/IDocumentLibraryObserver.h"
#include "library/SkippedFile.h"
#include "mainwindow/HostedViews.h"
#include "sources/clsSearchResult.h"
#include "views/document/IManagerWindow.h"
#include "views/online/IMatchWindow.h"
#include "views/online/ccMatchView.h"

class CategoryListbox;
class MenuItem;
class QAction;
class QMenu;
class QMimeData;
class QPainter;
class QTimer;
class UtilityButton;
class UtilityButtonBar;
class WindowSplitter;
class ZNT_MenuItem;
class ccAuthorInspector;
class ccAuthorView;
class ccInspector;
class ccMatchView;
class ccJournalInspector;
class ccJournalView;
class ccPreview;
class ccRoundedTextField;
class ccStatusBar;
class clsCollectionNode;
class clsDocumentLibrary;
class clsIndexUpdateThread;
class clsView;
class CustomTabPanelTabs;
class RefusalsTogether;
class RuntimeException;

namespace DataFile {
class Author;
class Document;
class DocumentCollection;
class Journal;
}  // namespace DataFile

// The program's one main window. Down its left side runs the source list with
// a button bar under it; a tab strip lies across the centre, with the view of
// the selected tab under it and the preview pane under the library view; the
// inspector column is on the right, the search field at the top right and the
// status line along the bottom.
//
// The window owns the library object, the views and inspectors it hosts, the
// document tabs and the index thread. It builds its 23 designed controls in a
// fixed order, each a direct child of its client area known by its name; the
// status line, the match view and the document tabs are made at run time.
// When it is first shown it wires everything up (Open); closing it ends an
// author or journal edit with a save, stops the index thread, closes the
// views, lets the library go and saves its position.
//
// Main thread only.
class winManager : public WindowMenuWindow,
                   public IDocumentLibraryObserver,
                   public IMatchWindow,
                   public IManagerWindow {
  Q_OBJECT

 public:
  using DocumentPtr = IManagerWindow::DocumentPtr;
  using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;
  using NodePtr = std::shared_ptr<clsCollectionNode>;

  // The base views of tab 0.
  enum BaseView : int { kLibraryView = 0, kAuthorView = 1, kJournalView = 2, kOnlineView = 3, kMatchView = 4 };
  // The fixed rows of the source list.
  enum FixedRow : int {
    kLibraryHeading = 0,
    kDocumentsRow = 1,
    kLastImportRow = 2,
    kAuthorsRow = 3,
    kJournalsRow = 4,
    kTrashRow = 5,
    kRepositoriesHeading = 6,
    kFirstRepositoryRow = 7,
  };

  // libraryFolder: the folder of the library database and its PDF copies.
  explicit winManager(const QString& libraryFolder, QWidget* parent = nullptr);
  ~winManager() override;

  // ---- What the hosted views and the application call.
  void DocumentMatchCancelled(const DocumentPtr& document) override;
  void DocumentMatchCompleted(const DocumentPtr& document, const clsSearchResultPtr& record) override;
  // Opens a new full-screen reader on the document; a PDF file that cannot
  // be shown is told (TellPdfNotOpened) and opens none.
  void DocumentReadFullscreen(const DocumentPtr& document) override;
  // After a document record changed: its document tab takes the record and
  // its title as caption, and the active view, the preview and the current
  // inspector show it again.
  void DocumentUpdate(const DocumentPtr& document) override;
  // Opens the document's web page; only http and https addresses are opened.
  void OpenDocumentURL(const DocumentPtr& document);
  // The Getting Started assistant; at start-up not when the user asked not
  // to see it again.
  void ShowGettingStarted(bool atStartUp);

  // ---- The designed controls, by name.
  CategoryListbox* lbViewList() const;
  QWidget* cvLeftBorder() const;
  WindowSplitter* leftSplitter() const;
  QWidget* cvRightBorder() const;
  WindowSplitter* rightSplitter() const;
  CustomTabPanelTabs* cvDocumentTabs() const;
  LibraryViewControl* ctlLibraryView() const;
  DocumentInspectorControl* ctlDocumentInspector() const;
  QTimer* tmrSearch() const;
  UtilityButton* cvAdd() const;
  UtilityButton* cvDelete() const;
  UtilityButtonBar* cvBlank() const;
  ccAuthorInspector* ctlAuthorInspector() const;
  ccAuthorView* ctlAuthorView() const;
  ccJournalView* ctlJournalView() const;
  ccJournalInspector* ctlJournalInspector() const;
  ccPreview* ctlPreview() const;
  QWidget* cvPreviewBorder() const;
  WindowSplitter* previewSplitter() const;
  ExternalDataViewControl* ctlExternalDataView() const;
  ccRoundedTextField* ctlSearch() const;
  QWidget* cvRightTabBorder() const;
  clsIndexUpdateThread* thUpdateIndex() const;
  // Made when the window opens.
  ccStatusBar* ctlStatusBar() const { return m_ctlStatusBar; }
  // The match view and its inspector, made when first needed.
  ccMatchView* MatchView() const { return m_ctlMatchView.data(); }
  // The area the window lays its controls out in: the window below its menu bar.
  QWidget* ClientArea() const { return m_client; }

  // ---- State.
  // The library object, made on first use.
  const LibraryPtr& DocumentLibrary();
  clsView* ActiveView() const { return m_ccActiveView.data(); }
  ccInspector* CurrentInspector() const { return m_ctlInspector.data(); }
  int BaseView() const { return m_iBaseView; }
  // The views behind the tabs: 0 the base view, then the document tabs.
  std::vector<clsView*> Views() const;
  bool PreviewVisible() const { return m_bPreviewVisible; }
  void setPreviewVisible(bool visible);
  bool InspectorVisible() const { return m_bInspectorVisible; }
  void ToggleInspector();
  int LeftSplit() const { return m_iLeftSplit; }
  int RightSplit() const { return m_iRightSplit; }
  int PreviewSplit() const { return m_iPreviewSplit; }
  bool IsLoaded() const { return m_bLoaded; }
  const QString& SearchProvider() const { return m_sSearchProvider; }
  // The source-list row highlighted under a drag, and the row a drop lands on; -1 for none.
  int DragRow() const { return m_iDragRow; }
  int DragTargetRow() const { return m_iDragTargetRow; }
  // The roots of the collection tree and of the saved searches of each source.
  const NodePtr& CollectionRoot() const { return m_oCollectionRoot; }
  const NodePtr& PubmedRoot() const { return m_oPubmedRoot; }
  const NodePtr& GoogleScholarRoot() const { return m_oGoogleScholarRoot; }

  // ---- Layout.
  void PositionControls();
  void ShowPreviewControls(bool show);

  // ---- Views and tabs.
  void SwitchBaseView(int view);
  void SwitchTabView(int index);
  void OpenDocumentAction(const DocumentPtr& document);
  // Shows the document's PDF in a tab of its own and stores its reading
  // date. A PDF file that cannot be shown (damaged, empty, unreadable) gets
  // no tab and no reading date, and is told (TellPdfNotOpened).
  void OpenDocumentPDF(const DocumentPtr& document);
  void CloseDocumentTabIfOpen(const DocumentPtr& document);
  void UpdateDocumentRead(const DocumentPtr& document, const QDateTime& when);

  // ---- Source list and filters.
  NodePtr CreateSearchHistoryNode(const QString& source);
  NodePtr CreateCollectionNode(const CollectionPtr& collection);
  void DisplayRepositories();
  void DisplayCollections();
  void AddSubCollections(const NodePtr& node);
  NodePtr FindCollectionNodeById(int id) const;
  int CollectionIndex(const CollectionPtr& collection, int startRow) const;
  void SelectCollectionFromList(const CollectionPtr& collection);
  void SelectFilterFromList(int filter, const CollectionPtr& collection);
  void SwitchFilter(int filter, const CollectionPtr& collection);
  // The node a source-list row carries, or nullptr for a fixed row or a heading.
  NodePtr RowNode(int row) const;

  // ---- Import and search.
  // "Import PDF Files...": files and folders chosen in one dialog.
  void ImportPdfAction();
  // "Import Directory...".
  void ImportDirectoryAction();
  // Imports the files with the index thread paused. Afterwards one message
  // names the files that were left out: those given as skipped by the
  // screening before, and those the import could not read.
  void ImportPdfAction(const QStringList& files, SkippedFiles skipped = {});
  // Gives the document the PDF file, which is copied into the library.
  void AttachPdfAction(const DocumentPtr& document, const QString& file);
  void SearchAction(const QString& term);

  // ---- Menus.
  // The enabling step of every menu update while the window is in front.
  void Event_EnableMenuItems();
  // The two collection submenus of the Document menu, built afresh each time
  // one is about to show.
  void RebuildAddToCollectionMenu();
  void RebuildShowInCollectionMenu();

  // ---- Collection submenus. Each row carries its collection as its tag.
  // Rows for the collections and, beneath each, its sub-collections; a
  // collection with sub-collections lists itself first in its own submenu.
  void CreateAddToCollectionMenu(MenuItem* parent, const std::vector<CollectionPtr>& collections);
  // One row for each collection that holds the document directly, or the
  // disabled row "Not in Any Collection".
  void CreateShowInCollectionMenu(MenuItem* parent, const DocumentPtr& document);
  bool HandleAddToCollectionAction(ZNT_MenuItem* item);
  bool HandleShowInCollectionAction(ZNT_MenuItem* item);
  bool HandleRemoveFromCollectionAction(ZNT_MenuItem* item);
  // Takes the document out of the collection (not out of its sub-collections).
  void RemoveFromCollectionAction(const CollectionPtr& collection, const DocumentPtr& document);
  // Shows the collection in the library view with the document selected.
  void ShowInCollectionAction(const CollectionPtr& collection, const DocumentPtr& document);

  // ---- Document commands.
  void DocumentRestoreAction(const DocumentPtr& document);
  void DocumentFlagAction(const DocumentPtr& document);
  void DocumentRatingAction(const DocumentPtr& document, int rating);
  void DocumentToggleReadAction(const DocumentPtr& document);
  void NewDocumentAction();
  bool HandleDeleteAction(ZNT_MenuItem* item);
  bool HandleToggleFlagAction(ZNT_MenuItem* item);
  bool HandleToggleReadAction(ZNT_MenuItem* item);

 protected:
  // ---- Operations of the collection, document, author and journal commands
  // that the source list and the hosted views reach (tests record them).
  virtual void AddCollectionAction();
  virtual void BeginRenameCollectionAction(const CollectionPtr& collection);
  virtual void RenameCollectionAction(const CollectionPtr& collection, const QString& name);
  virtual void RemoveCollectionAction(const CollectionPtr& collection);
  virtual void AddToCollectionAction(const CollectionPtr& collection,
                                     const std::vector<DocumentPtr>& documents);
  virtual void DocumentDeleteAction(const std::vector<DocumentPtr>& documents);
  virtual bool HandleEmptyTrash(ZNT_MenuItem* item);
  virtual void DocumentMatch(const DocumentPtr& document);
  virtual void AuthorUpdate(const std::shared_ptr<DataFile::Author>& author);
  virtual void JournalUpdate(const std::shared_ptr<DataFile::Journal>& journal);

  // ---- Matching (winManagerMatch.cpp). Asks how to unmatch a matched
  // document; false when the user cancelled, or the damaged library file
  // refused the unmatch (told). A document not matched gives true.
  bool DocumentUnmatchAction(const DocumentPtr& document);
  // Forgets the record the document was matched with; clearMetadata also
  // takes its authors, journal and the fields a match fills in. False when
  // the damaged library file refused it, which has been told.
  bool DocumentUnmatch(const DocumentPtr& document, bool clearMetadata);

  // ---- Author and journal commands (winManagerFollowUps.cpp).
  void AuthorFlagAction(const std::shared_ptr<DataFile::Author>& author);
  void JournalFlagAction(const std::shared_ptr<DataFile::Journal>& journal);
  void JournalRatingAction(const std::shared_ptr<DataFile::Journal>& journal, int rating);

  // Gives the document's PDF a name that fits its metadata; true when the
  // file got a new name. A file that cannot be moved is reported in a dialog
  // and keeps its name.
  bool UpdateDocumentFilename(const DocumentPtr& document);
  // The same for each document in turn; true when any file got a new name.
  // A failure that would meet every rename (something in the library folder
  // in the way, the library folder that cannot be changed, a full disk)
  // stops the rest, told once with what the run did
  // (clsDocumentFiles::UpdateFilenames). The failures are told when the run
  // is over, after the views took the stored names once.
  bool UpdateDocumentFilenames(const std::vector<DocumentPtr>& documents);

  // The documents that the window holds (in the library's list and
  // selection, its document tabs and the document inspector) that are among
  // the stored ones, read just now, take the names and file names stored
  // for them, and the library view rewrites their rows.
  void ShowStoredNames(const std::vector<DocumentPtr>& stored);
  // UpdateDocumentFilenames, then the documents that the window holds take
  // the stored names and file names (ShowStoredNames) and the current
  // inspector shows them, whether or not a file got a new name; also when the
  // renames stop with an exception, which then goes on.
  void RenameFilesAndShow(const std::vector<DocumentPtr>& documents);

  // Makes the library object on the library folder.
  virtual LibraryPtr MakeDocumentLibrary(const QString& libraryFolder);

  // The screening of an import: answers the files that are PDF files, asking
  // what to do with an unreadable one; an empty list and *cancelled when the
  // user cancelled the import. Files named as PDF files that are none are
  // added to *skipped when given.
  QStringList ScreenImportFiles(const QStringList& files, bool* cancelled,
                                SkippedFiles* skipped = nullptr);
  // Tells the user in one message which files an import left out, and why.
  void ReportSkippedFiles(const SkippedFiles& skipped);

  // Pops a menu up at a screen point and answers the action chosen.
  virtual QAction* RunPopupMenu(QMenu& menu, const QPoint& screenPoint);

  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void LibraryUpdate(Notification code) override;

 private:
  // Building.
  void Layout();
  void CreateControls();
  void BindMenuHandlers();
  MenuItem* Item(const char* name) const;

  // The menu bar's handlers, by item name. Each checks what the enabling
  // step checked, since a shortcut can come before the step has run.
  bool DocumentAttachPDF_Action();
  bool DocumentCreateaCollection_Action();
  bool DocumentDelete_Action();
  bool DocumentEditDocument_Action();
  bool DocumentEmail_Action();
  bool DocumentMarkasFlagged_Action();
  bool DocumentMarkasRead_Action();
  bool DocumentMatchDocument_Action();
  bool DocumentOpenPDFinTab_Action();
  bool DocumentOpenURLinBrowser_Action();
  bool DocumentRestorefromTrash_Action();
  bool DocumentShowPDFonDisk_Action();
  bool FileImportDirectory_Action();
  bool FileImportPdf_Action();
  bool FileNew_Action();
  bool HelpGettingStarted_Action();
  bool ViewReadFullScreen_Action();
  bool ViewToggleInspector_Action();
  bool ViewTogglePreview_Action();
  // The one selected document while the library view is the base view.
  DocumentPtr CommandDocument();
  // Whether the document's PDF is in the library folder.
  bool HasPdf(const DocumentPtr& document);
  // Stores now as the reading date of a document just opened; a library
  // that refuses the write is only logged.
  void StoreReadingDate(const DocumentPtr& document);
  // The viewer could not load the document's PDF file: tells the user so in
  // a message within this window, with the system's reason for a file that
  // cannot be read, and logs it. False, with nothing done, for a failure
  // that is the program's (NilObjectException), which the caller passes on.
  bool TellPdfNotOpened(const DocumentPtr& document, const RuntimeException& failure);

  // Document commands: a question asked within this window, brought to the
  // front first; true when the user chose the action button.
  bool AskWithin(const QString& message, const QString& explanation, const QString& action,
                 const QString& cancel);
  // Removes the PDF copies of deleted documents and names, in one dialog,
  // those that could not be removed.
  void RemoveDeletedFiles(const std::vector<DocumentPtr>& documents);
  // Before a command takes documents out of the library's list: an edit of
  // one of them in the document inspector is saved and ended. False when the
  // save was refused (the inspector has told the user why): the edit goes
  // on, and the command must change nothing.
  bool EndEditOf(const std::vector<DocumentPtr>& documents);
  template <class Control>
  Control* Child(const char* name) const;

  // Lifetime.
  void Event_Open();
  void Event_Close(RefusalsTogether& refused);
  void Event_Activate();
  void Event_Resized();
  void RestorePosition();
  void SavePosition();
  void StopWorkers();

  // The list's events.
  void lbViewList_Open();
  void lbViewList_Change();
  void lbViewList_DoubleClick();
  void lbViewList_CellGotFocus(int row, int column);
  void lbViewList_CellAction(int row, int column);
  bool lbViewList_ConstructContextualMenu(MenuItem& base, int x, int y);
  bool lbViewList_ContextualMenuAction(MenuItem* item);
  void lbViewList_ExpandRow(int row);
  void lbViewList_CollapseRow(int row);
  bool lbViewList_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int column);
  bool lbViewList_DragRow(QMimeData& data, int row);
  void lbViewList_DragEnter();
  void lbViewList_DragOver(int x, int y, const QMimeData& data, bool fromThisProgram);
  void lbViewList_DragExit();
  void lbViewList_DropObject(const QMimeData& data, bool fromThisProgram);
  void MoveCollection(const QByteArray& payload, const NodePtr& targetNode);
  // Imports the search results, into the collection when one is given, one
  // by one; without one, all under the progress window. A refusal by a
  // damaged library file is told, with what was stored before it.
  void ImportSearchResultsAction(const std::vector<DocumentPtr>& documents, const CollectionPtr& collection,
                                 bool oneByOne);
  // After a run of imports of the search results that a damaged library
  // file stopped: a sentence that tells how many of them were stored, and
  // which were not.
  static QString SearchResultsNotImported(const std::vector<DocumentPtr>& documents);

  // The window's own controls.
  void cvLeftBorder_Paint(QPainter& g, const QSize& size);
  void cvRightBorder_Paint(QPainter& g, const QSize& size);
  void cvPreviewBorder_Paint(QPainter& g, const QSize& size);
  void cvRightTabBorder_Paint(QPainter& g, const QSize& size);
  void leftSplitter_Open();
  void rightSplitter_Open();
  void leftSplitter_SplitterMoved(int dx, int dy);
  void rightSplitter_SplitterMoved(int dx, int dy);
  void previewSplitter_SplitterMoved(int dx, int dy);
  void cvDocumentTabs_Open();
  void cvDocumentTabs_TabChanged(int index);
  void cvDocumentTabs_TabRemoved(int index);
  void cvAdd_Action(int x, int y);
  void cvDelete_Action(int x, int y);
  void tmrSearch_Action();
  void ctlSearch_TextChange();
  bool ctlSearch_KeyDown(const QString& key);
  void ctlSearch_ShowSearchMenu(int x, int y);
  void ctlExternalDataView_SearchComplete(bool newCollection);
  void ctlLibraryView_DocumentDeleteAction(const std::vector<DocumentPtr>& documents);
  bool ctlLibraryView_ConstructContextualMenu(QMenu& base, int x, int y);
  void ctlPreview_DocumentNext();
  void ctlPreview_DocumentPrevious();

  // The match view, made on first use, given the library and the document.
  ccMatchView* MatchViewFor(const DocumentPtr& document);
  // The document tabs: whether a view is one, and its search for the library's term.
  static bool IsDocumentTab(const clsView* view);
  void SearchInDocumentTab(clsView* view);
  // The index of the document's tab; -1 when it has none.
  int DocumentTabIndex(const DocumentPtr& document) const;
  // The document's tab, if it has one, shows this record of it and its title.
  void FollowInDocumentTab(const DocumentPtr& document);
  // The library's document list reads new records on every reload: another
  // record of the document that it holds is read again, and the list's
  // views show the document as it is stored.
  void FollowInLibraryList(const DocumentPtr& document);

  // A command whose work is not built yet.
  void NotYetBuilt(const char* operation);
  // Redraws the whole source list.
  void RedrawList();
  void SetRowPicture(int row, const char* picture);

  QWidget* m_client = nullptr;
  QString m_sLibraryFolder;

  ccStatusBar* m_ctlStatusBar = nullptr;
  std::vector<QPointer<clsView>> m_arccView;
  bool m_bInspectorVisible = false;
  bool m_bLoaded = false;
  bool m_bPreviewVisible = false;
  bool m_bClosed = false;
  QPointer<clsView> m_ccActiveView;
  QPointer<ccInspector> m_ctlInspector;
  QPointer<ccMatchView> m_ctlMatchView;
  // The document the match view works on, handed to DocumentMatch.
  DocumentPtr m_oMatchDocument;
  int m_iBaseView = -1;
  int m_iDragRow = 0;
  int m_iDragTargetRow = 0;
  int m_iLeftSplit = 0;
  int m_iPreviewSplit = 0;
  int m_iRightSplit = 0;
  NodePtr m_oCollectionRoot;
  LibraryPtr m_oDocumentLibrary;
  NodePtr m_oGoogleScholarRoot;
  NodePtr m_oPubmedRoot;
  QString m_sSearchProvider;
};
