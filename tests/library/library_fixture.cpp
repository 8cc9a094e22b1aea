/*
 * Gives each LibraryTest a fresh temporary folder whose Library.rsd is created and opened in SetUp
 * and closed in TearDown, so AddDocument and AddCollection write into that open file through
 * DataFile::Db(). AddDocument saves the document before its authors and page rows, since those
 * rows need its ID. The free functions build, record and undo folders that this user may not use.
 * ShutFolders picks the cases and MakeShutFolder makes one. DescribeShutFolder snapshots owners
 * and modes for comparison, and OpenShutFolder gives access back so the folder can be removed.
 */
#include "library_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "support/PlainFileRights.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace libtest {

void LibraryTest::SetUp() {
  m_sFolder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = m_sFolder + QStringLiteral("/Library.rsd");
  // A failed Create stops SetUp before Open is tried.
  ASSERT_TRUE(DataFile::Create(file));
  ASSERT_TRUE(DataFile::Open(file));
}

void LibraryTest::TearDown() { DataFile::Close(); }

DocumentPtr LibraryTest::AddDocument(const DocFields& fields) {
  auto document = std::make_shared<DataFile::Document>();
  document->setsTitle(fields.title);
  document->setiYear(fields.year);
  document->setbTrash(fields.trash);
  document->setbSearch(fields.search);
  document->setdtImported(fields.imported);
  // An empty journal name leaves the document without a journal. A journal shares the document's
  // search flag and is saved before it is set on the document.
  if (!fields.journal.isEmpty()) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(fields.journal);
    journal->setbSearch(fields.search);
    journal->Save();
    document->setJournal(journal);
  }
  // Saved before the pages, whose rows take document->ID().
  document->Save();
  for (const QString& name : fields.authors) {
    auto author = std::make_shared<DataFile::Author>();
    // Everything before the last space becomes the first name and the last word the last name:
    // "Ada King Lovelace" gives "Ada King" and "Lovelace", while a single word "Plato" gives an
    // empty first name.
    author->setsFirstname(name.section(QLatin1Char(' '), 0, -2));
    author->setsLastname(name.section(QLatin1Char(' '), -1));
    author->setbSearch(fields.search);
    author->Save();
    document->AppendAuthor(author);
  }
  SQLiteDatabase& db = DataFile::Db();
  // Pages are numbered from 0. Each text row's docid is read from LastRowID right after its page
  // row is inserted, so the two inserts must stay in this order.
  for (int page = 0; page < fields.pages.size(); ++page) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPage(idDocument, iPageNo) VALUES (?, ?)"),
        {document->ID(), page});
    ZNT_Database::SQLExecuteRaiseOnError(
        db, QStringLiteral("INSERT INTO tblDocumentPageText(docid, sPageText) VALUES (?, ?)"),
        {db.LastRowID(), fields.pages[page]});
  }
  if (!fields.notes.isEmpty()) document->setNotes(fields.notes);
  return document;
}

CollectionPtr LibraryTest::AddCollection(const QString& name, const CollectionPtr& parent) {
  auto collection = std::make_shared<DataFile::DocumentCollection>();
  collection->setsName(name);
  collection->Save();
  // Saved once before being appended, and saved again after the append when there is a parent.
  if (parent) {
    parent->AppendSubCollection(collection);
    collection->Save();
  }
  return collection;
}

QStringList LibraryTest::Titles(const std::vector<DocumentPtr>& documents) {
  QStringList titles;
  for (const auto& document : documents) titles << document->sTitle();
  return titles;
}

QStringList LibraryTest::FilesInLibrary() const {
  QStringList names = QDir(m_sFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // Drops the database and any other name that begins with "Library.rsd".
  names.removeIf([](const QString& name) { return name.startsWith(QLatin1String("Library.rsd")); });
  return names;
}

std::vector<ShutFolder> ShutFolders(QStringList& leftOut) {
  const ShutFolder all[] = {
      {"mode 000", 0, false, "this user may not open it"},
      {"mode 500", 0500, false, "this user may not make anything in it"},
      {"another user's, closed to others", 0700, true, "this user may not open it"},
      {"another user's, open to read", 0755, true, "this user may not make anything in it"},
  };
  std::vector<ShutFolder> cases;
  for (const ShutFolder& c : all) {
    // Cases that give the folder to another user are kept only when the effective uid is 0.
    if (!c.anotherUsers || ::geteuid() == 0) {
      cases.push_back(c);
    } else {
      leftOut << QString::fromUtf8(c.name);
    }
  }
  return cases;
}

void SkipCasesLeftOut(const QStringList& leftOut) {
  if (leftOut.isEmpty()) return;
  GTEST_SKIP() << "not checked, as only root can give files to another user: " << leftOut.join("; ").toStdString();
}

void MakeShutFolder(const QString& path, const ShutFolder& folder) {
  const QString run = path + QStringLiteral("/run-Left01");
  ASSERT_TRUE(QDir().mkpath(run));
  testsupport::WriteBytes(run + QStringLiteral("/2009.pdf"), "a mark left by a killed run");
  // Mark, run folder and path all go to kAnotherUser, and the run folder becomes 0700 so that only
  // that user can enter it.
  if (folder.anotherUsers) {
    for (const QString& item : {run + QStringLiteral("/2009.pdf"), run, path}) {
      ASSERT_EQ(::chown(QFile::encodeName(item).constData(), testsupport::kAnotherUser, testsupport::kAnotherUser), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(run).constData(), 0700), 0);
  }
  // The mode comes last, because with 0 or 0500 nothing could be made inside afterwards.
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), folder.mode), 0);
}

QString DescribeShutFolder(const QString& path) {
  QString description;
  QDirIterator items(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
  QStringList paths{path};
  while (items.hasNext()) paths << items.next();
  // Sorted so that two descriptions of an unchanged folder compare equal whatever order the
  // iterator gives.
  paths.sort();
  for (const QString& item : paths) {
    struct stat st {};
    ::lstat(QFile::encodeName(item).constData(), &st);
    // The mode is printed in octal with its type bits, so a 0755 folder shows as 40755. lstat
    // reports links themselves, and a failed lstat leaves uid 0 and mode 0.
    description += QStringLiteral("%1 %2 %3\n").arg(item).arg(st.st_uid).arg(st.st_mode, 0, 8);
  }
  return description;
}

void OpenShutFolder(const QString& path) {
  // Only root can chown back; every item goes to uid 0 before the path is opened to 0755.
  if (::geteuid() == 0) {
    QDirIterator items(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (items.hasNext()) ::lchown(QFile::encodeName(items.next()).constData(), 0, 0);
    ::lchown(QFile::encodeName(path).constData(), 0, 0);
  }
  ::chmod(QFile::encodeName(path).constData(), 0755);
}

QString WriteTestPdf(const QString& folder, const QString& name, const QStringList& pages) {
  const QString path = folder + QLatin1Char('/') + name;
  testsupport::WritePdf(path, pages);
  return path;
}

}  // namespace libtest
