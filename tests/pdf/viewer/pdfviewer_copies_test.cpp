/*
 * Tests how ccPdfViewer shows a PDF through a private copy. Each DisplayPDF copies the source into
 * TMPDIR under a name of "Temp" and nine digits with mode 0600, shows that copy, and removes the
 * copy shown before. SetUp points TMPDIR at a fresh folder before the control is built, so
 * Copies() sees only what this test made. The cases cover an empty or missing source, a name that
 * is already taken, a copy that cannot be removed until the control is destroyed, failed copies or
 * opens that leave the viewer unchanged, and the Open and PageChanged signals.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#include "foundation/Exceptions.h"
#include "pdf/viewer/ccPdfViewer.h"
#include "pdf/IPDFDocument.h"
#include "pdf/viewer/clsPDFViewer.h"
#include "support/TestEnvironment.h"
#include "viewer_fixture.h"

using namespace viewertest;

namespace {

class CopiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sFiles = testsupport::MakeTempFolder("files");
    m_sTemp = testsupport::MakeTempFolder("tmp");
    // TMPDIR is set before the control is created and shown, so every copy lands in m_sTemp.
    // TearDown unsets it again.
    qputenv("TMPDIR", QFile::encodeName(m_sTemp));
    m_sPdf = m_sFiles + "/paper.pdf";
    WritePdf(m_sPdf, 5);
    m_pControl = std::make_unique<ccPdfViewer>();
    m_pControl->resize(400, 500);
    m_pControl->show();
  }

  void TearDown() override { qunsetenv("TMPDIR"); }

  QStringList Copies() const {
    // Folders and system entries are listed too, so anything left at a copy's name counts, not
    // just plain files.
    return QDir(m_sTemp).entryList({"Temp*"}, QDir::Files | QDir::Dirs | QDir::System);
  }

  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QString m_sFiles;
  QString m_sTemp;
  QString m_sPdf;
  std::unique_ptr<ccPdfViewer> m_pControl;
};

}  // namespace

TEST_F(CopiesTest, ShowsAPrivateCopyAndRemovesItWhenTheNextIsShown) {
  m_pControl->DisplayPDF(m_sPdf);
  const QString first = m_pControl->CurrentCopy();
  EXPECT_TRUE(QRegularExpression("^Temp\\d{9}$").match(QFileInfo(first).fileName()).hasMatch());
  EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(m_sTemp).absolutePath());
  struct stat info {};
  // lstat reports the entry itself, so a link at the copy's name would show up as a link and not
  // as its target. The mask 0777 leaves only the permission bits, and 0600 means only the owner
  // may read and write.
  ASSERT_EQ(::lstat(QFile::encodeName(first).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(Read(first), Read(m_sPdf));

  clsPDFViewer* viewer = m_pControl->Viewer();
  ASSERT_NE(viewer->Document(), nullptr);
  EXPECT_EQ(viewer->Document()->PageCount(), 5);
  EXPECT_EQ(viewer->DisplayMode(), PDFViewer::kSinglePageContinuous);
  EXPECT_TRUE(viewer->AutoScales());

  // The same file again: a copy of its own, and the first one goes.
  m_pControl->DisplayPDF(m_sPdf);
  const QString second = m_pControl->CurrentCopy();
  EXPECT_NE(second, first);
  // Only the second copy remains; the first one was removed when the second was shown.
  EXPECT_EQ(Copies(), QStringList{QFileInfo(second).fileName()});
}

TEST_F(CopiesTest, NothingOrAMissingFileEmptiesTheViewerAndRemovesTheCopy) {
  // On an empty control nothing is removed.
  QFile unrelated(m_sTemp + "/Temp000000001");
  ASSERT_TRUE(unrelated.open(QIODevice::WriteOnly));
  unrelated.close();
  m_pControl->DisplayPDF(QString());
  EXPECT_EQ(Copies(), QStringList{"Temp000000001"});
  ASSERT_TRUE(unrelated.remove());

  // The empty path and the missing file are each tried after a real file was shown. Each must
  // clear the document and the current copy and remove that earlier copy.
  for (const QString& file : {QString(), m_sFiles + "/missing.pdf"}) {
    SCOPED_TRACE(file.toStdString());
    m_pControl->DisplayPDF(m_sPdf);
    m_pControl->DisplayPDF(file);
    EXPECT_EQ(m_pControl->Viewer()->Document(), nullptr);
    EXPECT_TRUE(m_pControl->CurrentCopy().isEmpty());
    EXPECT_TRUE(Copies().isEmpty());
  }
}

TEST_F(CopiesTest, ACopyIsNeverWrittenThroughANameThatIsTaken) {
  const QString victim = m_sFiles + "/victim";
  QFile file(victim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("keep me");
  file.close();
  // A symlink sits at the first name the number source will give. Writing the copy there would
  // overwrite victim.
  ASSERT_TRUE(QFile::link(victim, m_sTemp + "/Temp000004711"));
  QList<quint32> numbers{4711, 4712};
  // The replaced number source makes the names known: 4711 gives Temp000004711, which is taken, so
  // the control must go on to 4712.
  m_pControl->setNumberSource([&] { return numbers.takeFirst(); });

  m_pControl->DisplayPDF(m_sPdf);
  EXPECT_EQ(QFileInfo(m_pControl->CurrentCopy()).fileName(), "Temp000004712");
  EXPECT_EQ(Read(victim), "keep me");
  EXPECT_TRUE(QFileInfo(m_sTemp + "/Temp000004711").isSymLink());
}

TEST_F(CopiesTest, ACopyThatCannotBeRemovedGoesWhenTheControlCloses) {
  m_pControl->DisplayPDF(m_sPdf);
  const QString stuck = m_pControl->CurrentCopy();
  // A non-empty folder in its place cannot be unlinked.
  ASSERT_TRUE(QFile::remove(stuck));
  ASSERT_TRUE(QDir().mkpath(stuck + "/inside"));

  m_pControl->DisplayPDF(m_sPdf);
  const QString shown = m_pControl->CurrentCopy();
  // The failed removal does not stop the next copy from being shown, and the stuck name stays
  // behind.
  EXPECT_TRUE(QFileInfo::exists(stuck));

  // By closing time it can be removed; the copy on show goes as well.
  ASSERT_TRUE(QDir(stuck).removeRecursively());
  QFile again(stuck);
  ASSERT_TRUE(again.open(QIODevice::WriteOnly));
  again.close();
  int closes = 0;
  QObject::connect(m_pControl.get(), &ccPdfViewer::Close, [&](ccPdfViewer*) { ++closes; });
  // Destroying the control must emit Close once and remove both the stuck copy and the one on
  // show.
  m_pControl.reset();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(QFileInfo::exists(stuck));
  EXPECT_FALSE(QFileInfo::exists(shown));
  EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(CopiesTest, AFailedCopyOrOpenLeavesTheViewerAsItWas) {
  m_pControl->DisplayPDF(m_sPdf);
  const auto shown = m_pControl->Viewer()->Document();
  const QString copy = m_pControl->CurrentCopy();

  // A source that cannot be read as a file.
  EXPECT_THROW(m_pControl->DisplayPDF(m_sFiles), ZNT_FileException);
  // A source that is no PDF.
  const QString text = m_sFiles + "/notes.pdf";
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4 but nothing more");
  file.close();
  try {
    m_pControl->DisplayPDF(text);
    ADD_FAILURE() << "no exception";
  } catch (const RuntimeException& e) {
    // The open error names the private copy (Temp plus nine digits), not notes.pdf, because the
    // viewer opens the copy.
    EXPECT_TRUE(QRegularExpression("^Unable to open file \\(Temp\\d{9}\\)$")
                    .match(e.Message())
                    .hasMatch())
        << e.Message().toStdString();
  }

  // After both failures the earlier document and copy are still shown, and no copy from the failed
  // attempts is left.
  EXPECT_EQ(m_pControl->Viewer()->Document(), shown);
  EXPECT_EQ(m_pControl->CurrentCopy(), copy);
  EXPECT_EQ(Copies(), QStringList{QFileInfo(copy).fileName()}) << "no stray copies";
}

TEST_F(CopiesTest, RaisesOpenOnceShownAndPageChangedOncePerViewerNotice) {
  // A control of its own, separate from the fixture's, so Open is counted from its very first
  // show.
  ccPdfViewer control;
  int opens = 0;
  QList<ccPdfViewer*> pageSenders;
  QObject::connect(&control, &ccPdfViewer::Open, [&](ccPdfViewer* sender) {
    ++opens;
    EXPECT_EQ(sender, &control);
  });
  QObject::connect(&control, &ccPdfViewer::PageChanged,
                   [&](ccPdfViewer* sender) { pageSenders << sender; });
  control.resize(300, 400);
  control.show();
  control.hide();
  control.show();
  // Open fires on the first show only; showing again after hide does not raise it a second time.
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(control.Viewer()->geometry(), control.rect());

  control.DisplayPDF(m_sPdf);
  control.Viewer()->GoToNextPage();
  control.Viewer()->GoToNextPage();
  // Three notices are expected: one when the document is shown and one for each GoToNextPage, each
  // sent by the control itself.
  EXPECT_EQ(pageSenders, (QList<ccPdfViewer*>{&control, &control, &control}));
}
