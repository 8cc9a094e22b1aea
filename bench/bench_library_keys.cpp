// The keys of the copies' names in any letter case (FileKeys.h), in a
// library of 50,000 documents, each with its title, an abstract of some
// 1,500 characters and a copy under the name its metadata gives, of
// journals whose names are of several scripts:
// - the opening of the library, which checks every key against its name:
//   the wall time and the main thread's CPU time of DataFile::Open (median
//   of 5 openings in a process of its own), and of the check alone
//   (DataFile::FileKeysDue on a connection of its own, median of 5);
// - a journal rename of 1,000 files (UpdateFilenames on the main thread, as
//   the window does), in the library as the program keeps it, and in the
//   same library after another program cleared the keys of 5,000 rows
//   while it was open (as renaming their files would): wall time, and the
//   main thread's CPU time.
// Each step runs in a process of its own on a copy of a library that the
// build made with its own code (--make=<folder>, --open=<library folder>,
// --rename=<library folder> --cleared=<rows>, to profile one by hand).
//
// Targets: the check of the keys costs the opening at most 100 ms on the
// main thread; the rename with 5,000 keys cleared takes at most 1.5 times
// the rename with none. Given the same benchmark built from another version
// (--against=<its binary>), the two take turns, round by round (--rounds=N,
// 3 by default; the other build first in every other round), and the
// opening is checked as this build's against the other's (medians of the
// rounds); without it, one round of this build runs, and the opening is
// checked by the time of the check alone.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/FileKeys.h"
#include "database/Journal.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "support/TestEnvironment.h"

#include "BenchChild.h"
#include "BenchCopies.h"
#include "BenchEditing.h"
#include "BenchLibrary.h"
#include "BenchNames.h"
#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 50000;
constexpr int kRenamed = 1000;  // the last documents, of the journal renamed
constexpr int kJournals = 240;  // besides that one
constexpr int kAuthors = 6000;
constexpr int kCleared = 5000;
constexpr int kOpenings = 5;

const char kRenamedFrom[] = "Letters of Alpha";
const char kRenamedTo[] = "Ärztliche Briefe";

// The journals are numbered from 1, the one renamed last.
QString JournalName(int journal) {
  return journal == kJournals + 1 ? QString::fromUtf8(kRenamedFrom) : bench::JournalName(journal - 1);
}

// --make: the library, made and opened once by this build's own code.
bool MakeLibrary(const QString& folder) {
  const QString file = folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return false;
  const bench::Copies copies{kDocuments, kJournals + 1, kAuthors, JournalName, bench::FamilyName, [](int d) {
                               return d > kDocuments - kRenamed ? kJournals + 1 : 1 + (d * 7) % kJournals;
                             }};
  if (!bench::FillWithCopies(folder, copies)) return false;
  SQLiteDatabase& db = DataFile::Db();
  bench::WordSource text(75);
  DataFile::BeginTransaction();
  for (int d = 1; d <= kDocuments; ++d) {
    ZNT_Database::SQLExecuteRaiseOnError(db, QStringLiteral("UPDATE tblDocument SET sTitle=?, sAbstract=? WHERE id=?"),
                                         {text.Words(8 + text.Below(10)), text.Words(180 + text.Below(80)), d});
  }
  DataFile::Commit();
  DataFile::Close();
  // Opened once, so that the file is as the build keeps it.
  if (!DataFile::Open(file)) return false;
  DataFile::WaitForLibraryCheck();
  DataFile::Close();
  return true;
}

// --open: the openings, and the check alone, timed.
int Open(const QString& folder) {
  const QString file = folder + QStringLiteral("/Library.rsd");
  std::vector<double> wall, cpu, checkWall, checkCpu;
  for (int i = 0; i < kOpenings; ++i) {
    bool opened = false;
    const bench::Timed timed = bench::Time([&] { opened = DataFile::Open(file); });
    if (!opened) return 3;
    wall.push_back(timed.wallMs);
    cpu.push_back(timed.cpuMs);
    DataFile::WaitForLibraryCheck();
    DataFile::Close();
  }
  for (int i = 0; i < kOpenings; ++i) {
    SQLiteDatabase db(file);
    if (!db.Connect()) return 3;
    bool due = true;
    const bench::Timed checked = bench::Time([&] { due = DataFile::FileKeysDue(db); });
    checkWall.push_back(checked.wallMs);
    checkCpu.push_back(checked.cpuMs);
    if (due) {
      std::fprintf(stderr, "the keys of the library made were found wanting\n");
      return 1;
    }
  }
  std::printf("open_wall_ms %.3f\nopen_cpu_ms %.3f\ncheck_wall_ms %.3f\ncheck_cpu_ms %.3f\n", bench::Median(wall),
              bench::Median(cpu), bench::Median(checkWall), bench::Median(checkCpu));
  return 0;
}

// --rename: the journal rename, timed, after another program cleared the
// keys of `cleared` rows while the library was open.
int Rename(const QString& folder, int cleared) {
  if (!DataFile::Open(folder + QStringLiteral("/Library.rsd"))) return 3;
  const auto library = std::make_shared<clsDocumentLibrary>(folder);
  DataFile::WaitForLibraryCheck();
  try {
    if (cleared > 0) {
      SQLiteDatabase other(DataFile::LibraryFile());
      if (!other.Connect()) return 3;
      // Spread over the library, the renamed journal's documents among them.
      ZNT_Database::SQLExecuteRaiseOnError(
          other, QStringLiteral("UPDATE tblDocument SET sFileKey=NULL WHERE id IN (SELECT id FROM tblDocument WHERE "
                                "id % 10 = 7 LIMIT ?)"),
          {cleared});
    }
    DataFile::Journal journal;
    if (!journal.Load(kJournals + 1)) return 1;
    journal.setsName(QString::fromUtf8(kRenamedTo));
    journal.Save();
    std::vector<std::shared_ptr<DataFile::Document>> documents;
    for (int d = kDocuments - kRenamed + 1; d <= kDocuments; ++d) documents.push_back(bench::Loaded(d));
    int failed = 0;
    const bench::Timed renamed = bench::Time([&] {
      library->Files()->UpdateFilenames(documents,
                                        [&](const DataFile::Document&, const ZNT_FileException&) { ++failed; });
    });
    if (failed > 0 || !documents.back()->sFileName().startsWith(QString::fromUtf8(kRenamedTo)) ||
        !QFile::exists(library->Files()->GetFile(documents.back()))) {
      std::fprintf(stderr, "the journal rename failed\n");
      return 1;
    }
    std::printf("rename_wall_ms %.3f\nrename_cpu_ms %.3f\n", renamed.wallMs, renamed.cpuMs);
  } catch (const RuntimeException& e) {
    std::fprintf(stderr, "failed: %s\n", qPrintable(e.Message()));
    return 1;
  }
  DataFile::Close();
  return 0;
}

using Figures = std::map<std::string, double>;

// One round of the build `program`: its openings, and its renames with and
// without keys cleared; empty when a step failed.
Figures RunRound(const QString& program, const QString& master, const QString& work) {
  Figures figures;
  const QString folder = work + QStringLiteral("/library");
  const auto step = [&](const QStringList& arguments, const char* suffix) {
    QDir(folder).removeRecursively();
    QByteArray out;
    if (!bench::CopyLibrary(master, folder) || bench::RunChild(program, arguments, &out) != 0) return false;
    for (const auto& [name, value] : bench::FiguresOf(out)) figures[name + suffix] = value;
    return true;
  };
  if (!step({QStringLiteral("--open=") + folder}, "") ||
      !step({QStringLiteral("--rename=") + folder, QStringLiteral("--cleared=0")}, "_none") ||
      !step({QStringLiteral("--rename=") + folder, QStringLiteral("--cleared=%1").arg(kCleared)}, "_cleared")) {
    figures.clear();
  }
  QDir(folder).removeRecursively();
  return figures;
}

double MedianOf(const std::vector<Figures>& rounds, const std::string& figure) {
  std::vector<double> values;
  for (const Figures& round : rounds) values.push_back(round.at(figure));
  return bench::Median(values);
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--make=")); !folder.isEmpty())
    return MakeLibrary(folder) ? 0 : 1;
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--open=")); !folder.isEmpty())
    return Open(folder);
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--rename=")); !folder.isEmpty())
    return Rename(folder, bench::Argument(arguments, QStringLiteral("--cleared=")).toInt());

  const QString against = bench::Argument(arguments, QStringLiteral("--against="));
  const QString roundsGiven = bench::Argument(arguments, QStringLiteral("--rounds="));
  const int rounds = against.isEmpty() ? 1 : roundsGiven.isEmpty() ? 3 : std::max(1, roundsGiven.toInt());
  const QString self = QCoreApplication::applicationFilePath();
  const QString work = testsupport::MakeTempFolder(QStringLiteral("keys"));
  std::fprintf(stderr, "making the libraries of %d documents\n", kDocuments);
  const QString ourMaster = work + QStringLiteral("/master-this");
  const QString theirMaster = work + QStringLiteral("/master-other");
  if (!QDir().mkpath(ourMaster) || bench::RunChild(self, {QStringLiteral("--make=") + ourMaster}) != 0 ||
      (!against.isEmpty() &&
       (!QDir().mkpath(theirMaster) || bench::RunChild(against, {QStringLiteral("--make=") + theirMaster}) != 0))) {
    std::fprintf(stderr, "cannot make the libraries\n");
    return 1;
  }
  std::vector<Figures> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool other = (turn == 0) == (r % 2 == 0);
      if (other && against.isEmpty()) continue;
      Figures figures = RunRound(other ? against : self, other ? theirMaster : ourMaster, work);
      if (figures.empty()) {
        std::fprintf(stderr, "a round of %s failed\n", qPrintable(other ? against : self));
        return 1;
      }
      std::fprintf(stderr,
                   "  round %d, %s build: opening %.1f ms (check %.1f ms), rename %.0f ms, with keys cleared %.0f ms\n",
                   r + 1, other ? "other" : "this", figures["open_wall_ms"], figures["check_wall_ms"],
                   figures["rename_wall_ms_none"], figures["rename_wall_ms_cleared"]);
      (other ? theirs : ours).push_back(std::move(figures));
    }
  }

  const char* const kFigures[][2] = {
      {"open_wall_ms", "opening, wall time"},
      {"open_cpu_ms", "opening, main thread's CPU"},
      {"check_wall_ms", "check of the keys alone (FileKeysDue), wall"},
      {"check_cpu_ms", "check of the keys alone (FileKeysDue), CPU"},
      {"rename_wall_ms_none", "journal rename of 1,000, no keys cleared, wall"},
      {"rename_cpu_ms_none", "journal rename of 1,000, no keys cleared, main CPU"},
      {"rename_wall_ms_cleared", "journal rename of 1,000, 5,000 keys cleared, wall"},
      {"rename_cpu_ms_cleared", "journal rename of 1,000, 5,000 keys cleared, main CPU"},
  };
  std::printf("\n%-56s %12s %12s   (ms, medians of %d round(s), %d documents)\n", "figure", "this build",
              against.isEmpty() ? "" : "other build", rounds, kDocuments);
  for (const auto& figure : kFigures) {
    std::printf("%-56s %12.2f", figure[1], MedianOf(ours, figure[0]));
    if (!against.isEmpty()) std::printf(" %12.2f", MedianOf(theirs, figure[0]));
    std::printf("\n");
  }
  std::printf("\nTargets\n");
  if (against.isEmpty()) {
    bench::Check("opening of 50,000 documents, the check of the keys alone, wall", MedianOf(ours, "check_wall_ms"),
                 "ms", bench::AtMost(100));
    bench::Check("opening of 50,000 documents, the check of the keys alone, CPU", MedianOf(ours, "check_cpu_ms"),
                 "ms", bench::AtMost(100));
  } else {
    bench::Check("opening of 50,000 documents, wall time more than the other build's",
                 MedianOf(ours, "open_wall_ms") - MedianOf(theirs, "open_wall_ms"), "ms", bench::AtMost(100));
    bench::Check("opening of 50,000 documents, main thread's CPU more than the other build's",
                 MedianOf(ours, "open_cpu_ms") - MedianOf(theirs, "open_cpu_ms"), "ms", bench::AtMost(100));
  }
  bench::Check("journal rename of 1,000, 5,000 keys cleared to none, wall",
               MedianOf(ours, "rename_wall_ms_cleared") / MedianOf(ours, "rename_wall_ms_none"), "x",
               bench::AtMost(1.5));
  bench::Check("journal rename of 1,000, 5,000 keys cleared to none, main thread's CPU",
               MedianOf(ours, "rename_cpu_ms_cleared") / MedianOf(ours, "rename_cpu_ms_none"), "x",
               bench::AtMost(1.5));
  if (!against.isEmpty()) {
    std::printf("(the other build's rename with keys cleared to none: %.2f x)\n",
                MedianOf(theirs, "rename_wall_ms_cleared") / MedianOf(theirs, "rename_wall_ms_none"));
  }
  return 0;
}
