#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QMimeData>

#include "controls/CategoryListbox.h"
#include "database/DamagedFiles.h"
#include "database/DataFile.h"
#include "database/ZNT_ActiveRecordList.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "database/DocumentCollection.h"
#include "library/clsCollectionNode.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "views/lists/DragFlavours.h"
#include "window_fixture.h"

namespace {

using wintest::RecordingWindow;
using wintest::WindowTest;

const char* const kDocs = DragFlavours::kDocuments;
const char* const kResult = DragFlavours::kSearchResult;
const char* const kCollection = DragFlavours::kCollection;

// Collections Alpha (shown in the library view), Beta with Beta One below
// it, a saved search, two library documents and a search result.
class DropTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    alpha = AddCollection("Alpha");
    beta = AddCollection("Beta");
    betaOne = AddCollection("Beta One", beta);
    AddSavedSearch("p53", "PubMed");
    first = AddDocument("First");
    second = AddDocument("Second");
    result = AddDocument("Found online", true);
    OpenWindow();
    List().setListIndex(RowOf("Alpha"));
    List().setExpanded(RowOf("Beta"), true);
    List().setExpanded(RowOf("PubMed"), true);
  }

  CategoryListbox& List() const { return *m_window->lbViewList(); }

  // A point on the row; below the rows for -1.
  QPoint At(int row) const {
    if (row < 0) return QPoint(20, List().CellRect(List().ListCount() - 1, 0).bottom() + 20);
    return List().CellRect(row, 0).center();
  }

  static std::unique_ptr<QMimeData> Data(const char* type, const QByteArray& payload) {
    auto data = std::make_unique<QMimeData>();
    data->setData(type, payload);
    return data;
  }

  // One whole drag of this program: enters, moves over the row, drops.
  // Answers the row highlighted while over it.
  int Drag(const QMimeData& data, int row, bool local = true) {
    List().onDragEnter();
    const QPoint at = At(row);
    List().onDragOver(at.x(), at.y(), data, local);
    const int highlighted = m_window->DragRow();
    List().onDropObject(data, local);
    return highlighted;
  }

  QByteArray Ids(std::initializer_list<DocumentPtr> documents) {
    QStringList ids;
    for (const auto& document : documents) ids << QString::number(document->ID());
    return ids.join('|').toLatin1();
  }

  CollectionPtr alpha, beta, betaOne;
  DocumentPtr first, second, result;
};

// Library documents and online results: where they may land and what the
// drop then does.
TEST_F(DropTest, DocumentsAndResultsLandOnTheirRows) {
  RecordingWindow& window = *m_window;
  const QByteArray both = Ids({first, second});
  const QString betaId = QString::number(beta->ID());
  const QString docs = QString::number(first->ID()) + "," + QString::number(second->ID());
  struct Case {
    const char* name;
    const char* type;
    QByteArray payload;
    const char* row;  // nullptr: below the rows
    bool highlighted;
    QString call;
  };
  const Case cases[] = {
      {"documents on the trash", kDocs, both, "Trash", true, "Delete " + docs},
      {"documents on a collection", kDocs, both, "Beta", true, "AddToCollection " + betaId + " " + docs},
      {"documents on the collection shown", kDocs, both, "Alpha", false, ""},
      {"documents on Documents", kDocs, both, "Documents", false, ""},
      {"documents on a repository", kDocs, both, "PubMed", false, ""},
      {"documents on a saved search", kDocs, both, "p53", false, ""},
      {"documents on a heading", kDocs, both, "~COLLECTIONS", false, ""},
      {"documents below the rows", kDocs, both, nullptr, false, ""},
      {"a result on the trash", kResult, Ids({result}), "Trash", false, ""},
      {"a result on Authors", kResult, Ids({result}), "Authors", false, ""},
      // Pieces that are no plain positive decimal, or name nothing, are skipped.
      {"malformed pieces", kDocs,
       "x|" + QByteArray::number(first->ID()) + "|-3|0|+2| 2|99999999999|12345", "Trash", true,
       "Delete " + QString::number(first->ID())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.calls.clear();
    const int row = c.row ? RowOf(c.row) : -1;
    const int highlighted = Drag(*Data(c.type, c.payload), row);
    EXPECT_EQ(highlighted, c.highlighted ? row : -1);
    EXPECT_EQ(window.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
    EXPECT_EQ(window.DragRow(), -1);
    EXPECT_EQ(window.DragTargetRow(), -1);
  }
  EXPECT_FALSE(result->HasBeenImported());
}

TEST_F(DropTest, ResultsAreImportedIntoTheCollectionTheyLandOn) {
  EXPECT_EQ(Drag(*Data(kResult, Ids({result})), RowOf("Beta One")), RowOf("Beta One"));
  ASSERT_TRUE(result->Load(result->ID()));
  EXPECT_TRUE(result->HasBeenImported());
  EXPECT_TRUE(betaOne->HasDocument(result));

  const DocumentPtr other = AddDocument("Another result", true);
  EXPECT_EQ(Drag(*Data(kResult, Ids({other})), RowOf("Documents")), RowOf("Documents"));
  ASSERT_TRUE(other->Load(other->ID()));
  EXPECT_TRUE(other->HasBeenImported());
  EXPECT_TRUE(other->Collections().empty());
}

// Reports the library file damaged once the lists are read again after the
// first result was imported: the next import is refused.
class DamageAfterTheFirstImport : public ZNT_ActiveRecord::IListObserver {
 public:
  void RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>&) override {
    if (code != ZNT_ActiveRecord::List::Notification::Reloaded || reported) return;
    reported = true;
    DamagedFiles::Report(DataFile::LibraryFile(), QStringLiteral("found by the test"));
  }
  bool reported = false;
};

// Results dropped on a collection are imported one by one: when the library
// file is found damaged after the first, the refusal tells what was stored,
// and which were not.
TEST_F(DropTest, ResultsRefusedPartWayAreToldWithWhatWasStored) {
  const DocumentPtr more = AddDocument("More found", true);
  const DocumentPtr last = AddDocument("Last found", true);
  QStringList alerts;
  ZNT::SetAlertResponder([&](QMessageBox& box) -> QAbstractButton* {
    alerts << box.text();
    return nullptr;
  });
  AppServices::SetUserNotifier([](const QString&, const QString&) {});
  DamageAfterTheFirstImport damage;
  m_window->DocumentLibrary()->Documents()->RegisterObserver(&damage);
  Drag(*Data(kResult, Ids({result, more, last})), RowOf("Beta One"));
  m_window->DocumentLibrary()->Documents()->UnregisterObserver(&damage);
  ZNT::SetAlertResponder({});
  AppServices::SetUserNotifier(nullptr);

  ASSERT_TRUE(damage.reported);
  EXPECT_EQ(alerts, QStringList{"1 of the 3 search results was imported; these were not: \u201cMore found\u201d, "
                                "\u201cLast found\u201d."});
  int stored = 0;
  for (const DocumentPtr& document : {result, more, last}) {
    ASSERT_TRUE(document->Load(document->ID()));
    stored += document->HasBeenImported() ? 1 : 0;
  }
  EXPECT_EQ(stored, 1);
}

// Raises, as a read that finds the library file damaged does, when the
// lists are read again for the nth time: after the import before it was
// stored.
class DamageFoundByAReload : public ZNT_ActiveRecord::IListObserver {
 public:
  explicit DamageFoundByAReload(int nth) : m_iLeft(nth) {}
  void RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>&) override {
    if (code != ZNT_ActiveRecord::List::Notification::Reloaded || --m_iLeft != 0) return;
    RuntimeException damage(QStringLiteral("The library file is damaged."));
    damage.setCause(RuntimeException::FailureCause::kDamagedFile);
    throw damage;
  }

 private:
  int m_iLeft;
};

// Results all stored before the refusal, one as several, are told as
// imported, never as not imported.
TEST_F(DropTest, ResultsStoredBeforeARefusalAreToldAsImported) {
  const struct {
    int results;
    QString told;
  } cases[] = {
      {1, "\u201cFound 1\u201d was imported."},
      {2, "The 2 search results were imported."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told.toStdString());
    std::vector<DocumentPtr> results;
    QStringList ids;
    for (int i = 1; i <= c.results; ++i) {
      results.push_back(AddDocument(QString("Found %1").arg(i), true));
      ids << QString::number(results.back()->ID());
    }
    QStringList alerts;
    ZNT::SetAlertResponder([&](QMessageBox& box) -> QAbstractButton* {
      alerts << box.text();
      return nullptr;
    });
    AppServices::SetUserNotifier([](const QString&, const QString&) {});
    DamageFoundByAReload damage(c.results);
    m_window->DocumentLibrary()->Documents()->RegisterObserver(&damage);
    Drag(*Data(kResult, ids.join('|').toLatin1()), RowOf("Beta One"));
    m_window->DocumentLibrary()->Documents()->UnregisterObserver(&damage);
    ZNT::SetAlertResponder({});
    AppServices::SetUserNotifier(nullptr);

    EXPECT_EQ(alerts, QStringList{c.told});
    for (const DocumentPtr& document : results) {
      ASSERT_TRUE(document->Load(document->ID()));
      EXPECT_TRUE(document->HasBeenImported());
    }
  }
}

// Drags of another program, stale targets and the order of leaving and
// dropping.
TEST_F(DropTest, OnlyTheRowHighlightedInThisDragReceivesTheDrop) {
  RecordingWindow& window = *m_window;
  const auto documents = Data(kDocs, Ids({first}));

  // Another copy of the program names records of another library.
  EXPECT_EQ(Drag(*documents, RowOf("Trash"), false), -1);
  EXPECT_EQ(window.calls, QStringList());

  // A drag that left over the trash does not hand that row to the next drag.
  List().onDragEnter();
  List().onDragOver(At(RowOf("Trash")).x(), At(RowOf("Trash")).y(), *documents, true);
  List().onDragExit();
  EXPECT_EQ(window.DragTargetRow(), RowOf("Trash"));
  List().onDragEnter();
  List().onDropObject(*documents, true);
  EXPECT_EQ(window.calls, QStringList());

  // The list may report leaving just before the drop: the drop still lands.
  List().onDragEnter();
  List().onDragOver(At(RowOf("Beta")).x(), At(RowOf("Beta")).y(), *documents, true);
  List().onDragExit();
  EXPECT_EQ(window.DragRow(), -1);
  List().onDropObject(*documents, true);
  EXPECT_EQ(window.calls, QStringList{"AddToCollection " + QString::number(beta->ID()) + " " +
                                      QString::number(first->ID())});
  EXPECT_EQ(window.DragTargetRow(), -1);
}

TEST_F(DropTest, OnlyLibraryCollectionsStartADrag) {
  for (const char* row : {"Documents", "Trash", "~LIBRARY", "PubMed", "p53", "~COLLECTIONS"}) {
    SCOPED_TRACE(row);
    QMimeData data;
    EXPECT_FALSE(List().onDragRow(data, RowOf(row)));
  }
  QMimeData data;
  EXPECT_FALSE(List().onDragRow(data, List().ListCount()));
  ASSERT_TRUE(List().onDragRow(data, RowOf("Beta One")));
  EXPECT_EQ(data.data(kCollection), QByteArray::number(betaOne->ID()));
}

// A collection moves under another, or to the top level from anywhere else.
TEST_F(DropTest, CollectionsMoveInTheTree) {
  struct Case {
    const char* name;
    CollectionPtr* moved;
    const char* row;  // nullptr: below the rows
    const char* highlighted;
    CollectionPtr* parent;  // nullptr: top level
    bool moves;
  };
  const Case cases[] = {
      {"onto another collection", &betaOne, "Alpha", "Alpha", &alpha, true},
      {"onto itself", &beta, "Beta", "~COLLECTIONS", nullptr, false},
      {"into its own subtree", &alpha, "Beta One", "~COLLECTIONS", nullptr, false},
      {"onto a saved search", &beta, "p53", "~COLLECTIONS", nullptr, false},
      {"onto a fixed row", &beta, "Trash", "~COLLECTIONS", nullptr, false},
      {"below the rows", &betaOne, nullptr, "~COLLECTIONS", nullptr, true},
      {"back under Beta", &betaOne, "Beta", "Beta", &beta, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int row = c.row ? RowOf(c.row) : -1;
    const int target = RowOf(c.highlighted);
    const int selected = List().ListIndex();
    EXPECT_EQ(Drag(*Data(kCollection, QByteArray::number((*c.moved)->ID())), row), target);
    DataFile::DocumentCollection stored;
    ASSERT_TRUE(stored.Load((*c.moved)->ID()));
    const auto top = DataFile::DocumentCollection::ListTopLevel();
    const bool topLevel = std::any_of(top.begin(), top.end(),
                                      [&](const CollectionPtr& t) { return t->ID() == stored.ID(); });
    if (c.parent) {
      EXPECT_FALSE(topLevel);
      const auto children = (*c.parent)->SubCollections();
      EXPECT_TRUE(std::any_of(children.begin(), children.end(),
                              [&](const CollectionPtr& t) { return t->ID() == stored.ID(); }));
    } else {
      EXPECT_TRUE(topLevel);
    }
    // The moved collection's row is selected, its parents open.
    if (c.moves) {
      EXPECT_EQ(List().Cell(List().ListIndex(), 0), (*c.moved)->sName());
    } else {
      EXPECT_EQ(List().ListIndex(), selected);
    }
  }
  EXPECT_EQ(Rows().mid(RowOf("~COLLECTIONS")),
            (QStringList{"~COLLECTIONS", "Alpha", "Beta", "Beta One"}));
  EXPECT_EQ(m_window->CollectionRoot()->NodeCount(), 2);
}

TEST_F(DropTest, MalformedOrUnknownCollectionsMoveNothing) {
  for (const QByteArray& payload : {QByteArray("abc"), QByteArray("0"), QByteArray("-1"),
                                    QByteArray(" 3"), QByteArray("999999")}) {
    SCOPED_TRACE(payload.constData());
    EXPECT_EQ(Drag(*Data(kCollection, payload), RowOf("Alpha")), -1);
  }
  EXPECT_EQ(m_window->CollectionRoot()->NodeCount(), 2);
}

}  // namespace
