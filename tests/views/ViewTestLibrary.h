#pragma once

// A real library for view tests: a fresh library folder with "Library.rsd"
// created and opened, the library object on it, and documents whose PDFs the
// test writes with QPdfWriter and imports through the file store.
//
//   class MyViewTest : public viewtest::ViewLibraryTest {};
//   TEST_F(MyViewTest, Shows) {
//     auto document = AddDocument("Title", {"page one", "page two"});
//     ...
//   }
//
// Exceptions handed to the last-chance handler are collected in m_arsUnhandled.
// Header only ("views/ViewTestLibrary.h").

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QStringList>

#include <exception>
#include <memory>

#include "database/DataFile.h"
#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace viewtest {

class ViewLibraryTest : public ::testing::Test {
 protected:
  using DocumentPtr = std::shared_ptr<DataFile::Document>;

  void SetUp() override {
    m_sFolder = testsupport::MakeTempFolder(QStringLiteral("library"));
    m_sSourceFolder = testsupport::MakeTempFolder(QStringLiteral("source"));
    const QString file = m_sFolder + QStringLiteral("/Library.rsd");
    ASSERT_TRUE(DataFile::Create(file));
    ASSERT_TRUE(DataFile::Open(file));
    AppServices::SetUnhandledExceptionHandler([this](std::exception_ptr error, const QString&) {
      try {
        std::rethrow_exception(error);
      } catch (const RuntimeException& e) {
        m_arsUnhandled << e.Message();
      } catch (const std::exception& e) {
        m_arsUnhandled << QString::fromUtf8(e.what());
      }
    });
    m_library = std::make_shared<clsDocumentLibrary>(m_sFolder);
  }

  void TearDown() override {
    m_library.reset();
    AppServices::SetUnhandledExceptionHandler(nullptr);
    DataFile::Close();
  }

  // A PDF in the source folder, one page per text.
  QString WriteSourcePdf(const QString& name, const QStringList& pages) {
    const QString path = QDir(m_sSourceFolder).filePath(name);
    testsupport::WritePdf(path, pages);
    return path;
  }

  // A saved document without a PDF.
  DocumentPtr AddBareDocument(const QString& title, const QString& url = QString()) {
    auto document = std::make_shared<DataFile::Document>();
    document->setsTitle(title);
    document->setsURL(url);
    document->Save();
    return document;
  }

  // A saved document whose PDF (one page per text) is imported into the
  // library folder.
  DocumentPtr AddDocument(const QString& title, const QStringList& pages,
                          const QString& url = QString()) {
    DocumentPtr document = AddBareDocument(title, url);
    const QString source = WriteSourcePdf(title + QStringLiteral(".pdf"), pages);
    EXPECT_TRUE(m_library->Files()->ImportPDF(document, source, QDateTime::currentDateTime()));
    return document;
  }

  // The path of the document's PDF in the library folder.
  QString LibraryFile(const DocumentPtr& document) const {
    return m_library->Files()->GetFile(document);
  }

  QString m_sFolder;
  QString m_sSourceFolder;
  std::shared_ptr<clsDocumentLibrary> m_library;
  QStringList m_arsUnhandled;
};

}  // namespace viewtest
