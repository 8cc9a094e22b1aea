#include "views/lists/ccRecordInspector.h"

#include <QLabel>
#include <QPainter>

#include "controls/ControlFonts.h"
#include "database/Author.h"
#include "database/Journal.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_Debug.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "foundation/widgets/ZNT_MoveTo.h"
#include "views/document/DocumentViewsLog.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccRecordInfo.h"
#include "views/lists/ccRecordInfoEdit.h"
#include "views/refusals/RefusedWrite.h"

namespace {

// Whether the record's row is still in the library.
bool StillStored(const RecordKind::Record& record) {
  if (record.IsNew() || !record.Type().Create) return true;
  return record.Type().Create()->Load(record.ID());
}

QString Quoted(const QString& name) {
  return name.isEmpty() ? QStringLiteral("without a name") : QStringLiteral("\u201c%1\u201d").arg(name);
}

}  // namespace

ccRecordInspector::ccRecordInspector(const RecordKind& kind, ccRecordInfo* info,
                                     ccRecordInfoEdit* edit, QWidget* parent)
    : ccInspector(parent), m_kind(kind), m_ctlInfo(info), m_ctlInfoEdit(edit) {
  resize(200, 273);

  m_stNotice = new QLabel(kind.sNotice, this);
  m_stNotice->setObjectName(QStringLiteral("stNo") + kind.sName);
  m_stNotice->setFont(ControlFonts::Font(QStringLiteral("System"), 16));
  m_stNotice->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_stNotice->setWordWrap(true);
  QPalette palette = m_stNotice->palette();
  palette.setColor(QPalette::WindowText, QColor(0x5B, 0x5B, 0x5B));
  m_stNotice->setPalette(palette);
  m_stNotice->setGeometry(22, 42, 160, 39);

  m_ctlStatusBar = new ccInspectorStatusBar(this);
  m_ctlStatusBar->setObjectName(QStringLiteral("ctlStatusBar"));
  connect(m_ctlStatusBar, &ccInspectorStatusBar::EditAction, this,
          &ccRecordInspector::ctlStatusBar_EditAction);

  m_ctlInfo->setParent(this);
  m_ctlInfo->hide();
  connect(m_ctlInfo, &ccRecordInfo::DocumentOpen, this, &ccRecordInspector::ctlInfo_DocumentOpen);
  m_ctlInfoEdit->setParent(this);
  m_ctlInfoEdit->hide();

  PositionControls();
}

void ccRecordInspector::setRecord(const RecordKind::RecordPtr& record) {
  const RecordKind::RecordPtr value = m_kind.Checked(record);
  const bool different = (!value && m_oRecord) || (value && !SameRecord(value, m_oRecord));
  if (different && m_bIsEditing && m_oRecord) {
    // The record whose handover was refused, handed again by a refresh of
    // the list: the user heard why already.
    if (m_bSaveRefused && SameRecord(value, m_oRefusedRecord)) return;
    ToggleEdit();
    // The save was refused and the user told: the edit of the record held
    // goes on rather than lose what was typed.
    if (m_bIsEditing) {
      m_oRefusedRecord = value;
      return;
    }
  }
  m_oRefusedRecord = nullptr;
  m_oRecord = value;
}

void ccRecordInspector::Display() {
  // The edit goes on, and the user heard why already.
  if (m_oRecord && m_bIsEditing && m_bSaveRefused) return;
  setIsEditing(false);
  if (m_bIsEditing) return;
  // A record deleted elsewhere (the end of its edit just told so, or the
  // library's selection still names it) is no longer there to show.
  if (m_oRecord && !StillStored(*m_oRecord)) m_oRecord = nullptr;
  if (!m_oRecord) {
    SwitchView(kNotice);
    return;
  }
  m_iView = kUnknown;
  SwitchView(kRecord);
  DisplayRecord(m_oRecord);
  PositionControls();
}

void ccRecordInspector::Update() {
  // The edit pane holds only the names being typed: a change made elsewhere
  // (a note stored, a document saved) leaves them as the user typed them,
  // and Save stores them. The info pane is refilled when the edit ends.
  if (m_oRecord && !m_bIsEditing) DisplayRecord(m_oRecord);
}

void ccRecordInspector::PositionControls() {
  const int w = width();
  const int h = height();
  const int b = m_ctlStatusBar->height();
  switch (m_iView) {
    case kNotice:
      m_stNotice->setGeometry(20, 40, w - 40, m_stNotice->height());
      break;
    case kRecord:
      ZNT_MoveTo::MoveTo(m_bIsEditing ? static_cast<QWidget*>(m_ctlInfoEdit) : m_ctlInfo, 0, 0, w,
                         h - b);
      break;
    default:
      ZNT_Debug::Assert(false, QStringLiteral("Unknown view"));
      break;
  }
  m_ctlStatusBar->setGeometry(0, h - b, w, b);
}

void ccRecordInspector::DisplayRecord(const RecordKind::RecordPtr& record) {
  if (!m_bIsEditing) {
    m_ctlInfo->setRecord(record);
    m_ctlInfo->Display();
  } else {
    m_ctlInfoEdit->setDocumentLibrary(m_oDocumentLibrary);
    m_ctlInfoEdit->setRecord(record);
    m_ctlInfoEdit->Display();
  }
}

void ccRecordInspector::setIsEditing(bool editing) {
  if (m_bIsEditing != editing) ToggleEdit();
}

void ccRecordInspector::SwitchView(int view) {
  if (m_iView == view) return;
  m_iView = view;
  m_stNotice->setVisible(view == kNotice);
  m_ctlInfo->setVisible(view == kRecord);
  m_ctlStatusBar->setShowActionButton(view == kRecord);
  PositionControls();
}

void ccRecordInspector::ToggleEdit() {
  const bool saving = m_bIsEditing;
  // A failed save leaves everything as it is and raises its exception, or
  // is refused and told.
  Saved saved = Saved::kStored;
  if (saving) {
    saved = SaveRecord();
    m_bSaveRefused = saved == Saved::kRefused;
    if (m_bSaveRefused) return;
  }
  m_bIsEditing = !m_bIsEditing;
  m_bSaveRefused = false;
  m_ctlInfoEdit->setVisible(m_bIsEditing);
  m_ctlInfo->setVisible(!m_bIsEditing);
  m_ctlStatusBar->setActionCaption(m_bIsEditing ? QStringLiteral("Save") : QStringLiteral("Edit"));
  if (saved == Saved::kGone) {
    // Nothing is left to show, nor to edit again.
    m_oRecord = nullptr;
    SwitchView(kNotice);
    return;
  }
  DisplayRecord(m_oRecord);
  PositionControls();
  if (saving && saved == Saved::kStored) RaiseRecordUpdated();
}

ccRecordInspector::Saved ccRecordInspector::SaveRecord() {
  const QString name = m_kind.fields.front().Get(*m_oRecord);
  try {
    if (!StillStored(*m_oRecord)) {
      // Deleted elsewhere while being edited: the document form deletes the
      // author or journal that it takes out of its last document. Saving
      // would write no row; the edit ends, and the user hears of it.
      qCWarning(lcDocumentViews).noquote() << "The" << m_kind.sOne << name << "was deleted while being edited";
      ZNT::AlertWithin(
          window(), ZNT::kAlertCaution,
          QStringLiteral("The %1 %2 was deleted while you were editing it.").arg(m_kind.sOne, Quoted(name)),
          QStringLiteral("It was taken out of its last document, or deleted in another way, so what you typed "
                         "for it was not saved."),
          QString(), QString(), QString());
      return Saved::kGone;
    }
    m_ctlInfoEdit->SaveRecord(m_oRecord);
  } catch (const RuntimeException& e) {
    const QString notDone = "The edit of the " + m_kind.sOne + " " + name + " was not saved.";
    if (!TellWriteRefused(window(), notDone, e, RefusedWrite::kEdit)) throw;
    return Saved::kRefused;
  }
  return Saved::kStored;
}

void ccRecordInspector::ctlStatusBar_EditAction() { ToggleEdit(); }

void ccRecordInspector::ctlInfo_DocumentOpen(const std::shared_ptr<DataFile::Document>& document) {
  emit DocumentOpen(document);
}

void ccRecordInspector::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), NameFields::PaneColour());
}

void ccRecordInspector::resizeEvent(QResizeEvent* event) {
  ccInspector::resizeEvent(event);
  PositionControls();
}

ccAuthorInspector::ccAuthorInspector(QWidget* parent)
    : ccRecordInspector(RecordKind::Author(), new ccAuthorInfo, new ccAuthorInfoEdit, parent) {}

std::shared_ptr<DataFile::Author> ccAuthorInspector::Author() const {
  return std::dynamic_pointer_cast<DataFile::Author>(Record());
}

ccJournalInspector::ccJournalInspector(QWidget* parent)
    : ccRecordInspector(RecordKind::Journal(), new ccJournalInfo, new ccJournalInfoEdit, parent) {}

void ccAuthorInspector::setAuthor(const std::shared_ptr<DataFile::Author>& author) {
  setRecord(author);
}

std::shared_ptr<DataFile::Journal> ccJournalInspector::Journal() const {
  return std::dynamic_pointer_cast<DataFile::Journal>(Record());
}

void ccJournalInspector::setJournal(const std::shared_ptr<DataFile::Journal>& journal) {
  setRecord(journal);
}
