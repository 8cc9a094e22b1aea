/*
 * Tests that mScanFolder::Scan turns chosen files and folders into a flat list of files, and that
 * KeepPDFFiles keeps only files whose bytes are PDF. Each test builds a tree in a fresh temporary
 * folder with hidden entries, symbolic links, a FIFO, an empty folder or a folder it cannot enter,
 * then compares the returned list exactly, so order is checked as well as content. Files that
 * cannot be looked up are reported either through a SkippedFiles list given to Scan or through a
 * callback given to KeepPDFFiles, whose answer decides whether filtering goes on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "library/mScanFolder.h"
#include "support/PlainFileRights.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

class ScanFolderTest : public ::testing::Test {
 protected:
  // A new folder per test keeps files written by earlier tests out of each scan's result.
  void SetUp() override { m_dir.setPath(testsupport::MakeTempFolder(QStringLiteral("scan"))); }

  QString Path(const QString& name) const { return m_dir.filePath(name); }
  // Parent folders are made first because callers pass nested relative paths such as
  // "chosen/sub/deeper/c.pdf".
  QString Pdf(const QString& name) {
    QDir().mkpath(QFileInfo(Path(name)).absolutePath());
    testsupport::WritePdf(Path(name), {QStringLiteral("text")});
    return Path(name);
  }
  QString Bytes(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(Path(name)).absolutePath());
    testsupport::WriteBytes(Path(name), bytes);
    return Path(name);
  }

  QDir m_dir;
};

TEST_F(ScanFolderTest, FolderGivesItsVisibleFilesDepthFirstInNameOrder) {
  const QString b = Pdf(QStringLiteral("chosen/sub/B.pdf"));
  const QString a = Pdf(QStringLiteral("chosen/sub/a.pdf"));
  const QString top = Bytes(QStringLiteral("chosen/z.txt"), "plain");
  const QString deep = Pdf(QStringLiteral("chosen/sub/deeper/c.pdf"));
  Pdf(QStringLiteral("chosen/.hidden.pdf"));
  Pdf(QStringLiteral("chosen/.hiddenfolder/d.pdf"));
  const QString outside = Pdf(QStringLiteral("elsewhere/e.pdf"));
  // Both links lead outside the chosen folder and neither they nor e.pdf appear in the expected
  // list, so links met while walking are not followed.
  ASSERT_TRUE(QFile::link(outside, Path(QStringLiteral("chosen/sub/alias.pdf"))));
  ASSERT_TRUE(
      QFile::link(Path(QStringLiteral("elsewhere")), Path(QStringLiteral("chosen/linked"))));
  // A FIFO named like a PDF is not a regular file and is absent from the result.
  ASSERT_EQ(mkfifo(Path(QStringLiteral("chosen/pipe.pdf")).toLocal8Bit().constData(), 0600), 0);
  QDir().mkpath(Path(QStringLiteral("chosen/empty")));

  // "sub" before "z.txt"; within sub, a.pdf and B.pdf by name whatever their case.
  EXPECT_EQ(mScanFolder::Scan({Path(QStringLiteral("chosen"))}), QStringList({a, b, deep, top}));
  // An empty chosen folder gives an empty list, not the folder itself.
  EXPECT_TRUE(mScanFolder::Scan({Path(QStringLiteral("chosen/empty"))}).isEmpty());
}

TEST_F(ScanFolderTest, ChosenItemsKeepTheirOrderAndChosenLinksAreDropped) {
  const QString one = Pdf(QStringLiteral("one.pdf"));
  const QString hiddenFolderFile = Pdf(QStringLiteral(".folder/two.pdf"));
  const QString hiddenFile = Pdf(QStringLiteral(".three.pdf"));
  ASSERT_TRUE(QFile::link(one, Path(QStringLiteral("alias.pdf"))));

  // A hidden file or hidden folder chosen directly is still taken, the chosen link is dropped and
  // the missing file is skipped without error; the rest follow the order given.
  EXPECT_EQ(mScanFolder::Scan({hiddenFile, Path(QStringLiteral("alias.pdf")),
                               Path(QStringLiteral(".folder")), one,
                               Path(QStringLiteral("missing.pdf"))}),
            QStringList({hiddenFile, hiddenFolderFile, one}));
}

// A file that cannot be looked up, for another reason than that it is not
// there (here in a folder this user may list but not enter), is named with
// the system's reason when its name holds ".pdf", chosen itself or found in
// a chosen folder; any other such file, and a file that is not there, is
// left out without a word.
TEST_F(ScanFolderTest, FilesThatCannotBeLookedUpAreNamedWithTheSystemsReason) {
  const QString good = Pdf(QStringLiteral("good.pdf"));
  const QString closed = Pdf(QStringLiteral("closed/paper.PDF"));
  Bytes(QStringLiteral("closed/notes.txt"), "plain");
  // Mode 0644 takes execute away from the folder, so its names can be listed but looking up
  // paper.PDF fails with EACCES; notes.txt fails the same way but goes unreported because its name
  // lacks ".pdf", matched here regardless of case.
  ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("closed"))).constData(), 0644), 0);
  // Built from strerror so it matches the system's own wording for EACCES.
  const QString reason = QStringLiteral("could not be read (%1)").arg(QString::fromLocal8Bit(strerror(EACCES)));
  const struct {
    const char* name;
    QStringList items;
  } cases[] = {
      {"the file chosen", {good, closed, Path(QStringLiteral("closed/notes.txt")), Path(QStringLiteral("gone.pdf"))}},
      {"the folder chosen", {good, Path(QStringLiteral("closed"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkippedFiles unreadable;
    QStringList found;
    {
      const testsupport::PlainFileRights plain;
      ASSERT_TRUE(plain.Active());
      found = mScanFolder::Scan(c.items, &unreadable);
    }
    EXPECT_EQ(found, QStringList{good});
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].sFile, closed);
    EXPECT_EQ(unreadable[0].sReason, reason);
  }
  ::chmod(QFile::encodeName(Path(QStringLiteral("closed"))).constData(), 0755);
}

TEST_F(ScanFolderTest, KeepsPdfFilesAndAsksOnlyAboutUnreadableFilesNamedPdf) {
  const QString good = Pdf(QStringLiteral("good.pdf"));
  const QString text = Bytes(QStringLiteral("notes.pdf"), "not a pdf at all");
  // A file with no extension but PDF header bytes is kept, while notes.pdf with other bytes is
  // dropped: the content decides, not the name.
  const QString noExtension = Bytes(QStringLiteral("scan"), "%PDF-1.4\n...");
  const QString unreadablePdf = Path(QStringLiteral("gone.PDF"));
  const QString unreadableOther = Path(QStringLiteral("gone.txt"));
  const QStringList files{good, text, unreadableOther, unreadablePdf, noExtension};

  QStringList asked;
  QList<int> codes;
  // Starts true so the check below proves KeepPDFFiles sets it to false.
  bool cancelled = true;
  EXPECT_EQ(mScanFolder::KeepPDFFiles(
                files,
                [&](const QString& file, int errorCode) {
                  asked << file;
                  codes << errorCode;
                  return true;
                },
                &cancelled),
            QStringList({good, noExtension}));
  // gone.txt is missing too, but only the missing file named like a PDF is asked about, with errno
  // ENOENT.
  EXPECT_EQ(asked, QStringList({unreadablePdf}));
  EXPECT_EQ(codes, QList<int>({ENOENT}));
  EXPECT_FALSE(cancelled);

  // Answering false cancels the whole filter: even good.pdf, met before the question, is left out
  // of the empty result.
  EXPECT_TRUE(mScanFolder::KeepPDFFiles(
                  files, [](const QString&, int) { return false; }, &cancelled)
                  .isEmpty());
  EXPECT_TRUE(cancelled);
}

}  // namespace
