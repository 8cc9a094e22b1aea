// The inspector's file box: what it shows for each state of a document's PDF,
// where it lays its controls out, and which dropped or chosen files reach the
// inspector.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QTest>
#include <QUrl>

#include <cerrno>

#include "controls/Pictures.h"
#include "alert_fixture.h"
#include "controls/ZNT_PictureButton.h"
#include "inspector_fixture.h"
#include "support/BlockingFiles.h"
#include "support/QtPrinters.h"
#include "support/TestPdf.h"
#include "views/ViewTestLibrary.h"
#include "views/document/IDocumentInspectorActions.h"
#include "views/document/ccDocumentFile.h"

namespace {

// Stands in for the document inspector that holds the box.
class AttachHost : public QWidget, public IDocumentInspectorActions {
 public:
  // The edit and match actions are left empty. Only the attach action is observed: each call
  // appends its path, so the order of calls and any repeats show in the list.
  void EditAction() override {}
  void MatchAction() override {}
  void DocumentAttachPDF(const QString& file) override { attached << file; }
  QStringList attached;
};

// Each case gets a fresh box that is a child of the host and tied to the fixture's library. The
// host owns and deletes the box, so m_box only borrows it.
class DocumentFileTest : public viewtest::ViewLibraryTest {
 protected:
  void SetUp() override {
    ViewLibraryTest::SetUp();
    m_box = new ccDocumentFile(&m_host);
    m_box->setDocumentLibrary(m_library);
    m_host.resize(245, 40);
    // The host is shown at 245 by 40 before any case runs, because a child reports isVisible only
    // while every ancestor is shown too.
    m_host.show();
  }

  // Sets the document, then refreshes the contents and only after that the layout, so each check
  // sees the box brought fully up to date for that document.
  void Show(const DocumentPtr& document) {
    m_box->setDocument(document);
    m_box->Display();
    m_box->PositionControls();
  }

  // The bounds of the pixels that the drop area itself draws clearly darker
  // than its fill: the hint's.
  QRect HintPixels() {
    // Only DrawWindowBackground is passed, so children such as the icon and the label are left
    // out. Only what the drop area paints itself lands on the white ground and is scanned.
    QImage image(m_box->cvDropTarget()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    m_box->cvDropTarget()->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QRect bounds;
    // The scan starts at the second row, so nothing in the topmost row ever counts.
    for (int y = 1; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Each pixel with a grey level under 150 is joined into the bounds. For example, dark
        // pixels at (10, 12) and (30, 20) give QRect(10, 12, 21, 9).
        if (qGray(image.pixel(x, y)) < 150) bounds |= QRect(x, y, 1, 1);
      }
    }
    // With no dark pixel the bounds stay a null rectangle, which is not valid, so validity alone
    // tells whether a hint was drawn.
    return bounds;
  }

  AttachHost m_host;
  ccDocumentFile* m_box = nullptr;
};

TEST_F(DocumentFileTest, ShowsEachStateOfTheDocumentsPdf) {
  const DocumentPtr present = AddDocument("Present", {"text"});
  const DocumentPtr missing = AddDocument("Missing", {"text"});
  // Removing the stored PDF leaves a document that names a file the library no longer has.
  ASSERT_TRUE(QFile::remove(LibraryFile(missing)));
  const DocumentPtr bare = AddBareDocument("No file");

  struct Case {
    const char* name;
    DocumentPtr document;
    bool icon;
    QString text;  // the name shown, when it shows
    bool reveal;
    bool hint;
  };
  // The file name label shows and hides with the icon, so one flag covers both. The hint shows
  // only for a document with no file at all.
  const Case cases[] = {
      {"file present", present, true, QFileInfo(LibraryFile(present)).fileName(), true, false},
      {"no document", nullptr, false, {}, false, false},
      {"file missing", missing, true, "File missing", false, false},
      {"no file", bare, false, {}, false, true},
      {"no document after one with a file", nullptr, false, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This case first shows a document with a file, so it proves that a null document hides
    // controls that were on screen, not merely that they start hidden.
    if (std::string(c.name) == "no document after one with a file") Show(present);
    Show(c.document);
    EXPECT_EQ(m_box->cvFileIcon()->isVisible(), c.icon);
    EXPECT_EQ(m_box->stFilename()->isVisible(), c.icon);
    // Text is compared only where the label shows, since a hidden label's text is not part of what
    // the box displays.
    if (c.icon) {
      EXPECT_EQ(m_box->stFilename()->text(), c.text);
    }
    EXPECT_EQ(m_box->cvShowOnDisk()->isVisible(), c.reveal);
    EXPECT_EQ(HintPixels().isValid(), c.hint);
  }

  Show(missing);
  // The warning picture is first converted to the label pixmap's format, so the comparison is of
  // pixels and not of image formats.
  EXPECT_EQ(m_box->cvFileIcon()->pixmap().toImage(), Pictures::sign_warning().convertToFormat(
                                                         m_box->cvFileIcon()->pixmap().toImage().format()));
  Show(present);
  const QImage icon = m_box->cvFileIcon()->pixmap().toImage();
  // deviceIndependentSize divides by the device pixel ratio, so the icon must be 32 by 32 logical
  // pixels at any screen scale.
  EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(32, 32));
  EXPECT_TRUE(icon.hasAlphaChannel());
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the corners let the background through";
}

TEST_F(DocumentFileTest, PlacesTheNameBetweenIconAndButton) {
  // The title is longer than the label can hold, so the label's width has to come from the layout
  // and not from its text.
  Show(AddDocument("A title long enough to need more room than the label has", {"text"}));
  // The widths grow and then shrink below the first, so the layout is checked as it follows the
  // box both ways.
  for (const int width : {245, 400, 180}) {
    SCOPED_TRACE(width);
    m_host.resize(width, 40);
    m_box->resize(width, 40);
    EXPECT_EQ(m_box->cvDropTarget()->geometry(), QRect(0, 0, width, 40));
    EXPECT_EQ(m_box->cvFileIcon()->geometry(), QRect(4, 4, 32, 32));
    // At width 245 the button sits at x 215, 8 pixels in from the right edge, and 9 down, which
    // centres its 22 pixels in the 40 pixel height.
    EXPECT_EQ(m_box->cvShowOnDisk()->geometry(), QRect(width - 22 - 8, 9, 22, 22));
    // At width 245 the label is 171 wide and runs from x 40 to 210. That leaves 4 pixels after the
    // icon, which ends at 35, and 4 before the button at 215.
    EXPECT_EQ(m_box->stFilename()->geometry(), QRect(40, 10, width - 30 - 4 - 40, 20));
  }
}

TEST_F(DocumentFileTest, TheHintStaysCentredAndShortensToFit) {
  Show(AddBareDocument("No file"));
  for (const int width : {245, 400, 90}) {
    SCOPED_TRACE(width);
    m_box->resize(width, 40);
    const QRect hint = HintPixels();
    ASSERT_TRUE(hint.isValid());
    // The hint must leave at least 10 pixels of the width free. At 90 pixels this forces it to
    // shorten.
    EXPECT_LE(hint.width(), width - 10);
    // Left plus right equals the width when the hint is centred. For width 245, a hint from x 60
    // to x 184 sums to 244, within the tolerance of 3.
    EXPECT_NEAR(hint.left() + hint.right(), width, 3) << "centred across";
    // The same rule applies downwards on the 40 pixel height, with a looser tolerance of 6.
    EXPECT_NEAR(hint.top() + hint.bottom(), 40, 6) << "centred down";
  }
}

// Drops and double-clicks

enum class Road { Drop, DoubleClick };

// One row of the attach table: a drop or a double-click, whether a document is shown, the files
// offered, and what must come of them.
struct AttachCase {
  const char* name;
  Road road;
  bool document;
  QStringList files;  // the drop's files, or the file chosen ("" cancels)
  bool taken;         // the drop area takes the drop
  QStringList attached;
  QString unread;  // the explanation of the message shown, "" for none
};

// The explanation for a file that failed with the error number.
QString Unread(int error) { return QString("The file could not be read. Error Code: %1").arg(error); }

// Lets googletest print a case by its name in messages instead of dumping its bytes.
void PrintTo(const AttachCase& c, std::ostream* os) { *os << c.name; }

class DocumentFileAttach : public DocumentFileTest, public ::testing::WithParamInterface<AttachCase> {
 protected:
  void SetUp() override {
    DocumentFileTest::SetUp();
    // Each case writes its own folder of candidates: a real PDF, one with an upper-case extension,
    // a PDF under another extension, and text under a PDF name. It also adds a folder, a link, a
    // dangling link, a named pipe and a file held by a lease.
    m_sDrop = testsupport::MakeTempFolder(QStringLiteral("drop"));
    testsupport::WritePdf(Path("real.pdf"), {"A"});
    testsupport::WritePdf(Path("upper.PDF"), {"B"});
    testsupport::WritePdf(Path("pdf.txt"), {"C"});
    testsupport::WriteBytes(Path("fake.pdf"), "plain text, no PDF");
    QDir(m_sDrop).mkdir("folder.pdf");
    QFile::link(Path("real.pdf"), Path("link.pdf"));
    QFile::link(Path("gone.pdf"), Path("dangling.pdf"));
    m_pipe = std::make_unique<testsupport::BlockingPipe>(Path("pipe.pdf"));
    m_leased = std::make_unique<testsupport::LeasedFile>(Path("leased.pdf"), "%PDF-1.4\n");
    // Without the lease in place the unreadable case would read the file and prove nothing, so the
    // case stops here.
    ASSERT_TRUE(m_leased->Leased());
  }
  // An empty name stays empty, so a chooser answered with "" still means cancel rather than the
  // folder's path.
  QString Path(const QString& name) const { return name.isEmpty() ? name : m_sDrop + "/" + name; }
  QStringList Paths(const QStringList& names) const {
    QStringList paths;
    for (const QString& name : names) paths << Path(name);
    return paths;
  }
  // A drag of the files over the drop area, dropped when it is taken.
  bool Drop(const QStringList& files) {
    // Sends a drag-enter at the drop area's centre and, only if the area accepts it, the drop
    // itself. Answers whether the drop was accepted.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& file : files) urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QWidget* target = m_box->cvDropTarget();
    const QPointF at = target->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    // The inspector must not be called while the drop event is still being delivered; any attach
    // has to arrive afterwards.
    EXPECT_TRUE(m_host.attached.isEmpty()) << "handled once the drop has ended";
    // Delivers the queued calls posted to the box, which is where the attach, if any, is expected
    // to happen.
    QCoreApplication::sendPostedEvents(m_box, QEvent::MetaCall);
    return drop.isAccepted();
  }
  QString m_sDrop;
  std::unique_ptr<testsupport::BlockingPipe> m_pipe;
  std::unique_ptr<testsupport::LeasedFile> m_leased;
};

TEST_P(DocumentFileAttach, OnlyAReadablePdfReachesTheInspector) {
  const AttachCase& c = GetParam();
  testsupport::AlertAnswerer dialogs;
  // value(0) gives "" for an empty list and Path keeps it empty, so the chooser then cancels.
  inspectortest::FileChooserAnswer chooser(Path(c.files.value(0)));
  Show(c.document ? AddBareDocument("Paper") : nullptr);

  if (c.road == Road::Drop) {
    // Only a regular file is looked into, and without waiting.
    testsupport::BlockWatch watch([this](const auto& stopped) {
      m_leased->Release();
      m_pipe->Release(stopped);
    });
    EXPECT_EQ(Drop(Paths(c.files)), c.taken);
    EXPECT_FALSE(watch.Finish()) << "the drop waited on a file";
    // A drop never opens the file chooser.
    EXPECT_EQ(chooser.asked(), 0);
  } else {
    QTest::mouseDClick(m_box->cvDropTarget(), Qt::LeftButton);
    // A double-click asks for a file only when a document is shown.
    EXPECT_EQ(chooser.asked(), c.document ? 1 : 0);
    if (chooser.asked()) {
      // The filter names both letter cases of the extension.
      EXPECT_EQ(chooser.filter(), "*.pdf *.PDF");
    }
  }

  EXPECT_EQ(m_host.attached, Paths(c.attached));
  // At most one message may appear, and only for a file that could not be read.
  ASSERT_EQ(dialogs.Shown().size(), c.unread.isEmpty() ? 0 : 1);
  if (!c.unread.isEmpty()) {
    EXPECT_EQ(dialogs.Shown()[0].text, "An error occurred while trying to import");
    EXPECT_EQ(dialogs.Shown()[0].explanation, c.unread);
  }
  // Nothing thrown may reach the fixture's list of unhandled exceptions.
  EXPECT_TRUE(m_arsUnhandled.isEmpty());
}

// Only the first file of a drop with a PDF-style extension counts: a pipe or a non-PDF before
// real.pdf attaches nothing, while pdf.txt is passed over. A drop with no such file, or with no
// document, is refused. A gone file warns when dropped but not when chosen.
INSTANTIATE_TEST_SUITE_P(
    Files, DocumentFileAttach,
    ::testing::Values(
        AttachCase{"DropPdf", Road::Drop, true, {"real.pdf"}, true, {"real.pdf"}, ""},
        AttachCase{"DropUpperCaseName", Road::Drop, true, {"upper.PDF"}, true, {"upper.PDF"}, ""},
        AttachCase{"DropLinkToPdf", Road::Drop, true, {"link.pdf"}, true, {"link.pdf"}, ""},
        AttachCase{"DropPdfNamedNoPdf", Road::Drop, true, {"fake.pdf"}, true, {}, ""},
        AttachCase{"DropUnreadable", Road::Drop, true, {"leased.pdf"}, true, {}, Unread(EWOULDBLOCK)},
        AttachCase{"DropFolder", Road::Drop, true, {"folder.pdf"}, true, {}, Unread(EISDIR)},
        AttachCase{"DropDanglingLink", Road::Drop, true, {"dangling.pdf"}, true, {}, Unread(ENOENT)},
        AttachCase{"DropGoneFile", Road::Drop, true, {"gone.pdf"}, true, {}, Unread(ENOENT)},
        AttachCase{"DropPipeNeverOpened", Road::Drop, true, {"pipe.pdf", "real.pdf"}, true, {},
                   "The file could not be read (a named pipe, not a file)."},
        AttachCase{"DropSeveralTakesTheFirst", Road::Drop, true, {"upper.PDF", "real.pdf"}, true,
                   {"upper.PDF"}, ""},
        AttachCase{"DropFirstIsNoPdf", Road::Drop, true, {"fake.pdf", "real.pdf"}, true, {}, ""},
        AttachCase{"DropOtherTypesPassedOver", Road::Drop, true, {"pdf.txt", "real.pdf"}, true,
                   {"real.pdf"}, ""},
        AttachCase{"DropOnlyOtherTypes", Road::Drop, true, {"pdf.txt"}, false, {}, ""},
        AttachCase{"DropWithoutDocument", Road::Drop, false, {"real.pdf"}, false, {}, ""},
        AttachCase{"ChoosePdf", Road::DoubleClick, true, {"real.pdf"}, false, {"real.pdf"}, ""},
        AttachCase{"ChooseCancelled", Road::DoubleClick, true, {""}, false, {}, ""},
        AttachCase{"ChoosePdfNamedNoPdf", Road::DoubleClick, true, {"fake.pdf"}, false, {}, ""},
        AttachCase{"ChooseUnreadable", Road::DoubleClick, true, {"folder.pdf"}, false, {},
                   Unread(EISDIR)},
        AttachCase{"ChooseGoneFile", Road::DoubleClick, true, {"gone.pdf"}, false, {}, ""},
        AttachCase{"DoubleClickWithoutDocument", Road::DoubleClick, false, {"real.pdf"}, false, {},
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A document that already has a PDF still offers the chooser on double-click, and the chosen path
// reaches the inspector unchanged.
TEST_F(DocumentFileTest, ADocumentWithAFileStillTakesAnother) {
  const QString source = WriteSourcePdf("replacement.pdf", {"new"});
  inspectortest::FileChooserAnswer chooser(source);
  Show(AddDocument("Has one", {"old"}));
  QTest::mouseDClick(m_box->cvDropTarget(), Qt::LeftButton);
  EXPECT_EQ(m_host.attached, QStringList({source}));
}

}  // namespace
