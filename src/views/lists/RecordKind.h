#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "database/ZNT_ActiveRecordBase.h"

class clsDocumentLibrary;

namespace DataFile {
class Document;
}  // namespace DataFile

namespace ZNT_ActiveRecord {
class List;
}  // namespace ZNT_ActiveRecord

// Everything in which the author and the journal lists, views, panes and
// inspectors differ, as data: the list's columns, the names shown and edited,
// the places of the panes' controls, the captions, and how a record of the
// kind reaches the library. The classes of this folder are written once
// against it; the author and journal classes only pick their kind.
struct RecordKind {
  using Record = ZNT_ActiveRecord::Base;
  using RecordPtr = std::shared_ptr<Record>;
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  // A column of the record list.
  struct Column {
    enum class Cell { Flag, Text, Rating };
    QString sHeading;
    int iWidth = 0;
    Cell cell = Cell::Text;
    // The text of a text column.
    std::function<QString(const Record&)> Text;
    // The value of a flag (0 or 1) or rating (0 to 5) column.
    std::function<int(const Record&)> Value;
  };

  // A name of the record, shown by the info pane and edited by the edit pane,
  // with the designed places of its label and field (the same in both panes).
  struct Field {
    QString sLabelName;  // the label control's name
    QString sLabel;
    QRect rLabel;
    QString sFieldName;  // the field control's name
    QRect rField;
    bool bMultiLine = false;
    // What the info pane shows, in grey, for an empty value.
    QString sPlaceholder;
    std::function<QString(const Record&)> Get;
    std::function<void(Record&, const QString&)> Set;
  };

  // The record kind, for the names of controls and events.
  QString sName;  // "Author"
  // The caption of the view, and the words after its record count.
  QString sCaption;  // "Authors"
  QString sOne;      // "author"
  QString sMany;     // "authors"
  // The inspector's notice while no record is selected.
  QString sNotice;
  QString sListName;  // the view's list control

  std::vector<Column> columns;
  std::vector<Field> fields;

  // The info pane: its designed size, the document count's label and text,
  // and the document list.
  QSize infoSize;
  QRect rCountLabel;
  QRect rCount;
  QRect rDocuments;
  // The edit pane's designed size.
  QSize editSize;

  // Whether the record is of this kind.
  std::function<bool(const Record&)> IsKind;
  // The record's documents outside the trash, and their count.
  std::function<int(Record&)> DocumentCount;
  std::function<std::vector<DocumentPtr>(Record&)> Documents;
  // The library's list of the kind, and its selected record of the kind.
  std::function<ZNT_ActiveRecord::List*(clsDocumentLibrary&)> LibraryList;
  std::function<RecordPtr(const clsDocumentLibrary&)> Selected;
  std::function<void(clsDocumentLibrary&, const RecordPtr&)> setSelected;

  // The record, when it is of this kind; nullptr otherwise.
  RecordPtr Checked(const RecordPtr& record) const {
    return record && IsKind(*record) ? record : nullptr;
  }

  static const RecordKind& Author();
  static const RecordKind& Journal();
};

// Whether two records are the same: one object, or the same saved row of one
// class; a missing record equals only another missing one.
bool SameRecord(const RecordKind::Record* a, const RecordKind::Record* b);
inline bool SameRecord(const RecordKind::RecordPtr& a, const RecordKind::RecordPtr& b) {
  return SameRecord(a.get(), b.get());
}
