#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

#include "database/Document.h"
#include "database/ZNT_ActiveRecordList.h"
#include "library_fixture.h"
#include "support/LocalHttpServer.h"

class clsDocumentLibrary;
class ZNT_ProgressThread;

namespace indexertest {

// The library of libtest::LibraryTest with the library object over its
// folder, a folder for source files, an application-data folder and the
// last-chance handler recording what reaches it.
class LibraryObjectTest : public libtest::LibraryTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a PDF of the pages into the source folder; returns its path.
  QString SourcePdf(const QString& name, const QStringList& pages);
  // A path in the source folder.
  QString SourcePath(const QString& name) const;

  // Runs the thread to its end while the main thread's event loop turns,
  // calling whileRunning right after the start; true when it finished,
  // false when it failed.
  bool RunToEnd(ZNT_ProgressThread& thread, const std::function<void()>& whileRunning = {});
  // RunToEnd, with tblDocument out of reach from the moment the work has
  // returned until the run has ended, so that reading a document fails then.
  bool RunToEndWithoutDocumentTable(ZNT_ProgressThread& thread);

  // Imports the files as new documents, through the import thread.
  std::vector<std::shared_ptr<DataFile::Document>> ImportFiles(const QStringList& files);

  QVariant Scalar(const QString& sql, const QVariantList& values = {});
  QStringList Column(const QString& sql, const QVariantList& values = {});
  void Exec(const QString& sql, const QVariantList& values = {});

  QString m_sSourceFolder;
  std::shared_ptr<clsDocumentLibrary> m_library;
  // Messages of the exceptions that reached the last-chance handler.
  QStringList m_arsUnhandled;
};

// Records the codes a record list sends.
class ListSpy : public ZNT_ActiveRecord::IListObserver {
 public:
  void RecordListUpdate(ZNT_ActiveRecord::List&, ZNT_ActiveRecord::List::Notification code,
                        const std::shared_ptr<ZNT_ActiveRecord::Base>&) override {
    codes.push_back(static_cast<int>(code));
  }
  std::vector<int> codes;
};

// PubMed's answers, served from a local server.
namespace pubmed {
extern const QString kSearchPath;
extern const QString kFetchPath;
// An esearch answer reporting this many hits.
QByteArray SearchAnswer(int count);
// An efetch answer with one article per title; the first article has a
// journal and two authors, the others only their title.
QByteArray FetchAnswer(const QStringList& titles);
}  // namespace pubmed

// Waits, turning the event loop, until the condition holds (at most 30 s).
bool WaitFor(const std::function<bool()>& condition);

}  // namespace indexertest
