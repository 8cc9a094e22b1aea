// The author list of the metadata editor: names typed, removed and dragged,
// each change stored and committed at once, and the library's author list
// kept in step.
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "database/DataFile.h"
#include "database/ZNT_ActiveRecordList.h"
#include "database/ZNT_Database.h"
#include "infopanel_fixture.h"
#include "library/clsAuthorList.h"
#include "views/document/ccAuthorListbox.h"
#include "views/document/ccDocumentInfoEdit.h"

using namespace infotest;

namespace {

// Shows a ccDocumentInfoEdit on the fixture's library and drives its author list the way a user
// does: clicks, typing into cells, drops.
class AuthorListTest : public InfoPanelTest {
 public:
  // Public, so that the rows of a table can act through the fixture.
  void SetUp() override {
    InfoPanelTest::SetUp();
    // A fresh editor in each SetUp, so each table case, which calls SetUp and TearDown itself,
    // starts with a new one.
    editor = std::make_unique<ccDocumentInfoEdit>();
    editor->setDocumentLibrary(m_library);
    editor->resize(300, 600);
    editor->show();
  }
  void TearDown() override {
    // The editor goes before the base TearDown, while the library it was handed still exists.
    editor.reset();
    InfoPanelTest::TearDown();
  }

  void Open(const QStringList& authors) {
    document = AddDocument({.title = "Edited", .authors = authors});
    editor->setDocument(document);
    // PositionControls lays the rows out, and Drop relies on their viewport positions.
    editor->Display();
    editor->PositionControls();
  }
  ccAuthorListbox* List() { return Child<ccAuthorListbox>(editor.get(), "lbAuthors"); }
  void Click(const char* button) { Child<QPushButton>(editor.get(), button)->click(); }

  // Types into the open cell editor and ends the edit with the key.
  void Type(const QString& text, Qt::Key key = Qt::Key_Return) {
    QLineEdit* cell = nullptr;
    // Keeps the last visible line edit in the viewport, the cell editor that is open now; editors
    // closed earlier are hidden until their deferred deletion.
    for (QLineEdit* candidate : List()->viewport()->findChildren<QLineEdit*>()) {
      if (candidate->isVisible()) cell = candidate;
    }
    ASSERT_NE(cell, nullptr) << "no cell is being edited";
    cell->setText(text);
    QTest::keyClick(cell, key);
    // Return commits through a queued call; the closed editor is deleted later.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Rename(int row, const QString& text) {
    // Column 1 holds the name, the same column Rows and Cell read.
    List()->EditCell(row, 1);
    Type(text);
  }
  void Add(const QString& text, Qt::Key key = Qt::Key_Return) {
    // Type asserts that a cell is being edited, so this relies on the add button opening the new
    // row's cell.
    Click("bbAddAuthor");
    Type(text, key);
  }
  // Drops the selected row before dropRow, counted as Qt counts it: with
  // the dragged row still in its place.
  void Drop(int dropRow) {
    ccAuthorListbox* list = List();
    // For a row in the list the point lies one pixel below its top; for dropRow past the last row
    // it lies two pixels below the last row's bottom, so with three rows Drop(3) means after the
    // last.
    const int last = list->ListCount() - 1;
    const QPoint at(40, dropRow <= last ? list->rowViewportPosition(dropRow) + 1
                                        : list->rowViewportPosition(last) + list->rowHeight(last) + 2);
    // Checks that the list maps the point to the intended row, then emits the reorder signal by
    // hand as a real drop would.
    ASSERT_EQ(list->DropRow(at), dropRow);
    emit list->DragReorderRows(list->DropRow(at));
  }
  // The rows as shown, with "?" for a row without its author.
  QStringList Rows() {
    QStringList rows;
    for (int row = 0; row < List()->ListCount(); ++row) {
      // A row counts only if its tag is an author whose FullNameLastFirst equals the cell text, so
      // a row still being typed shows "?".
      const auto tag = List()->RowTag(row);
      rows << (tag && tag->FullNameLastFirst() == List()->Cell(row, 1) ? List()->Cell(row, 1)
                                                                      : QStringLiteral("?"));
    }
    return rows;
  }

  std::unique_ptr<ccDocumentInfoEdit> editor;
  DocumentPtr document;
};

struct AuthorCase {
  const char* name;
  QStringList authors;
  std::function<void(AuthorListTest&)> change;
  // The expected stored order after the change, in "Last, First" form.
  QStringList stored;  // also the rows shown
  // The expected number of tblAuthor records afterwards, e.g. 2 once Cy Dunn, linked by no other
  // document, is removed.
  int authorRecords;
};

const QStringList kThree = {"Al Berg", "Cy Dunn", "Ed Fox"};

TEST_F(AuthorListTest, StoresAndCommitsEachChangeAtOnce) {
  // Escape, blank names and names without words store nothing; renaming to an author already on
  // the document drops the renamed row; a case-only difference is stored as typed.
  const AuthorCase cases[] = {
      {"add", {"Al Berg"}, [](AuthorListTest& t) { t.Add("Ann Lee"); },
       {"Berg, Al", "Lee, Ann"}, 2},
      {"add, then leave the cell", {"Al Berg"}, [](AuthorListTest& t) { t.Add("Ann Lee", Qt::Key_Escape); },
       {"Berg, Al"}, 1},
      {"add a blank name", {"Al Berg"}, [](AuthorListTest& t) { t.Add("   "); }, {"Berg, Al"}, 1},
      {"add a name without words", {"Al Berg"}, [](AuthorListTest& t) { t.Add(" ,. ."); },
       {"Berg, Al"}, 1},
      {"add an author the document has", kThree, [](AuthorListTest& t) { t.Add("Berg, Al"); },
       {"Berg, Al", "Dunn, Cy", "Fox, Ed"}, 3},
      {"add a name with quotes", {}, [](AuthorListTest& t) { t.Add("O'Brien, Se\"an"); },
       {"O'Brien, Se\"an"}, 1},
      {"remove with -", kThree,
       [](AuthorListTest& t) {
         // Selects Cy Dunn, the middle row, for the minus button.
         t.List()->setListIndex(1);
         t.Click("bbRemoveAuthor");
       },
       {"Berg, Al", "Fox, Ed"}, 2},
      {"remove by emptying the cell", kThree, [](AuthorListTest& t) { t.Rename(0, " "); },
       {"Dunn, Cy", "Fox, Ed"}, 2},
      {"rename in the middle", kThree, [](AuthorListTest& t) { t.Rename(1, "Gee, Hal"); },
       {"Berg, Al", "Gee, Hal", "Fox, Ed"}, 3},
      {"rename the first to an author the document has", kThree,
       [](AuthorListTest& t) { t.Rename(0, "Ed Fox"); }, {"Dunn, Cy", "Fox, Ed"}, 2},
      {"rename the last to an author the document has", kThree,
       [](AuthorListTest& t) { t.Rename(2, "Berg, Al"); }, {"Berg, Al", "Dunn, Cy"}, 2},
      {"rename to the same name written otherwise", kThree,
       [](AuthorListTest& t) { t.Rename(1, "  Cy  Dunn "); }, {"Berg, Al", "Dunn, Cy", "Fox, Ed"}, 3},
      {"rename to a name differing only in case", kThree,
       [](AuthorListTest& t) { t.Rename(1, "dunn, Cy"); }, {"Berg, Al", "dunn, Cy", "Fox, Ed"}, 3},
      {"drag the last to the first place", kThree,
       [](AuthorListTest& t) {
         t.List()->setListIndex(2);
         t.Drop(0);
       },
       {"Fox, Ed", "Berg, Al", "Dunn, Cy"}, 3},
      {"drag the first to the middle", kThree,
       [](AuthorListTest& t) {
         // Drop(2) counts Berg still at row 0, so Berg lands between Dunn and Fox.
         t.List()->setListIndex(0);
         t.Drop(2);
       },
       {"Dunn, Cy", "Berg, Al", "Fox, Ed"}, 3},
      {"drag the first to the last place", kThree,
       [](AuthorListTest& t) {
         t.List()->setListIndex(0);
         t.Drop(3);
       },
       {"Dunn, Cy", "Fox, Ed", "Berg, Al"}, 3},
      {"drop a row where it stands", kThree,
       [](AuthorListTest& t) {
         // Dropping row 1 before row 2 puts it right after itself, so nothing changes.
         t.List()->setListIndex(1);
         t.Drop(2);
       },
       {"Berg, Al", "Dunn, Cy", "Fox, Ed"}, 3},
  };
  // Each case runs SetUp and TearDown itself so it starts on a fresh library and document.
  for (const AuthorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Open(c.authors);
    // A transaction is open during the change, and the links counted below by CountCommittedRows
    // must still match the stored list.
    DataFile::BeginTransaction();
    c.change(*this);
    EXPECT_EQ(StoredAuthors(document->ID()), c.stored);
    EXPECT_EQ(Rows(), c.stored);
    EXPECT_EQ(CountRows("tblAuthor"), c.authorRecords);
    EXPECT_EQ(CountCommittedRows("tblDocumentAuthor", QStringLiteral("idDocument = %1").arg(document->ID())),
              c.stored.size());
    // What is stored is also what the document shows next time.
    editor->Display();
    EXPECT_EQ(Rows(), c.stored);
    TearDown();
  }
  // After the last case's TearDown the fixture is set up again, so the framework's own TearDown
  // has something to tear down.
  SetUp();
}

TEST_F(AuthorListTest, ParsesTheTypedName) {
  struct Parsed {
    const char* typed;
    const char* first;
    const char* last;
    const char* initials;
    const char* shown;
  };
  // With a comma, everything before it is the last name; otherwise the last word is. Periods are
  // dropped, initials take each first name's first letter, and a single word becomes a last name
  // with an empty first name, shown as "Plato, ".
  const Parsed cases[] = {
      {"John Smith", "John", "Smith", "J", "Smith, John"},
      {"van der Berg, Anna Maria", "Anna Maria", "van der Berg", "AM", "van der Berg, Anna Maria"},
      {"Smith, J. R.", "J R", "Smith", "JR", "Smith, J R"},
      {"Plato", "", "Plato", "", "Plato, "},
  };
  // All names go into one document in turn; each check reads the newest row, at ListCount() - 1.
  Open({});
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.typed);
    Add(QString::fromUtf8(c.typed));
    const auto author = List()->RowTag(List()->ListCount() - 1);
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->sFirstname(), c.first);
    EXPECT_EQ(author->sLastname(), c.last);
    EXPECT_EQ(author->sInitials(), c.initials);
    EXPECT_EQ(List()->Cell(List()->ListCount() - 1, 1), c.shown);
  }
}

// Cy Dunn is linked by another document and Ed Fox by one in the trash, so after both leave this
// document all three author records remain.
TEST_F(AuthorListTest, AnAuthorStaysWhileAnotherDocumentLinksIt) {
  AddDocument({.authors = {"Cy Dunn"}});
  AddDocument({.authors = {"Ed Fox"}, .trash = true});
  Open(kThree);
  Rename(1, "");
  List()->setListIndex(1);
  Click("bbRemoveAuthor");
  EXPECT_EQ(StoredAuthors(document->ID()), QStringList{"Berg, Al"});
  EXPECT_EQ(CountRows("tblAuthor"), 3);
}

TEST_F(AuthorListTest, TheLibraryAuthorListFollowsCreatedAndDeletedAuthors) {
  const auto existing = LibraryAuthor("Ann", "Lee");
  Open({"Al Berg"});
  // The library's list holds Ann Lee, made beforehand, and Al Berg.
  ASSERT_EQ(m_library->Authors()->Count(), 2);
  ListSpy spy;
  m_library->Authors()->RegisterObserver(&spy);

  Add("Ann Lee");         // found: already listed
  Add("Cy Dunn");         // created
  Rename(0, "Ed Fox");    // created; Al Berg deleted
  List()->setListIndex(0);
  Click("bbRemoveAuthor");  // Ed Fox deleted
  // Events as the inline comments give them: 0 on creation, 1 on deletion; Ann Lee, already
  // listed, brings no event.
  EXPECT_EQ(spy.events, (QStringList{"0 Cy Dunn", "1 Al Berg", "0 Ed Fox", "1 Ed Fox"}));
  EXPECT_EQ(m_library->Authors()->Count(), 2);
  EXPECT_EQ(StoredAuthors(document->ID()), (QStringList{"Lee, Ann", "Dunn, Cy"}));
}

// The list is first read only after Cy Dunn is created and must still hold that author once.
TEST_F(AuthorListTest, AnAuthorCreatedBeforeTheListIsReadIsListedOnce) {
  Open({});
  Add("Cy Dunn");
  EXPECT_EQ(m_library->Authors()->Count(), 1);
}

TEST_F(AuthorListTest, MinusIsEnabledWhileARowIsSelected) {
  Open(kThree);
  auto* minus = Child<QPushButton>(editor.get(), "bbRemoveAuthor");
  EXPECT_FALSE(minus->isEnabled());
  List()->setListIndex(2);
  EXPECT_TRUE(minus->isEnabled());
  minus->click();
  // After the removal a row may or may not stay selected, so minus must simply match whether one
  // is.
  EXPECT_EQ(minus->isEnabled(), List()->ListIndex() >= 0);
  List()->setListIndex(-1);
  EXPECT_FALSE(minus->isEnabled());
}

TEST_F(AuthorListTest, ARowBeingTypedIsNotMoved) {
  Open(kThree);
  Click("bbAddAuthor");
  // Row 3 is the new row still being typed; dropping it at the top must store nothing.
  List()->setListIndex(3);
  Drop(0);
  EXPECT_EQ(StoredAuthors(document->ID()), (QStringList{"Berg, Al", "Dunn, Cy", "Fox, Ed"}));
}

// A change whose write the database refuses halfway stores nothing of it, and
// the list shows the authors as they are stored.
TEST_F(AuthorListTest, AChangeWithARefusedWriteStoresNothingAndTheListShowsWhatIsStored) {
  struct RefusedCase {
    const char* name;
    const char* refused;  // the trigger's event and condition, an author's last name for its id
    std::function<void(AuthorListTest&)> change;
  };
  const RefusedCase cases[] = {
      {"drag the last to the first place", "UPDATE ON tblDocumentAuthor WHEN NEW.idAuthor=Berg",
       [](AuthorListTest& t) {
         t.List()->setListIndex(2);
         t.Drop(0);
       }},
      {"rename in the middle", "UPDATE ON tblDocumentAuthor WHEN NEW.idAuthor=Fox AND NEW.iOrder=3",
       [](AuthorListTest& t) { t.Rename(1, "Gee, Hal"); }},
      {"remove the first", "UPDATE ON tblDocumentAuthor WHEN NEW.idAuthor=Dunn",
       [](AuthorListTest& t) {
         t.List()->setListIndex(0);
         t.Click("bbRemoveAuthor");
       }},
      {"add a new name", "INSERT ON tblDocumentAuthor", [](AuthorListTest& t) { t.Add("Ann Lee"); }},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Open(kThree);
    ListSpy spy;
    // The count is read before the spy registers; the spy must then stay empty, as no refused
    // change reaches the library's list.
    m_library->Authors()->Count();
    m_library->Authors()->RegisterObserver(&spy);
    QString condition = QString::fromLatin1(c.refused);
    // Swaps each last name in the condition for that author's id, e.g. "NEW.idAuthor=Berg" becomes
    // Berg's numeric id.
    for (const auto& author : document->Authors()) {
      condition.replace(author->sLastname(), QString::number(author->ID()));
    }
    // The temporary trigger aborts the matching write with RAISE(ABORT), so the change fails
    // part-way.
    ZNT_Database::SQLExecuteRaiseOnError(
        DataFile::Db(), "CREATE TEMP TRIGGER refuse BEFORE " + condition +
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    c.change(*this);
    // After a refused write the links, rows and author records are all as at the start: three
    // authors in their first order.
    EXPECT_EQ(StoredAuthors(document->ID()), (QStringList{"Berg, Al", "Dunn, Cy", "Fox, Ed"}));
    EXPECT_EQ(Rows(), (QStringList{"Berg, Al", "Dunn, Cy", "Fox, Ed"}));
    EXPECT_EQ(CountRows("tblAuthor"), 3);
    EXPECT_TRUE(spy.events.isEmpty());

    // The next change starts from what is stored.
    ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), "DROP TRIGGER refuse");
    // With the trigger gone, dragging Fox before Dunn must work from the stored order.
    List()->setListIndex(2);
    Drop(1);
    EXPECT_EQ(StoredAuthors(document->ID()), (QStringList{"Berg, Al", "Fox, Ed", "Dunn, Cy"}));
    EXPECT_EQ(Rows(), (QStringList{"Berg, Al", "Fox, Ed", "Dunn, Cy"}));
    // The spy is local to this pass, so it leaves the observers before it goes out of scope.
    m_library->Authors()->UnregisterObserver(&spy);
    TearDown();
  }
  SetUp();
}

// Exposes the list's handling of a drop, which the application otherwise
// delivers only during a real drag.
class DropTarget : public ccAuthorListbox {
 public:
  using ccAuthorListbox::dropEvent;
};

// Both lists hold rows a, b, c with row 0 selected. A drop carrying the other list's rows is
// refused; a drop of its own row is accepted with IgnoreAction, so Qt moves nothing and only
// DragReorderRows reports row 3, below the last.
TEST(AuthorListbox, TakesOnlyDropsOfItsOwnRowsAndMovesNothingItself) {
  DropTarget list;
  DropTarget other;
  for (ccAuthorListbox* each : {static_cast<ccAuthorListbox*>(&list), static_cast<ccAuthorListbox*>(&other)}) {
    each->resize(200, 200);
    for (const char* name : {"a", "b", "c"}) {
      each->AddRow();
      each->setCell(each->LastIndex(), 1, name);
    }
    each->setListIndex(0);
  }
  std::vector<int> drops;
  QObject::connect(&list, &ccAuthorListbox::DragReorderRows, [&](int row) { drops.push_back(row); });
  const QPoint belowTheLast(40, list.rowViewportPosition(2) + list.rowHeight(2) + 2);

  for (const ccAuthorListbox* source : {static_cast<ccAuthorListbox*>(&other), static_cast<ccAuthorListbox*>(&list)}) {
    // The mime data a drag of that list's selected row would carry.
    std::unique_ptr<QMimeData> data(source->model()->mimeData(source->selectionModel()->selectedIndexes()));
    QDropEvent drop(belowTheLast, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    list.dropEvent(&drop);
    EXPECT_EQ(drop.isAccepted(), source == &list);
    if (source == &list) {
      EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);
    }
  }
  EXPECT_EQ(drops, std::vector<int>{3});
  EXPECT_EQ(list.Cell(0, 1), "a");
  EXPECT_EQ(list.ListCount(), 3);
}

TEST_F(AuthorListTest, PaintsTheGripOnRowsWithAnAuthor) {
  Open({"Al Berg"});
  Click("bbAddAuthor");  // a row being typed
  ccAuthorListbox* list = List();
  const QImage image = list->viewport()->grab().toImage();
  // grab gives device pixels, so logical points are scaled by the device pixel ratio.
  const double ratio = image.devicePixelRatio();
  const auto pixel = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * ratio); };
  const int first = list->rowViewportPosition(0);
  const int second = list->rowViewportPosition(1);
  // The grip shows black at y 4, 7 and 10 of the first row, which has an author, but not on the
  // second, which is being typed.
  for (int y : {4, 7, 10}) {
    EXPECT_EQ(pixel(10, first + y), QColor(Qt::black)) << y;
    EXPECT_NE(pixel(10, second + y), QColor(Qt::black)) << y;
  }
  // Between its lines, at y 5, and left of it, at x 1, the grip leaves the background.
  EXPECT_NE(pixel(10, first + 5), QColor(Qt::black));
  EXPECT_NE(pixel(1, first + 4), QColor(Qt::black));
}

}  // namespace
