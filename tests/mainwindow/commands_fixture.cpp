/*
 * Helpers for tests that run the main window's commands. SetUp installs the shared menu bar and an
 * alert responder that records each box's text and informative text. The responder then presses
 * the button whose caption equals answer. TearDown undoes both after the base teardown. Other
 * helpers make documents with PDF copies in the library folder, reload records from the database,
 * set the selection, and trigger or dispatch menu items by name.
 */
#include "commands_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "database/Document.h"
#include "foundation/widgets/AppMenuBar.h"
#include "foundation/widgets/ManagerMenuBar.h"
#include "foundation/widgets/MenuHandlers.h"
#include "foundation/widgets/MenuItem.h"
#include "foundation/widgets/MenuUpdater.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsDocumentSelection.h"
#include "support/TestPdf.h"

namespace wintest {

void CommandTest::SetUp() {
  WindowTest::SetUp();
  AppServices::SetMenuBar(ManagerMenuBar::Instance());
  // Returns nullptr when no caption matches, as with an empty answer.
  ZNT::SetAlertResponder([this](QMessageBox& box) -> QAbstractButton* {
    asked << box.text();
    explanations << box.informativeText();
    for (QAbstractButton* button : box.buttons()) {
      if (button->text() == answer) return button;
    }
    return nullptr;
  });
}

void CommandTest::TearDown() {
  WindowTest::TearDown();
  ZNT::SetAlertResponder({});
  AppServices::SetMenuBar(nullptr);
}

RecordingWindow& CommandTest::Open() {
  RecordingWindow& window = OpenWindow();
  window.runCommands = true;
  return window;
}

WindowTest::DocumentPtr CommandTest::AddPdfDocument(const QString& title) {
  DocumentPtr document = AddDocument(title);
  const QString name = title + QStringLiteral(".pdf");
  // The PDF is written with the title as its text, and only the relative name is stored on the
  // document.
  testsupport::WritePdf(QDir(m_sLibraryFolder).filePath(name), {title});
  document->setsFileName(name);
  document->Save();
  return document;
}

WindowTest::DocumentPtr CommandTest::Stored(const DocumentPtr& document) {
  auto stored = std::make_shared<DataFile::Document>();
  // A fresh object is loaded by id, so a failed Load, as after a deletion, yields nullptr.
  return stored->Load(document->ID()) ? stored : nullptr;
}

bool CommandTest::HasCopy(const DocumentPtr& document) const {
  // An empty file name counts as no copy without touching the disk.
  return !document->sFileName().isEmpty() && QFileInfo::exists(QDir(m_sLibraryFolder).filePath(document->sFileName()));
}

void CommandTest::Select(std::initializer_list<DocumentPtr> documents) {
  m_window->DocumentLibrary()->SelectedDocuments()->setDocuments(documents);
}

void CommandTest::Choose(const char* item) {
  MenuUpdater::UpdateMenus();
  // A disabled item does nothing when triggered.
  if (MenuItem* found = Item(item)) found->trigger();
}

bool CommandTest::Dispatch(const char* item) { return MenuHandlers::Dispatch(QString::fromLatin1(item)); }

MenuItem* CommandTest::Item(const char* name) {
  return MenuItem::Find(ManagerMenuBar::Instance(), QString::fromLatin1(name));
}

}  // namespace wintest
