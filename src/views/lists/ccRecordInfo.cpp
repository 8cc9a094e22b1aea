/*
 * Builds and fills the read-only pane that shows a record's names, its document count and its
 * documents. The constructor makes one label and one value field for each field of the record
 * kind, then the count and the document list, and registers each control with the edge locks;
 * resizeEvent applies those locks. Display refills everything from the record held, and the list's
 * paint and double-click callbacks read each row's document back from its cell tag. The author and
 * journal subclasses only cast the shared record to their own type.
 */
#include "views/lists/ccRecordInfo.h"

#include <QLabel>
#include <QPainter>

#include "controls/AlternatingList.h"
#include "controls/ControlFonts.h"
#include "database/Author.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "views/lists/DocumentCard.h"
#include "views/lists/NameFields.h"
#include "views/lists/RecordTag.h"

namespace {

const QColor kLabelColour(0x4C, 0x4C, 0x4C);
const QColor kPlaceholderColour(0x66, 0x66, 0x66);
const QColor kValueColour(0, 0, 0);

}  // namespace

// The edge locks are built from the same designed size that the pane is resized to, so the
// rectangles the kind gives are laid out against that size.
ccRecordInfo::ccRecordInfo(const RecordKind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_locks(kind.infoSize) {
  setObjectName(QStringLiteral("ctl") + kind.sName + QStringLiteral("Info"));
  resize(kind.infoSize);
  NameFields::SetPaneBackground(this);

  using E = EdgeLocks;
  // m_arField grows in the order of kind.fields, and Display relies on the two having matching
  // indices.
  for (const RecordKind::Field& field : kind.fields) {
    m_locks.Add(NameFields::MakeLabel(field.sLabelName, field.sLabel, field.rLabel, kLabelColour,
                                      this),
                field.rLabel, E::kLeft | E::kTop);
    // False asks for a field the user cannot type into; the edit pane passes true.
    QWidget* edit = NameFields::MakeField(field, false, this);
    // Fields are also locked on the right, so they widen with the pane while their labels stay
    // where they are.
    m_locks.Add(edit, field.rField, E::kLeft | E::kTop | E::kRight);
    m_arField.push_back(edit);
  }

  m_locks.Add(NameFields::MakeLabel(QStringLiteral("stImportedLabel11"),
                                    QStringLiteral("Documents"), kind.rCountLabel, kLabelColour,
                                    this),
              kind.rCountLabel, E::kLeft | E::kTop);
  m_stCount = new QLabel(this);
  m_stCount->setObjectName(QStringLiteral("stCount"));
  m_stCount->setFont(ControlFonts::Font(QStringLiteral("SmallSystem"), 0));
  m_stCount->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  m_stCount->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette countPalette = m_stCount->palette();
  countPalette.setColor(QPalette::WindowText, kValueColour);
  m_stCount->setPalette(countPalette);
  m_locks.Add(m_stCount, kind.rCount, E::kLeft | E::kTop);

  // The list is locked on all four edges and takes whatever space the pane gains.
  m_lbDoc = new AlternatingList(this);
  m_lbDoc->setObjectName(QStringLiteral("lbDoc"));
  m_lbDoc->setRowHeight(40);
  m_lbDoc->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lbDoc->setFrameShape(QFrame::StyledPanel);
  m_lbDoc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_lbDoc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_lbDoc->setDragDropMode(QAbstractItemView::NoDragDrop);
  m_lbDoc->setFont(ControlFonts::Font(QStringLiteral("System"), 0));
  m_locks.Add(m_lbDoc, kind.rDocuments, E::kLeft | E::kTop | E::kRight | E::kBottom);
  connect(m_lbDoc, &Listbox::Open, this, &ccRecordInfo::lbDoc_Open);
  connect(m_lbDoc, &AlternatingList::CellBackgroundPaint, this,
          &ccRecordInfo::lbDoc_CellBackgroundPaint);
  connect(m_lbDoc, &Listbox::DoubleClick, this, &ccRecordInfo::lbDoc_DoubleClick);

  PositionControls();
}

void ccRecordInfo::Display() {
  // The list is emptied even without a record, so a pane whose record was cleared shows no
  // documents, while the names and the count keep their old text.
  m_lbDoc->DeleteAllRows();
  if (!m_oRecord) return;
  for (size_t i = 0; i < m_kind.fields.size(); ++i) {
    const RecordKind::Field& field = m_kind.fields[i];
    SetPropertyText(m_arField[i], field.Get(*m_oRecord), field.sPlaceholder);
  }
  m_stCount->setText(QString::number(m_kind.DocumentCount(*m_oRecord)));
  for (const RecordKind::DocumentPtr& document : m_kind.Documents(*m_oRecord)) {
    // Each row has empty text; its document goes in the tag of column 0, and
    // lbDoc_CellBackgroundPaint draws the card from it.
    const int row = m_lbDoc->AddRow(QString());
    m_lbDoc->setCellTag(row, 0, RecordTag::Of(document));
  }
}

void ccRecordInfo::SetPropertyText(QWidget* field, const QString& value,
                                   const QString& placeholder) {
  // The colour is set on both branches, because a field that showed the placeholder before must go
  // back to the value colour.
  if (value.isEmpty()) {
    NameFields::setText(field, placeholder);
    NameFields::setTextColour(field, kPlaceholderColour);
  } else {
    NameFields::setText(field, value);
    NameFields::setTextColour(field, kValueColour);
  }
}

void ccRecordInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_locks.Apply(size());
}

void ccRecordInfo::lbDoc_Open() { m_lbDoc->setAlternateRows(true); }

void ccRecordInfo::lbDoc_CellBackgroundPaint(QPainter& g, const QSize& cell, int row, int) {
  // Rows outside the list are ignored.
  if (row < 0 || row >= m_lbDoc->ListCount()) return;
  const RecordKind::DocumentPtr document = RecordTag::Document(m_lbDoc->CellTag(row, 0));
  if (!document) return;
  // The row's selection state is passed so that the card is drawn highlighted.
  DocumentCard::Paint(g, cell, *document, m_lbDoc->Selected(row));
}

void ccRecordInfo::lbDoc_DoubleClick() {
  const int row = m_lbDoc->ListIndex();
  // Without a selected row (ListIndex below 0) nothing is opened.
  if (row < 0) return;
  if (const RecordKind::DocumentPtr document = RecordTag::Document(m_lbDoc->CellTag(row, 0))) {
    emit DocumentOpen(document);
  }
}

std::shared_ptr<DataFile::Author> ccAuthorInfo::Author() const {
  // Gives nullptr when no record is held or the record is not an author.
  return std::dynamic_pointer_cast<DataFile::Author>(Record());
}

void ccAuthorInfo::setAuthor(const std::shared_ptr<DataFile::Author>& author) { setRecord(author); }

std::shared_ptr<DataFile::Journal> ccJournalInfo::Journal() const {
  return std::dynamic_pointer_cast<DataFile::Journal>(Record());
}

void ccJournalInfo::setJournal(const std::shared_ptr<DataFile::Journal>& journal) {
  setRecord(journal);
}
