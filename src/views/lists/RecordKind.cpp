/*
 * Builds the author and journal RecordKind descriptions, each once on first use, from small
 * templates that wrap the concrete class's accessors in type-erased functions. The lambdas
 * static_cast the base record to Author or Journal without checking, so they must only receive
 * records that pass the kind's IsKind; Checked applies that test. SameRecord compares pointers
 * when either side is null, and otherwise asks Operator_Compare.
 */
#include "views/lists/RecordKind.h"

#include "database/Author.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "library/clsAuthorList.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsJournalList.h"

namespace {

using Record = RecordKind::Record;
using Cell = RecordKind::Column::Cell;

// Reads and writes a text of a record class through its accessors.
template <class T>
std::function<QString(const Record&)> Getter(const QString& (T::*get)() const) {
  // Precondition: the record is a T, because the cast is not checked.
  return [get](const Record& record) { return (static_cast<const T&>(record).*get)(); };
}

template <class T>
std::function<void(Record&, const QString&)> Setter(void (T::*set)(const QString&)) {
  return [set](Record& record, const QString& value) { (static_cast<T&>(record).*set)(value); };
}

// This uses dynamic_cast, so a subclass of T also counts as this kind.
template <class T>
bool IsA(const Record& record) {
  return dynamic_cast<const T*>(&record) != nullptr;
}

// Gives nullptr for a record that is not a T, and setSelected passes that nullptr on to the
// library.
template <class T>
std::shared_ptr<T> As(const RecordKind::RecordPtr& record) {
  return std::dynamic_pointer_cast<T>(record);
}

// An 18-pixel column headed by a single space, with no Text getter; its value is 1 while the
// record's bFlag is set and 0 otherwise.
template <class T>
RecordKind::Column FlagColumn() {
  return {QStringLiteral(" "), 18, Cell::Flag, nullptr,
          [](const Record& record) { return static_cast<const T&>(record).bFlag() ? 1 : 0; }};
}

RecordKind MakeAuthor() {
  using DataFile::Author;
  RecordKind kind;
  kind.sName = QStringLiteral("Author");
  kind.sCaption = QStringLiteral("Authors");
  kind.sOne = QStringLiteral("author");
  kind.sMany = QStringLiteral("authors");
  kind.sNotice = QStringLiteral("No Author Selected");
  kind.sListName = QStringLiteral("lbAuthors");
  // The columns are the flag, then text columns 150, 150 and 50 wide, 368 pixels in all.
  kind.columns = {
      FlagColumn<Author>(),
      {QStringLiteral("Lastname"), 150, Cell::Text, Getter(&Author::sLastname), nullptr},
      {QStringLiteral("Firstname"), 150, Cell::Text, Getter(&Author::sFirstname), nullptr},
      {QStringLiteral("Initials"), 50, Cell::Text, Getter(&Author::sInitials), nullptr},
  };
  // All three author names share this placeholder, so an empty name shows as Unknown in grey in
  // the info pane.
  const QString unknown = QStringLiteral("Unknown");
  // Each label's top is 3 pixels above its field's (11 against 14), and the label's bottom
  // alignment sets its text on the field's line. The rows step down by 32 and then 36 pixels.
  kind.fields = {
      {QStringLiteral("stReadLabel"), QStringLiteral("Lastname"), QRect(11, 11, 64, 20),
       QStringLiteral("efLastname"), QRect(87, 14, 125, 20), false, unknown,
       Getter(&Author::sLastname), Setter(&Author::setsLastname)},
      {QStringLiteral("stImportedLabel"), QStringLiteral("Firstname"), QRect(11, 43, 64, 20),
       QStringLiteral("efFirstname"), QRect(87, 46, 125, 20), false, unknown,
       Getter(&Author::sFirstname), Setter(&Author::setsFirstname)},
      {QStringLiteral("stImportedLabel1"), QStringLiteral("Initials"), QRect(11, 79, 64, 20),
       QStringLiteral("efInitials"), QRect(87, 82, 125, 20), false, unknown,
       Getter(&Author::sInitials), Setter(&Author::setsInitials)},
  };
  // The count row sits below the last field and the document list below that: 143 + 238 = 381
  // leaves 10 pixels to the pane's 391 height.
  kind.infoSize = QSize(221, 391);
  kind.rCountLabel = QRect(11, 111, 64, 20);
  kind.rCount = QRect(87, 111, 89, 20);
  kind.rDocuments = QRect(11, 143, 201, 238);
  kind.editSize = QSize(221, 119);
  kind.IsKind = IsA<Author>;
  // The casts drop const, because counting and listing a record's documents take a mutable record.
  kind.DocumentCount = [](Record& record) { return static_cast<Author&>(record).DocumentCount(); };
  kind.Documents = [](Record& record) { return static_cast<Author&>(record).Documents(); };
  kind.LibraryList = [](clsDocumentLibrary& library) -> ZNT_ActiveRecord::List* {
    return library.Authors();
  };
  kind.Selected = [](const clsDocumentLibrary& library) -> RecordKind::RecordPtr {
    return library.SelectedAuthor();
  };
  kind.setSelected = [](clsDocumentLibrary& library, const RecordKind::RecordPtr& record) {
    library.setSelectedAuthor(As<Author>(record));
  };
  return kind;
}

RecordKind MakeJournal() {
  using DataFile::Journal;
  RecordKind kind;
  kind.sName = QStringLiteral("Journal");
  kind.sCaption = QStringLiteral("Journals");
  kind.sOne = QStringLiteral("journal");
  kind.sMany = QStringLiteral("journals");
  kind.sNotice = QStringLiteral("No Journal Selected");
  kind.sListName = QStringLiteral("lbJournals");
  kind.columns = {
      FlagColumn<Journal>(),
      {QStringLiteral("Abbreviation"), 150, Cell::Text, Getter(&Journal::sAbbreviation), nullptr},
      {QStringLiteral("Name"), 150, Cell::Text, Getter(&Journal::sName), nullptr},
      {QStringLiteral("Rating"), 78, Cell::Rating, nullptr,
       [](const Record& record) { return static_cast<const Journal&>(record).iRating(); }},
  };
  // The name field is multi-line and 37 high, so the abbreviation row starts lower, at 63. Its
  // label starts at x 0 and is 75 wide, so it ends at 75 like the other labels (11 + 64) while
  // giving the longer word room.
  kind.fields = {
      {QStringLiteral("stReadLabel"), QStringLiteral("Name"), QRect(11, 11, 64, 20),
       QStringLiteral("efName"), QRect(87, 14, 125, 37), true, QStringLiteral("Unknown"),
       Getter(&Journal::sName), Setter(&Journal::setsName)},
      {QStringLiteral("stImportedLabel"), QStringLiteral("Abbreviation"), QRect(0, 63, 75, 20),
       QStringLiteral("efAbbreviation"), QRect(87, 66, 125, 20), false, QString(),
       Getter(&Journal::sAbbreviation), Setter(&Journal::setsAbbreviation)},
  };
  kind.infoSize = QSize(221, 363);
  kind.rCountLabel = QRect(11, 99, 64, 20);
  kind.rCount = QRect(87, 99, 89, 20);
  kind.rDocuments = QRect(11, 125, 201, 229);
  kind.editSize = QSize(221, 231);
  kind.IsKind = IsA<Journal>;
  kind.DocumentCount = [](Record& record) { return static_cast<Journal&>(record).DocumentCount(); };
  kind.Documents = [](Record& record) { return static_cast<Journal&>(record).Documents(); };
  kind.LibraryList = [](clsDocumentLibrary& library) -> ZNT_ActiveRecord::List* {
    return library.Journals();
  };
  kind.Selected = [](const clsDocumentLibrary& library) -> RecordKind::RecordPtr {
    return library.SelectedJournal();
  };
  kind.setSelected = [](clsDocumentLibrary& library, const RecordKind::RecordPtr& record) {
    library.setSelectedJournal(As<Journal>(record));
  };
  return kind;
}

}  // namespace

const RecordKind& RecordKind::Author() {
  // Built on first call, and C++ runs this initialisation once even across threads; the returned
  // reference stays valid for the rest of the program.
  static const RecordKind kind = MakeAuthor();
  return kind;
}

const RecordKind& RecordKind::Journal() {
  static const RecordKind kind = MakeJournal();
  return kind;
}

bool SameRecord(const RecordKind::Record* a, const RecordKind::Record* b) {
  // Two nulls are equal and a null never equals a record; between two records, a result of zero
  // from Operator_Compare means they are the same.
  if (!a || !b) return a == b;
  return a->Operator_Compare(b) == 0;
}
