/*
 * Builds the edit pane for a record's names and writes the typed names back into the record. The
 * constructor creates every label first and then every editable field, chaining the fields' tab
 * order. Display copies the record's values into the fields. SaveRecord snapshots the record's
 * current values, sets the typed values and saves inside DataFile::ChangeAllOrNothing, handing it
 * a step that puts the snapshot back.
 */
#include "views/lists/ccRecordInfoEdit.h"

#include <QLabel>

#include "database/Author.h"
#include "database/AllOrNothing.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "foundation/Exceptions.h"
#include "views/lists/NameFields.h"

ccRecordInfoEdit::ccRecordInfoEdit(const RecordKind& kind, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_locks(kind.editSize) {
  setObjectName(QStringLiteral("ctl") + kind.sName + QStringLiteral("InfoEdit"));
  resize(kind.editSize);
  NameFields::SetPaneBackground(this);

  using E = EdgeLocks;
  // All labels are black here, unlike the grey labels of the info pane.
  for (const RecordKind::Field& field : kind.fields) {
    m_locks.Add(NameFields::MakeLabel(field.sLabelName, field.sLabel, field.rLabel,
                                      QColor(0, 0, 0), this),
                field.rLabel, E::kLeft | E::kTop);
  }
  // The fields come after the labels, top to bottom, so that the keyboard
  // moves through them in that order.
  for (const RecordKind::Field& field : kind.fields) {
    QWidget* edit = NameFields::MakeField(field, true, this);
    m_locks.Add(edit, field.rField, E::kLeft | E::kTop | E::kRight);
    m_arField.push_back(edit);
  }
  // Links each field to the next, so n fields give n - 1 links, and a single field gets none.
  for (size_t i = 1; i < m_arField.size(); ++i) setTabOrder(m_arField[i - 1], m_arField[i]);
  PositionControls();
}

void ccRecordInfoEdit::Display() {
  // Without a record the fields keep their text.
  if (m_oRecord) DisplayRecord(*m_oRecord);
}

void ccRecordInfoEdit::DisplayRecord(const RecordKind::Record& record) {
  for (size_t i = 0; i < m_kind.fields.size(); ++i) {
    NameFields::setText(m_arField[i], m_kind.fields[i].Get(record));
  }
}

void ccRecordInfoEdit::SaveRecord(const RecordKind::RecordPtr& record) {
  if (!record) throw NilObjectException(QStringLiteral("No record to save"));
  if (!m_kind.IsKind(*record)) {
    throw ZNT_ArgumentException(QStringLiteral("Not a record of the kind ") + m_kind.sName);
  }
  // The snapshot is taken before anything is set, in the order of kind.fields, which restore
  // relies on.
  std::vector<QString> previous;
  for (const RecordKind::Field& field : m_kind.fields) previous.push_back(field.Get(*record));
  const auto restore = [&] {
    for (size_t i = 0; i < m_kind.fields.size(); ++i) m_kind.fields[i].Set(*record, previous[i]);
  };
  // The restore step undoes the writes to the record when the change fails.
  DataFile::ChangeAllOrNothing(
      [&] {
        for (size_t i = 0; i < m_kind.fields.size(); ++i) {
          m_kind.fields[i].Set(*record, NameFields::Text(m_arField[i]));
        }
        // Saving comes only after every field has been written into the record.
        record->Save();
      },
      restore);
}

void ccRecordInfoEdit::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_locks.Apply(size());
}

std::shared_ptr<DataFile::Author> ccAuthorInfoEdit::Author() const {
  return std::dynamic_pointer_cast<DataFile::Author>(Record());
}

void ccAuthorInfoEdit::setAuthor(const std::shared_ptr<DataFile::Author>& author) {
  setRecord(author);
}

void ccAuthorInfoEdit::SaveAuthor(const std::shared_ptr<DataFile::Author>& author) {
  SaveRecord(author);
}

std::shared_ptr<DataFile::Journal> ccJournalInfoEdit::Journal() const {
  return std::dynamic_pointer_cast<DataFile::Journal>(Record());
}

void ccJournalInfoEdit::setJournal(const std::shared_ptr<DataFile::Journal>& journal) {
  setRecord(journal);
}

void ccJournalInfoEdit::SaveJournal(const std::shared_ptr<DataFile::Journal>& journal) {
  SaveRecord(journal);
}
