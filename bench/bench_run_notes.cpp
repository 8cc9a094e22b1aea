// What a run's notes cost the start, whatever they hold: the start's
// recovery (PendingRecovery) of a library of 50,000 documents whose folder
// of pending marks holds one run's folder with one mark, and beside it
// notes of 64 MiB (the cap) of each kind of content a damaged disk, a copy
// or another program could leave, next to the same start with no notes.
// Targets: each costs the start at most 1 s more than no notes, and at most
// twice the notes' size in memory (the peak of the process that starts,
// over that of the start with no notes).
//
// Each start runs in a process of its own, forked from this one with the
// library closed, so that its peak memory is its own.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/LibraryId.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "library/NoteLines.h"
#include "library/PendingRecovery.h"
#include "library/RunNotes.h"

#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 50000;
constexpr qint64 kBytes = RunNotes::kMostBytes;

QString HashOf(qint64 n) {
  return QString::fromLatin1(
      QCryptographicHash::hash(QByteArray::number(n), QCryptographicHash::Sha1).toBase64());
}

// A library of kDocuments rows, each naming a copy with a hash of its own;
// names beyond ASCII among them.
bool MakeLibrary(const QString& folder) {
  const QString file = folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return false;
  auto& db = DataFile::Db();
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("BEGIN"));
  for (int d = 1; d <= kDocuments; ++d) {
    const QString journal = d % 3 == 0 ? QStringLiteral("\u00c9tudes") : QStringLiteral("Nature");
    ZNT_Database::SQLExecuteRaiseOnError(
        db,
        QStringLiteral("INSERT INTO tblDocument(id, sFileName, sFileHash, sTitle, iYear, sPageRange, dtImported, "
                       "bIndexed) VALUES (?, ?, ?, ?, ?, '1-1', '2025-01-01 09:00:00', 1)"),
        {d, QStringLiteral("%1 %2-%3.pdf").arg(journal).arg(1980 + d % 45).arg(d), HashOf(d),
         QStringLiteral("Paper %1").arg(d), 1980 + d % 45});
  }
  DataFile::Commit();
  return true;
}

// Notes of version 2, line after line, up to the cap.
class Lines {
 public:
  Lines() { Add({"notes", "2"}); }
  bool Add(std::initializer_list<QByteArrayView> fields) {
    const QByteArray line = NoteLines::Line(m_number, fields);
    if (m_bytes.size() + line.size() > kBytes) return false;
    m_bytes += line;
    ++m_number;
    return true;
  }
  qint64 Number() const { return m_number; }
  QByteArray m_bytes;

 private:
  qint64 m_number = 0;
};

// Notes of a run of that many files, each listed.
Lines RunOf(qint64 files, const QByteArray& count) {
  Lines lines;
  lines.Add({"run", "2026-12-01 10:00:00", count});
  for (qint64 i = 0; i < files && lines.Add({"file", QByteArray::number(i), "/s/a.pdf"}); ++i) {
  }
  return lines;
}

// The kinds of content, each of about kBytes.
struct Content {
  const char* name;
  std::function<QByteArray()> make;
};

std::vector<Content> Contents() {
  std::vector<Content> contents;
  contents.push_back({"bytes that are no text", [] {
                        std::mt19937 random(7);
                        QByteArray bytes(kBytes, Qt::Uninitialized);
                        for (char& c : bytes) c = char(random());
                        return bytes;
                      }});
  contents.push_back({"one line of 64 MiB, cut off", [] { return QByteArray(kBytes, 'a'); }});
  contents.push_back({"NUL bytes, as a power cut leaves", [] { return QByteArray(kBytes, '\0'); }});
  contents.push_back({"a run of 10,000,000 files, listed to the cap", [] {
                        return RunOf(10000000, "10000000").m_bytes;
                      }});
  contents.push_back({"a run of 1,000,000 files, listed, none noted, beside the mark without a note", [] {
                        // Each file's import line taken for lost: looked for by its source.
                        return RunOf(1000000, "1000000").m_bytes;
                      }});
  contents.push_back({"every listed file imported and committed, held by no row", [] {
                        // A file line and an import and a committed line for each.
                        const qint64 files = kBytes / 160;
                        Lines lines = RunOf(files, QByteArray::number(files));
                        for (qint64 i = 0; i < files; ++i) {
                          const qint64 line = lines.Number();
                          if (!lines.Add({"import", "c" + QByteArray::number(i) + ".pdf", QByteArray::number(i),
                                          "2026-12-01 10:00:00", "/s/a.pdf", "1", "1",
                                          HashOf(kDocuments + 1 + i).toLatin1(), ""}) ||
                              !lines.Add({"committed", QByteArray::number(line)})) {
                            break;
                          }
                        }
                        return lines.m_bytes;
                      }});
  contents.push_back({"every listed file imported, its bytes held by a row", [] {
                        const qint64 files = kBytes / 140;
                        Lines lines = RunOf(files, QByteArray::number(files));
                        for (qint64 i = 0; i < files; ++i) {
                          if (!lines.Add({"import", "c" + QByteArray::number(i) + ".pdf", QByteArray::number(i),
                                          "2026-12-01 10:00:00", "/s/a.pdf", "1", "1",
                                          HashOf(1 + i % kDocuments).toLatin1(), ""})) {
                            break;
                          }
                        }
                        return lines.m_bytes;
                      }});
  contents.push_back({"renames of the run's mark, each in doubt", [] {
                        Lines lines;
                        for (qint64 i = 0;; ++i) {
                          const qint64 line = lines.Number();
                          if (!lines.Add({"rename", "1", "2026.pdf", "n" + QByteArray::number(i) + ".pdf"}) ||
                              !lines.Add({"doubt", QByteArray::number(line)})) {
                            break;
                          }
                        }
                        return lines.m_bytes;
                      }});
  contents.push_back({"older notes: a run of 10,000,000 files, listed to the cap", [] {
                        QByteArray bytes = "run\t2026-12-01 10:00:00\t10000000\n";
                        for (qint64 i = 0;; ++i) {
                          const QByteArray line = "file\t" + QByteArray::number(i) + "\ta.pdf\n";
                          if (bytes.size() + line.size() > kBytes) break;
                          bytes += line;
                        }
                        return bytes;
                      }});
  contents.push_back({"older notes: the same run line again and again", [] {
                        QByteArray bytes;
                        const QByteArray line = "run\t\t10000000\n";
                        while (bytes.size() + line.size() <= kBytes) bytes += line;
                        return bytes;
                      }});
  return contents;
}

struct Measured {
  double ms = -1;     // by the clock
  double cpuMs = -1;  // of the process's time on a processor
  double peakMiB = -1;
};

double CpuMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The start of the library in a process of its own: its time and peak memory.
Measured StartInAChild(const QString& folder) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    double ms[2] = {-1, -1};
    if (DataFile::Open(folder + QStringLiteral("/Library.rsd"))) {
      DataFile::WaitForLibraryCheck();
      QElapsedTimer clock;
      clock.start();
      const double cpu = CpuMs();
      PendingRecovery::Recover(folder);
      ms[0] = double(clock.nsecsElapsed()) / 1e6;
      ms[1] = CpuMs() - cpu;
    }
    [[maybe_unused]] const ssize_t written = ::write(pipe[1], ms, sizeof ms);
    ::_exit(0);
  }
  ::close(pipe[1]);
  Measured measured;
  double ms[2] = {-1, -1};
  if (::read(pipe[0], ms, sizeof ms) == ssize_t(sizeof ms)) {
    measured.ms = ms[0];
    measured.cpuMs = ms[1];
  }
  ::close(pipe[0]);
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) == child) measured.peakMiB = double(usage.ru_maxrss) / 1024.0;
  return measured;
}

// The run's folder with its one mark, and the notes (none when null).
bool LeaveARun(const QString& folder, const QString& runFolder, const QByteArray& notes) {
  QDir(folder + QStringLiteral("/.sheafwell-pending")).removeRecursively();
  if (!QDir().mkpath(runFolder)) return false;
  QFile mark(runFolder + QStringLiteral("/2026.pdf"));
  if (!mark.open(QIODevice::WriteOnly) || mark.write("%PDF-1.4\nmarked\n%%EOF\n") < 0) return false;
  mark.close();
  if (notes.isNull()) return true;
  QFile out(runFolder + QLatin1Char('/') + QLatin1String(RunNotes::kFileName));
  return out.open(QIODevice::WriteOnly) && out.write(notes) == notes.size();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  AppServices::SetUserNotifier([](const QString&, const QString&) {});
  QTemporaryDir folder;
  if (!folder.isValid() || !MakeLibrary(folder.path())) {
    std::fprintf(stderr, "cannot make the library\n");
    return 1;
  }
  const QString runFolder =
      folder.path() + QStringLiteral("/.sheafwell-pending/run-Bench01-") + DataFile::LibraryId();
  DataFile::Close();

  bool met = true;
  // A part of a content's name given: that content alone.
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  for (const Content& content : Contents()) {
    if (!only.isEmpty() && !QString::fromUtf8(content.name).contains(only)) continue;
    const QByteArray notes = content.make();
    const double notesMiB = double(notes.size()) / (1024.0 * 1024.0);
    // The start with no notes and with them, each twice, from this process
    // as it is now (its memory is the children's too): the fastest of each,
    // and the highest peak.
    Measured none, with;
    for (int round = 0; round < 2; ++round) {
      for (const bool withNotes : {false, true}) {
        if (!LeaveARun(folder.path(), runFolder, withNotes ? notes : QByteArray())) return 1;
        const Measured m = StartInAChild(folder.path());
        Measured& into = withNotes ? with : none;
        if (into.ms < 0 || m.ms < into.ms) into.ms = m.ms;
        if (into.cpuMs < 0 || m.cpuMs < into.cpuMs) into.cpuMs = m.cpuMs;
        into.peakMiB = std::max(into.peakMiB, m.peakMiB);
      }
    }
    std::printf("%s (%.1f MiB of notes): %.2f ms (%.2f ms of processor), peak %.1f MiB; with no notes %.2f ms "
                "(%.2f ms), peak %.1f MiB\n",
                content.name, notesMiB, with.ms, with.cpuMs, with.peakMiB, none.ms, none.cpuMs, none.peakMiB);
    // By the clock, and by the processor's time, which a machine busy with
    // other work does not stretch.
    met = bench::Check("  time over the start with no notes", with.ms - none.ms, "ms", bench::AtMost(1000)) && met;
    met = bench::Check("  processor time over the start with no notes", with.cpuMs - none.cpuMs, "ms",
                       bench::AtMost(1000)) &&
          met;
    met = bench::Check("  memory over the start with no notes", with.peakMiB - none.peakMiB, "MiB",
                       bench::AtMost(2 * notesMiB)) &&
          met;
  }
  return met ? 0 : 2;
}
