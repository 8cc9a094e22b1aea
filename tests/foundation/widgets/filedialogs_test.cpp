#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include "foundation/ImportFileTypes.h"
#include "foundation/widgets/FileDialogs.h"
#include "foundation/widgets/ZNT_Modal.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

// The open dialog starts in the home folder, whatever folder the program was
// started in, and then where the user last chose a file; cancelling changes
// nothing. It offers PDF files first and all files second.
TEST(FileDialogs, OpenInTheHomeFolderThenWhereTheUserLastChose) {
  const QString started = testsupport::MakeTempFolder("started-in");
  const QString papers = testsupport::MakeTempFolder("papers");
  testsupport::WriteBytes(papers + "/a.pdf", "%PDF-1.4");
  QDir::setCurrent(started);

  QStringList folders;
  QString choice;
  ZNT::SetModalResponder([&](QDialog& shown) {
    auto& dialog = dynamic_cast<QFileDialog&>(shown);
    folders << dialog.directory().absolutePath();
    EXPECT_EQ(dialog.nameFilters(), (QStringList{"PDF Files (*.pdf *.PDF)", "All Files (*)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "PDF Files (*.pdf *.PDF)");
    if (choice.isEmpty()) {
      dialog.reject();
      return;
    }
    dialog.setDirectory(QFileInfo(choice).absolutePath());
    dialog.selectFile(QFileInfo(choice).fileName());
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(FileDialogs::GetOpenFile(nullptr, ImportFileTypes::Pdf()), "");
  choice = papers + "/a.pdf";
  EXPECT_EQ(FileDialogs::GetOpenFile(nullptr, ImportFileTypes::Pdf()), choice);
  choice.clear();
  EXPECT_EQ(FileDialogs::GetOpenFile(nullptr, ImportFileTypes::Pdf()), "");
  ZNT::SetModalResponder({});

  EXPECT_EQ(folders, (QStringList{QDir::homePath(), QDir::homePath(), papers}));
  // The process goes on remembering the folder chosen: it goes, so that a
  // later run of this test starts in the home folder, as the first did.
  EXPECT_TRUE(QDir(papers).removeRecursively());
}

}  // namespace
