#pragma once

#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include "views/document/IDocumentInspectorActions.h"
#include "views/document/IDocumentInspectorLink.h"
#include "views/document/ccInspector.h"

class CustomTabPanelTabs;
class QLabel;
class ccDocumentFile;
class ccDocumentNotes;
class ccDocumentStatusBar;
class ccDocumentView;
class ccInspectorInfoPanel;
class ccInspectorSearchPanel;
class clsDocumentLibrary;
class clsPDFSearchResult;

namespace DataFile {
class Document;
}

// The pane beside the main window's views that shows one library document:
// tabs "Info", "Notes" and, while a document tab is the active view,
// "Search" over the panel of the chosen tab; under it the action bar and, at
// the very bottom, the document's file box. Without a document it shows a
// centred notice instead of the tabs.
//
// The view that drives it sets DocumentView (a document tab to itself, the
// other views to none), MultipleDocuments, and Document, then calls Display.
// A document tab reopens the pane it last showed.
//
// The inspector holds the edit state of the document shown. Leaving edit mode
// saves, all or nothing: the editor's fields and the notes are written and
// committed together, and the PDF takes the name that the metadata gives it
// in the same commit (its new name placed on disk before anything is
// written, so that no other writer waits on the disk for this one).
// A failed save leaves the database as it was, reads the document back and
// stays in edit mode with what the user typed. A value the editor refuses is
// shown in a message dialog, and so is a library file found damaged, which
// takes no more writes (in the words of the notice of the damage, at each
// attempt); any other failure passes on. A PDF that cannot be renamed is
// reported, and the save still counts. Notes typed over older ones, while
// newer ones were stored elsewhere (the reader's Notes window), are not
// written: the newer ones are kept, the rest of the edit is saved, and the
// user is told (ccDocumentNotes::FinishEditing).
//
// Commands for the library as a whole go to the host as signals.
class ccDocumentInspector : public ccInspector,
                            public IDocumentInspectorActions,
                            public IDocumentInspectorLink {
  Q_OBJECT

 public:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using LibraryPtr = std::shared_ptr<clsDocumentLibrary>;
  using HitPtr = std::shared_ptr<clsPDFSearchResult>;

  // The content shown.
  enum View : int { kViewNotice = 0, kViewInfo = 1, kViewNotes = 2, kViewSearch = 3 };

  explicit ccDocumentInspector(QWidget* parent = nullptr);
  ~ccDocumentInspector() override;

  // Shows the current document anew: tabs, panel, file box and bar. With a
  // document it first ends an edit in progress (saving it). An edit whose
  // last save the editor refused goes on, shown as it is and not tried
  // again: the user tries again with Save or by choosing another document.
  void Display() override;

  // Setting another document (or none) while editing saves the edit of the
  // one shown first; when the editor refuses a value the user is told, the
  // edit goes on with the document shown, and the Display that follows
  // changes nothing. Nothing is displayed: Display follows.
  const DocumentPtr& Document() const { return m_oDocument; }
  void setDocument(const DocumentPtr& document) override;

  // The library, handed on to the file box and the info panel.
  const LibraryPtr& DocumentLibrary() const { return m_oDocumentLibrary; }
  void setDocumentLibrary(const LibraryPtr& library);

  // The document tab served, or none. A tab that has been destroyed reads
  // as none.
  ccDocumentView* DocumentView() const { return m_DocumentView; }
  void setDocumentView(ccDocumentView* view) { m_DocumentView = view; }
  void ClearDocumentView() override { setDocumentView(nullptr); }

  // Whether several documents are selected; read by Display without a document.
  bool MultipleDocuments() const { return m_bMultipleDocuments; }
  void setMultipleDocuments(bool multiple) override { m_bMultipleDocuments = multiple; }

  bool IsEditing() const { return m_bIsEditing; }
  DocumentPtr EditedDocument() const override { return m_bIsEditing ? m_oDocument : nullptr; }
  // Enters or leaves (saving) edit mode; needs a document.
  void setIsEditing(bool editing);
  void BeginEditing();

  // The action bar's buttons: the action button does what its caption says
  // (Restore, Import, Edit or Save); Match asks the host to match.
  void EditAction() override;
  void MatchAction() override;
  // The file box's PDF for the document shown, passed on to the host.
  void DocumentAttachPDF(const QString& file) override;

  // The Search pane's hits. AddSearchResult also brings the pane to the front.
  void AddSearchResult(const HitPtr& hit);
  void ClearSearchResults();
  void DisplaySearchResults(const std::vector<HitPtr>& hits);
  void ShowSearchResults();

  // After the document changed elsewhere: shows it again, leaving the tabs
  // and the edit state alone. While editing only the file box and the bar
  // follow, so that nothing typed is overwritten.
  void Update() override;
  void PositionControls();

  // For inspection.
  int CurrentView() const { return m_iView; }
  CustomTabPanelTabs* cvTabs() const { return m_cvTabs; }
  QLabel* stNoDocument() const { return m_stNoDocument; }
  ccInspectorInfoPanel* ctlInfoPanel() const { return m_ctlInfoPanel; }
  ccDocumentNotes* ctlNotesPanel() const { return m_ctlNotesPanel; }
  ccInspectorSearchPanel* ctlSearchPanel() const { return m_ctlSearchPanel; }
  ccDocumentStatusBar* ctlStatusBar() const { return m_ctlStatusBar; }
  ccDocumentFile* ctlFile() const { return m_ctlFile; }

 signals:
  void DocumentAttachPDF(const std::shared_ptr<DataFile::Document>& document, const QString& file);
  void DocumentImport(const std::shared_ptr<DataFile::Document>& document);
  void DocumentMatch(const std::shared_ptr<DataFile::Document>& document);
  void DocumentRestore(const std::shared_ptr<DataFile::Document>& document);
  // After a save that succeeded, while IsEditing still answers true.
  void DocumentUpdated();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void cvTabs_Open();
  void cvTabs_TabChanged(int index);
  void ctlSearchPanel_SelectSearchResult(const HitPtr& hit);

  void DisplayDocument(const DocumentPtr& document);
  // False when the editor refused a value, or the library file, found
  // damaged, refused the write; the user has been shown why.
  bool SaveDocument();
  // After a failed save: the database as it was before, and the records read
  // back from it.
  void ForgetFailedSave(const DocumentPtr& document);
  void SwitchView(int view);
  void ToggleEdit();
  void UpdateStatusControl();

  QPointer<ccDocumentView> m_DocumentView;
  DocumentPtr m_oDocument;
  LibraryPtr m_oDocumentLibrary;
  bool m_bMultipleDocuments = false;
  bool m_bIsEditing = false;
  // The last save of the edit in progress was refused, and the user told
  // why; a Display keeps the edit without trying again.
  bool m_bSaveRefused = false;
  int m_iView = kViewNotice;

  QLabel* m_stNoDocument = nullptr;
  CustomTabPanelTabs* m_cvTabs = nullptr;
  ccInspectorSearchPanel* m_ctlSearchPanel = nullptr;
  ccDocumentNotes* m_ctlNotesPanel = nullptr;
  ccInspectorInfoPanel* m_ctlInfoPanel = nullptr;
  ccDocumentStatusBar* m_ctlStatusBar = nullptr;
  ccDocumentFile* m_ctlFile = nullptr;
};
