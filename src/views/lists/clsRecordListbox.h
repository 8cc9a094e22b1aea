#pragma once

#include "controls/clsLibraryListbox.h"
#include "views/lists/RecordKind.h"

// The list of the author view or the journal view: one row per record, the
// record in the row's tag, the kind's four columns under a heading row.
// A click on a heading sorts flag and rating columns by their values
// (unflagged and lower ratings first) and text columns by their texts.
// The list never reads the library: its view fills the rows.
class clsRecordListbox : public clsLibraryListbox {
  Q_OBJECT

 public:
  clsRecordListbox(const RecordKind& kind, QWidget* parent = nullptr);

  const RecordKind& Kind() const { return m_kind; }

  // The record in the row's tag; nullptr when the row holds none of the kind.
  RecordKind::RecordPtr RecordAt(int row) const;
  void setRecordAt(int row, const RecordKind::RecordPtr& record);
  // Shows the record's values in the row's cells, with new flag and rating
  // cells; the tag is left alone.
  void DisplayRecord(int row, const RecordKind::Record& record);

 protected:
  bool Event_CompareRows(int row1, int row2, int column, int& result) override;

 private:
  static int CompareBooleans(bool a, bool b);
  static int CompareIntegers(int a, int b);

  const RecordKind& m_kind;
};

// The author view's list.
class clsAuthorListbox : public clsRecordListbox {
  Q_OBJECT

 public:
  explicit clsAuthorListbox(QWidget* parent = nullptr)
      : clsRecordListbox(RecordKind::Author(), parent) {}
};

// The journal view's list.
class clsJournalListbox : public clsRecordListbox {
  Q_OBJECT

 public:
  explicit clsJournalListbox(QWidget* parent = nullptr)
      : clsRecordListbox(RecordKind::Journal(), parent) {}
};
