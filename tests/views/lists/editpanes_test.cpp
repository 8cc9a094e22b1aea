/*
 * Tests the author and journal edit panes. Display copies a record's names into the fields, and
 * Save writes the typed text back to both the record and the database. A refused write restores
 * the record's names, and the fields stretch with the pane. Each test finds fields by object name
 * and reads and types through NameFields, and checks stored values with Stored.
 */
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "lists_fixture.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccRecordInfoEdit.h"

namespace liststest {
namespace {

class EditPaneTest : public ListsTest {
 protected:
  static QWidget* Field(const QWidget& pane, const char* name) {
    return pane.findChild<QWidget*>(QLatin1String(name));
  }
  static void Type(const QWidget& pane, const char* name, const QString& text) {
    NameFields::setText(Field(pane, name), text);
  }
  static QString Text(const QWidget& pane, const char* name) {
    return NameFields::Text(Field(pane, name));
  }
  template <class T>
  static std::shared_ptr<T> Stored(int id) {
    // Loads a new object by ID, so the checks see what the database holds rather than the
    // in-memory record the pane saved to.
    auto record = std::make_shared<T>();
    EXPECT_TRUE(record->Load(id));
    return record;
  }
};

TEST_F(EditPaneTest, TheTypedNamesAreStoredAsTheyStand) {
  const AuthorPtr author = AddAuthor("Curie", "Marie", "M");
  author->setsEmail("marie@example.org");
  author->Save();
  ccAuthorInfoEdit pane;
  pane.Display();  // no record yet: nothing to show
  pane.setAuthor(author);
  pane.Display();
  EXPECT_EQ(Text(pane, "efLastname"), "Curie");
  EXPECT_EQ(Text(pane, "efFirstname"), "Marie");
  EXPECT_EQ(Text(pane, "efInitials"), "M");

  // Spaces around the last name and an empty first name must be stored unchanged, while initials
  // and email, not typed, keep their values.
  Type(pane, "efLastname", "  Skłodowska-Curie ");
  Type(pane, "efFirstname", "");
  pane.SaveAuthor(author);
  EXPECT_EQ(author->sLastname(), "  Skłodowska-Curie ");
  const auto stored = Stored<DataFile::Author>(author->ID());
  EXPECT_EQ(stored->sLastname(), "  Skłodowska-Curie ");
  EXPECT_EQ(stored->sFirstname(), "");
  EXPECT_EQ(stored->sInitials(), "M");
  EXPECT_EQ(stored->sEmail(), "marie@example.org");

  // Without a record the fields keep the typed text.
  pane.setAuthor(nullptr);
  Type(pane, "efInitials", "X");
  pane.Display();
  EXPECT_EQ(Text(pane, "efInitials"), "X");
}

TEST_F(EditPaneTest, AJournalNameKeepsItsLineBreaks) {
  // The 3 and true given to AddJournal come back as rating and flag after the save, so saving
  // touches only the names.
  const JournalPtr journal = AddJournal("Acta", "A", 3, true);
  ccJournalInfoEdit pane;
  pane.setJournal(journal);
  pane.Display();
  Type(pane, "efName", "Acta\nPhysica");
  Type(pane, "efAbbreviation", "Acta Phys.");
  pane.SaveJournal(journal);
  const auto stored = Stored<DataFile::Journal>(journal->ID());
  EXPECT_EQ(stored->sName(), "Acta\nPhysica");
  EXPECT_EQ(stored->sAbbreviation(), "Acta Phys.");
  EXPECT_EQ(stored->iRating(), 3);
  EXPECT_TRUE(stored->bFlag());
}

TEST_F(EditPaneTest, ARefusedSaveGivesTheRecordItsNamesBackAndKeepsTheTypedText) {
  const AuthorPtr author = AddAuthor("Curie", "Marie", "M");
  const JournalPtr journal = AddJournal("Nature", "Nat");
  ccAuthorInfoEdit authors;
  authors.setAuthor(author);
  authors.Display();
  ccJournalInfoEdit journals;
  journals.setJournal(journal);
  journals.Display();
  // RefuseWrites makes writes to these tables fail, so each save below throws.
  RefuseWrites("tblAuthor");
  RefuseWrites("tblJournal");

  Type(authors, "efLastname", "Typed");
  EXPECT_THROW(authors.SaveAuthor(author), ZNT_Database::DatabaseException);
  // The record goes back to its stored names although the field still shows what was typed.
  EXPECT_EQ(author->sLastname(), "Curie");
  EXPECT_EQ(author->sFirstname(), "Marie");
  EXPECT_EQ(Text(authors, "efLastname"), "Typed");
  EXPECT_EQ(Stored<DataFile::Author>(author->ID())->sLastname(), "Curie");

  Type(journals, "efAbbreviation", "N.");
  EXPECT_THROW(journals.SaveJournal(journal), ZNT_Database::DatabaseException);
  EXPECT_EQ(journal->sAbbreviation(), "Nat");
  EXPECT_EQ(Text(journals, "efAbbreviation"), "N.");

  EXPECT_THROW(authors.SaveAuthor(nullptr), NilObjectException);
}

TEST_F(EditPaneTest, FieldsWidenWithThePane) {
  // The unary plus turns each captureless lambda into a function pointer, so both fit in one
  // initializer list.
  for (const auto make : {+[]() -> ccRecordInfoEdit* { return new ccAuthorInfoEdit; },
                          +[]() -> ccRecordInfoEdit* { return new ccJournalInfoEdit; }}) {
    std::unique_ptr<ccRecordInfoEdit> pane(make());
    SCOPED_TRACE(pane->Kind().sName.toStdString());
    pane->show();
    // 221 is the pane's width when shown; resizing to 321 adds 100, which every field must take in
    // full while each label keeps its rect.
    EXPECT_EQ(pane->width(), 221);
    pane->resize(321, pane->height());
    for (const RecordKind::Field& field : pane->Kind().fields) {
      EXPECT_EQ(pane->findChild<QWidget*>(field.sFieldName)->geometry(),
                field.rField.adjusted(0, 0, 100, 0));
      EXPECT_EQ(pane->findChild<QWidget*>(field.sLabelName)->geometry(), field.rLabel);
    }
  }
}

}  // namespace
}  // namespace liststest
