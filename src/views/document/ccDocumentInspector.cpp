#include "views/document/ccDocumentInspector.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <exception>
#include <utility>
#include <vector>

#include "controls/ControlFonts.h"
#include "controls/CustomTabPanelTabs.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsJournalList.h"
#include "views/document/NoteChanges.h"
#include "views/document/PanelStyle.h"
#include "views/document/RenameFailure.h"
#include "views/document/ccDocumentFile.h"
#include "views/document/ccDocumentNotes.h"
#include "views/document/ccDocumentStatusBar.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspectorInfoPanel.h"
#include "views/document/ccInspectorSearchPanel.h"
#include "views/refusals/RefusedWrite.h"

namespace {

const QString kNoDocument = QStringLiteral("No Document Selected");
const QString kMultipleDocuments = QStringLiteral("Multiple Documents Selected");

void ShowError(QWidget* window, const QString& message, const QString& explanation) {
  ZNT::AlertWithin(window, ZNT::kAlertCaution, message, explanation, QString(), QString(), QString());
}

}  // namespace

ccDocumentInspector::ccDocumentInspector(QWidget* parent) : ccInspector(parent) {
  resize(200, 273);
  PanelStyle::SetBackColor(this, QColor::fromRgb(PanelStyle::kBackColor));

  m_stNoDocument = new QLabel(kNoDocument, this);
  m_stNoDocument->setObjectName(QStringLiteral("stNoDocument"));
  m_stNoDocument->setTextFormat(Qt::PlainText);
  m_stNoDocument->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_stNoDocument->setWordWrap(true);
  m_stNoDocument->setFont(ControlFonts::Font(QStringLiteral("System"), 16));
  PanelStyle::SetTextColor(m_stNoDocument, QColor(0x5B5B5B));
  m_stNoDocument->setTextInteractionFlags(Qt::NoTextInteraction);
  m_stNoDocument->setGeometry(22, 42, 160, 80);

  m_cvTabs = new CustomTabPanelTabs(this);
  m_cvTabs->setObjectName(QStringLiteral("cvTabs"));
  m_cvTabs->setGeometry(0, 0, 200, 30);
  m_cvTabs->hide();
  connect(m_cvTabs, &CustomTabPanelTabs::Open, this, &ccDocumentInspector::cvTabs_Open);
  connect(m_cvTabs, &CustomTabPanelTabs::TabChanged, this, [this](int index) {
    AppServices::Guard(QStringLiteral("ccDocumentInspector.cvTabs_TabChanged"),
                       [this, index] { cvTabs_TabChanged(index); });
  });

  // The panels wait outside the visible area until they are placed.
  m_ctlSearchPanel = new ccInspectorSearchPanel(this);
  m_ctlSearchPanel->setObjectName(QStringLiteral("ctlSearchPanel"));
  m_ctlSearchPanel->setGeometry(249, 304, 223, 307);
  m_ctlSearchPanel->hide();
  connect(m_ctlSearchPanel, &ccInspectorSearchPanel::SelectSearchResult, this,
          &ccDocumentInspector::ctlSearchPanel_SelectSearchResult);

  m_ctlNotesPanel = new ccDocumentNotes(this);
  m_ctlNotesPanel->setObjectName(QStringLiteral("ctlNotesPanel"));
  m_ctlNotesPanel->setGeometry(484, 304, 223, 273);
  m_ctlNotesPanel->hide();

  // The parts made at run time, each at the top left in its own size.
  m_ctlInfoPanel = new ccInspectorInfoPanel(this);
  m_ctlInfoPanel->setObjectName(QStringLiteral("ctlInfoPanel"));
  m_ctlInfoPanel->move(0, 0);
  m_ctlInfoPanel->hide();
  m_ctlStatusBar = new ccDocumentStatusBar(this);
  m_ctlStatusBar->setObjectName(QStringLiteral("ctlStatusBar"));
  m_ctlStatusBar->move(0, 0);
  m_ctlFile = new ccDocumentFile(this);
  m_ctlFile->setObjectName(QStringLiteral("ctlFile"));
  m_ctlFile->move(0, 0);
  PositionControls();
}

ccDocumentInspector::~ccDocumentInspector() = default;

void ccDocumentInspector::cvTabs_Open() {
  m_cvTabs->BackColor = m_ctlStatusBar->FillColor().rgb();
  m_cvTabs->HasBackColor = true;
}

void ccDocumentInspector::cvTabs_TabChanged(int index) {
  switch (index) {
    case 0:
      SwitchView(kViewInfo);
      break;
    case 1:
      SwitchView(kViewNotes);
      break;
    case 2:
      SwitchView(kViewSearch);
      break;
    default:
      break;
  }
}

void ccDocumentInspector::ctlSearchPanel_SelectSearchResult(const HitPtr& hit) {
  if (ccDocumentView* view = m_DocumentView) view->GotoSelection(hit);
}

void ccDocumentInspector::setDocumentLibrary(const LibraryPtr& library) {
  m_oDocumentLibrary = library;
  m_ctlFile->setDocumentLibrary(library);
  m_ctlInfoPanel->setDocumentLibrary(library);
}

void ccDocumentInspector::setDocument(const DocumentPtr& document) {
  const bool changed =
      document ? document->Operator_Compare(m_oDocument.get()) != 0 : m_oDocument != nullptr;
  // The same record again: the edit goes on with the object the editors
  // write into, so that the renaming after the save sees what they wrote.
  if (!changed && m_bIsEditing) return;
  if (changed && m_bIsEditing && m_oDocument) {
    ToggleEdit();
    // The editor refused a value and the user has been told: the edit of
    // the document shown goes on rather than lose what was typed.
    if (m_bIsEditing) return;
  }
  m_oDocument = document;
}

void ccDocumentInspector::setIsEditing(bool editing) {
  if (editing != m_bIsEditing && m_oDocument) ToggleEdit();
}

void ccDocumentInspector::BeginEditing() { setIsEditing(true); }

void ccDocumentInspector::Display() {
  if (!m_oDocument) {
    m_cvTabs->hide();
    m_ctlFile->setDocument(nullptr);
    m_ctlFile->Display();
    m_stNoDocument->setText(m_bMultipleDocuments ? kMultipleDocuments : kNoDocument);
    SwitchView(kViewNotice);
    return;
  }
  // The edit goes on, and the user heard why already.
  if (m_bIsEditing && m_bSaveRefused) return;
  setIsEditing(false);
  if (m_bIsEditing) return;
  m_iView = -1;
  for (int i = m_cvTabs->tabCount() - 1; i >= 0; --i) m_cvTabs->removeTab(i);
  m_cvTabs->appendTab(QStringLiteral("Info"));
  m_cvTabs->appendTab(QStringLiteral("Notes"));
  m_cvTabs->show();
  ccDocumentView* view = m_DocumentView;
  if (view && view->IsActive()) {
    if (view->InspectorView() == kViewNotice) view->setInspectorView(kViewInfo);
    m_cvTabs->appendTab(QStringLiteral("Search"));
    SwitchView(view->InspectorView());
  } else {
    SwitchView(kViewInfo);
  }
  DisplayDocument(m_oDocument);
  PositionControls();
}

void ccDocumentInspector::DisplayDocument(const DocumentPtr& document) {
  m_ctlInfoPanel->DisplayDocument(document);
  m_ctlNotesPanel->DisplayDocument(document);
  m_ctlFile->setDocument(document);
  m_ctlFile->Display();
  UpdateStatusControl();
}

void ccDocumentInspector::Update() {
  if (!m_oDocument) return;
  if (m_bIsEditing) {
    // The editors keep what the user typed; notes left untouched show
    // what was stored meanwhile (by the reader's Notes window, say).
    m_ctlNotesPanel->RefreshUntouched();
    m_ctlFile->setDocument(m_oDocument);
    m_ctlFile->Display();
    UpdateStatusControl();
  } else {
    DisplayDocument(m_oDocument);
  }
  PositionControls();
}

void ccDocumentInspector::SwitchView(int view) {
  if (view == m_iView) return;
  m_iView = view;
  if (ccDocumentView* documentView = m_DocumentView) documentView->setInspectorView(view);
  m_ctlSearchPanel->setVisible(view == kViewSearch);
  m_stNoDocument->setVisible(view == kViewNotice);
  m_ctlInfoPanel->setVisible(view == kViewInfo);
  m_ctlNotesPanel->setVisible(view == kViewNotes);
  m_ctlStatusBar->setButtonsVisible(view == kViewInfo || view == kViewNotes);
  if (view == kViewInfo) m_cvTabs->setValue(0);
  if (view == kViewNotes) m_cvTabs->setValue(1);
  if (view == kViewSearch) m_cvTabs->setValue(2);
  PositionControls();
}

void ccDocumentInspector::UpdateStatusControl() {
  if (!m_oDocument) return;
  const DataFile::Document& document = *m_oDocument;
  ccDocumentStatusBar& bar = *m_ctlStatusBar;
  if (document.bTrash()) {
    bar.setActionCaption(QStringLiteral("Restore"));
    bar.setMatchButtonVisible(false);
    bar.stNotice()->show();
  } else if (!document.HasBeenImported()) {
    bar.setActionCaption(QStringLiteral("Import"));
    bar.setMatchButtonVisible(false);
    bar.stNotice()->hide();
  } else if (!m_bIsEditing) {
    bar.setActionCaption(QStringLiteral("Edit"));
    bar.setMatchButtonVisible(m_oDocumentLibrary && m_oDocumentLibrary->Files()->HasFile(m_oDocument));
    bar.stNotice()->hide();
  } else {
    bar.setActionCaption(QStringLiteral("Save"));
    bar.setMatchButtonVisible(false);
    bar.stNotice()->hide();
  }
}

void ccDocumentInspector::EditAction() {
  if (!m_oDocument) return;
  if (m_oDocument->bTrash()) {
    emit DocumentRestore(m_oDocument);
  } else if (!m_oDocument->HasBeenImported()) {
    emit DocumentImport(m_oDocument);
  } else {
    ToggleEdit();
  }
}

void ccDocumentInspector::MatchAction() {
  if (m_oDocument) emit DocumentMatch(m_oDocument);
}

void ccDocumentInspector::DocumentAttachPDF(const QString& file) {
  if (m_oDocument) emit DocumentAttachPDF(m_oDocument, file);
}

void ccDocumentInspector::ToggleEdit() {
  if (m_bIsEditing) {
    m_bSaveRefused = !SaveDocument();
    if (m_bSaveRefused) return;
    emit DocumentUpdated();
  }
  m_bIsEditing = !m_bIsEditing;
  m_bSaveRefused = false;
  m_ctlInfoPanel->setIsEditing(m_bIsEditing);
  UpdateStatusControl();
  m_ctlNotesPanel->setIsEditing(m_bIsEditing);
  DisplayDocument(m_oDocument);
  PositionControls();
  // Edit on the Notes tab gives the notes the keyboard, so that what is
  // typed at once goes into them.
  if (m_bIsEditing && m_iView == kViewNotes) m_ctlNotesPanel->efNotes()->setFocus(Qt::OtherFocusReason);
}

bool ccDocumentInspector::SaveDocument() {
  const DocumentPtr document = m_oDocument;
  bool notesStored = true;
  const auto finishEditing = [&] {
    m_ctlInfoPanel->FinishEditing();
    notesStored = m_ctlNotesPanel->FinishEditing();
  };
  // The rename that the edit calls for is committed with the edit: one
  // commit waits on the disk rather than two. The new name is placed on
  // disk before the edit is written, from the name the fields as typed
  // call for, so that the library is held for the writes and the commit
  // alone, and never while the disk is waited on. A rename that fails
  // undoes only itself; the edit is committed all the same, and the
  // renames that failed are shown once it is, with no transaction open.
  std::exception_ptr renameStopped;
  std::vector<std::pair<DocumentPtr, ZNT_FileException>> renamesFailed;
  try {
    if (m_oDocumentLibrary) {
      m_oDocumentLibrary->Files()->SaveWithRename(
          document, m_ctlInfoPanel->EditedBaseFileName(), finishEditing,
          [&](const DataFile::Document&, const ZNT_FileException& e) { renamesFailed.emplace_back(document, e); },
          renameStopped);
    } else {
      {
        DataFile::Savepoint save;
        finishEditing();
        save.Release();
      }
      DataFile::Commit();
    }
  } catch (const ZNT_ArgumentException& e) {
    ForgetFailedSave(document);
    ShowError(window(), QStringLiteral("The document could not be saved"), e.Message());
    return false;
  } catch (const RuntimeException& e) {
    ForgetFailedSave(document);
    const QString notDone = "The edit of " + DocumentNamed(document->sTitle()) + " was not saved.";
    if (!TellWriteRefused(window(), notDone, e, RefusedWrite::kEdit)) throw;
    return false;
  } catch (...) {
    ForgetFailedSave(document);
    throw;
  }

  if (!notesStored) TellNewerNotesKept(window(), *document, QStringLiteral("in the Notes tab"));
  for (const auto& [renamed, e] : renamesFailed) ShowRenameFailure(window(), *renamed, e);
  if (renameStopped) {
    ForgetFailedSave(document);
    try {
      std::rethrow_exception(renameStopped);
    } catch (const RuntimeException& e) {
      if (e.Cause() == RuntimeException::FailureCause::kProgramError) throw;
    }
    // The edit is stored; only the file keeps its old name, and the failure
    // says so in its own words. The edit is over: nothing of it waits for
    // another Save.
    AppServices::HandleUnhandledException(renameStopped,
                                          QStringLiteral("renaming the PDF file of ") + document->sTitle());
  }
  return true;
}

void ccDocumentInspector::ForgetFailedSave(const DocumentPtr& document) {
  DataFile::Rollback();
  try {
    document->Reload();
    // The editor may have made or deleted a journal in the list.
    if (m_oDocumentLibrary) m_oDocumentLibrary->Journals()->ReloadList();
  } catch (...) {
    // The save's own failure is the one to report.
    AppServices::HandleUnhandledException(std::current_exception(),
                                          QStringLiteral("ccDocumentInspector.SaveDocument"));
  }
}

void ccDocumentInspector::AddSearchResult(const HitPtr& hit) {
  m_ctlSearchPanel->AddSearchResult(hit);
  SwitchView(kViewSearch);
}

void ccDocumentInspector::ClearSearchResults() { m_ctlSearchPanel->ClearSearchResults(); }

void ccDocumentInspector::DisplaySearchResults(const std::vector<HitPtr>& hits) {
  m_ctlSearchPanel->DisplaySearchResults(hits);
}

void ccDocumentInspector::ShowSearchResults() { SwitchView(kViewSearch); }

void ccDocumentInspector::PositionControls() {
  const int w = width();
  const int h = height();
  int tabs = 0;
  if (!m_cvTabs->isHidden()) {
    m_cvTabs->setGeometry(0, 0, w, m_cvTabs->height());
    tabs = m_cvTabs->height();
  }
  const int bars = m_ctlStatusBar->height() + m_ctlFile->height();
  switch (m_iView) {
    case kViewNotice:
      m_stNoDocument->setGeometry(20, 40, w - 40, m_stNoDocument->height());
      break;
    case kViewInfo:
      ZNT_MoveTo::MoveTo(m_ctlInfoPanel, 0, tabs, w, h - tabs - bars - 1);
      m_ctlInfoPanel->PositionControls();
      break;
    case kViewNotes:
      ZNT_MoveTo::MoveTo(m_ctlNotesPanel, 0, tabs, w, h - tabs - bars);
      m_ctlNotesPanel->PositionControls();
      break;
    case kViewSearch:
      ZNT_MoveTo::MoveTo(m_ctlSearchPanel, 0, tabs, w, h - tabs - bars);
      m_ctlSearchPanel->PositionControls();
      break;
    default:
      break;
  }
  m_ctlStatusBar->setGeometry(0, h - bars, w, m_ctlStatusBar->height());
  m_ctlFile->setGeometry(0, h - m_ctlFile->height(), w, m_ctlFile->height());
  m_ctlFile->PositionControls();
}

void ccDocumentInspector::resizeEvent(QResizeEvent* event) {
  ccInspector::resizeEvent(event);
  PositionControls();
}

void ccDocumentInspector::closeEvent(QCloseEvent* event) {
  ccInspector::closeEvent(event);
  m_DocumentView = nullptr;
}
