#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include "library/RunNotes.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

class RunNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sRun = testsupport::MakeTempFolder(QStringLiteral("run"));
    m_iRun = ::open(QFile::encodeName(m_sRun).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(m_iRun, 0);
  }
  void TearDown() override { ::close(m_iRun); }
  QString m_sRun;
  int m_iRun = -1;
};

// What a run notes reads back as it was written: its files, each copy
// with its file, date and the copy it replaces, how far its commits got,
// and its end. Names that hold tabs, line breaks or '%' stay whole.
TEST_F(RunNotesTest, WhatARunNotesReadsBackAsItWasWritten) {
  const QDateTime date = QDateTime::fromString("2026-12-01 10:00:00", "yyyy-MM-dd HH:mm:ss");
  {
    RunNotes::Writer notes;
    notes.setRun({"/in/a.pdf", "/in/b\tc%20.pdf", "/in/line\nbreak.pdf"}, date);
    notes.NoteImport(m_iRun, "2026.pdf", 0, date, "/in/a.pdf", QString());
    notes.NoteCommitted(0);
    notes.NoteImport(m_iRun, "2026-1.pdf", 1, date, "/in/b\tc%20.pdf", "old.pdf");
    notes.NoteEnded();
  }
  const RunNotes::Notes read = RunNotes::Read(m_iRun);
  EXPECT_EQ(read.runFiles, QStringList({"a.pdf", "b?c%20.pdf", "line?break.pdf"}));
  EXPECT_EQ(read.runDate, "2026-12-01 10:00:00");
  ASSERT_EQ(read.imports.size(), 2);
  EXPECT_EQ(read.imports.value("2026.pdf").index, 0);
  EXPECT_EQ(read.imports.value("2026-1.pdf").source, "b?c%20.pdf");
  EXPECT_EQ(read.imports.value("2026-1.pdf").replaces, "old.pdf");
  EXPECT_EQ(read.imports.value("2026-1.pdf").date, "2026-12-01 10:00:00");
  EXPECT_EQ(read.committed, 0);
  EXPECT_TRUE(read.ended);
}

// Notes are outside input: whatever the file holds reads as notes of what
// can be made sense of, and nothing else; a line cut off by a kill is not
// read, nor is a link in the notes' place.
TEST_F(RunNotesTest, NotesThatMakeNoSenseAreReadAsNone) {
  const struct {
    const char* name;
    QByteArray bytes;
    int imports;
    qsizetype files;
  } cases[] = {
      {"a line cut off", "import\ta.pdf\t-1\t\ta.pdf\t\nimport\tb.pdf\t-1\t", 1, 0},
      {"too many fields, too few, no fields", "import\ta\t1\t2\t3\t4\t5\nimport\tb\nx\n\n\t\t\n", 0, 0},
      {"a run of more files than it lists, and indexes beyond it", "run\td\t2\nfile\t7\tx.pdf\nfile\t-1\ty.pdf\n", 0, 2},
      {"a run of a count that is no number", "run\td\tmany\nfile\t0\tx.pdf\n", 0, 0},
      {"bytes that are no text", QByteArray("import\t\xff\xfe.pdf\t1\t\t\x01\t\n"), 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteBytes(m_sRun + '/' + RunNotes::kFileName, c.bytes);
    const RunNotes::Notes read = RunNotes::Read(m_iRun);
    EXPECT_EQ(read.imports.size(), c.imports);
    EXPECT_EQ(read.runFiles.size(), c.files);
    for (const RunNotes::Import& import : read.imports) {
      for (const QChar ch : import.source) EXPECT_GE(ch.unicode(), 0x20);
    }
  }
  QFile::remove(m_sRun + '/' + RunNotes::kFileName);
  const QString elsewhere = testsupport::MakeTempFolder(QStringLiteral("elsewhere")) + "/notes";
  testsupport::WriteBytes(elsewhere, "import\ta.pdf\t-1\t\ta.pdf\t\n");
  ASSERT_TRUE(QFile::link(elsewhere, m_sRun + '/' + RunNotes::kFileName));
  EXPECT_TRUE(RunNotes::Read(m_iRun).imports.isEmpty());
}

}  // namespace
