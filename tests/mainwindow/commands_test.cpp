#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/DocumentCollection.h"
#include "foundation/widgets/FileDialogs.h"
#include "foundation/widgets/MenuItem.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsDocumentSelection.h"
#include "views/document/ccPreview.h"
#include "views/lists/DragFlavours.h"
#include "views/lists/clsDocumentListbox.h"
#include "support/TestPdf.h"
#include "commands_fixture.h"

namespace {

using wintest::CommandTest;
using wintest::RecordingWindow;

const QString kDeleteQuestion = "Are you sure you want to permanently delete the selected document?";
const QString kEmptyQuestion = "Are you sure you want to permanently delete the documents in the trash?";
const QString kNotRemoved = "Some PDF files could not be removed from the library folder";

class CommandsTest : public CommandTest {
 protected:
  CategoryListbox& List() const { return *m_window->lbViewList(); }
  clsDocumentSelection& Selection() const { return *m_window->DocumentLibrary()->SelectedDocuments(); }

  QList<int> SelectedIds() const {
    QList<int> ids;
    for (const auto& document : Selection().Documents()) ids << document->ID();
    return ids;
  }

  // The library view's context menu for the current selection: captions,
  // "-" for a separator, "(off)" after a disabled item; "none" when no menu.
  QStringList ContextMenu(QMenu& menu) const {
    if (!m_window->ctlLibraryView()->onConstructContextualMenu(menu, 10, 10)) return {"none"};
    QStringList captions;
    for (const QAction* action : menu.actions()) {
      captions << (action->isSeparator() ? QString("-") : action->text() + (action->isEnabled() ? "" : "(off)"));
    }
    return captions;
  }
  static QAction* Find(const QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
      if (action->text() == caption) return action;
    }
    return nullptr;
  }

  // The source list's contextual item on a row, chosen.
  void ChooseRowItem(int row, const QString& caption) {
    MenuItem base;
    const QPoint at = List().CellRect(row, 0).center();
    ASSERT_TRUE(List().onConstructContextualMenu(base, at.x(), at.y()));
    for (int i = 0; i < base.Count(); ++i) {
      if (base.Item(i)->text() == caption) return base.Item(i)->trigger();
    }
    FAIL() << "no item " << caption.toStdString();
  }

  // Library documents dragged onto a source-list row and dropped.
  void DropDocuments(std::initializer_list<DocumentPtr> documents, int row) {
    QStringList ids;
    for (const auto& document : documents) ids << QString::number(document->ID());
    QMimeData data;
    data.setData(DragFlavours::kDocuments, ids.join('|').toLatin1());
    List().onDragEnter();
    const QPoint at = List().CellRect(row, 0).center();
    List().onDragOver(at.x(), at.y(), data, true);
    List().onDropObject(data, true);
  }

  // Makes the document's copy impossible to remove: a folder, not empty, of its name.
  void MakeCopyUndeletable(const DocumentPtr& document) {
    const QString path = QDir(m_sLibraryFolder).filePath(document->sFileName());
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
  }

  static void Sql(const QString& sql) { DataFile::Db().SQLExecute(sql); }
  void SelectCollection(const CollectionPtr& collection) { m_window->SelectCollectionFromList(collection); }
};

// Delete moves documents to the trash, out of every collection and without a
// question; in the trash it asks, and removes record and copy.
TEST_F(CommandsTest, TrashesThenDeletesForGood) {
  const DocumentPtr paper = AddPdfDocument("Paper");
  const DocumentPtr other = AddDocument("Other");
  const CollectionPtr one = AddCollection("One");
  const CollectionPtr two = AddCollection("Two");
  one->AppendDocument(paper);
  two->AppendDocument(paper);
  RecordingWindow& window = Open();
  Select({paper});
  Choose("DocumentDelete");
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(Stored(paper)->bTrash());
  EXPECT_TRUE(Stored(paper)->Collections().empty());
  // The list selects its first row again after its reload.
  EXPECT_FALSE(SelectedIds().contains(paper->ID()));
  EXPECT_EQ(ListedIds(), QList<int>{other->ID()});
  EXPECT_TRUE(HasCopy(paper));

  List().setListIndex(winManager::kTrashRow);
  Select({paper});
  answer = "Cancel";
  Choose("DocumentDelete");
  EXPECT_EQ(asked, QStringList{kDeleteQuestion});
  EXPECT_TRUE(Stored(paper));
  EXPECT_TRUE(HasCopy(paper));

  answer = "Delete";
  Choose("DocumentDelete");
  EXPECT_EQ(asked.size(), 2);
  EXPECT_FALSE(Stored(paper));
  EXPECT_FALSE(HasCopy(paper));
  EXPECT_EQ(ListedIds(), QList<int>());
  EXPECT_EQ(Selection().Count(), 0);
  EXPECT_TRUE(Stored(other));
  EXPECT_EQ(window.calls, (QStringList{"Delete " + QString::number(paper->ID()),
                                       "Delete " + QString::number(paper->ID()),
                                       "Delete " + QString::number(paper->ID())}));
}

// The question is asked when any document is in the trash, not only the
// first; each document then goes by its own state.
TEST_F(CommandsTest, MixedSelectionAsksFirst) {
  const DocumentPtr kept = AddDocument("Kept");
  const DocumentPtr binned = AddPdfDocument("Binned");
  binned->setbTrash(true);
  binned->Save();
  Open();
  Select({kept, binned});
  QMenu menu;
  ASSERT_EQ(ContextMenu(menu), QStringList{"Delete"});

  answer = "Cancel";
  Find(menu, "Delete")->trigger();
  EXPECT_EQ(asked, QStringList{kDeleteQuestion});
  EXPECT_FALSE(Stored(kept)->bTrash());
  EXPECT_TRUE(Stored(binned));

  answer = "Delete";
  Find(menu, "Delete")->trigger();
  EXPECT_TRUE(Stored(kept)->bTrash());
  EXPECT_FALSE(Stored(binned));
  EXPECT_FALSE(HasCopy(binned));
}

// A copy that cannot be removed is named after the commit; the records and
// the other copies are gone.
TEST_F(CommandsTest, NamesTheCopiesThatCouldNotBeRemoved) {
  const DocumentPtr stuck = AddPdfDocument("Stuck");
  const DocumentPtr loose = AddPdfDocument("Loose");
  const DocumentPtr kept = AddDocument("Kept");
  for (const DocumentPtr& document : {stuck, loose}) {
    document->setbTrash(true);
    document->Save();
  }
  MakeCopyUndeletable(stuck);
  Open();
  Select({stuck, kept, loose});
  answer = "Delete";
  ChooseRowItem(winManager::kTrashRow, "Empty Trash");
  EXPECT_EQ(asked, (QStringList{kEmptyQuestion, kNotRemoved}));
  EXPECT_TRUE(explanations.value(1).contains("Stuck.pdf"));
  EXPECT_FALSE(explanations.value(1).contains("Loose.pdf"));
  EXPECT_FALSE(Stored(stuck));
  EXPECT_FALSE(Stored(loose));
  EXPECT_FALSE(HasCopy(loose));
  // Only the emptied documents left the selection.
  EXPECT_EQ(SelectedIds(), QList<int>{kept->ID()});

  // An empty trash still asks; Cancel and Delete change nothing.
  asked.clear();
  answer = "Cancel";
  ChooseRowItem(winManager::kTrashRow, "Empty Trash");
  answer = "Delete";
  ChooseRowItem(winManager::kTrashRow, "Empty Trash");
  EXPECT_EQ(asked, (QStringList{kEmptyQuestion, kEmptyQuestion}));
  EXPECT_TRUE(Stored(kept));
}

// A step of the database that fails leaves every record, link and copy as
// it was, for delete and for Empty Trash alike.
TEST_F(CommandsTest, FailingDatabaseStepChangesNothing) {
  const DocumentPtr filed = AddPdfDocument("Filed");
  const DocumentPtr binned = AddPdfDocument("Binned");
  const DocumentPtr refused = AddPdfDocument("Refused");
  const CollectionPtr shelf = AddCollection("Shelf");
  shelf->AppendDocument(filed);
  for (const DocumentPtr& document : {binned, refused}) {
    document->setbTrash(true);
    document->Save();
  }
  Sql(QString("CREATE TRIGGER refuse BEFORE DELETE ON tblDocument WHEN old.id = %1 "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
          .arg(refused->ID()));
  RecordingWindow& window = Open();
  Select({filed, binned, refused});
  answer = "Delete";
  EXPECT_ANY_THROW(window.DocumentDeleteAction({filed, binned, refused}));
  EXPECT_ANY_THROW(window.HandleEmptyTrash(nullptr));

  EXPECT_FALSE(filed->bTrash());
  EXPECT_FALSE(Stored(filed)->bTrash());
  EXPECT_TRUE(shelf->HasDocument(filed));
  for (const DocumentPtr& document : {filed, binned, refused}) {
    EXPECT_TRUE(Stored(document)) << document->sTitle().toStdString();
    EXPECT_TRUE(HasCopy(document)) << document->sTitle().toStdString();
  }
  EXPECT_EQ(Selection().Count(), 3);

  // Once the step succeeds, the library carries on.
  Sql("DROP TRIGGER refuse");
  window.HandleEmptyTrash(nullptr);
  EXPECT_FALSE(Stored(binned));
  EXPECT_FALSE(Stored(refused));
  EXPECT_FALSE(HasCopy(refused));
}

// Restore, flag, rating, read state and a new document, each committed at once.
TEST_F(CommandsTest, ChangesOneDocument) {
  const DocumentPtr binned = AddDocument("Binned", false, true);
  binned->setbFlag(true);
  binned->setiRating(3);
  binned->Save();
  const DocumentPtr paper = AddDocument("Paper");
  const CollectionPtr shelf = AddCollection("Shelf");
  RecordingWindow& window = Open();

  List().setListIndex(winManager::kTrashRow);
  Select({binned});
  Choose("DocumentRestorefromTrash");
  EXPECT_FALSE(Stored(binned)->bTrash());
  EXPECT_TRUE(Stored(binned)->bFlag());
  EXPECT_EQ(Stored(binned)->iRating(), 3);
  EXPECT_EQ(ListedIds(), QList<int>());

  List().setListIndex(winManager::kDocumentsRow);
  Select({paper});
  Choose("DocumentMarkasFlagged");
  EXPECT_TRUE(Stored(paper)->bFlag());
  Choose("DocumentMarkasFlagged");
  EXPECT_FALSE(Stored(paper)->bFlag());
  Choose("DocumentMarkasRead");
  EXPECT_TRUE(Stored(paper)->HasBeenRead());
  Choose("DocumentMarkasRead");
  EXPECT_FALSE(Stored(paper)->HasBeenRead());
  emit window.ctlLibraryView()->DocumentRatingAction(paper, 4);
  EXPECT_EQ(Stored(paper)->iRating(), 4);

  // A new document is made in the Documents list whatever was shown before.
  SelectCollection(shelf);
  Choose("FileNew");
  EXPECT_EQ(List().ListIndex(), winManager::kDocumentsRow);
  const DocumentPtr made = window.DocumentLibrary()->SelectedDocument();
  ASSERT_TRUE(made);
  EXPECT_TRUE(Stored(made)->dtImported().isValid());
  EXPECT_TRUE(Stored(made)->sTitle().isEmpty());
  EXPECT_TRUE(ListedIds().contains(made->ID()));
  EXPECT_EQ(shelf->DocumentCount(), 0);
}

// Attaching copies the file in; a document with a copy asks first; a file
// that is no PDF is reported.
TEST_F(CommandsTest, AttachesAPdf) {
  const DocumentPtr bare = AddDocument("Bare");
  const DocumentPtr paper = AddPdfDocument("Paper");
  const QString source = WriteSourcePdf("new.pdf", {"fresh text"});
  const QString junk = QDir(m_sSourceFolder).filePath("junk.pdf");
  testsupport::WriteBytes(junk, "not a pdf");
  RecordingWindow& window = Open();

  Select({bare});
  FileDialogs::SetOpenFileResponder([&](const FileType&) { return source; });
  Choose("DocumentAttachPDF");
  FileDialogs::SetOpenFileResponder({});
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_TRUE(HasCopy(Stored(bare)));
  EXPECT_TRUE(QFile::exists(source));

  const QString before = Stored(paper)->sFileName();
  answer = "Don't Replace";
  window.AttachPdfAction(paper, source);
  EXPECT_EQ(asked, QStringList{"Are you sure want to replace the existing file for this document?"});
  EXPECT_EQ(Stored(paper)->sFileName(), before);

  answer = "&Replace";
  window.AttachPdfAction(paper, source);
  const DocumentPtr replaced = Stored(paper);
  EXPECT_TRUE(HasCopy(replaced));
  EXPECT_TRUE(QFile::exists(source));
  if (replaced->sFileName() != before) {
    EXPECT_FALSE(QFile::exists(QDir(m_sLibraryFolder).filePath(before)));
  }

  asked.clear();
  window.AttachPdfAction(bare, junk);
  EXPECT_EQ(asked, (QStringList{"Are you sure want to replace the existing file for this document?",
                                "The PDF file could not be attached"}));
  EXPECT_TRUE(HasCopy(Stored(bare)));
}

// The context menu, the delete key and drops on the source list, inside and
// outside a collection.
TEST_F(CommandsTest, ContextMenuDeleteKeyAndDrops) {
  const DocumentPtr first = AddDocument("First");
  const DocumentPtr second = AddDocument("Second");
  const CollectionPtr shelf = AddCollection("Shelf");
  AddCollection("Box");
  RecordingWindow& window = Open();

  Select({});
  QMenu empty;
  EXPECT_EQ(ContextMenu(empty), QStringList{"none"});
  Select({first});
  QMenu outside;
  EXPECT_EQ(ContextMenu(outside), (QStringList{"Mark as Read", "Mark as Flagged", "Delete", "-", "Add To Collection",
                                              "Show In Collection", "Remove from Collection(off)"}));
  Find(outside, "Add To Collection")->menu()->actions().last()->trigger();  // "Shelf"
  EXPECT_TRUE(shelf->HasDocument(first));

  // Dropped on a collection row, documents are linked once.
  DropDocuments({first, second}, RowOf("Shelf"));
  EXPECT_EQ(shelf->DocumentCount(), 2);

  SelectCollection(shelf);
  ASSERT_EQ(ListedIds().size(), 2);
  Select({second});
  QMenu inside;
  EXPECT_EQ(ContextMenu(inside).last(), "Remove from Collection");
  Find(inside, "Remove from Collection")->trigger();
  EXPECT_FALSE(shelf->HasDocument(second));
  EXPECT_EQ(ListedIds(), QList<int>{first->ID()});

  // The delete key in a collection only takes documents out of it.
  Select({first});
  emit window.ctlLibraryView()->DocumentDeleteAction({first});
  EXPECT_FALSE(shelf->HasDocument(first));
  EXPECT_FALSE(Stored(first)->bTrash());
  EXPECT_EQ(ListedIds(), QList<int>());

  // Outside one it moves them to the trash, as a drop on the Trash row does.
  List().setListIndex(winManager::kDocumentsRow);
  Select({first});
  emit window.ctlLibraryView()->DocumentDeleteAction({first});
  EXPECT_TRUE(Stored(first)->bTrash());
  DropDocuments({second}, winManager::kTrashRow);
  EXPECT_TRUE(Stored(second)->bTrash());
  EXPECT_TRUE(asked.isEmpty());
}

// The preview's buttons move through the list and stop at its ends.
TEST_F(CommandsTest, PreviewStepsThroughTheList) {
  for (const char* title : {"One", "Two", "Three"}) AddDocument(title);
  RecordingWindow& window = Open();
  const QList<int> ids = ListedIds();
  ccPreview& preview = *window.ctlPreview();
  const auto selected = [&] {
    const DocumentPtr document = window.DocumentLibrary()->SelectedDocument();
    return document ? document->ID() : 0;
  };
  Select({});
  ASSERT_EQ(selected(), 0);
  emit preview.DocumentPrevious();
  EXPECT_EQ(selected(), 0);
  emit preview.DocumentNext();
  EXPECT_EQ(selected(), ids[0]);
  emit preview.DocumentPrevious();
  EXPECT_EQ(selected(), ids[0]);
  emit preview.DocumentNext();
  emit preview.DocumentNext();
  EXPECT_EQ(selected(), ids[2]);
  emit preview.DocumentNext();
  EXPECT_EQ(selected(), ids[2]);
  emit preview.DocumentPrevious();
  EXPECT_EQ(selected(), ids[1]);
}

}  // namespace
