// Edits of a document through the window's inspector: every view shows the
// document as it is stored, whichever view saved it, and a save never
// writes back values that another view stored, nor a file name that names
// no file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <functional>

#include "controls/CategoryListbox.h"
#include "controls/ccRoundedTextField.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "pdf/IPDFDocument.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "records_fixture.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "views/document/ccAuthorListbox.h"
#include "views/document/ccDocumentFile.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentNotes.h"
#include "views/document/ccDocumentView.h"
#include "views/document/ccInspectorStatusBar.h"
#include "views/document/ccPreview.h"
#include "views/lists/NameFields.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/ccRecordInfo.h"
#include "views/lists/ccRecordInfoEdit.h"
#include "views/lists/ccRecordInspector.h"
#include "views/lists/ccRecordView.h"
#include "views/lists/clsRecordListbox.h"
#include "views/lists/clsDocumentListbox.h"

namespace {

using wintest::RecordingWindow;
using wintest::RecordsTest;

class EditsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // Each message dialog is answered with the button m_sAnswer names, or
    // dismissed, after a look at the window.
    ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
      m_arsAlerts << box.text();
      if (onAlert) onAlert();
      for (QAbstractButton* button : box.buttons())
        if (!m_sAnswer.isEmpty() && button->text() == m_sAnswer) return button;
      return nullptr;
    });
  }
  void TearDown() override {
    ZNT::SetAlertResponder({});
    RecordsTest::TearDown();
  }

  // A click on the document's row, as the user makes it.
  void Click(const DocumentPtr& document) const {
    const int row = LibraryRows().FindDocumentRow(document.get());
    ASSERT_GE(row, 0);
    // Row rectangles span every column, most of them out of sight.
    const QRect place = LibraryRows().visualItemRect(LibraryRows().ItemAt(row));
    QTest::mouseClick(LibraryRows().viewport(), Qt::LeftButton, {},
                      QPoint(qMin(place.center().x(), LibraryRows().viewport()->width() / 2), place.center().y()));
  }

  // Types a search word and clears it again, waiting for the library's list
  // to reload and for the document tab's search to end.
  void SearchAndClear(const QString& word) {
    RecordingWindow& window = *m_window;
    const auto tabSearching = [&] {
      auto* tab = qobject_cast<ccDocumentView*>(window.ActiveView());
      return tab && tab->Viewer()->Document() && tab->Viewer()->Document()->IsSearching();
    };
    window.ctlSearch()->setText(word);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.DocumentLibrary()->sSearchTerm() == word; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tabSearching(); }, 10000));
    window.ctlSearch()->setText(QString());
    ASSERT_EQ(window.DocumentLibrary()->sSearchTerm(), "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tabSearching(); }, 10000));
  }

  // Adds an author through the editor's list, as typed.
  void AddAuthorRow(const QString& name) {
    auto* list = Field<ccAuthorListbox>("lbAuthors");
    ASSERT_TRUE(list);
    Field<QPushButton>("bbAddAuthor")->click();
    QLineEdit* cell = nullptr;
    for (QLineEdit* candidate : list->viewport()->findChildren<QLineEdit*>())
      if (candidate->isVisible()) cell = candidate;
    ASSERT_NE(cell, nullptr) << "no cell is being edited";
    cell->setText(name);
    QTest::keyClick(cell, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  bool InLibraryFolder(const QString& fileName) const {
    return !fileName.isEmpty() && QFileInfo::exists(QDir(m_sLibraryFolder).filePath(fileName));
  }

  // The messages of the dialogs shown.
  QStringList m_arsAlerts;
  QString m_sAnswer;
  std::function<void()> onAlert;
};

// The steps: a document opened in a tab, a search typed and cleared
// (the library's list reloads behind the tab, with new records), then an
// edit saved in the tab. The library's row, its inspector and the stored
// row all show the edit, and a save from the library keeps it and the
// renamed copy.
TEST_F(EditsTest, AnEditSavedInATabReachesTheLibraryAfterItsListReloaded) {
  const DocumentPtr paper = AddFiled(QStringLiteral("Old title"), QStringLiteral("2026.pdf"), 2026);
  AddFiled(QStringLiteral("Other paper"), QStringLiteral("2025.pdf"), 2025);
  RecordingWindow& window = OpenRealWindow();
  window.OpenDocumentPDF(Listed(paper));
  ASSERT_TRUE(qobject_cast<ccDocumentView*>(window.ActiveView()));
  SearchAndClear(QStringLiteral("nowhere"));

  ccDocumentInspector& inspector = Inspector();
  inspector.BeginEditing();
  ASSERT_TRUE(inspector.IsEditing());
  Field<QTextEdit>("efTitleEdit")->setPlainText(QStringLiteral("New title"));
  Field<QLineEdit>("efYear")->setText(QStringLiteral("2022"));
  AddAuthorRow(QStringLiteral("Berry, Ann"));
  inspector.EditAction();
  ASSERT_FALSE(inspector.IsEditing());
  ASSERT_EQ(m_arsAlerts, QStringList());

  const auto storedAsEdited = [&] {
    const DocumentPtr stored = Stored(paper);
    EXPECT_EQ(stored->sTitle(), "New title");
    EXPECT_EQ(stored->iYear(), 2022);
    EXPECT_EQ(stored->sFileName(), "2022 Berry.pdf");
    EXPECT_TRUE(InLibraryFolder(stored->sFileName()));
    EXPECT_EQ(LibraryFiles(), (QStringList{"2022 Berry.pdf", "2025.pdf"}));
  };
  storedAsEdited();

  window.SwitchTabView(0);
  ASSERT_EQ(window.ActiveView(), window.ctlLibraryView());
  EXPECT_EQ(RowText(paper, "Title"), "New title");
  EXPECT_EQ(RowText(paper, "Authors"), "Ann Berry");
  EXPECT_EQ(RowText(paper, "Year"), "2022");
  ASSERT_TRUE(inspector.Document());
  EXPECT_EQ(inspector.Document()->ID(), paper->ID());
  EXPECT_EQ(inspector.Document()->sTitle(), "New title");
  EXPECT_EQ(Field<QTextEdit>("efTitle")->toPlainText(), "New title");
  EXPECT_EQ(inspector.ctlFile()->stFilename()->text(), "2022 Berry.pdf");

  // Edit and Save without a change, from the library.
  inspector.EditAction();
  ASSERT_TRUE(inspector.IsEditing());
  inspector.EditAction();
  ASSERT_FALSE(inspector.IsEditing());
  storedAsEdited();
  EXPECT_EQ(RowText(paper, "Title"), "New title");
}


// A save refused for its year keeps the edit going, and with it its
// document selected. A click on another row is an attempt to leave the edit,
// told once, and the edited document's row stays highlighted while it is
// told; a search that lists nothing and the search cleared again are none.
// The selection, the highlighted row and the inspector stay on the edited
// document all along, so Delete acts on it.
TEST_F(EditsTest, ARefusedSaveKeepsItsDocumentSelected) {
  const DocumentPtr alpha = AddFiled(QStringLiteral("Alpha"), QStringLiteral("2020.pdf"), 2020);
  const DocumentPtr beta = AddFiled(QStringLiteral("Beta"), QStringLiteral("2021.pdf"), 2021);
  RecordingWindow& window = OpenRealWindow();
  ccDocumentInspector& inspector = Inspector();
  clsDocumentLibrary& library = *window.DocumentLibrary();
  const auto click = [&](const DocumentPtr& document) { Click(document); };
  // The titles of the inspector's document, the selected one and the
  // highlighted rows.
  const auto shown = [&] {
    QStringList highlighted;
    for (const DocumentPtr& document : LibraryRows().SelectedDocumentsBottomUp()) highlighted << document->sTitle();
    const DocumentPtr selected = library.SelectedDocument();
    return QStringLiteral("%1 / %2 / %3")
        .arg(inspector.Document() ? inspector.Document()->sTitle() : QStringLiteral("-"),
             selected ? selected->sTitle() : QStringLiteral("-"), highlighted.join(QLatin1Char(',')));
  };
  QStringList seenAtAlerts;
  onAlert = [&] { seenAtAlerts << shown(); };

  click(alpha);
  inspector.EditAction();
  ASSERT_TRUE(inspector.IsEditing());
  Field<QLineEdit>("efYear")->setText(QStringLiteral("0"));
  inspector.EditAction();
  ASSERT_EQ(m_arsAlerts, QStringList{"The document could not be saved"});
  EXPECT_TRUE(inspector.IsEditing());

  click(beta);
  EXPECT_EQ(m_arsAlerts.size(), 2);
  EXPECT_EQ(shown(), "Alpha / Alpha / Alpha");
  EXPECT_EQ(seenAtAlerts, (QStringList{"Alpha / Alpha / Alpha", "Alpha / Alpha / Alpha"}));
  EXPECT_TRUE(inspector.IsEditing());

  window.ctlSearch()->setText(QStringLiteral("nowhere"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return library.sSearchTerm() == "nowhere"; }));
  ASSERT_TRUE(ListedIds().isEmpty());
  EXPECT_EQ(shown(), "Alpha / Alpha / ");
  window.ctlSearch()->setText(QString());
  ASSERT_EQ(ListedIds().size(), 2);
  EXPECT_EQ(shown(), "Alpha / Alpha / Alpha");
  EXPECT_EQ(m_arsAlerts.size(), 2);
  EXPECT_TRUE(inspector.IsEditing());

  window.runCommands = false;
  emit LibraryRows().DeleteSelection();
  EXPECT_EQ(window.calls, QStringList{"Delete " + QString::number(alpha->ID())});

  // Once the year is put right, a click on the other row saves and moves.
  Field<QLineEdit>("efYear")->setText(QStringLiteral("2019"));
  click(beta);
  EXPECT_EQ(m_arsAlerts.size(), 2);
  EXPECT_FALSE(inspector.IsEditing());
  EXPECT_EQ(Stored(alpha)->iYear(), 2019);
  EXPECT_EQ(shown(), "Beta / Beta / Beta");
}

// An edit left open in the library while other views store the document:
// a match stores a new title (as the index thread does, through another
// record, and has the list's record read again), and an author's new name
// gives the PDF copy a new name. Saving the edit, when the library comes
// back, writes what was typed and keeps both.
TEST_F(EditsTest, ASaveKeepsWhatOtherViewsStoredSinceItsFormWasFilled) {
  const AuthorPtr smith = AddAuthor(QStringLiteral("John"), QStringLiteral("Smith"), QStringLiteral("J"));
  const DocumentPtr paper =
      AddFiled(QStringLiteral("Paper"), QStringLiteral("2009 Smith.pdf"), 2009, nullptr, {smith});
  RecordingWindow& window = OpenRealWindow();
  ccDocumentInspector& inspector = Inspector();
  LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
  inspector.EditAction();
  ASSERT_TRUE(inspector.IsEditing());
  Field<QLineEdit>("efVolume")->setText(QStringLiteral("7"));

  const DocumentPtr matched = Stored(paper);
  matched->setsTitle(QStringLiteral("Matched title"));
  matched->Save();
  DataFile::Commit();
  window.DocumentLibrary()->ReloadDocument(paper->ID());

  window.SwitchBaseView(winManager::kAuthorView);
  smith->setsLastname(QStringLiteral("Smythe"));
  smith->Save();
  DataFile::Commit();
  window.AuthorUpdate(smith);
  ASSERT_EQ(Stored(paper)->sFileName(), "2009 Smythe.pdf");
  window.SwitchBaseView(winManager::kLibraryView);

  EXPECT_FALSE(inspector.IsEditing());
  EXPECT_EQ(m_arsAlerts, QStringList());
  const DocumentPtr stored = Stored(paper);
  EXPECT_EQ(stored->sTitle(), "Matched title");
  EXPECT_EQ(stored->sVolume(), "7");
  EXPECT_EQ(stored->sFileName(), "2009 Smythe.pdf");
  EXPECT_EQ(LibraryFiles(), QStringList{"2009 Smythe.pdf"});
  EXPECT_EQ(RowText(paper, "Title"), "Matched title");
  EXPECT_EQ(inspector.ctlFile()->stFilename()->text(), "2009 Smythe.pdf");
}

// Each command that takes the edited document out of the list shown saves
// its edit first. While the editor refuses a value the command changes
// nothing: the document stays where it was, selected and highlighted, with
// its edit. Once the value is put right the edit is saved and the command
// done, keeping what was saved, and the inspector edits nothing the list
// does not hold.
TEST_F(EditsTest, ACommandTakingTheEditedDocumentAwaySavesItsEditFirst) {
  struct Case {
    const char* name;
    int filter;  // the source list's filter shown
    std::function<void(RecordingWindow& window)> command;
    // Whether the command has been done to the document; its stored record
    // is nullptr once gone.
    std::function<bool(const DocumentPtr& stored)> done;
  };
  const CollectionPtr shelf = AddCollection(QStringLiteral("Shelf"));
  const auto inTrash = [](const DocumentPtr& stored) { return stored && stored->bTrash(); };
  const auto deleteKey = [this](RecordingWindow&) { QTest::keyClick(&LibraryRows(), Qt::Key_Delete); };
  const Case cases[] = {
      {"Delete in the menu (Ctrl+D)", clsDocumentList::kLibrary,
       [](RecordingWindow&) { MenuHandlers::Dispatch(QStringLiteral("DocumentDelete")); }, inTrash},
      {"Delete key in the list", clsDocumentList::kLibrary, deleteKey, inTrash},
      {"dropped on the Trash row", clsDocumentList::kLibrary,
       [](RecordingWindow& window) {
         QMimeData data;
         ASSERT_TRUE(window.ctlLibraryView()->lbDocuments()->onDragRow(data, 0));
         CategoryListbox& sources = *window.lbViewList();
         const QPoint trash = sources.CellRect(winManager::kTrashRow, 0).center();
         sources.onDragEnter();
         sources.onDragOver(trash.x(), trash.y(), data, true);
         sources.onDropObject(data, true);
       },
       inTrash},
      {"Delete key in a collection", clsDocumentList::kCollection, deleteKey,
       [&shelf](const DocumentPtr& stored) { return !shelf->HasDocument(stored); }},
      {"Restore from the Trash", clsDocumentList::kTrash,
       [](RecordingWindow&) { MenuHandlers::Dispatch(QStringLiteral("DocumentRestorefromTrash")); },
       [](const DocumentPtr& stored) { return !stored->bTrash(); }},
      {"Empty Trash", clsDocumentList::kTrash, [](RecordingWindow& window) { window.HandleEmptyTrash(nullptr); },
       [](const DocumentPtr& stored) { return stored == nullptr; }},
  };
  std::vector<DocumentPtr> documents;
  for (const Case& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    const DocumentPtr document = AddFiled(name, name + QStringLiteral(".pdf"), 2020);
    document->setbTrash(c.filter == clsDocumentList::kTrash);
    document->Save();
    if (c.filter == clsDocumentList::kCollection) shelf->AppendDocument(document);
    documents.push_back(document);
  }
  DataFile::Commit();
  RecordingWindow& window = OpenRealWindow();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ccDocumentInspector& inspector = Inspector();
  clsDocumentLibrary& library = *window.DocumentLibrary();
  m_sAnswer = QStringLiteral("Delete");
  const auto storedRecord = [](const DocumentPtr& document) {
    auto stored = std::make_shared<DataFile::Document>();
    return stored->Load(document->ID()) ? stored : nullptr;
  };
  const QString refused = QStringLiteral("The document could not be saved");

  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const DocumentPtr& document = documents[i];
    SCOPED_TRACE(c.name);
    window.SelectFilterFromList(c.filter, c.filter == clsDocumentList::kCollection ? shelf : nullptr);
    Click(document);
    ASSERT_TRUE(MenuHandlers::Dispatch(QStringLiteral("DocumentEditDocument")));
    ASSERT_TRUE(inspector.IsEditing());
    Field<QLineEdit>("efYear")->setText(QStringLiteral("0"));
    m_arsAlerts.clear();

    c.command(window);
    EXPECT_TRUE(m_arsAlerts.contains(refused)) << m_arsAlerts.join(" | ").toStdString();
    EXPECT_FALSE(c.done(storedRecord(document))) << "a refused save stops the command";
    EXPECT_TRUE(inspector.IsEditing());
    ASSERT_TRUE(inspector.Document());
    EXPECT_EQ(inspector.Document()->ID(), document->ID());
    ASSERT_TRUE(library.SelectedDocument());
    EXPECT_EQ(library.SelectedDocument()->ID(), document->ID());
    EXPECT_EQ(LibraryRows().SelectedDocumentsBottomUp().size(), 1u);
    EXPECT_GE(LibraryRows().FindDocumentRow(document.get()), 0);

    Field<QLineEdit>("efYear")->setText(QStringLiteral("2019"));
    m_arsAlerts.clear();
    c.command(window);
    EXPECT_FALSE(m_arsAlerts.contains(refused));
    const DocumentPtr stored = storedRecord(document);
    EXPECT_TRUE(c.done(stored));
    if (stored) {
      EXPECT_EQ(stored->iYear(), 2019) << "the command keeps the edit saved before it";
    }
    EXPECT_FALSE(inspector.IsEditing());
    const DocumentPtr shown = inspector.Document();
    EXPECT_TRUE(!shown || LibraryRows().FindDocumentRow(shown.get()) >= 0) << "the inspector shows a listed document";
  }
}

}  // namespace

namespace {

// A document stored elsewhere while an author or a journal is being edited
// (the reader's notes closed, say) refreshes the shown inspector: the names
// typed stay in the form, and Save stores them.
TEST_F(EditsTest, ARecordBeingEditedKeepsWhatWasTypedWhenADocumentIsStoredElsewhere) {
  const AuthorPtr author = AddAuthor("Ada", "Byron", "A");
  const JournalPtr journal = AddJournal("Annals of Tests");
  const DocumentPtr paper = AddFiled("Paper", "Paper.pdf", 2020, journal, {author});
  RecordingWindow& window = OpenRealWindow();
  for (const wintest::RecordForm& c : wintest::RecordForms(window)) {
    SCOPED_TRACE(c.kind);
    window.lbViewList()->setListIndex(c.viewRow);
    c.view->List()->setListIndex(0);
    ccRecordInspector& inspector = *c.inspector;
    ASSERT_TRUE(inspector.Record());
    auto* button = inspector.StatusBar()->findChild<QPushButton*>("pbEdit");
    ASSERT_NE(button, nullptr);
    button->click();
    QWidget* field = inspector.EditPane()->findChild<QWidget*>(c.field);
    ASSERT_NE(field, nullptr);
    NameFields::setText(field, "Typed");

    paper->setNotes("A note stored by the reader.");
    paper->Save();
    DataFile::Commit();
    window.DocumentUpdate(paper);

    EXPECT_TRUE(inspector.IsEditing());
    EXPECT_EQ(NameFields::Text(field), "Typed");
    button->click();
    EXPECT_FALSE(inspector.IsEditing());
    EXPECT_EQ(Count(c.storedTyped), 1);
  }
  EXPECT_TRUE(m_arsAlerts.isEmpty()) << m_arsAlerts.join('\n').toStdString();
}

// An author or a journal being edited that the document form deletes,
// taking it out of its last document: when its edit ends (its view shown
// again, its Save, or the window closed), nothing is stored, the user is
// told, and the inspector shows no record, without an Edit button, then
// and whenever the view is shown again.
TEST_F(EditsTest, ARecordDeletedElsewhereWhileBeingEditedIsTold) {
  enum Way { kItsView, kSave, kClose };
  for (const bool journal : {false, true}) {
    for (const Way way : {kItsView, kSave, kClose}) {
      SCOPED_TRACE(std::string(journal ? "journal, " : "author, ") +
                   (way == kItsView ? "its view" : way == kSave ? "Save" : "close"));
      const QString n = QString::number(int(way));
      const AuthorPtr ada = journal ? nullptr : AddAuthor("Ada", "Byron", "A");
      const JournalPtr nature = journal ? AddJournal("Nature") : nullptr;
      const DocumentPtr paper =
          AddFiled("Paper " + n, "Paper " + n + ".pdf", 2020, nature, ada ? QList<AuthorPtr>{ada} : QList<AuthorPtr>{});
      // Another of each kind stays listed.
      AddFiled("Kept " + n, "Kept " + n + ".pdf", 2019, AddJournal("Science"), {AddAuthor("Zed", "Zorn", "Z")});
      m_arsAlerts.clear();
      RecordingWindow& window = OpenRealWindow();
      const wintest::RecordForm form = wintest::RecordForms(window)[journal ? 1 : 0];
      ccRecordInspector& inspector = *form.inspector;
      window.lbViewList()->setListIndex(form.viewRow);
      clsRecordListbox& rows = *form.view->List();
      const int taken = journal ? nature->ID() : ada->ID();
      for (int row = 0; row < rows.ListCount(); ++row) {
        if (rows.RecordAt(row)->ID() == taken) rows.setListIndex(row);
      }
      ASSERT_TRUE(inspector.Record());
      ASSERT_EQ(inspector.Record()->ID(), taken);
      auto* button = inspector.StatusBar()->findChild<QPushButton*>("pbEdit");
      button->click();
      ASSERT_TRUE(inspector.IsEditing());
      NameFields::setText(inspector.EditPane()->findChild<QWidget*>(form.field), "Typed");

      window.lbViewList()->setListIndex(winManager::kDocumentsRow);
      LibraryRows().setListIndex(LibraryRows().FindDocumentRow(paper.get()));
      Inspector().EditAction();
      ASSERT_TRUE(Inspector().IsEditing());
      if (journal) {
        Field<QTextEdit>("efJournalNameEdit")->setPlainText(QString());
      } else {
        Field<ccAuthorListbox>("lbAuthors")->setListIndex(0);
        Field<QPushButton>("bbRemoveAuthor")->click();
      }
      Inspector().EditAction();
      ASSERT_EQ(Count(journal ? "SELECT COUNT(*) FROM tblJournal WHERE sName='Nature'"
                              : "SELECT COUNT(*) FROM tblAuthor WHERE sLastname='Byron'"),
                0);
      EXPECT_TRUE(m_arsAlerts.isEmpty()) << m_arsAlerts.join('\n').toStdString();
      EXPECT_TRUE(inspector.IsEditing());

      if (way == kClose) {
        EXPECT_TRUE(window.close());
      } else {
        if (way == kSave) button->click();
        for (int shown = 0; shown < 2; ++shown) {
          window.lbViewList()->setListIndex(winManager::kDocumentsRow);
          window.lbViewList()->setListIndex(form.viewRow);
          EXPECT_FALSE(inspector.Record());
          EXPECT_TRUE(inspector.Notice()->isVisible());
          EXPECT_FALSE(inspector.InfoPane()->isVisible());
          EXPECT_FALSE(button->isVisible());
        }
      }
      EXPECT_FALSE(inspector.IsEditing());
      const QString told = journal ? "The journal \u201cNature\u201d was deleted while you were editing it."
                                   : "The author \u201cByron\u201d was deleted while you were editing it.";
      EXPECT_EQ(m_arsAlerts, QStringList{told});
      EXPECT_EQ(Count(form.storedTyped), 0);
      CloseWindow();
    }
  }
}

// A document whose PDF in the library is empty is selected like any other:
// the inspector shows it, and the preview says, in words, that its file
// cannot be shown; nothing is offered as a bug report.
TEST_F(EditsTest, ADocumentWhosePdfCannotBeShownIsShownAndTold) {
  const DocumentPtr good = AddFiled("Good", "Good.pdf");
  const DocumentPtr empty = AddFiled("Empty", "Empty.pdf");
  testsupport::WriteBytes(QDir(m_sLibraryFolder).filePath("Empty.pdf"), QByteArray());
  good->setsFileHash("hash of the good file");
  good->Save();
  empty->setsFileHash("hash of the empty file");
  empty->Save();
  RecordingWindow& window = OpenRealWindow();
  Click(good);
  ASSERT_TRUE(Inspector().Document());
  EXPECT_EQ(Inspector().Document()->ID(), good->ID());
  EXPECT_TRUE(window.ctlPreview()->stNotice()->isHidden());

  Click(empty);
  ASSERT_TRUE(Inspector().Document());
  EXPECT_EQ(Inspector().Document()->ID(), empty->ID());
  EXPECT_FALSE(window.ctlPreview()->stNotice()->isHidden());
  EXPECT_EQ(window.ctlPreview()->stNotice()->text(),
            "The PDF file of this document is damaged or empty, and cannot be shown.");
  EXPECT_TRUE(m_arsUnhandled.isEmpty()) << m_arsUnhandled.join('\n').toStdString();
  EXPECT_TRUE(m_arsAlerts.isEmpty()) << m_arsAlerts.join('\n').toStdString();
}

}  // namespace
