// What a run's notes cost the start, whatever they hold: the start's
// recovery (PendingRecovery) of a library of 50,000 documents whose folder
// of pending marks holds one run's folder with one mark, and beside it
// notes of 64 MiB (the cap) of each kind of content a damaged disk, a copy
// or another program could leave, next to the same start with no notes.
// Targets: each costs the start at most 1 s more than no notes, and at most
// twice the notes' size in memory (the peak of the process that starts,
// over that of the start with no notes).
//
// Each start runs in a process of its own, this program run again with the
// library closed, which tells its time and the peak of its own memory.
// With --against=<the same benchmark built from another version>, each
// start runs by the one and by the other in turn, on the same library and
// the same notes, and the two are told side by side; a part of a content's
// name given runs that content alone. For a profile of one start,
// --leave=<folder> makes the library in that new folder, with the run the
// content given leaves, and --start=<folder> starts it.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <time.h>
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

// The name of the row of that id, and the bytes of its file.
QString RowFileName(int d) {
  const QString journal = d % 3 == 0 ? QStringLiteral("\u00c9tudes") : QStringLiteral("Nature");
  return QStringLiteral("%1 %2-%3.pdf").arg(journal).arg(1980 + d % 45).arg(d);
}
QByteArray RowFileBytes(int d) { return "%PDF-1.4\n% " + QByteArray::number(d) + "\n%%EOF\n"; }

// A library of kDocuments rows, each naming a copy in the library folder
// with a hash of its own; names beyond ASCII among them.
bool MakeLibrary(const QString& folder) {
  const QString file = folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return false;
  auto& db = DataFile::Db();
  ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("BEGIN"));
  for (int d = 1; d <= kDocuments; ++d) {
    ZNT_Database::SQLExecuteRaiseOnError(
        db,
        QStringLiteral("INSERT INTO tblDocument(id, sFileName, sFileHash, sTitle, iYear, sPageRange, dtImported, "
                       "bIndexed) VALUES (?, ?, ?, ?, ?, '1-1', '2025-01-01 09:00:00', 1)"),
        {d, RowFileName(d), HashOf(d), QStringLiteral("Paper %1").arg(d), 1980 + d % 45});
    QFile copy(folder + QLatin1Char('/') + RowFileName(d));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(RowFileBytes(d)) < 0) return false;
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

// Notes of a run of as many files as the run line says, each listed with
// the path of that index: at most `most`, and as many as leave `room` for
// what follows each file (`after`: the bytes of its other lines).
Lines ListedRun(qint64 most, const std::function<QByteArray(qint64)>& path, qint64 after = 0) {
  const QByteArray header = NoteLines::Line(0, {"notes", "2"}) +
                            NoteLines::Line(1, {"run", "2026-12-01 10:00:00", QByteArray::number(most)});
  qint64 bytes = header.size(), files = 0;
  for (; files < most; ++files) {
    const qint64 line = NoteLines::Line(files + 2, {"file", QByteArray::number(files), NoteLines::Field(path(files))})
                            .size();
    if (bytes + line + after > kBytes) break;
    bytes += line + after;
  }
  Lines lines;
  lines.Add({"run", "2026-12-01 10:00:00", QByteArray::number(files)});
  for (qint64 i = 0; i < files; ++i) lines.Add({"file", QByteArray::number(i), NoteLines::Field(path(i))});
  return lines;
}

// A path a user's papers may have, its name beyond ASCII and long.
QByteArray LongPath(qint64 i) {
  return QStringLiteral("/home/ana/\u0421\u0442\u0430\u0442\u044c\u0438/\u00dcber die W\u00e4rmeleitung in "
                        "\u03a9\u03bc\u03ad\u03b3\u03b1-Kristallen \u2013 Teil %1, \u0447\u0430\u0441\u0442\u044c "
                        "%2.pdf")
      .arg(i % 977)
      .arg(i)
      .toUtf8();
}

// The import line of the run's file of that index (-1: a file of its own)
// whose copy has that name, size and hash.
bool AddImport(Lines& lines, qint64 index, const QByteArray& mark, qint64 size, const QByteArray& hash) {
  return lines.Add({"import", NoteLines::Field(mark), QByteArray::number(index), "2026-12-01 10:00:00",
                    "/home/ana/Papers/a.pdf", QByteArray::number(size), "1", hash, ""});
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
  // Kinds of about a million files.
  contents.push_back({"a run of 1,000,000 files, listed, none imported", [] {
                        return ListedRun(1000000, [](qint64 i) {
                                 return "/home/ana/Papers/" + QByteArray::number(i) + ".pdf";
                               }).m_bytes;
                      }});
  contents.push_back({"a run of files with long names beyond ASCII, listed to the cap, none imported", [] {
                        return ListedRun(1000000, LongPath).m_bytes;
                      }});
  contents.push_back({"a run of 1,000,000 files, listed, then a line that contradicts them", [] {
                        Lines lines = ListedRun(1000000, [](qint64 i) {
                          return "/home/ana/Papers/" + QByteArray::number(i) + ".pdf";
                        });
                        lines.Add({"run", "2026-12-01 10:00:00", "1"});
                        return lines.m_bytes;
                      }});
  contents.push_back({"every listed file imported and committed, its copy named as a library's file", [] {
                        // Each copy's name and size those of a row's file,
                        // which that row names.
                        const auto mark = [](qint64 i) { return int(1 + i % kDocuments); };
                        Lines lines = ListedRun(
                            1000000, [](qint64 i) { return "/home/ana/Papers/" + QByteArray::number(i) + ".pdf"; },
                            190);
                        const qint64 files = lines.Number() - 2;
                        for (qint64 i = 0; i < files; ++i) {
                          const qint64 line = lines.Number();
                          if (!AddImport(lines, i, RowFileName(mark(i)).toUtf8(), RowFileBytes(mark(i)).size(),
                                         HashOf(kDocuments + 1 + i).toLatin1()) ||
                              !lines.Add({"committed", QByteArray::number(line)})) {
                            break;
                          }
                        }
                        return lines.m_bytes;
                      }});
  contents.push_back({"imports of one file each, told in doubt, copies named as a library's files", [] {
                        Lines lines;
                        for (qint64 i = 0;; ++i) {
                          const qint64 line = lines.Number();
                          const int d = int(1 + i % kDocuments);
                          if (!AddImport(lines, -1, RowFileName(d).toUtf8(), RowFileBytes(d).size(),
                                         HashOf(kDocuments + 1 + i).toLatin1()) ||
                              (i < 65536 && !lines.Add({"doubt", QByteArray::number(line)}))) {
                            break;
                          }
                        }
                        return lines.m_bytes;
                      }});
  contents.push_back({"every listed file imported again and again, each as the run's one mark", [] {
                        Lines lines = ListedRun(
                            1000000, [](qint64 i) { return "/home/ana/Papers/" + QByteArray::number(i) + ".pdf"; },
                            120);
                        const qint64 files = lines.Number() - 2;
                        for (qint64 i = 0; i < files; ++i) {
                          if (!AddImport(lines, i, "2026.pdf", 22, HashOf(kDocuments + 1 + i).toLatin1())) break;
                        }
                        return lines.m_bytes;
                      }});
  return contents;
}

struct Measured {
  double ms = -1;     // by the clock
  double cpuMs = -1;  // of the process's time on a processor
  double peakMiB = -1;
  bool Failed() const { return ms < 0 || cpuMs < 0 || peakMiB < 0; }
};

double CpuMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The peak of this process's memory (the high-water mark of its own
// pages, since it began this program), in KiB.
double PeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
  }
  return -1;
}

// In the process of a start: opens the library, starts it, and writes
// its time, processor time and peak memory to the standard output.
int StartHere(const QString& folder) {
  if (!DataFile::Open(folder + QStringLiteral("/Library.rsd"))) return 1;
  DataFile::WaitForLibraryCheck();
  QElapsedTimer clock;
  clock.start();
  const double cpu = CpuMs();
  PendingRecovery::Recover(folder);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  const double cpuMs = CpuMs() - cpu;
  std::printf("%.3f %.3f %.1f\n", ms, cpuMs, PeakKiB());
  std::fflush(stdout);
  ::_exit(0);
}

// The start of the library by that build of this program, in a process of
// its own: its time and peak memory.
Measured StartBy(const QString& program, const QString& folder) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {};
  const QByteArray path = QFile::encodeName(program);
  const QByteArray start = "--start=" + QFile::encodeName(folder);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe[1], STDOUT_FILENO);
    ::close(pipe[0]);
    ::close(pipe[1]);
    char* const args[] = {const_cast<char*>(path.constData()), const_cast<char*>(start.constData()), nullptr};
    ::execv(path.constData(), args);
    ::_exit(127);
  }
  ::close(pipe[1]);
  QByteArray said;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(buffer, n);
  }
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const QList<QByteArray> figures = said.trimmed().split(' ');
  Measured measured;
  if (figures.size() == 3 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    measured.ms = figures[0].toDouble();
    measured.cpuMs = figures[1].toDouble();
    measured.peakMiB = figures[2].toDouble() / 1024.0;
  }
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

// The figures of one build: the fastest of its starts with no notes and
// with them, and the highest peaks.
struct Figures {
  Measured none, with;
  void Add(bool withNotes, const Measured& m) {
    Measured& into = withNotes ? with : none;
    if (into.ms < 0 || m.ms < into.ms) into.ms = m.ms;
    if (into.cpuMs < 0 || m.cpuMs < into.cpuMs) into.cpuMs = m.cpuMs;
    into.peakMiB = std::max(into.peakMiB, m.peakMiB);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--start=", 8) == 0) {
      QCoreApplication app(argc, argv);
      AppServices::SetUserNotifier([](const QString&, const QString&) {});
      return StartHere(QFile::decodeName(argv[i] + 8));
    }
  }
  QCoreApplication app(argc, argv);
  QString against, only, leave;
  int rounds = 2;
  for (const QString& argument : app.arguments().mid(1)) {
    if (argument.startsWith(QStringLiteral("--against="))) {
      against = argument.mid(10);
    } else if (argument.startsWith(QStringLiteral("--leave="))) {
      leave = argument.mid(8);
    } else if (argument.startsWith(QStringLiteral("--rounds="))) {
      rounds = std::max(1, argument.mid(9).toInt());
    } else {
      // A part of a content's name: that content alone.
      only = argument;
    }
  }
  const QString self = QCoreApplication::applicationFilePath();
  AppServices::SetUserNotifier([](const QString&, const QString&) {});
  QTemporaryDir temporary;
  const QString folder = leave.isEmpty() ? temporary.path() : leave;
  if ((leave.isEmpty() ? !temporary.isValid() : !QDir().mkdir(folder)) || !MakeLibrary(folder)) {
    std::fprintf(stderr, "cannot make the library\n");
    return 1;
  }
  const QString runFolder = folder + QStringLiteral("/.sheafwell-pending/run-Bench01-") + DataFile::LibraryId();
  DataFile::Close();
  if (!leave.isEmpty()) {
    for (const Content& content : Contents()) {
      if (QString::fromUtf8(content.name).contains(only)) return LeaveARun(folder, runFolder, content.make()) ? 0 : 1;
    }
    return 1;
  }

  bool met = true;
  for (const Content& content : Contents()) {
    if (!only.isEmpty() && !QString::fromUtf8(content.name).contains(only)) continue;
    const QByteArray notes = content.make();
    const double notesMiB = double(notes.size()) / (1024.0 * 1024.0);
    // Each build's start with no notes and with them, in turn, as often as
    // the rounds say.
    Figures figures[2];
    for (int round = 0; round < rounds; ++round) {
      for (const bool other : {false, true}) {
        if (other && against.isEmpty()) continue;
        for (const bool withNotes : {false, true}) {
          if (!LeaveARun(folder, runFolder, withNotes ? notes : QByteArray())) return 1;
          const Measured m = StartBy(other ? against : self, folder);
          if (m.Failed()) {
            std::fprintf(stderr, "a start by %s failed\n", qPrintable(other ? against : self));
            return 1;
          }
          figures[other].Add(withNotes, m);
        }
      }
    }
    std::printf("%s (%.1f MiB of notes):\n", content.name, notesMiB);
    for (const bool other : {true, false}) {
      if (other && against.isEmpty()) continue;
      const Figures& f = figures[other];
      std::printf("  %s: %.2f ms (%.2f ms of processor), peak %.1f MiB; with no notes %.2f ms (%.2f ms), peak "
                  "%.1f MiB\n",
                  other ? "against" : "this build", f.with.ms, f.with.cpuMs, f.with.peakMiB, f.none.ms, f.none.cpuMs,
                  f.none.peakMiB);
      std::fflush(stdout);
    }
    const Figures& f = figures[0];
    // By the clock, and by the processor's time, which a machine busy with
    // other work does not stretch.
    met = bench::Check("  time over the start with no notes", f.with.ms - f.none.ms, "ms", bench::AtMost(1000)) && met;
    met = bench::Check("  processor time over the start with no notes", f.with.cpuMs - f.none.cpuMs, "ms",
                       bench::AtMost(1000)) &&
          met;
    met = bench::Check("  memory over the start with no notes", f.with.peakMiB - f.none.peakMiB, "MiB",
                       bench::AtMost(2 * notesMiB)) &&
          met;
  }
  return met ? 0 : 2;
}
