/*
 * Tests the read-only author and journal info panes and the document cards in their list. They
 * check which names show, in black or as grey placeholders, and the document count and list, which
 * leave out trashed documents and those of other records. They also check a card's publication
 * line, how cards paint on plain and highlighted rows, how a double-click raises DocumentOpen, and
 * how the widgets resize. Fields are found by object name and read through NameFields, and
 * documents come from each row's tag through RecordTag.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "controls/AlternatingList.h"
#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "lists_fixture.h"
#include "views/lists/DocumentCard.h"
#include "views/lists/NameFields.h"
#include "views/lists/RecordTag.h"
#include "views/lists/ccRecordInfo.h"

namespace liststest {
namespace {

// kGrey is expected for placeholder text, kBlack for real names and card ink, and kWhite for ink
// on the highlight.
const QColor kGrey(0x66, 0x66, 0x66);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

class InfoPaneTest : public ListsTest {
 protected:
  static QWidget* Field(const QWidget& pane, const char* name) {
    return pane.findChild<QWidget*>(QLatin1String(name));
  }
  static QString Text(const QWidget& pane, const char* name) {
    return NameFields::Text(Field(pane, name));
  }
  static QColor Colour(const QWidget& pane, const char* name) {
    return NameFields::TextColour(Field(pane, name));
  }
  static QString Count(const QWidget& pane) {
    return pane.findChild<QLabel*>(QStringLiteral("stCount"))->text();
  }
  // Titles come from each row's tag and are sorted, so the checks don't depend on row order.
  static QStringList Titles(const ccRecordInfo& pane) {
    QStringList titles;
    const AlternatingList* list = pane.DocumentList();
    for (int row = 0; row < list->ListCount(); ++row) {
      titles << RecordTag::Document(list->CellTag(row, 0))->sTitle();
    }
    titles.sort();
    return titles;
  }
};

TEST_F(InfoPaneTest, AuthorShowsNamesOrGreyUnknownAndItsDocumentsOutsideTheTrash) {
  const AuthorPtr curie = AddAuthor("Curie", "", "M");
  const AuthorPtr other = AddAuthor("Bohr");
  const JournalPtr nature = AddJournal("Nature");
  AddDocument("Radium", nature, {other, curie});
  AddDocument("Polonium", nullptr, {curie});
  // Trashed, so it is left out of both the count and the list.
  AddDocument("Thrown away", nature, {curie}, 1900, true);
  AddDocument("Not hers", nature, {other});

  ccAuthorInfo pane;
  pane.setAuthor(curie);
  pane.Display();
  EXPECT_EQ(Text(pane, "efLastname"), "Curie");
  // Real names read black, and an empty first name shows as grey Unknown.
  EXPECT_EQ(Colour(pane, "efLastname"), kBlack);
  EXPECT_EQ(Text(pane, "efFirstname"), "Unknown");
  EXPECT_EQ(Colour(pane, "efFirstname"), kGrey);
  EXPECT_EQ(Text(pane, "efInitials"), "M");
  EXPECT_EQ(Count(pane), "2");
  EXPECT_EQ(Titles(pane), (QStringList{"Polonium", "Radium"}));

  // A nil record empties the list and leaves the rest as it was.
  pane.setAuthor(nullptr);
  pane.Display();
  EXPECT_EQ(pane.DocumentList()->ListCount(), 0);
  EXPECT_EQ(Text(pane, "efLastname"), "Curie");
  EXPECT_EQ(Count(pane), "2");

  // A record of another kind counts as none.
  pane.setRecord(nature);
  EXPECT_EQ(pane.Record(), nullptr);
}

TEST_F(InfoPaneTest, JournalShowsAnEmptyAbbreviationAsNothingAndANewJournalWithNoDocuments) {
  // The empty name shows as grey Unknown; the empty abbreviation stays empty but is still grey.
  const JournalPtr journal = AddJournal("", "");
  AddDocument("Kept", journal);
  AddDocument("Trashed", journal, {}, 0, true);

  ccJournalInfo pane;
  pane.setJournal(journal);
  pane.Display();
  EXPECT_EQ(Text(pane, "efName"), "Unknown");
  EXPECT_EQ(Colour(pane, "efName"), kGrey);
  EXPECT_EQ(Text(pane, "efAbbreviation"), "");
  EXPECT_EQ(Colour(pane, "efAbbreviation"), kGrey);
  EXPECT_EQ(Count(pane), "1");
  EXPECT_EQ(Titles(pane), (QStringList{"Kept"}));

  // An unsaved journal has no documents, so the count is 0 and the list empty, with both fields
  // black.
  auto unsaved = std::make_shared<DataFile::Journal>();
  unsaved->setsName("Proceedings\nof Nothing");
  unsaved->setsAbbreviation("Proc");
  pane.setJournal(unsaved);
  pane.Display();
  EXPECT_EQ(Text(pane, "efName"), "Proceedings\nof Nothing");
  EXPECT_EQ(Colour(pane, "efName"), kBlack);
  EXPECT_EQ(Colour(pane, "efAbbreviation"), kBlack);
  EXPECT_EQ(Count(pane), "0");
  EXPECT_EQ(pane.DocumentList()->ListCount(), 0);
}

TEST_F(InfoPaneTest, TheCardsSecondLineNamesTheJournalWhenThereIsOne) {
  const JournalPtr gone = AddJournal("Gone");
  // The journal part is the abbreviation, else the name, and is followed by a space; the year and
  // a space follow only when the year isn't 0. So Nat and 2001 give "Nat 2001 ", Nature with year
  // 0 gives "Nature ", and with no journal name the line opens with a space.
  const struct {
    const char* name;
    JournalPtr journal;
    int year;
    QString line;
  } cases[] = {
      {"abbreviation", AddJournal("Nature", "Nat"), 2001, "Nat 2001 "},
      {"name", AddJournal("Nature", ""), 0, "Nature "},
      {"both empty", AddJournal("", ""), 1999, " 1999 "},
      {"no journal", nullptr, 1999, " 1999 "},
      {"journal record gone", gone, 0, " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentPtr document = AddDocument("Title", c.journal, {}, c.year);
    // Deleting the journal after the document was added and reloading the document leaves the
    // document with no journal record, so the line is just a space.
    if (c.journal == gone) {
      gone->Delete();
      ASSERT_TRUE(document->Reload());
    }
    EXPECT_EQ(DocumentCard::PublicationLine(*document), c.line);
  }
}

TEST_F(InfoPaneTest, CardsAreBlackOnRowColoursAndWhiteOnTheHighlight) {
  const AuthorPtr author = AddAuthor("Curie");
  AddDocument("Radium and its properties", AddJournal("Nature", "Nat"), {author}, 1903);
  AddDocument("Polonium", nullptr, {author});
  ccAuthorInfo pane;
  pane.show();
  pane.setAuthor(author);
  pane.Display();
  AlternatingList* list = pane.DocumentList();
  ASSERT_TRUE(list->alternateRows());
  ASSERT_EQ(list->ListCount(), 2);
  // Row 1 is selected so that row 0 paints plain and row 1 on the highlight.
  list->setListIndex(1);

  const QSize size(199, 40);
  const QImage plain = PaintCell(*list, 0, 0, size);
  EXPECT_EQ(plain.pixelColor(0, 0), kEven);
  EXPECT_EQ(plain.pixelColor(198, 39), kEven);
  EXPECT_TRUE(HasColour(plain, kBlack));
  EXPECT_FALSE(HasColour(plain, kWhite));

  const QImage selected = PaintCell(*list, 1, 0, size);
  EXPECT_EQ(selected.pixelColor(0, 0), kHighlight);
  EXPECT_TRUE(HasColour(selected, kWhite));
  EXPECT_FALSE(HasColour(selected, kBlack));

  // Ink of both lines starts 3 pixels in; nothing is drawn left of it.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 3; ++x) ASSERT_EQ(plain.pixelColor(x, y), kEven) << x << "," << y;
  }
  // Below the last document only the row colour is painted.
  const QImage below = PaintCell(*list, 2, 0, size);
  EXPECT_FALSE(HasColour(below, kBlack));
  EXPECT_FALSE(HasColour(below, kWhite));
  EXPECT_EQ(below.pixelColor(5, 5), kEven);
}

TEST_F(InfoPaneTest, ADoubleClickOpensTheSelectedDocument) {
  const JournalPtr journal = AddJournal("Nature");
  AddDocument("First", journal);
  AddDocument("Second", journal);
  ccJournalInfo pane;
  pane.show();
  pane.setJournal(journal);
  pane.Display();
  QStringList opened;
  QObject::connect(&pane, &ccRecordInfo::DocumentOpen,
                   [&](const DocumentPtr& document) { opened << document->sTitle(); });
  AlternatingList* list = pane.DocumentList();
  QWidget* area = list->viewport();
  // Five pixels above the viewport's bottom lies below both rows, as the assert confirms.
  const QPoint below(20, area->height() - 5);
  ASSERT_EQ(list->RowFromXY(below.x(), below.y()), -1);

  DoubleClick(area, below);
  EXPECT_TRUE(opened.isEmpty());

  // The expected title is read from row 1 instead of assumed, and a double-click at y 60 is
  // expected to hit that row.
  const QString second = RecordTag::Document(list->CellTag(1, 0))->sTitle();
  DoubleClick(area, QPoint(20, 60));
  EXPECT_EQ(opened, QStringList{second});
  // The first press below the rows leaves no row selected.
  DoubleClick(area, below);
  EXPECT_EQ(opened, QStringList{second});
  EXPECT_EQ(list->ListIndex(), -1);

  // A failing handler ends in the last-chance handler, not in the event loop.
  QStringList handled;
  AppServices::SetUnhandledExceptionHandler(
      [&](std::exception_ptr, const QString& location) { handled << location; });
  QObject::connect(&pane, &ccRecordInfo::DocumentOpen,
                   [](const DocumentPtr&) { throw RuntimeException(QStringLiteral("open failed")); });
  // Both handlers are connected now, and the throwing one must reach the last-chance handler with
  // the location Listbox.DoubleClick.
  DoubleClick(area, QPoint(20, 20));
  EXPECT_EQ(handled, QStringList{"Listbox.DoubleClick"});
  // Reset, since the handler captures this test's local list.
  AppServices::SetUnhandledExceptionHandler(nullptr);
}

TEST_F(InfoPaneTest, FieldsWidenAndTheListGrowsWithThePane) {
  // For each kind, the field to watch and the list's rect at its shown size.
  const struct {
    const char* name;
    std::function<ccRecordInfo*()> make;
    const char* field;
    QRect list;
  } kinds[] = {
      {"author", [] { return new ccAuthorInfo; }, "efInitials", QRect(11, 143, 201, 238)},
      {"journal", [] { return new ccJournalInfo; }, "efName", QRect(11, 125, 201, 229)},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    std::unique_ptr<ccRecordInfo> pane(kind.make());
    pane->show();
    EXPECT_EQ(pane->DocumentList()->geometry(), kind.list);
    const QRect field = Field(*pane, kind.field)->geometry();
    const QRect label = Field(*pane, "stReadLabel")->geometry();
    const QRect count = Field(*pane, "stCount")->geometry();
    // After growing by 100 and 50, the field takes the 100 in width, the list takes both, and the
    // read label and count keep their rects.
    pane->resize(pane->width() + 100, pane->height() + 50);
    EXPECT_EQ(Field(*pane, kind.field)->geometry(), field.adjusted(0, 0, 100, 0));
    EXPECT_EQ(pane->DocumentList()->geometry(), kind.list.adjusted(0, 0, 100, 50));
    EXPECT_EQ(Field(*pane, "stReadLabel")->geometry(), label);
    EXPECT_EQ(Field(*pane, "stCount")->geometry(), count);
  }
}

}  // namespace
}  // namespace liststest
