// The first start after an import that was cut off, in a library of 50,000
// documents, each with its copy in the library folder:
// - "run of 3,000": an Import Directory of 3,000 PDFs killed (as kill -9
//   kills) at its 1,501st row saved, before that row's commit, so that the
//   start finds what the files in hand left;
// - "one of 100 MB": the import of one PDF of 100 MB killed at its row
//   saved, before the commit.
// The import runs in a child process of this benchmark, with the build's
// own code, so that each build finds at its start what its own import
// left. The start is another child process, as the program's is: it takes
// the library's lock, opens the library and makes the library object (which
// settles what the import left); its figures are the time from the lock
// until the library object exists, by the clock, in CPU time of the
// process (every thread: the library's check, which the open starts,
// runs beside the start and counts for as long as the start lasts), and in
// CPU time of the main thread alone.
//
// Each step can be run on its own, to profile the start by hand:
// --sources=<folder> writes the PDFs to import (in its folders "run" and
// "large"), --make=<folder> makes the library, --import=<library folder>
// --from=<folder of PDFs> --kill-at=<n> imports them and is killed at the
// n-th row saved, --start=<library folder> starts.
//
// Targets: given the same benchmark built from another version
// (--against=<its binary>), the two run in turn, round by round
// (--rounds=N, 3 by default; the other build first in every other round),
// and each figure of this build is at most 1.5 times the other's (medians of
// the rounds). Without --against, one round of this build runs, and only its
// figures are printed.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "database/Author.h"
#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Journal.h"
#include "foundation/AppServices.h"
#include "library/LibraryLock.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"

#include "BenchChild.h"
#include "BenchImport.h"
#include "BenchNames.h"
#include "BenchTargets.h"

namespace {

constexpr int kDocuments = 50000;
constexpr int kJournals = 300;
constexpr int kAuthors = 5000;
constexpr int kRunFiles = 3000;
constexpr int kRunKilledAt = 1501;
constexpr qint64 kLargeBytes = 100LL * 1000 * 1000;

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double CpuMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// --make: the library of 50,000 documents in the folder, each of a journal,
// a year and a first author, with a small copy named as an import names it
// and its hash; one in fifty without a hash, as records of older versions,
// and one in ten with no copy, as a record found online.
bool MakeLibrary(const QString& folder) {
  const QString file = folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return false;
  clsDocumentFiles files(folder);
  std::mt19937 random(71);
  DataFile::BeginTransaction();
  std::vector<std::shared_ptr<DataFile::Journal>> journals;
  for (int j = 0; j < kJournals; ++j) {
    auto journal = std::make_shared<DataFile::Journal>();
    journal->setsName(bench::JournalName(j));
    journal->Save();
    journals.push_back(journal);
  }
  std::vector<std::shared_ptr<DataFile::Author>> authors;
  for (int a = 0; a < kAuthors; ++a) {
    auto author = std::make_shared<DataFile::Author>();
    author->setsFirstname(QStringLiteral("Given%1").arg(a));
    author->setsLastname(bench::FamilyName(a));
    author->Save();
    authors.push_back(author);
  }
  QSet<QString> taken;
  const QDateTime imported = QDateTime::currentDateTime().addDays(-30);
  QByteArray bytes = QByteArray("%PDF-1.4\n") + QByteArray(2000, 'x');
  for (int d = 0; d < kDocuments; ++d) {
    auto document = std::make_shared<DataFile::Document>();
    document->setsTitle(QStringLiteral("Paper %1 on things").arg(d));
    document->setiYear(1970 + (d * 13) % 55);
    document->setJournal(journals[size_t((d * 7) % kJournals)]);
    document->Save();
    document->AppendAuthor(authors[size_t((d * 31) % kAuthors)]);
    if (d % 10 != 9) {
      const QString base = document->BaseFileName();
      QString name = base + QStringLiteral(".pdf");
      for (int n = 1; taken.contains(name.toCaseFolded()); ++n) name = base + QStringLiteral("-%1.pdf").arg(n);
      taken.insert(name.toCaseFolded());
      // Bytes of its own for each copy, so that no two hashes are alike.
      std::memcpy(bytes.data() + 9, &d, sizeof d);
      QFile copy(files.GetFile(name));
      if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) return false;
      document->setsFileName(name);
      if (d % 50 != 3) {
        document->setsFileHash(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64()));
      }
      document->setsPageRange(QStringLiteral("1-1"));
      document->setdtImported(imported);
      document->setbIndexed(true);
      document->Save();
    }
  }
  DataFile::Commit();
  DataFile::Close();
  return true;
}

// --sources: the 3,000 PDFs of the Import Directory, some named beyond
// ASCII, and the PDF of 100 MB (a page with a picture of noise, which does
// not compress), in the folder.
bool WriteSources(const QString& folder) {
  const QString run = folder + QStringLiteral("/run");
  const QString large = folder + QStringLiteral("/large");
  if (!QDir().mkpath(run) || !QDir().mkpath(large)) return false;
  const QStringList stems = {QStringLiteral("article"), QStringLiteral("Über die Messung"),
                             QStringLiteral("étude"), QStringLiteral("paper"), QStringLiteral("Отчёт")};
  for (int f = 0; f < kRunFiles; ++f) {
    testsupport::WritePdf(QStringLiteral("%1/%2 %3.pdf").arg(run, stems[f % stems.size()]).arg(f, 4, 10, QLatin1Char('0')),
                          {QStringLiteral("Article %1 on the measured values of sample %1").arg(f)});
  }
  // A PDF written by hand around an image of noise of kLargeBytes.
  const int width = 5800;
  const int height = int(kLargeBytes / (3 * width));
  const qint64 imageBytes = qint64(width) * height * 3;
  QFile pdf(large + QStringLiteral("/Scan of the whole thesis.pdf"));
  if (!pdf.open(QIODevice::WriteOnly)) return false;
  std::vector<qint64> offsets;
  const auto object = [&](const QByteArray& text) {
    offsets.push_back(pdf.pos());
    pdf.write(text);
  };
  pdf.write("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
  object("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  object("2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
  object("3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
         "/Resources << /XObject << /Im0 5 0 R >> >> >>\nendobj\n");
  const QByteArray content = "q 612 0 0 792 0 0 cm /Im0 Do Q\n";
  object("4 0 obj\n<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
         "endstream\nendobj\n");
  object("5 0 obj\n<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
         QByteArray::number(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " +
         QByteArray::number(imageBytes) + " >>\nstream\n");
  std::mt19937 random(100);
  QByteArray piece(1 << 20, Qt::Uninitialized);
  for (qint64 left = imageBytes; left > 0;) {
    const qint64 n = std::min<qint64>(left, piece.size());
    for (qint64 i = 0; i + 4 <= n; i += 4) {
      const quint32 value = random();
      std::memcpy(piece.data() + i, &value, 4);
    }
    if (pdf.write(piece.constData(), n) != n) return false;
    left -= n;
  }
  pdf.write("\nendstream\nendobj\n");
  const qint64 xref = pdf.pos();
  QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(offsets.size()) + 1) + "\n0000000000 65535 f \n";
  for (const qint64 offset : offsets) table += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  table += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets.size()) + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  pdf.write(table);
  return pdf.error() == QFile::NoError;
}

// --import: kills the process at the `occurrence`th time the import passes
// the step "saved" (its row saved, not yet committed).
const char* g_sKillStep = "saved";
int g_iKillIn = 0;

void KillAtStep(const char* step) {
  if (std::strcmp(step, g_sKillStep) == 0 && --g_iKillIn == 0) std::raise(SIGKILL);
}

// Groups of the program's size, never cut short by its time cap (where the
// build groups its imports at all), so that every build and every machine
// leaves the same files in hand.
template <class Files>
void FixGroups(int files) {
  if constexpr (requires { Files::ImportGroup::setFilesPerGroup(files); }) {
    Files::ImportGroup::setFilesPerGroup(files);
  }
}

int ImportKilled(const QString& folder, const QString& sources, int occurrence) {
  FixGroups<clsDocumentFiles>(32);
  g_iKillIn = occurrence;
  clsDocumentFiles::setStepHook(&KillAtStep);
  QStringList files;
  for (const QString& name : QDir(sources).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
    files << sources + QLatin1Char('/') + name;
  }
  LibraryLock lock(folder);
  if (!lock.TryLock()) return 4;
  if (!DataFile::Open(folder + QStringLiteral("/Library.rsd"))) return 3;
  const auto library = std::make_shared<clsDocumentLibrary>(folder);
  bench::RunImport(library, files);
  // Not killed: the step was never reached.
  return 5;
}

// --start: the start, timed; prints its figures and what the user was told.
int Start(const QString& folder) {
  QString told;
  AppServices::SetUserNotifier([&](const QString& message, const QString& explanation) {
    told += message + QStringLiteral(": ") + explanation + QLatin1Char(' ');
  });
  const double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
  const double mainCpu = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  QElapsedTimer clock;
  clock.start();
  LibraryLock lock(folder);
  if (!lock.TryLock()) return 4;
  if (!DataFile::Open(folder + QStringLiteral("/Library.rsd"))) return 3;
  const auto library = std::make_shared<clsDocumentLibrary>(folder);
  const double wallMs = double(clock.nsecsElapsed()) / 1e6;
  const double cpuMs = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  const double mainCpuMs = CpuMs(CLOCK_THREAD_CPUTIME_ID) - mainCpu;
  std::printf("wall_ms %.3f\ncpu_ms %.3f\nmain_cpu_ms %.3f\n", wallMs, cpuMs, mainCpuMs);
  std::fflush(stdout);
  std::fprintf(stderr, "    told: %s\n", qPrintable(told.left(400).simplified()));
  DataFile::Close();
  return 0;
}

using Figures = std::map<std::string, double>;

int Marks(const QString& folder) {
  int marks = 0;
  QDirIterator it(folder + QStringLiteral("/.sheafwell-pending"), QDir::Files | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    if (it.fileName().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) ++marks;
  }
  return marks;
}

struct Case {
  const char* name;
  const char* sources;  // below the sources' folder
  int killAt;
};
const Case kCases[] = {{"run_of_3000", "run", kRunKilledAt}, {"one_of_100mb", "large", 1}};

// One round of the build `program` for the case; empty when it failed.
Figures RunRound(const QString& program, const QString& master, const QString& sources, const Case& c,
                 const QString& work) {
  Figures figures;
  const QString folder = work + QStringLiteral("/library");
  QDir(folder).removeRecursively();
  if (!bench::CopyLibrary(master, folder)) return figures;
  bool killed = false;
  bench::RunChild(program,
                  {QStringLiteral("--import=") + folder,
                   QStringLiteral("--from=") + sources + QLatin1Char('/') + QString::fromLatin1(c.sources),
                   QStringLiteral("--kill-at=%1").arg(c.killAt)},
                  nullptr, &killed);
  if (!killed) {
    std::fprintf(stderr, "the import of %s was not cut off\n", qPrintable(program));
    return figures;
  }
  const int marks = Marks(folder);
  QByteArray out;
  if (bench::RunChild(program, {QStringLiteral("--start=") + folder}, &out) != 0) return figures;
  figures = bench::FiguresOf(out);
  figures["marks"] = marks;
  QDir(folder).removeRecursively();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--make=")); !folder.isEmpty()) {
    return MakeLibrary(folder) ? 0 : 1;
  }
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--sources=")); !folder.isEmpty()) {
    return WriteSources(folder) ? 0 : 1;
  }
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--import=")); !folder.isEmpty()) {
    return ImportKilled(folder, bench::Argument(arguments, QStringLiteral("--from=")),
                        bench::Argument(arguments, QStringLiteral("--kill-at=")).toInt());
  }
  if (const QString folder = bench::Argument(arguments, QStringLiteral("--start=")); !folder.isEmpty())
    return Start(folder);

  const QString against = bench::Argument(arguments, QStringLiteral("--against="));
  int rounds = std::max(1, bench::Argument(arguments, QStringLiteral("--rounds=")).toInt());
  if (bench::Argument(arguments, QStringLiteral("--rounds=")).isEmpty()) rounds = 3;
  if (against.isEmpty()) rounds = 1;
  const QString self = QCoreApplication::applicationFilePath();
  const QString work = testsupport::MakeTempFolder(QStringLiteral("start"));
  const QString sources = work + QStringLiteral("/sources");
  std::fprintf(stderr, "writing the sources and the libraries of %d documents\n", kDocuments);
  if (!WriteSources(sources)) {
    std::fprintf(stderr, "cannot write the sources\n");
    return 1;
  }
  // Each build's library is made by its own code.
  const QString ourMaster = work + QStringLiteral("/master-this");
  const QString theirMaster = work + QStringLiteral("/master-other");
  if (!QDir().mkpath(ourMaster) || bench::RunChild(self, {QStringLiteral("--make=") + ourMaster}) != 0 ||
      (!against.isEmpty() &&
       (!QDir().mkpath(theirMaster) || bench::RunChild(against, {QStringLiteral("--make=") + theirMaster}) != 0))) {
    std::fprintf(stderr, "cannot make the libraries\n");
    return 1;
  }
  std::map<std::string, std::vector<Figures>> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    for (const Case& c : kCases) {
      // In turn, the other build first in every other round.
      for (int turn = 0; turn < 2; ++turn) {
        const bool other = (turn == 0) == (r % 2 == 0);
        if (other && against.isEmpty()) continue;
        Figures figures = RunRound(other ? against : self, other ? theirMaster : ourMaster, sources, c, work);
        if (figures.count("wall_ms") == 0) {
          std::fprintf(stderr, "a round of %s failed\n", qPrintable(other ? against : self));
          return 1;
        }
        std::fprintf(stderr, "  round %d, %s, %s build: %.1f ms, %.1f ms CPU (%.1f ms main thread), %.0f marks\n",
                     r + 1, c.name, other ? "other" : "this", figures["wall_ms"], figures["cpu_ms"],
                     figures["main_cpu_ms"], figures["marks"]);
        (other ? theirs : ours)[c.name].push_back(std::move(figures));
      }
    }
  }
  const auto median = [](const std::vector<Figures>& rounds, const char* figure) {
    std::vector<double> values;
    for (const Figures& round : rounds) values.push_back(round.at(figure));
    return Median(values);
  };
  std::printf("\n%-44s %12s %12s   (medians of %d rounds, %d documents)\n", "start after a cut-off import",
              "this build", against.isEmpty() ? "" : "other build", rounds, kDocuments);
  for (const Case& c : kCases) {
    for (const char* figure : {"wall_ms", "cpu_ms", "main_cpu_ms", "marks"}) {
      std::printf("%-44s %12.2f", (std::string(c.name) + " " + figure).c_str(), median(ours[c.name], figure));
      if (!against.isEmpty()) std::printf(" %12.2f", median(theirs[c.name], figure));
      std::printf("\n");
    }
  }
  std::printf("\nTargets\n");
  if (against.isEmpty()) {
    std::printf("(no other build given with --against=<its bench_library_start>: the targets, each a ratio to "
                "the other build's figure, are not checked)\n");
    return 0;
  }
  const auto ratio = [&](const char* c, const char* figure) {
    return median(ours[c], figure) / median(theirs[c], figure);
  };
  bench::Check("start after an Import Directory of 3,000 cut off, wall time to the other build's",
               ratio("run_of_3000", "wall_ms"), "x", bench::AtMost(1.5));
  bench::Check("start after an Import Directory of 3,000 cut off, CPU to the other build's",
               ratio("run_of_3000", "cpu_ms"), "x", bench::AtMost(1.5));
  bench::Check("start after an Import Directory of 3,000 cut off, main thread's CPU to the other build's",
               ratio("run_of_3000", "main_cpu_ms"), "x", bench::AtMost(1.5));
  bench::Check("start after an import of 100 MB cut off, wall time to the other build's",
               ratio("one_of_100mb", "wall_ms"), "x", bench::AtMost(1.5));
  bench::Check("start after an import of 100 MB cut off, CPU to the other build's", ratio("one_of_100mb", "cpu_ms"),
               "x", bench::AtMost(1.5));
  bench::Check("start after an import of 100 MB cut off, main thread's CPU to the other build's",
               ratio("one_of_100mb", "main_cpu_ms"), "x", bench::AtMost(1.5));
  return 0;
}
