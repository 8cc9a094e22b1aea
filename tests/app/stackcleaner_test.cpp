/*
 * Tests of ZNT_StackCleaner, which turns the frames of a recorded stack into readable lines.
 * CleanMangledFunction reads one frame code of the form name%return%parameters into a Sub,
 * Function or Event line, or gives "" for a frame it drops. ParseParams turns a run of parameter
 * codes into type names. CleanStack applies this to a whole stack, keeps C++ frames as they are
 * and cuts the start-up and event-loop frames. The two parameterized suites share one fixture and
 * one check, and differ only in their cases.
 */
#include <gtest/gtest.h>

#include "app/ZNT_StackCleaner.h"
#include "foundation/Exceptions.h"

// Outside the anonymous namespace, so that the test program exports its
// symbol and the recorded stack can name it.
[[gnu::noinline]] void StackCleanerTestRaise() { throw ZNT_FileException(101, "File not found"); }

namespace {

using ZNT_StackCleaner::CleanMangledFunction;
using ZNT_StackCleaner::CleanStack;
using ZNT_StackCleaner::ParseParams;

// One case: name labels the generated test, frame is the code read, and line is the expected
// result.
struct FrameCase {
  const char* name;
  const char* frame;
  const char* line;  // "" for a dropped frame
};

// Lets gtest print a failing case by its frame code rather than as raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.frame; }

class CleanFrameTest : public ::testing::TestWithParam<FrameCase> {};

// The same check runs for every case of both instantiations below.
TEST_P(CleanFrameTest, GivesItsLine) {
  EXPECT_EQ(CleanMangledFunction(QString::fromUtf8(GetParam().frame)),
            QString::fromUtf8(GetParam().line));
}

// The name generator gives each test the case's name, so these names must be unique and be valid
// test-name characters. In "noParameters", the return code o<FolderItem> gives "as FolderItem",
// and the only parameter, o<App>, is not listed, giving "()". In "lastReturnTypeCounts", the
// return codes s, u2 and f8 yield the last, double.
INSTANTIATE_TEST_SUITE_P(
    WellFormed, CleanFrameTest,
    ::testing::Values(
        FrameCase{"instanceFunction", "App.Event_UnhandledException%b%o<App>o<RuntimeException>",
                  "Function App.Event_UnhandledException( RuntimeException ) as boolean"},
        FrameCase{"extension", "ZNT_StackCleaner.$CleanStack%A1s%o<RuntimeException>",
                  "Function ZNT_StackCleaner.CleanStack( extends RuntimeException ) as string()"},
        FrameCase{"byRef", "DataFile.Author.ParseName%%s&s&s&s",
                  "Sub DataFile.Author.ParseName( string, byref string, byref string, byref "
                  "string )"},
        FrameCase{"setter", "DataFile.Document.=Notes%%o<DataFile.Document>s",
                  "Sub DataFile.Document.Notes( DataFile.Document, assigns string )"},
        FrameCase{"paramArray", "Listbox.*AddRow%%o<Listbox>A1s",
                  "Sub Listbox.AddRow( paramarray string() )"},
        FrameCase{"noParameters", "App.DataFolder%o<FolderItem>%o<App>",
                  "Function App.DataFolder() as FolderItem"},
        FrameCase{"nestedClassKeepsObject",
                  "winManager.winManager.ShowGettingStarted%%o<winManager.winManager>b",
                  "Sub winManager.winManager.ShowGettingStarted( winManager.winManager, boolean "
                  ")"},
        FrameCase{"integers", "Graphics.DrawCautionIcon%%o<Graphics>i4i4",
                  "Sub Graphics.DrawCautionIcon( int32, int32 )"},
        FrameCase{"event", "winManager.#Opened%%o<winManager>", "Event winManager.Opened()"},
        FrameCase{"setterOfParamArray", "Box.=*Items%%o<Box>A2i8",
                  "Sub Box.Items( paramarray assigns int64(,) )"},
        FrameCase{"lastReturnTypeCounts", "M.Pair%su2f8%", "Function M.Pair() as double"},
        FrameCase{"byRefArray", "M.Fill%%&A1s", "Sub M.Fill( byref string() )"},
        FrameCase{"nameOnly", "M.Tick%%", "Sub M.Tick()"},
        FrameCase{"extraPiecesIgnored", "M.Tick%%b%junk", "Sub M.Tick( boolean )"},
        FrameCase{"main", "_Main", ""}, FrameCase{"mainSignature", "% main", ""},
        FrameCase{"noSignature", "_Startup", ""}, FrameCase{"oneSeparator", "M.Tick%b", ""},
        FrameCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Codes the reading rules cannot read are left out; nothing throws.
INSTANTIATE_TEST_SUITE_P(
    Malformed, CleanFrameTest,
    ::testing::Values(
        FrameCase{"variantReturn", "M.Get%v%o<M>", "Function M.Get()"},
        FrameCase{"arrayOfVariant", "M.Get%A1v%o<M>", "Function M.Get()"},
        FrameCase{"pointer", "M.Put%%o<M>ps", "Sub M.Put( string )"},
        FrameCase{"externalType", "M.Draw%%o<M>?<CGContextRef>b", "Sub M.Draw( boolean )"},
        FrameCase{"enumeration", "Lib.Notify%%o<Lib>i4<clsDocumentLibrary.Notification>s",
                  "Sub Lib.Notify( int32, string )"},
        FrameCase{"byRefPastEnd", "M.Put%%o<M>&", "Sub M.Put()"},
        FrameCase{"unclosedObject", "M.Put%%o<M>o<DataFi", "Sub M.Put()"},
        FrameCase{"extendsNothing", "M.$Put%%", "Sub M.Put()"},
        FrameCase{"assignsNothing", "M.=Put%%o<M>", "Sub M.Put()"},
        FrameCase{"paramArrayNothing", "M.*Put%%", "Sub M.Put()"},
        FrameCase{"danglingCodes", "M.Put%%i", "Sub M.Put()"},
        FrameCase{"notADigit", "M.Put%%ixAz", "Sub M.Put( int0 )"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked mapping: f4 is single, i1 is int8 and u8 is uint64. f9 is read as nothing. A3b gives a
// three-dimensional "boolean(,,)", and the brackets of o<a<b>> fall away to "ab". An empty run
// gives an empty list.
TEST(ParseParams, ReadsEachCode) {
  EXPECT_EQ(ParseParams("bscf4f8f9i1u8A3bo<a<b>>"),
            (QStringList{"boolean", "string", "color", "single", "double", "int8", "uint64",
                         "boolean(,,)", "ab"}));
  EXPECT_EQ(ParseParams(""), QStringList());
}

// The kept lines end at QApplication::notify, and everything from QEventLoop::exec down to _start
// and the empty frame is cut. Frames above that point are kept even when they are not frame codes,
// such as sqlite3_step or a library offset. The one frame code among them is rewritten.
TEST(CleanStack, KeepsCppFramesAndDropsTheMachinery) {
  const QStringList frames = {
      "App::BugReport(std::__exception_ptr::exception_ptr, QString const&, QString const&)",
      "operator%(QString const&, int)",
      "App.DataFolder%o<FolderItem>%o<App>",
      "sqlite3_step",
      "libsqlite3.so.0+0x1a2b",
      "QApplication::notify(QObject*, QEvent*)",
      "QEventLoop::exec(QFlags<QEventLoop::ProcessEventsFlag>)",
      "QCoreApplication::exec()",
      "_Main",
      "main",
      "__libc_start_main+0x85",
      "_start",
      ""};
  EXPECT_EQ(CleanStack(frames),
            (QStringList{
                "App::BugReport(std::__exception_ptr::exception_ptr, QString const&, QString "
                "const&)",
                "operator%(QString const&, int)", "Function App.DataFolder() as FolderItem",
                "sqlite3_step", "libsqlite3.so.0+0x1a2b", "QApplication::notify(QObject*, QEvent*)"}));
  // A stack made only of start-up frames leaves nothing.
  EXPECT_EQ(CleanStack(QStringList{"_Main", "% main", "main"}), QStringList());
}

// Throws a real exception through a function that is not inlined, so the stack recorded at the
// throw holds a frame for it. The exception is caught as RuntimeException, and CleanStack reads
// that recorded stack. The first kept line must be the raising function, demangled.
TEST(CleanStack, ReadsTheStackAnExceptionRecorded) {
  try {
    StackCleanerTestRaise();
    FAIL() << "nothing raised";
  } catch (const RuntimeException& e) {
    const QStringList lines = CleanStack(e);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "StackCleanerTestRaise()");
    EXPECT_FALSE(lines.contains("main"));
  }
}

}  // namespace
