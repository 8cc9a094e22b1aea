// The metadata editor: what it shows, what FinishEditing writes (journal,
// texts, year) and its layout.
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <optional>

#include "controls/ControlFonts.h"
#include "database/DataFile.h"
#include "database/ZNT_ActiveRecordList.h"
#include "foundation/Exceptions.h"
#include "infopanel_fixture.h"
#include "library/clsJournalList.h"
#include "views/document/ccAuthorListbox.h"
#include "views/document/ccDocumentInfoEdit.h"

using namespace infotest;

namespace {

int Bottom(const QWidget* w) { return w->y() + w->height(); }

class DocumentInfoEditTest : public InfoPanelTest {
 protected:
  void SetUp() override {
    InfoPanelTest::SetUp();
    // The editor is given the library before any test, so finding and creating journals goes
    // through m_library.
    editor.setDocumentLibrary(m_library);
  }
  void Edit(const DocumentPtr& document) {
    editor.setDocument(document);
    editor.Display();
  }
  QTextEdit* Area(const char* name) { return Child<QTextEdit>(&editor, name); }
  QLineEdit* Field(const char* name) { return Child<QLineEdit>(&editor, name); }
  // The document as stored.
  static DocumentPtr Stored(const DocumentPtr& document) {
    // A fresh record read from storage, not the record the editor holds. If Load fails, the EXPECT
    // reports it and the empty record is still returned.
    auto stored = std::make_shared<DataFile::Document>();
    EXPECT_TRUE(stored->Load(document->ID()));
    return stored;
  }
  static QString StoredJournal(const DocumentPtr& document) {
    const auto journal = Stored(document)->Journal();
    // A document without a journal reads as "(none)".
    return journal ? journal->sName() : QStringLiteral("(none)");
  }

  ccDocumentInfoEdit editor;
};

TEST_F(DocumentInfoEditTest, ShowsTheValuesAsStored) {
  Edit(AddDocument({.title = " Title ", .journal = "Nature", .authors = {"John Smith", "Ann Lee"},
                    .abstract = "Abstract", .url = "https://x.org", .year = 2005, .volume = "12",
                    .issue = "3", .pages = "1-9"}));
  EXPECT_EQ(Area("efTitleEdit")->toPlainText(), " Title ");
  EXPECT_EQ(Area("efAbstract")->toPlainText(), "Abstract");
  EXPECT_EQ(Area("efURL")->toPlainText(), "https://x.org");
  EXPECT_EQ(Area("efJournalNameEdit")->toPlainText(), "Nature");
  EXPECT_EQ(Field("efYear")->text(), "2005");
  EXPECT_EQ(Field("efVolume")->text(), "12");
  EXPECT_EQ(Field("efIssue")->text(), "3");
  EXPECT_EQ(Field("efPage")->text(), "1-9");
  auto* list = Child<ccAuthorListbox>(&editor, "lbAuthors");
  ASSERT_EQ(list->ListCount(), 2);
  // Authors are listed as "last name, first name" in column 1, with column 0 empty. Each row's tag
  // holds the author record itself.
  EXPECT_EQ(list->Cell(0, 1), "Smith, John");
  EXPECT_EQ(list->Cell(1, 1), "Lee, Ann");
  EXPECT_EQ(list->Cell(0, 0), "");
  EXPECT_EQ(list->RowTag(1)->sLastname(), "Lee");

  // A year of 0 or below shows as an empty field.
  for (int year : {0, -40}) {
    Edit(AddDocument({.year = year}));
    EXPECT_EQ(Field("efYear")->text(), "") << year;
    EXPECT_EQ(Area("efJournalNameEdit")->toPlainText(), "");
    EXPECT_EQ(list->ListCount(), 0);
  }
}

// The texts are written exactly as typed, blanks and newlines kept.
TEST_F(DocumentInfoEditTest, FinishEditingSavesTheTextsAsTypedWithoutCommitting) {
  auto document = AddDocument({.title = "Old", .year = 1999});
  Edit(document);
  Area("efTitleEdit")->setPlainText("  New title ");
  Area("efAbstract")->setPlainText("Line one\nline two");
  Area("efURL")->setPlainText(" https://example.org ");
  Field("efYear")->setText("2005");
  Field("efVolume")->setText(" 7 ");
  Field("efIssue")->setText("2");
  Field("efPage")->setText("10-20");

  // FinishEditing runs inside a transaction that it leaves open, so the new row is not yet visible
  // to another connection.
  DataFile::BeginTransaction();
  editor.FinishEditing();
  const auto stored = Stored(document);
  EXPECT_EQ(stored->sTitle(), "  New title ");
  EXPECT_EQ(stored->sAbstract(), "Line one\nline two");
  EXPECT_EQ(stored->sURL(), " https://example.org ");
  EXPECT_EQ(stored->iYear(), 2005);
  EXPECT_EQ(stored->sVolume(), " 7 ");
  EXPECT_EQ(stored->sIssue(), "2");
  EXPECT_EQ(stored->sPageRange(), "10-20");
  // The inspector commits after it; until then another connection sees the old row.
  EXPECT_EQ(CountCommittedRows("tblDocument", QStringLiteral("sTitle = 'Old'")), 1);
  // Rolling back restores the stored title, which shows that FinishEditing committed nothing.
  DataFile::Rollback();
  EXPECT_EQ(Stored(document)->sTitle(), "Old");
}

// Document is read again before the fields are written, and only the fields
// the user changed are: the others keep what another record of the
// document stored after the editor was filled (a match, a renamed PDF),
// the journal included.
TEST_F(DocumentInfoEditTest, FieldsLeftAloneKeepWhatWasStoredMeanwhile) {
  auto document =
      AddDocument({.title = "Old", .journal = "Nature", .authors = {"Ann Lee"}, .year = 1999, .volume = "1"});
  // A second journal, created through another document.
  const auto cell = AddDocument({.journal = "Cell"})->Journal();
  Edit(document);
  // A second record of the same document changes the title, year, journal and file name, and saves
  // them after the editor was filled.
  const auto other = Stored(document);
  other->setsTitle("Matched");
  other->setiYear(2001);
  other->setJournal(cell);
  other->setsFileName("renamed.pdf");
  other->Save();

  // Only the volume and the issue are changed in the editor.
  Field("efVolume")->setText("2");
  Field("efIssue")->setText("3");
  // The PDF's name is worked out from what FinishEditing will write.
  EXPECT_EQ(editor.EditedBaseFileName(), "Cell 2001 Lee");
  editor.FinishEditing();
  const auto stored = Stored(document);
  EXPECT_EQ(stored->sTitle(), "Matched");
  EXPECT_EQ(stored->iYear(), 2001);
  EXPECT_EQ(StoredJournal(document), "Cell");
  EXPECT_EQ(stored->sFileName(), "renamed.pdf");
  EXPECT_EQ(stored->sVolume(), "2");
  EXPECT_EQ(stored->sIssue(), "3");
  // The editor's own record is updated in place with what was stored.
  EXPECT_EQ(document->sTitle(), "Matched") << "the document edited holds what was stored";
}

struct JournalCase {
  const char* name;
  const char* typed;
  const char* expected;       // the journal the document is on afterwards
  bool sharedWithAnother;     // another document outside the trash is on the old journal
  bool sharedWithTrashed;     // a trashed document is on the old journal
  bool oldJournalKept;
  int journals;               // journal rows afterwards
  QStringList listEvents;     // of the loaded journal list
};

TEST_F(DocumentInfoEditTest, FindsOrCreatesTheJournalByItsTrimmedName) {
  // A trimmed name that matches an existing journal reuses it, and the match is case-sensitive. A
  // journal left without documents is deleted, unless another document, even a trashed one, is
  // still on it. Journals start at two; for example, moving to the other existing journal deletes
  // the old one and leaves one.
  const JournalCase cases[] = {
      {"same name", "Nature", "Nature", false, false, true, 2, {}},
      {"blanks around the name", "  Nature \n", "Nature", false, false, true, 2, {}},
      {"another existing journal", "Science", "Science", false, false, false, 1, {"1 Nature"}},
      {"a name differing only in case", "nature", "nature", false, false, false, 2,
       {"0 nature", "1 Nature"}},
      {"a new name, old journal shared", "Cell", "Cell", true, false, true, 3, {"0 Cell"}},
      {"a cleared field", " ", "(none)", false, false, false, 1, {"1 Nature"}},
      {"a cleared field, a trashed document on the old journal", "", "(none)", false, true, true, 2,
       {}},
  };
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs on a fresh fixture by calling SetUp and TearDown itself. The final SetUp
    // leaves a fixture for the framework's own TearDown.
    SetUp();
    AddDocument({.title = "Other", .journal = "Science"});
    auto document = AddDocument({.title = "Edited", .journal = "Nature"});
    if (c.sharedWithAnother) AddDocument({.journal = "Nature"});
    if (c.sharedWithTrashed) AddDocument({.journal = "Nature", .trash = true});
    const int oldJournalId = document->Journal()->ID();
    // Count loads the list, so that changes are reported to the spy as they would be to a loaded
    // list.
    m_library->Journals()->Count();  // loaded, as the journal view keeps it
    ListSpy spy;
    m_library->Journals()->RegisterObserver(&spy);

    Edit(document);
    Area("efJournalNameEdit")->setPlainText(QString::fromUtf8(c.typed));
    // The base file name worked out before FinishEditing must equal the one stored afterwards.
    const QString baseFileName = editor.EditedBaseFileName();
    editor.FinishEditing();

    EXPECT_EQ(StoredJournal(document), c.expected);
    EXPECT_EQ(baseFileName, Stored(document)->BaseFileName()) << "the PDF's name worked out before";
    EXPECT_EQ(CountRows("tblJournal", QStringLiteral("id = %1").arg(oldJournalId)),
              c.oldJournalKept ? 1 : 0);
    EXPECT_EQ(CountRows("tblJournal"), c.journals);
    EXPECT_EQ(spy.events, c.listEvents);
    EXPECT_EQ(m_library->Journals()->Count(), c.journals);
    TearDown();
  }
  SetUp();
}

TEST_F(DocumentInfoEditTest, AJournalCreatedWhileTheListIsUnreadIsListedOnce) {
  auto document = AddDocument({.journal = "Nature"});
  Edit(document);
  // The journal list has not been loaded. After a new journal is created and the old one, left
  // unused, goes, loading the list finds the new journal once.
  Area("efJournalNameEdit")->setPlainText("Cell");
  editor.FinishEditing();
  const auto journals = m_library->Journals()->Records();
  ASSERT_EQ(journals.size(), 1u);
  EXPECT_EQ(static_cast<DataFile::Journal&>(*journals[0]).sName(), "Cell");
}

struct YearCase {
  const char* typed;
  std::optional<int> stored;  // nullopt: refused
};

// An empty field is no year (0); a year that no display could show again,
// 0 or below, is refused like a text that is no number.
TEST_F(DocumentInfoEditTest, ReadsTheYearAsAPositive32BitWholeNumberOrRefuses) {
  // Only ASCII digits are accepted, with no sign and no blanks, leading zeros allowed, from 1 to
  // 2147483647. An empty field stores 0, and anything else throws.
  const YearCase cases[] = {
      {"", 0},         {"2005", 2005},      {"-12", std::nullopt}, {"0042", 42},
      {"2147483647", 2147483647},           {"-2147483648", std::nullopt},
      {"-44", std::nullopt},                {"0", std::nullopt},  {"-0", std::nullopt},
      {"1", 1},
      {"2147483648", std::nullopt},         {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt}, {"20.5", std::nullopt},
      {"1,5", std::nullopt},                {"-", std::nullopt},
      {" 2005", std::nullopt},              {"2005 ", std::nullopt},
      {"12a", std::nullopt},                {"+5", std::nullopt},
      {"\u0661\u0662", std::nullopt},
  };
  auto document = AddDocument({.title = "Kept", .journal = "Nature", .year = 1999});
  for (const YearCase& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    SCOPED_TRACE(typed.toStdString());
    Edit(document);
    Field("efYear")->setText(typed);
    // The title is changed too, so that a refused year can be shown to write no field at all.
    Area("efTitleEdit")->setPlainText("Changed");
    if (c.stored) {
      const QString baseFileName = editor.EditedBaseFileName();
      editor.FinishEditing();
      EXPECT_EQ(Stored(document)->iYear(), *c.stored);
      EXPECT_EQ(baseFileName, Stored(document)->BaseFileName());
      // Restores the title and year, so the next case starts from the same stored document.
      document->setsTitle("Kept");
      document->setiYear(1999);
      document->Save();
    } else {
      // Nothing is written, not even a journal of a new name.
      Area("efJournalNameEdit")->setPlainText("Refused journal");
      // Working out the file name refuses the same year that FinishEditing does.
      EXPECT_THROW(editor.EditedBaseFileName(), ZNT_ArgumentException);
      try {
        editor.FinishEditing();
        ADD_FAILURE() << "no exception";
      } catch (const ZNT_ArgumentException& e) {
        EXPECT_EQ(e.Message(), "The year \"" + typed + "\" is not a valid year.");
      }
      const auto stored = Stored(document);
      EXPECT_EQ(stored->sTitle(), "Kept");
      EXPECT_EQ(stored->iYear(), 1999);
      EXPECT_EQ(document->iYear(), 1999);
      EXPECT_EQ(CountRows("tblJournal", "sName = 'Refused journal'"), 0);
      EXPECT_EQ(StoredJournal(document), "Nature");
    }
  }
}

TEST_F(DocumentInfoEditTest, LaysItselfOutToItsContent) {
  Edit(AddDocument({}));
  editor.resize(300, 999);
  editor.PositionControls();
  auto* list = Child<ccAuthorListbox>(&editor, "lbAuthors");
  const QFont small = ControlFonts::Font("SmallSystem", 0);
  // The author list is at least 80 pixels high, or two rows if those are taller, and spans 300 -
  // 20 = 280.
  EXPECT_EQ(list->height(), std::max(80, 2 * list->RowHeight()));
  EXPECT_EQ(list->width(), 280);
  // The journal area starts at x 67 and leaves 10 pixels at the right. Empty, it is two small-font
  // line heights plus 6 high.
  EXPECT_EQ(Area("efJournalNameEdit")->x(), 67);
  EXPECT_EQ(Area("efJournalNameEdit")->width(), 300 - 10 - 67);
  EXPECT_EQ(Area("efJournalNameEdit")->height(), 2 * LineHeight(small) + 6);
  // The editor ends 6 pixels below the page field.
  EXPECT_EQ(editor.height(), Bottom(Field("efPage")) + 6);
  // The short rows step by 25 pixels, each field at its label's top.
  for (const char* field : {"efVolume", "efIssue", "efPage"}) {
    EXPECT_EQ(Field(field)->x(), 67) << field;
  }
  EXPECT_EQ(Field("efVolume")->y() - Field("efYear")->y(), 25);
  EXPECT_EQ(Field("efPage")->y() - Field("efIssue")->y(), 25);
  // The page field is 85 by 22 pixels.
  EXPECT_EQ(Field("efPage")->size(), QSize(85, 22));

  // Long texts: the title and the abstract stop growing and scroll, the
  // journal and the web address grow with every line.
  Area("efTitleEdit")->setPlainText(QStringList(20, "line").join('\n'));
  Area("efAbstract")->setPlainText(QString("word ").repeated(400));
  Area("efJournalNameEdit")->setPlainText("one\ntwo\nthree");
  list->AddRow();
  list->AddRow();
  list->AddRow();
  list->AddRow();
  editor.PositionControls();
  // The title stops growing at 60 pixels and the abstract at 70.
  EXPECT_EQ(Area("efTitleEdit")->height(), 60);
  EXPECT_EQ(Area("efAbstract")->height(), 70);
  // A journal area shows one line more than its text holds: three lines give four line heights
  // plus 6.
  EXPECT_EQ(Area("efJournalNameEdit")->height(), 4 * LineHeight(small) + 6);
  // The list also keeps two rows' room beyond its rows, so four added authors give six row
  // heights, with the 80-pixel floor.
  EXPECT_EQ(list->height(), std::max(80, 6 * list->RowHeight()));
  EXPECT_EQ(Child<QWidget>(&editor, "stURL")->y(), Bottom(Area("efJournalNameEdit")) + 5);
  EXPECT_EQ(editor.height(), Bottom(Field("efPage")) + 6);
}

// Typing grows an area whose height follows its text at once, up to its
// limit, so that no line scrolls out of sight while the text fits, and the
// rows below move down with it.
TEST_F(DocumentInfoEditTest, AreasGrowAsTheUserTypes) {
  Edit(AddDocument({}));
  editor.resize(300, 999);
  editor.show();
  editor.PositionControls();
  QTextEdit* abstract = Area("efAbstract");
  const QFont font = abstract->document()->defaultFont();
  // An empty area is two line heights plus 6 high, room for one line more than it holds.
  const int oneLine = 2 * LineHeight(font) + 6;
  EXPECT_EQ(abstract->height(), oneLine);

  abstract->setFocus();
  QTest::keyClicks(abstract, "A first sentence of the abstract,");
  QTest::keyClick(abstract, Qt::Key_Return);
  QTest::keyClicks(abstract, "a second line");
  QTest::keyClick(abstract, Qt::Key_Return);
  QTest::keyClicks(abstract, "and a third.");
  // After three typed lines the area is four line heights plus 6, capped at 70.
  EXPECT_EQ(abstract->height(), std::min(70, 4 * LineHeight(font) + 6));
  EXPECT_EQ(abstract->verticalScrollBar()->value(), 0) << "the first line stays in sight";
  EXPECT_EQ(Child<QWidget>(&editor, "stAuthors")->y(), Bottom(abstract) + 5);
  EXPECT_EQ(editor.height(), Bottom(Field("efPage")) + 6);

  QTextEdit* journal = Area("efJournalNameEdit");
  const int journalHeight = journal->height();
  journal->setFocus();
  QTest::keyClicks(journal, "Journal");
  QTest::keyClick(journal, Qt::Key_Return);
  QTest::keyClicks(journal, "of Cells");
  // One more typed line grows the journal area by one small-font line height.
  EXPECT_EQ(journal->height(), journalHeight + LineHeight(ControlFonts::Font("SmallSystem", 0)));
}

TEST_F(DocumentInfoEditTest, TheKeyboardVisitsTheFieldsInTabOrder) {
  const QStringList expected = {"efTitleEdit", "lbAuthors", "efJournalNameEdit", "efYear", "efVolume",
                                "efIssue",     "efPage",    "efAbstract",        "efURL"};
  QStringList order;
  QWidget* widget = Area("efTitleEdit");
  // Walks the focus chain from the title round to itself, noting each expected name on its first
  // visit, so other widgets in the chain are ignored.
  do {
    if (expected.contains(widget->objectName()) && !order.contains(widget->objectName())) {
      order << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  } while (widget != Area("efTitleEdit"));
  EXPECT_EQ(order, expected);
  // The add and remove author buttons take no focus, so tabbing passes over them.
  for (const char* button : {"bbAddAuthor", "bbRemoveAuthor"}) {
    EXPECT_EQ(Child<QWidget>(&editor, button)->focusPolicy(), Qt::NoFocus);
  }
}

}  // namespace
