#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/NoteLines.h"
#include "library/RunNotes.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

namespace {

using RunNotes::Notes;
using State = RunNotes::Notes::State;

const QString kHash = QStringLiteral("2jmj7l5rSw0yVb/vlWAYkK/YBwk=");

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RunNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_sRun = testsupport::MakeTempFolder(QStringLiteral("run"));
    m_iRun = ::open(QFile::encodeName(m_sRun).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(m_iRun, 0);
  }
  void TearDown() override { ::close(m_iRun); }
  QString NotesFile() const { return m_sRun + '/' + RunNotes::kFileName; }
  Notes ReadNotes(const QStringList& marks = {}) const { return RunNotes::Read(m_iRun, marks, m_sRun); }
  // Notes of a run of two files, the first imported and committed, as the
  // program writes them.
  QByteArray RunOfTwo() {
    const QDateTime date = QDateTime::fromString("2026-12-01 10:00:00", "yyyy-MM-dd HH:mm:ss");
    {
      RunNotes::Writer notes;
      notes.setRun({"/in/a.pdf", "/in/b.pdf"}, date);
      notes.NoteImport(m_iRun, "2026.pdf", 0, date, {"/in/a.pdf", 10, 20}, kHash, QString());
      notes.NoteCommitted({"2026.pdf"});
    }
    return Read(NotesFile());
  }

  QString m_sRun;
  int m_iRun = -1;
};

// What a run notes reads back as it was written: its files, each copy with
// its source's path, size and time, the copy's hash and the copy it
// replaces, each rename, what was committed and what its box told in
// doubt, and its end. Names that hold tabs, line breaks, '%' or letters
// beyond ASCII stay whole.
TEST_F(RunNotesTest, WhatARunNotesReadsBackAsItWasWritten) {
  const QDateTime date = QDateTime::fromString("2026-12-01 10:00:00", "yyyy-MM-dd HH:mm:ss");
  const QString odd = QString::fromUtf8("/in/b\tc%20\n\u00c9tudes.pdf");
  {
    RunNotes::Writer notes;
    notes.setRun({"/in/a.pdf", odd}, date);
    notes.NoteImport(m_iRun, "2026.pdf", 0, date, {"/in/a.pdf", 1234, 1764583200123456789}, kHash, QString());
    notes.NoteCommitted({"2026.pdf"});
    notes.NoteImport(m_iRun, QString::fromUtf8("\u00c9tudes 2026.pdf"), 1, date, {odd, 1, -1}, kHash, "old.pdf");
    notes.NoteRename(m_iRun, 7, "2009.pdf", "Nature 2009.pdf");
    notes.NoteInDoubt({QString::fromUtf8("\u00c9tudes 2026.pdf"), "Nature 2009.pdf"});
    notes.NoteEnded();
    EXPECT_EQ(notes.Sync(), 0);
  }
  const Notes read = ReadNotes({"2026.pdf", QString::fromUtf8("\u00c9tudes 2026.pdf"), "old.pdf", "2009.pdf"});
  EXPECT_EQ(read.state(), State::kWhole);
  EXPECT_EQ(read.Version(), 2);
  EXPECT_EQ(read.RunDate(), "2026-12-01 10:00:00");
  EXPECT_EQ(read.RunCount(), 2);
  ASSERT_EQ(read.FilesListed(), 2);
  EXPECT_EQ(read.FileName(0), "a.pdf");
  EXPECT_EQ(read.FileName(1), QString::fromUtf8("b?c%20?\u00c9tudes.pdf"));
  const std::optional<RunNotes::Import> first = read.ImportOf("2026.pdf");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->index, 0);
  EXPECT_EQ(first->source, "/in/a.pdf");
  EXPECT_EQ(first->sourceName, "a.pdf");
  EXPECT_EQ(first->size, 1234);
  EXPECT_EQ(first->modifiedNs, 1764583200123456789);
  EXPECT_EQ(first->hash, kHash);
  EXPECT_EQ(first->date, "2026-12-01 10:00:00");
  EXPECT_TRUE(first->committed);
  EXPECT_FALSE(first->inDoubt);
  const std::optional<RunNotes::Import> second = read.ImportOfFile(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->mark, QString::fromUtf8("\u00c9tudes 2026.pdf"));
  EXPECT_EQ(QFile::decodeName(second->source), odd);
  EXPECT_EQ(second->replaces, "old.pdf");
  EXPECT_TRUE(second->inDoubt);
  EXPECT_FALSE(second->committed);
  EXPECT_EQ(read.ReplacedBy("old.pdf"), QString::fromUtf8("\u00c9tudes 2026.pdf"));
  const std::optional<RunNotes::Rename> rename = read.RenameOf("2009.pdf");
  ASSERT_TRUE(rename);
  EXPECT_EQ(rename->document, 7);
  EXPECT_EQ(rename->oldName, "2009.pdf");
  EXPECT_EQ(rename->newName, "Nature 2009.pdf");
  EXPECT_TRUE(rename->inDoubt);
  EXPECT_FALSE(read.ImportOf("2009.pdf"));
  ASSERT_EQ(read.RenamesInDoubt().size(), 1u);
  EXPECT_TRUE(read.Ended());
}

// Notes are outside input. A cut that a power cut or a kill leaves (a line
// cut off, then NUL bytes or nothing) leaves the lines before it read, and
// tells that it cut them short; notes that are not what the program writes
// are set aside whole; no count is believed beyond the lines that list.
TEST_F(RunNotesTest, NotesAreBelievedOnlyAsFarAsTheyHold) {
  const QByteArray run = RunOfTwo();
  const QList<QByteArray> lines = run.split('\n');
  // The lines, numbered on from the notes', and their checksums.
  const auto more = [&](std::initializer_list<QByteArrayView> fields) {
    return run + NoteLines::Line(lines.size() - 1, fields);
  };
  QByteArray garbled = run;
  garbled[garbled.indexOf("a.pdf")] = 'x';
  QByteArray skipped = run.left(run.lastIndexOf('\n', run.size() - 2) + 1);
  skipped += NoteLines::Line(lines.size(), {"ended"});
  const struct {
    const char* name;
    QByteArray bytes;
    State state;
    qint64 listed;  // the run's files believed listed
    bool imported;  // the import of the first file is read
  } cases[] = {
      {"as written", run, State::kWhole, 2, true},
      {"the last line cut off", run.chopped(5), State::kCutShort, 2, true},
      {"a line cut off, then NUL bytes", run.chopped(5) + QByteArray(4096, '\0'), State::kCutShort, 2, true},
      {"NUL bytes in place of the last lines", run.left(run.indexOf("import") - 2) + QByteArray(200, '\0'),
       State::kCutShort, 2, false},
      {"NUL bytes alone", QByteArray(4096, '\0'), State::kCutShort, 0, false},
      {"a second run line", more({"run", "2026-12-01 10:00:00", "2"}), State::kSetAside, 0, false},
      {"a line the program never writes", more({"delete", "2026.pdf"}), State::kSetAside, 0, false},
      {"a line whose checksum fails", garbled, State::kSetAside, 0, false},
      {"a line skipped", skipped, State::kSetAside, 0, false},
      {"a file beyond the run's count", more({"file", "2", "/in/c.pdf"}), State::kSetAside, 0, false},
      {"a mark that is no copy's name", more({"import", "notes.txt", "1", "", "/in/b.pdf", "1", "1", kHash.toLatin1(), ""}),
       State::kSetAside, 0, false},
      {"an import whose hash is none", more({"import", "b.pdf", "1", "", "/in/b.pdf", "1", "1", "x", ""}),
       State::kSetAside, 0, false},
      {"a committed line of a line that is no import", more({"committed", "2"}), State::kSetAside, 0, false},
      {"bytes that are no text after the lines", run + "\xff\xfe\n", State::kSetAside, 0, false},
      {"a number with a leading zero", run.left(run.indexOf('\n') + 1) + "01" + run.mid(run.indexOf('\n') + 2),
       State::kSetAside, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteBytes(NotesFile(), c.bytes);
    const Notes read = ReadNotes({"2026.pdf"});
    EXPECT_EQ(read.state(), c.state);
    EXPECT_EQ(read.FilesListed(), c.listed);
    EXPECT_EQ(bool(read.ImportOf("2026.pdf")), c.imported);
    if (c.state == State::kSetAside) {
      EXPECT_FALSE(read.HasRun());
      EXPECT_FALSE(read.Ended());
    }
  }

  // A run that says it has ten million files and lists two: two are
  // believed, and nothing is made for the rest.
  testsupport::WriteBytes(NotesFile(),
                          NoteLines::Line(0, {"notes", "2"}) + NoteLines::Line(1, {"run", "2026-12-01 10:00:00", "10000000"}) +
                              NoteLines::Line(2, {"file", "0", "/in/a.pdf"}));
  const Notes claimed = ReadNotes();
  EXPECT_EQ(claimed.state(), State::kWhole);
  EXPECT_EQ(claimed.RunCount(), 10000000);
  EXPECT_EQ(claimed.FilesListed(), 1);

  // A link in the notes' place, and notes beyond the cap, are none of the
  // program's.
  const QString elsewhere = testsupport::MakeTempFolder(QStringLiteral("elsewhere")) + "/notes";
  testsupport::WriteBytes(elsewhere, run);
  QFile::remove(NotesFile());
  ASSERT_TRUE(QFile::link(elsewhere, NotesFile()));
  EXPECT_EQ(ReadNotes({"2026.pdf"}).state(), State::kSetAside);
  QFile::remove(NotesFile());
  testsupport::WriteBytes(NotesFile(), run);
  ASSERT_EQ(::truncate(QFile::encodeName(NotesFile()).constData(), RunNotes::kMostBytes + 1), 0);
  EXPECT_EQ(ReadNotes({"2026.pdf"}).state(), State::kSetAside);
}

// The notes of programs before (no numbers, no checksums, names of files
// rather than their paths, no hashes) are read as well as they can be,
// and never believed beyond the files they list.
TEST_F(RunNotesTest, OlderNotesAreReadAsFarAsTheyList) {
  const QByteArray older =
      "run\t2026-12-01 10:00:00\t3\nfile\t0\ta.pdf\nfile\t1\tb%09c.pdf\nimport\t2026.pdf\t0\t2026-12-01 10:00:00\ta.pdf\t\n"
      "committed\t0\nimport\t\xc3\x89tudes.pdf\t1\t2026-12-01 10:00:00\tb%09c.pdf\told.pdf\n";
  const struct {
    const char* name;
    QByteArray bytes;
    State state;
    qint64 listed;
  } cases[] = {
      {"as written", older, State::kWhole, 2},
      {"cut off in a line", older.chopped(3), State::kCutShort, 2},
      {"a run of ten million files without a date", "run\t\t10000000\n", State::kSetAside, 0},
      {"ten million files, one listed", "run\t2026-12-01 10:00:00\t10000000\nfile\t0\ta.pdf\n", State::kWhole, 1},
      {"a line no program wrote", older + "delete\ta.pdf\n", State::kSetAside, 0},
      {"bytes that are no UTF-8", older + "import\t\xff.pdf\t-1\t\ta.pdf\t\n", State::kSetAside, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::WriteBytes(NotesFile(), c.bytes);
    const Notes read = ReadNotes({"2026.pdf", QString::fromUtf8("\u00c9tudes.pdf"), "old.pdf"});
    EXPECT_EQ(read.state(), c.state);
    EXPECT_EQ(read.FilesListed(), c.listed);
    if (c.state == State::kSetAside) continue;
    EXPECT_EQ(read.Version(), 1);
  }
  testsupport::WriteBytes(NotesFile(), older);
  const Notes read = ReadNotes({"2026.pdf", QString::fromUtf8("\u00c9tudes.pdf"), "old.pdf"});
  EXPECT_EQ(read.RunCount(), 3);
  EXPECT_EQ(read.FileName(1), "b?c.pdf");
  const std::optional<RunNotes::Import> first = read.ImportOf("2026.pdf");
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->committed);
  EXPECT_EQ(first->sourceName, "a.pdf");
  EXPECT_TRUE(first->source.isEmpty());
  EXPECT_TRUE(first->hash.isEmpty());
  const std::optional<RunNotes::Import> second = read.ImportOfFile(1);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->committed);
  EXPECT_EQ(second->mark, QString::fromUtf8("\u00c9tudes.pdf"));
  EXPECT_EQ(read.ReplacedBy("old.pdf"), QString::fromUtf8("\u00c9tudes.pdf"));
}

// A start that leaves marks for the next notes that it told the run, after
// the lines that hold: what a cut left after them goes.
TEST_F(RunNotesTest, TheStartNotesTheEndAfterTheLinesThatHold) {
  const QByteArray run = RunOfTwo();
  for (const QByteArray& bytes : {run, run.chopped(4) + QByteArray(100, '\0'), QByteArray(), QByteArray("\0\0", 2)}) {
    testsupport::WriteBytes(NotesFile(), bytes);
    const Notes before = ReadNotes();
    RunNotes::NoteEndedIn(m_iRun, before);
    const Notes after = ReadNotes({"2026.pdf"});
    EXPECT_EQ(after.state(), State::kWhole);
    EXPECT_TRUE(after.Ended());
    EXPECT_EQ(after.Lines(), before.Lines() + (before.Lines() == 0 ? 2 : 1));
  }
}

}  // namespace

// Lines are read many bytes at a time: each is taken apart wherever its
// end, its tabs and a byte it may not hold fall among them.
TEST(NoteLinesTest, ALineIsTakenApartWhereverItsBytesFall) {
  QByteArray bytes;
  std::vector<std::vector<QByteArray>> written;
  for (int length = 0; length < 40; ++length) {
    const std::vector<QByteArray> fields = {"file", QByteArray(length, 'x'), QByteArray(length % 7, 'y'), "z"};
    bytes += NoteLines::Line(qint64(written.size()), {fields[0], fields[1], fields[2], fields[3]});
    written.push_back(fields);
  }
  qsizetype pos = 0;
  for (std::size_t number = 0; number < written.size(); ++number) {
    NoteLines::Parsed parsed;
    const qsizetype length = NoteLines::Parse(QByteArrayView(bytes).sliced(pos), qint64(number), &parsed);
    ASSERT_GT(length, 0) << number;
    EXPECT_EQ(bytes[pos + length], '\n');
    ASSERT_EQ(parsed.count, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(parsed.fields[k].toByteArray(), written[number][std::size_t(k)]);
    pos += length + 1;
  }
  EXPECT_EQ(pos, bytes.size());

  const QByteArray line = NoteLines::Line(0, {"file", QByteArray(37, 'x'), "/in/a.pdf"});
  NoteLines::Parsed parsed;
  for (qsizetype at = 0; at + 1 < line.size(); ++at) {
    // A byte no line holds, wherever it is, and a line cut short.
    for (const char bad : {'\0', '\r', '\x7f', '\x80', '\xff'}) {
      QByteArray changed = line;
      changed[at] = bad;
      EXPECT_EQ(NoteLines::Parse(changed, 0, &parsed), -1) << at;
    }
    EXPECT_EQ(NoteLines::Parse(QByteArrayView(line).first(at + 1), 0, &parsed), -1) << at;
  }
  // More fields than a line has, and a line beyond the longest.
  QByteArray many = "0";
  for (int k = 0; k <= NoteLines::kMostFields + 1; ++k) many += "\tf";
  EXPECT_EQ(NoteLines::Parse(many + "\t00000000\n", 0, &parsed), -1);
  EXPECT_EQ(NoteLines::Parse(NoteLines::Line(0, {"file", QByteArray(NoteLines::kMostLineBytes, 'x')}), 0, &parsed), -1);
}
