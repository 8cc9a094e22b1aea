/*
 * Checks how numeric file errors become ZNT_FileException, and that every exception class here can
 * be caught as RuntimeException. RaiseExceptionOnError turns a code into an exception whose
 * ErrorCode, Message and what() agree. FileErrorFromErrno and RaiseExceptionOnErrno translate
 * errno values into those codes, while the exception keeps the errno itself. The parameterised
 * suite names each case through PrintTo and the name generator, so a failure shows which code
 * broke.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"

namespace {

struct FileErrorCase {
  const char* name;
  int code;
  const char* message;
};
// gtest calls this to print a parameter, so failure reports show the case name instead of raw
// bytes.
void PrintTo(const FileErrorCase& c, std::ostream* os) { *os << c.name; }

class RaiseExceptionOnErrorTest : public ::testing::TestWithParam<FileErrorCase> {};

TEST_P(RaiseExceptionOnErrorTest, RaisesCodeAndMessage) {
  const auto& c = GetParam();
  try {
    ZNT_FolderItemExtends::RaiseExceptionOnError(c.code);
    FAIL() << "nothing raised";
  } catch (const ZNT_FileException& e) {
    EXPECT_EQ(e.ErrorCode(), c.code);
    EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    EXPECT_STREQ(e.what(), c.message);
  }
}

// Codes 100 to 105 have fixed messages, and -5000 shares the access-denied text. Any other nonzero
// code, negative or positive, becomes "FolderItem error (n)": -43 gives "FolderItem error (-43)".
INSTANTIATE_TEST_SUITE_P(
    Codes, RaiseExceptionOnErrorTest,
    ::testing::Values(FileErrorCase{"destination", 100, "Destination does not exist"},
                      FileErrorCase{"notFound", 101, "File not found"},
                      FileErrorCase{"denied", 102, "Access denied"},
                      FileErrorCase{"deniedAlt", -5000, "Access denied"},
                      FileErrorCase{"memory", 103, "Not enough memory to complete operation"},
                      FileErrorCase{"inUse", 104, "File in use"},
                      FileErrorCase{"name", 105, "Invalid file name"},
                      FileErrorCase{"other", -43, "FolderItem error (-43)"},
                      FileErrorCase{"otherPositive", 7, "FolderItem error (7)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaiseExceptionOnError, ZeroRaisesNothing) {
  EXPECT_NO_THROW(ZNT_FolderItemExtends::RaiseExceptionOnError(0));
}

TEST(FileErrorFromErrno, MapsCommonErrors) {
  using namespace ZNT_FolderItemExtends;
  // Zero maps to zero, matching RaiseExceptionOnError(0) raising nothing.
  EXPECT_EQ(FileErrorFromErrno(0), 0);
  EXPECT_EQ(FileErrorFromErrno(ENOENT), 101);
  EXPECT_EQ(FileErrorFromErrno(EACCES), 102);
  EXPECT_EQ(FileErrorFromErrno(EBUSY), 104);
  EXPECT_EQ(FileErrorFromErrno(ENAMETOOLONG), 105);
  EXPECT_EQ(FileErrorFromErrno(ENOTDIR), 100);
  // An errno with no mapped code comes back negative; the next test shows EIO becoming -EIO.
  EXPECT_LT(FileErrorFromErrno(EIO), 0);
}

// A system error raised as a file error keeps the code that callers act on
// and the number, and its message names the cause: a full disk is never
// told as memory, nor a read-only disk as a refused permission.
TEST(RaiseExceptionOnErrno, NamesTheCauseAndKeepsTheCode) {
  using namespace ZNT_FolderItemExtends;
  // Disk-full and quota errors reuse kNotEnoughMemory, and a read-only disk reuses kAccessDenied.
  // Callers keep acting on the same codes, while the message names the real cause and SystemError
  // keeps the errno.
  const struct {
    int errnoValue;
    int code;
    const char* message;
  } cases[] = {
      {ENOSPC, kNotEnoughMemory, "The disk is full"},
      {EDQUOT, kNotEnoughMemory, "The disk is full (your share of it is used up)"},
      {ENOMEM, kNotEnoughMemory, "Not enough memory to complete operation"},
      {EROFS, kAccessDenied, "The disk can only be read"},
      {EACCES, kAccessDenied, "Access denied"},
      {EIO, -EIO, "Disk error"},
      {ENOENT, kFileNotFound, "File not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      RaiseExceptionOnErrno(c.errnoValue);
      ADD_FAILURE() << "nothing raised";
    } catch (const ZNT_FileException& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
      EXPECT_EQ(e.SystemError(), c.errnoValue);
      EXPECT_EQ(e.Message().toStdString(), c.message);
    }
  }
}

TEST(Exceptions, ArgumentExceptionParameter) {
  ZNT_ArgumentException one("Invalid file in argument");
  EXPECT_EQ(one.Message(), "Invalid file in argument");
  EXPECT_TRUE(one.sParameter().isEmpty());
  // The second constructor argument is kept as the parameter name; without it sParameter is empty.
  ZNT_ArgumentException two("bad", "fFile");
  EXPECT_EQ(two.sParameter(), "fFile");
}

TEST(Exceptions, AllDeriveFromRuntimeException) {
  auto raise = [](int which) {
    switch (which) {
      case 0: throw ZNT_ArgumentException("a");
      case 1: throw ZNT_NotImplementedException("clsPDFViewer.DisplayMode");
      default: throw ZNT_FileException(101, "File not found");
    }
  };
  // Each kind thrown must be caught through RuntimeException with a non-empty message; continue
  // skips the failure, so ADD_FAILURE is reached only when the catch missed.
  for (int i = 0; i < 3; ++i) {
    try {
      raise(i);
    } catch (const RuntimeException& e) {
      EXPECT_FALSE(e.Message().isEmpty());
      continue;
    }
    ADD_FAILURE() << "not caught as RuntimeException";
  }
}

}  // namespace
