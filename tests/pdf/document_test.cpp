/*
 * Tests how the PDF viewer recognises and opens files. IsPDF is checked against header bytes, and
 * against missing, folder, pipe and leased paths. OpenDocument is checked for page count and page
 * text, for the exceptions and system error numbers it gives on bad input, for reading text inside
 * crop boxes and rotation, and for the single log line that sums the library's errors. Damaged or
 * unusual files are built by MakePdf, which writes the objects and a matching cross-reference
 * table by hand. Well-formed files come from testsupport::WritePdf.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cerrno>

#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "support/BlockingFiles.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"
#include "pdf/PDFViewer.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

// A PDF of the given objects (numbered from 1) with a correct cross-reference
// table, for damaged and unusual files that a PDF writer will not make.
QByteArray MakePdf(const QList<QByteArray>& objects, const QByteArray& trailerExtra = {}) {
  QByteArray pdf = "%PDF-1.4\n";
  // Each entry is the byte offset where that object begins, taken before it is appended; with the
  // 9-byte header line, object 1 starts at offset 9.
  QList<qsizetype> offsets;
  for (qsizetype i = 0; i < objects.size(); ++i) {
    offsets << pdf.size();
    // Object i of the list gets number i + 1 and generation 0, so the first object given is object
    // 1.
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // The table's own offset is taken before it is written, because startxref in the trailer must
  // point at the word xref.
  const qsizetype xref = pdf.size();
  // The count is one more than the objects because entry 0 is the free-list head; three objects
  // give "0 4".
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const qsizetype offset : offsets) {
    // Each in-use entry is a 10-digit zero-padded offset, so offset 9 becomes 0000000009 and the
    // line keeps its fixed width.
    pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  }
  // /Root is always object 1, so callers must put the catalog first; trailerExtra is placed inside
  // the trailer dictionary, which is how the encrypted case adds /Encrypt and /ID.
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " +
         trailerExtra + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// One header sample: name labels the test instance and is what PrintTo shows; isPdf is the answer
// IsPDF must give for these bytes.
struct HeaderCase {
  const char* name;
  QByteArray bytes;
  bool isPdf;
};
// Lets gtest print a case by its name rather than dumping its bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class IsPDF : public ::testing::TestWithParam<HeaderCase> {};

// The cases pin the rule: the first six bytes must match %PDF-1 in either letter case, so five
// bytes fail, major version 2 fails, and anything placed before the header fails.
TEST_P(IsPDF, ComparesTheFirstSixBytes) {
  const HeaderCase& c = GetParam();
  const QString path = testsupport::MakeTempFolder() + "/file";
  testsupport::WriteBytes(path, c.bytes);
  EXPECT_EQ(PDFViewer::IsPDF(path), c.isPdf);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, IsPDF,
    ::testing::Values(HeaderCase{"Version14", "%PDF-1.4\n%...", true},
                      HeaderCase{"LowerCase", "%pdf-1.7\n", true},
                      HeaderCase{"ExactlySixBytes", "%PDF-1", true},
                      HeaderCase{"MajorVersionTwo", "%PDF-2.0\n", false},
                      HeaderCase{"ByteOrderMarkFirst", "\xEF\xBB\xBF%PDF-1.4\n", false},
                      HeaderCase{"BlankFirst", " %PDF-1.4\n", false},
                      HeaderCase{"FiveBytes", "%PDF-", false},
                      HeaderCase{"Empty", "", false},
                      HeaderCase{"Text", "Hello, world", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing path must raise IOException carrying kFileNotFound rather than answer false.
TEST(IsPDFErrors, UnreadableFileRaisesIOExceptionWithItsErrorCode) {
  const QString missing = testsupport::MakeTempFolder() + "/missing.pdf";
  try {
    PDFViewer::IsPDF(missing);
    FAIL() << "no exception";
  } catch (const IOException& e) {
    EXPECT_EQ(e.ErrorNumber(), ZNT_FolderItemExtends::kFileNotFound);
  }
  // A folder opens but cannot be read as a file.
  EXPECT_THROW(PDFViewer::IsPDF(testsupport::MakeTempFolder()), IOException);
}

// Files whose opening or reading would wait: the test never waits on them.
TEST(IsPDFErrors, AFileThatWouldBlockAnswersAtOnce) {
  // Each BlockWatch callback releases the pipe or the lease, and a true result from Finish is
  // reported as having waited. A call that blocks therefore fails the test instead of hanging it.
  const QString folder = testsupport::MakeTempFolder();
  {
    // A pipe is no PDF, whatever a writer might send, and is not read.
    const testsupport::BlockingPipe pipe(folder + "/paper.pdf");
    testsupport::BlockWatch watch([&](const auto& stopped) { pipe.Release(stopped); });
    // The answer is false without reading, so no writer is needed.
    EXPECT_FALSE(PDFViewer::IsPDF(pipe.Path()));
    EXPECT_FALSE(watch.Finish()) << "waited for a writer";
  }
  {
    // A file another program holds a lease on cannot be read at once.
    testsupport::LeasedFile leased(folder + "/leased.pdf", "%PDF-1.4\n");
    // Without the lease the read would simply succeed and the test would prove nothing, so it
    // stops here.
    ASSERT_TRUE(leased.Leased());
    testsupport::BlockWatch watch([&](const auto&) { leased.Release(); });
    try {
      PDFViewer::IsPDF(leased.Path());
      ADD_FAILURE() << "no exception";
    } catch (const IOException& e) {
      // The lease is reported as EWOULDBLOCK through an IOException instead of being waited out.
      EXPECT_EQ(e.SystemError(), EWOULDBLOCK);
    }
    EXPECT_FALSE(watch.Finish()) << "waited for the lease";
  }
}

TEST(OpenDocument, PageCountAndTextOfEachPage) {
  const QString path = testsupport::MakeTempFolder() + "/doc.pdf";
  // One string per page; the expectations show that each non-empty page's text ends with a line
  // break and that an empty page gives an empty string.
  testsupport::WritePdf(path, {"Alpha page", "", "Gamma page\nwith two lines"});

  const auto document = PDFViewer::OpenDocument(path);

  ASSERT_EQ(document->PageCount(), 3);
  EXPECT_EQ(document->PageText(0), "Alpha page\n");
  EXPECT_EQ(document->PageText(1), "");
  EXPECT_EQ(document->PageText(2), "Gamma page\nwith two lines\n");
  EXPECT_FALSE(document->IsSearching());
}

// -1, 2 (one past the last of two pages) and 1000 must each raise OutOfBoundsException.
TEST(OpenDocument, PageIndexOutOfRangeRaises) {
  const QString path = testsupport::MakeTempFolder() + "/doc.pdf";
  testsupport::WritePdf(path, {"one", "two"});
  const auto document = PDFViewer::OpenDocument(path);
  for (const int index : {-1, 2, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_THROW(document->PageText(index), OutOfBoundsException);
  }
}

// Each open gives its own object, and releasing the first must leave the second readable.
TEST(OpenDocument, SameFileTwiceGivesIndependentDocuments) {
  const QString path = testsupport::MakeTempFolder() + "/doc.pdf";
  testsupport::WritePdf(path, {"one", "two"});
  auto first = PDFViewer::OpenDocument(path);
  const auto second = PDFViewer::OpenDocument(path);
  EXPECT_NE(first.get(), second.get());
  first.reset();
  EXPECT_EQ(second->PageText(1), "two\n");
}

struct BadFileCase {
  const char* name;
  QByteArray bytes;  // null: no file at all
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// The system's error number goes along only with a file that could not be
// read, so that the user is told why; a file read whole carries none.
void ExpectUnableToOpenAt(const QString& path, int systemError) {
  try {
    PDFViewer::OpenDocument(path);
    FAIL() << "no exception";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.Message(), "Unable to open file (paper 1.pdf)");
    EXPECT_EQ(e.SystemError(), systemError);
  }
}

// A null array writes no file and expects ENOENT. QByteArray("") is not null, so the Empty case
// writes a zero-length file that is read whole and expects 0.
void ExpectUnableToOpen(const QByteArray& bytes) {
  const QString path = testsupport::MakeTempFolder() + "/paper 1.pdf";
  if (!bytes.isNull()) testsupport::WriteBytes(path, bytes);
  ExpectUnableToOpenAt(path, bytes.isNull() ? ENOENT : 0);
}

class OpenDocumentFailure : public ::testing::TestWithParam<BadFileCase> {};

// Every bad file, whatever its fault, must give the same message.
TEST_P(OpenDocumentFailure, RaisesUnableToOpenWithTheFileName) {
  ExpectUnableToOpen(GetParam().bytes);
}

// A folder opens but cannot be read.
TEST(OpenDocumentFailureUnreadable, AFolderInTheFilesPlaceTellsTheSystemsReason) {
  // A folder is created where the file would be, so opening succeeds but reading fails with
  // EISDIR.
  const QString path = testsupport::MakeTempFolder() + "/paper 1.pdf";
  ASSERT_TRUE(QDir().mkdir(path));
  ExpectUnableToOpenAt(path, EISDIR);
}

TEST(OpenDocumentFailureTruncated, FileCutShortRaises) {
  const QString path = testsupport::MakeTempFolder() + "/whole.pdf";
  testsupport::WritePdf(path, {"This file will be cut short"});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  // The file is cut to 9 bytes, 120 bytes and a third of its size. Each piece is written to a
  // fresh folder and expects system error 0, since it is read whole.
  for (const qsizetype length : {qsizetype(9), qsizetype(120), whole.size() / 3}) {
    SCOPED_TRACE(length);
    ExpectUnableToOpen(whole.left(length));
  }
}

// The catalog is always object 1 and names object 2 as the page tree; kPage names 2 as its parent
// and 4 as its contents, so these fix the order the objects are given in.
const QByteArray kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const QByteArray kPage =
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents 4 0 R >>";
// An empty content stream with /Length 0, so the page has no text.
const QByteArray kContents = "<< /Length 0 >>\nstream\n\nendstream";

// NoPages has an empty page tree. PageCountWithoutPages lists object 3 as a kid while only two
// objects exist. The encrypted case adds an encryption dictionary as object 5, referenced from the
// trailer along with /ID, with filler /O and /U entries.
INSTANTIATE_TEST_SUITE_P(
    Files, OpenDocumentFailure,
    ::testing::Values(
        BadFileCase{"Missing", QByteArray()}, BadFileCase{"Empty", QByteArray("")},
        BadFileCase{"PlainText", "Dear reader,\nthis is no PDF.\n"},
        BadFileCase{"HeaderThenGarbage", "%PDF-1.4\n\x01\x02garbage garbage\n%%EOF\n"},
        BadFileCase{"NoPages",
                    MakePdf({kCatalog, "<< /Type /Pages /Kids [] /Count 0 >>"})},
        BadFileCase{"PageCountWithoutPages",
                    MakePdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"})},
        BadFileCase{"EncryptedWithUnknownPassword",
                    MakePdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage,
                             kContents,
                             "<< /Filter /Standard /V 1 /R 2 /Length 40 /P -4"
                             " /O <" + QByteArray(64, '7') + "> /U <" + QByteArray(64, '3') +
                                 "> >>"},
                            "/Encrypt 5 0 R /ID [<0123456789abcdef0123456789abcdef>"
                            " <0123456789abcdef0123456789abcdef>]")}),
    [](const auto& info) { return std::string(info.param.name); });

// The hand-made files above fail for the reason named, not for a fault in
// how they are made: the same objects without the fault open.
TEST(OpenDocument, HandMadeFileWithOnePageOpens) {
  // The same objects as the encrypted case, without encryption; it must open with one page.
  const QString path = testsupport::MakeTempFolder() + "/made.pdf";
  testsupport::WriteBytes(
      path, MakePdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", kPage, kContents}));
  EXPECT_EQ(PDFViewer::OpenDocument(path)->PageCount(), 1);
}

// One page whose boxes and rotation are given, with the content stream.
QByteArray OnePagePdf(const QByteArray& mediaBox, const QByteArray& cropBox, int rotate,
                      const QByteArray& content) {
  // The font is object 4 and the content stream object 5; /Length is computed from the content, so
  // the stream length always matches.
  return MakePdf({kCatalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /CropBox [" + cropBox +
                      "] /Rotate " + QByteArray::number(rotate) +
                      " /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                  "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                      "\nendstream"});
}

// Text is read from the whole visible page, wherever its crop box lies.
TEST(OpenDocument, PageTextCoversTheCropBoxWhereverItLies) {
  // Each text start lies inside its crop box: for example, 1100 1700 is inside the crop 1000 1000
  // 1600 1800, far from the media box's origin.
  const struct {
    const char* name;
    const char* media;
    const char* crop;
    int rotate;
    const char* at;  // where the text starts, inside the crop box
  } cases[] = {
      {"at the origin", "0 0 600 800", "0 0 600 800", 0, "100 700"},
      {"offset", "0 0 2000 2000", "1000 1000 1600 1800", 0, "1100 1700"},
      {"below the origin", "-500 -500 600 800", "-500 -500 100 100", 0, "-400 0"},
      {"offset and turned", "0 0 2000 2000", "1000 1000 1600 1800", 90, "1100 1700"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = testsupport::MakeTempFolder() + "/boxed.pdf";
    testsupport::WriteBytes(path, OnePagePdf(c.media, c.crop, c.rotate,
                                             QByteArray("BT /F1 12 Tf ") + c.at + " Td (Text in the box) Tj ET"));
    // Trimmed because the read text carries a trailing line break.
    EXPECT_EQ(PDFViewer::OpenDocument(path)->PageText(0).trimmed(), "Text in the box");
  }
}

// A damaged file can make the PDF library report thousands of errors; they
// leave one line, under the PDF layer's category, naming the file.
TEST(OpenDocument, TheLibrarysErrorsOnAFileAreLoggedOnceWithTheirCount) {
  // Only F1 is defined in the page's resources, so the 500 blocks using F9 make the library report
  // errors while "Readable" still reads.
  QByteArray content = "BT /F1 12 Tf 100 700 Td (Readable) Tj ET ";
  for (int i = 0; i < 500; ++i) content += "BT /F9 12 Tf 10 10 Td (x) Tj ET ";
  const QString path = testsupport::MakeTempFolder() + "/damaged.pdf";
  testsupport::WriteBytes(path, OnePagePdf("0 0 600 800", "0 0 600 800", 0, content));

  // Captures messages logged from here on, including those on release of the document.
  MessageRecorder recorder;
  {
    const auto document = PDFViewer::OpenDocument(path);
    EXPECT_EQ(document->PageText(0).trimmed(), "Readable");
    EXPECT_EQ(document->PageText(0).trimmed(), "Readable");
    // The count is reported only when the document is released, after both readings, so none may
    // appear while it is still held.
    EXPECT_TRUE(recorder.Messages().isEmpty()) << "logged when the document is let go";
  }
  const QStringList messages = recorder.Messages();
  // On failure, shows up to the first three messages.
  ASSERT_EQ(messages.size(), 1) << messages.mid(0, 3).join("\n").toStdString();
  // The line starts with the PDF layer's category followed by the file name without its folder.
  EXPECT_TRUE(messages[0].startsWith("sheafwell.pdf: damaged.pdf ")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].contains("2000 errors")) << messages[0].toStdString();
}

}  // namespace
