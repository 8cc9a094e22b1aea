/*
 * Implements the window test fixture. RecordingWindow overrides the collection and document
 * commands: each one appends a line of text to calls and forwards to winManager only when
 * runCommands is set. It also swaps in a caller-supplied file store and an answer for pop-up
 * menus. WindowTest::SetUp resets preferences, makes temporary library and source folders, creates
 * and opens the library data file in the library folder, and routes unhandled exceptions and beeps
 * into m_arsUnhandled and m_iBeeps. TearDown undoes this and fails the test if any exception was
 * caught. The record helpers save straight to the open data file, so they need SetUp to have run
 * first.
 */
#include "window_fixture.h"

#include <QDir>

#include "controls/CategoryListbox.h"
#include "database/DataFile.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/Beep.h"
#include "foundation/widgets/ZNT_MenuItem.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentList.h"
#include "library/clsIndexUpdateThread.h"
#include "support/PreferencesReset.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace wintest {
namespace {

// Writes a collection as its id, or "none" for a null pointer, so a recorded call with no
// collection still reads plainly, e.g. "Remove none".
QString Name(const winManager::CollectionPtr& collection) {
  return collection ? QString::number(collection->ID()) : QStringLiteral("none");
}

// Joins ids with commas and no spaces, e.g. documents 3 and 7 give "3,7"; an empty list gives an
// empty string, so the call line ends in a space.
QString Ids(const std::vector<winManager::DocumentPtr>& documents) {
  QStringList ids;
  for (const auto& document : documents) ids << QString::number(document->ID());
  return ids.join(QLatin1Char(','));
}

}  // namespace

// Without a fileStore the library is built as winManager builds it; with one, the library gets the
// store that function returns for this folder.
winManager::LibraryPtr RecordingWindow::MakeDocumentLibrary(const QString& libraryFolder) {
  if (!fileStore) return winManager::MakeDocumentLibrary(libraryFolder);
  return std::make_shared<clsDocumentLibrary>(fileStore(libraryFolder));
}

// Each command below records first and only then runs the real one, so calls keeps the order of
// requests even when the real command beeps or throws.
void RecordingWindow::AddCollectionAction() {
  calls << "AddCollection";
  if (runCommands) winManager::AddCollectionAction();
}

void RecordingWindow::BeginRenameCollectionAction(const CollectionPtr& collection) {
  calls << "BeginRename " + Name(collection);
  if (runCommands) winManager::BeginRenameCollectionAction(collection);
}

void RecordingWindow::RenameCollectionAction(const CollectionPtr& collection, const QString& name) {
  calls << "Rename " + Name(collection) + " " + name;
  if (runCommands) winManager::RenameCollectionAction(collection, name);
}

void RecordingWindow::RemoveCollectionAction(const CollectionPtr& collection) {
  calls << "Remove " + Name(collection);
  if (runCommands) winManager::RemoveCollectionAction(collection);
}

void RecordingWindow::AddToCollectionAction(const CollectionPtr& collection,
                                            const std::vector<DocumentPtr>& documents) {
  calls << "AddToCollection " + Name(collection) + " " + Ids(documents);
  if (runCommands) winManager::AddToCollectionAction(collection, documents);
}

void RecordingWindow::DocumentDeleteAction(const std::vector<DocumentPtr>& documents) {
  calls << "Delete " + Ids(documents);
  if (runCommands) winManager::DocumentDeleteAction(documents);
}

// When commands are not run, the item is reported as handled (true) and nothing is emptied.
bool RecordingWindow::HandleEmptyTrash(ZNT_MenuItem* item) {
  calls << "EmptyTrash";
  return runCommands ? winManager::HandleEmptyTrash(item) : true;
}

// No menu is shown: menuAnswer picks the action, and without one the menu counts as dismissed. The
// screen point is not used.
QAction* RecordingWindow::RunPopupMenu(QMenu& menu, const QPoint&) {
  return menuAnswer ? menuAnswer(menu) : nullptr;
}

void WindowTest::SetUp() {
  // Preferences are reset before anything else, so each test starts from defaults, whatever an
  // earlier test stored.
  testsupport::ResetPreferences();
  m_sLibraryFolder = testsupport::MakeTempFolder(QStringLiteral("library"));
  m_sSourceFolder = testsupport::MakeTempFolder(QStringLiteral("source"));
  const QString file = m_sLibraryFolder + QStringLiteral("/Library.rsd");
  // ASSERT in a void SetUp returns at once on failure, leaving the exception and beep hooks below
  // unset.
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
  // Rethrows the stored exception to learn its type. A RuntimeException keeps its own message and
  // any other std::exception its what() text, each prefixed by where it was caught. An exception
  // of any other type leaves the handler uncaught.
  AppServices::SetUnhandledExceptionHandler([this](std::exception_ptr error, const QString& where) {
    try {
      std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
      m_arsUnhandled << where + ": " + e.Message();
    } catch (const std::exception& e) {
      m_arsUnhandled << where + ": " + QString::fromUtf8(e.what());
    }
  });
  // Counts beeps instead of sounding them, for tests that expect a beep.
  ZNT::SetBeepListener([this] { ++m_iBeeps; });
}

void WindowTest::TearDown() {
  // The window closes first, while the beep listener and exception handler still record what
  // closing does; the data file closes only after that.
  CloseWindow();
  ZNT::SetBeepListener({});
  AppServices::SetUnhandledExceptionHandler(nullptr);
  DataFile::Close();
  EXPECT_EQ(m_arsUnhandled, QStringList());
}

RecordingWindow& WindowTest::MakeWindow() {
  // Assigning m_window destroys any window made before.
  m_window = std::make_unique<RecordingWindow>(m_sLibraryFolder);
  // The index thread asks no one on the web here.
  clsIndexUpdateThread::Settings settings = m_window->thUpdateIndex()->settings();
  settings.sPubMedAddress = QStringLiteral("http://127.0.0.1:9");
  m_window->thUpdateIndex()->setSettings(settings);
  return *m_window;
}

RecordingWindow& WindowTest::OpenWindow() {
  MakeWindow().show();
  return *m_window;
}

void WindowTest::CloseWindow() {
  // Does nothing when no window exists, so TearDown may call it after a test has already closed
  // the window itself.
  if (!m_window) return;
  m_window->close();
  m_window.reset();
}

WindowTest::CollectionPtr WindowTest::AddCollection(const QString& name, const CollectionPtr& parent) {
  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(name);
  // SetParent is called only for a non-null parent.
  if (parent) collection->SetParent(parent);
  collection->Save();
  return collection;
}

WindowTest::CollectionPtr WindowTest::AddSavedSearch(const QString& query, const QString& source) {
  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(query);
  // A saved search is stored as a collection flagged as a search, named by its query, with its
  // source kept as the collection source.
  collection->setbSearch(true);
  collection->setsCollectionSource(source);
  collection->Save();
  return collection;
}

WindowTest::DocumentPtr WindowTest::AddDocument(const QString& title, bool search, bool trash) {
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(title);
  document->setbSearch(search);
  document->setbTrash(trash);
  // Only documents not flagged as search results get an import date, set to now.
  if (!search) document->setdtImported(QDateTime::currentDateTime());
  document->Save();
  return document;
}

QString WindowTest::WriteSourcePdf(const QString& name, const QStringList& pages) {
  const QString path = QDir(m_sSourceFolder).filePath(name);
  testsupport::WritePdf(path, pages);
  return path;
}

QStringList WindowTest::Rows() const {
  QStringList rows;
  const CategoryListbox* list = m_window->lbViewList();
  // Reads column 0 of every row, headings included, e.g. "~LIBRARY".
  for (int row = 0; row < list->ListCount(); ++row) rows << list->Cell(row, 0);
  return rows;
}

// Gives -1 when no row shows exactly this text.
int WindowTest::RowOf(const QString& text) const { return static_cast<int>(Rows().indexOf(text)); }

QList<int> WindowTest::ListedIds() const {
  QList<int> ids;
  // Reads the library's current list, so after a search only the matching documents' ids appear.
  for (const auto& record : m_window->DocumentLibrary()->Documents()->Records()) ids << record->ID();
  return ids;
}

}  // namespace wintest
