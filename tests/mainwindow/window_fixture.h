#pragma once

// The main window on a real library in a temporary folder, with its
// dialogs answered through their seams and the commands that later work
// fills in recorded instead of beeping.

#include <gtest/gtest.h>

#include <QMenu>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "database/Document.h"
#include "database/ZNT_ActiveRecordList.h"
#include "database/DocumentCollection.h"
#include "library/clsDocumentFiles.h"
#include "mainwindow/winManager.h"
#include "support/ImportGroups.h"

namespace wintest {

// Counts the reloads of a record list.
class ReloadCounter : public ZNT_ActiveRecord::IListObserver {
 public:
  int reloads = 0;
  void RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>&) override {
    if (code == ZNT_ActiveRecord::List::Notification::Reloaded) ++reloads;
  }
};

// A main window whose unbuilt commands record their calls.
class RecordingWindow : public winManager {
 public:
  using winManager::winManager;
  using winManager::ScreenImportFiles;
  using winManager::AddToCollectionAction;
  using winManager::DocumentDeleteAction;
  using winManager::HandleEmptyTrash;
  using winManager::AuthorUpdate;
  using winManager::DocumentMatch;
  using winManager::DocumentUnmatchAction;
  using winManager::JournalUpdate;

  // "Rename <id> <name>", "AddToCollection <id> <document ids>" and so on.
  QStringList calls;
  // Whether the built document and collection-menu commands also run after
  // their call is recorded.
  bool runCommands = false;
  // Answers a pop-up menu in place of a person; nullptr dismisses it.
  std::function<QAction*(QMenu& menu)> menuAnswer;
  // Makes the library's store of PDF copies; unset, the library's own.
  std::function<std::unique_ptr<clsDocumentFiles>(const QString& folder)> fileStore;

  void AddToCollectionAction(const CollectionPtr& collection,
                             const std::vector<DocumentPtr>& documents) override;
  void DocumentDeleteAction(const std::vector<DocumentPtr>& documents) override;
  bool HandleEmptyTrash(ZNT_MenuItem* item) override;

 protected:
  LibraryPtr MakeDocumentLibrary(const QString& libraryFolder) override;
  void AddCollectionAction() override;
  void BeginRenameCollectionAction(const CollectionPtr& collection) override;
  void RenameCollectionAction(const CollectionPtr& collection, const QString& name) override;
  void RemoveCollectionAction(const CollectionPtr& collection) override;
  QAction* RunPopupMenu(QMenu& menu, const QPoint& screenPoint) override;
};

class WindowTest : public ::testing::Test {
 protected:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;
  using CollectionPtr = std::shared_ptr<DataFile::DocumentCollection>;

  void SetUp() override;
  void TearDown() override;

  // Makes the window (not shown yet).
  RecordingWindow& MakeWindow();
  // Makes and shows the window, which opens it.
  RecordingWindow& OpenWindow();
  // Closes and destroys the window.
  void CloseWindow();

  // Stored records.
  CollectionPtr AddCollection(const QString& name, const CollectionPtr& parent = nullptr);
  CollectionPtr AddSavedSearch(const QString& query, const QString& source);
  DocumentPtr AddDocument(const QString& title, bool search = false, bool trash = false);
  // A PDF in the source folder, one page per text.
  QString WriteSourcePdf(const QString& name, const QStringList& pages);

  // The source list's rows, top to bottom, and the row showing a text.
  QStringList Rows() const;
  int RowOf(const QString& text) const;
  // The ids of the documents the library's document list shows, in order.
  QList<int> ListedIds() const;

  QString m_sLibraryFolder;
  QString m_sSourceFolder;
  std::unique_ptr<RecordingWindow> m_window;
  QStringList m_arsUnhandled;
  int m_iBeeps = 0;
  // Imports and renames in groups of the program's size, never cut by the
  // time cap: each test meets the same groups however loaded the machine.
  testsupport::ImportGroups m_oGroups{clsDocumentFiles::ImportGroup::kFiles};
};

}  // namespace wintest
