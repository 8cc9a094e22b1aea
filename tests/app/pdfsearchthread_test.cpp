/*
 * Tests clsPDFSearchThread, which walks a root folder on its own thread and collects the paths of
 * PDF files, leaving out the library folder's tree. Search starts a run, waits for the single
 * Completed signal that carries the finder, and then reads GetFiles. The cases cover different
 * spellings of the library path, a root inside the library, unreadable entries, cancels before and
 * during a walk, and a second run that sees changes on disk.
 */
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/clsPDFSearchThread.h"
#include "app_fixture.h"
#include "support/BlockingFiles.h"
#include "support/QtPrinters.h"

namespace {

using apptest::FinderTree;

// Runs a search to its end and gives what it found.
QStringList Search(clsPDFSearchThread& finder) {
  QSignalSpy completed(&finder, &clsPDFSearchThread::Completed);
  finder.Run();
  EXPECT_TRUE(completed.wait(20000));
  EXPECT_EQ(completed.size(), 1);
  // The index is read only when a signal came, so a run that never completed fails the checks
  // above instead of reading an empty spy.
  if (!completed.isEmpty()) {
    EXPECT_EQ(completed[0][0].value<clsPDFSearchThread*>(), &finder);
  }
  return finder.GetFiles();
}

TEST(PDFSearchThread, FindsThePdfFilesOutsideTheLibraryFolder) {
  const FinderTree tree;
  struct {
    const char* name;
    QString library;
    QStringList found;
  } cases[] = {
      {"library", tree.Library(), tree.Found()},
      {"libraryWithSeparator", tree.Library() + "/", tree.Found()},
      {"librarySpelledOtherwise", tree.Path("papers/../Documents/./Sheafwell"), tree.Found()},
      {"noLibrary", QString(),
       tree.Found().mid(0, 3) + QStringList{tree.Path("Documents/Sheafwell/Nature-2010-Smith.pdf"),
                                            tree.Path("Documents/Sheafwell/sub/deep.pdf")} +
           tree.Found().mid(3)},
      {"missingLibrary", tree.Path("Documents/Gone"),
       tree.Found().mid(0, 3) + QStringList{tree.Path("Documents/Sheafwell/Nature-2010-Smith.pdf"),
                                            tree.Path("Documents/Sheafwell/sub/deep.pdf")} +
           tree.Found().mid(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clsPDFSearchThread finder(c.library, tree.Root());
    EXPECT_EQ(Search(finder), c.found);
  }
}

TEST(PDFSearchThread, ASearchInsideTheLibraryFindsNothing) {
  const FinderTree tree;
  // A root inside the library gives nothing, and so does a root that does not exist.
  clsPDFSearchThread finder(tree.Library(), tree.Path("Documents/Sheafwell/sub"));
  EXPECT_EQ(Search(finder), QStringList());
  clsPDFSearchThread nowhere(QString(), tree.Path("no such folder"));
  EXPECT_EQ(Search(nowhere), QStringList());
}

TEST(PDFSearchThread, SkipsFoldersAndFilesItCannotRead) {
  const FinderTree tree;
  apptest::WritePdf(tree.Path("locked/inside.pdf"));
  apptest::WritePdf(tree.Path("papers/secret.pdf"));
  ASSERT_TRUE(QFile::setPermissions(tree.Path("locked"), {}));
  ASSERT_TRUE(QFile::setPermissions(tree.Path("papers/secret.pdf"), {}));

  QStringList found;
  {
    // The owner's permission bits do not bind a privileged user, so the walk runs under
    // Unprivileged, and the test is skipped when that cannot take effect.
    const apptest::Unprivileged user;
    if (!user.Active()) GTEST_SKIP() << "file permissions cannot be made to apply";
    clsPDFSearchThread finder(tree.Library(), tree.Root());
    found = Search(finder);
  }
  // The locked folder gets its bits back so that the temporary tree can be removed.
  QFile::setPermissions(tree.Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(found, tree.Found());
}

TEST(PDFSearchThread, ACancelEndsTheWalkAndIsForgottenByTheNextRun) {
  // A walk of many folders, one PDF file in each.
  QTemporaryDir root;
  QStringList all;
  for (int i = 0; i < 300; ++i) {
    // Zero-padded to three digits, so the sorted names f000 to f299 follow the order of all.
    const QString file = root.path() + QStringLiteral("/f%1/paper.pdf").arg(i, 3, 10, QChar('0'));
    apptest::WritePdf(file);
    all << file;
  }
  clsPDFSearchThread finder(QString(), root.path());
  EXPECT_EQ(Search(finder), all);

  {
    SCOPED_TRACE("cancelled before its first entry: nothing, not the last run's files");
    // The worker is held before its walk until the cancel has been given, so
    // that the test does not depend on which thread runs first.
    QSemaphore cancelled;
    // The DirectConnection runs the lambda on the worker thread as it starts, before its walk, and
    // blocks it there until the release.
    const QMetaObject::Connection hold = QObject::connect(
        &finder, &QThread::started, &finder, [&cancelled] { cancelled.acquire(); },
        Qt::DirectConnection);
    QSignalSpy completed(&finder, &clsPDFSearchThread::Completed);
    finder.Run();
    // The cancel comes after Run and before the walk begins, and the files of the earlier run must
    // not show.
    finder.Cancel();
    cancelled.release();
    ASSERT_TRUE(completed.wait(20000));
    QObject::disconnect(hold);
    EXPECT_EQ(finder.GetFiles(), QStringList());
  }
  {
    SCOPED_TRACE("a cancel before the run is forgotten");
    // A cancel given while no run is going on does not carry into the next Run.
    finder.Cancel();
    EXPECT_EQ(Search(finder), all);
  }
  {
    SCOPED_TRACE("cancelled during the walk: what it found so far, and nothing past the entry in hand");
    // The walk is held while it reads the 101st file, and cancelled there:
    // that file is still taken, and the walk ends at the next entry.
    testsupport::HeldOpening held(all[100]);
    if (!held.Holding()) GTEST_SKIP() << "the walk cannot be held at a file: " << held.Error().toStdString();
    QSignalSpy completed(&finder, &clsPDFSearchThread::Completed);
    finder.Run();
    ASSERT_TRUE(held.WaitForOpening());
    finder.Cancel();
    held.Release();
    ASSERT_TRUE(completed.wait(20000));
    // all[100] is the 101st file, held while it was being opened, so the first 101 files are kept.
    EXPECT_EQ(finder.GetFiles(), all.mid(0, 101));
  }
}

TEST(PDFSearchThread, ASecondRunFindsTheFolderAsItIsThen) {
  const FinderTree tree;
  clsPDFSearchThread finder(tree.Library(), tree.Root());
  EXPECT_EQ(Search(finder), tree.Found());
  ASSERT_TRUE(QFile::remove(tree.Path("a.pdf")));
  apptest::WritePdf(tree.Path("papers/2010/new.pdf"));
  QStringList expected = tree.Found().mid(1);
  // a.pdf was the first file found, and new.pdf falls just before the last found file in walk
  // order.
  expected.insert(expected.size() - 1, tree.Path("papers/2010/new.pdf"));
  EXPECT_EQ(Search(finder), expected);
}

}  // namespace
