// The work on one document's file in a library of 50,000 documents, each
// with its copy in the library folder under the name its metadata gives:
// - a save that renames one file: the document's year changed in the
//   document inspector, which is editing it, and Save pressed (the save
//   of the record, the rename of its copy to the name that follows, and
//   the inspector showing the document again);
// - an Attach PDF: a new PDF of three pages replacing the document's copy
//   through the PDF import thread, as the inspector's Attach PDF does.
// Each round builds the library anew and makes 11 saves and 11 attaches,
// each on another document; its figures are the medians of those: the wall
// time, the main thread's CPU time, the waits on the disk (fsync, fdatasync,
// syncfs, counted by slow_flush, of every thread), and the wall time of a
// save with every flush 150 ms slower, as on a USB stick; and, with the
// flushes as slow, the longest that another thread, writing a row every
// 20 ms on its own connection during 5 more saves, waits for the write lock.
//
// Targets: a save waits on the disk at most 3 times; the other writer waits
// for the lock less than two of those slow flushes (the save holds it for
// its rows and its commit, one flush), and is never refused. Given the same
// benchmark built from another version (--against=<its binary>), the two
// run in turn, round by round (--rounds=N, 5 by default), and each time of
// this build is at most 1.5 times the other's (medians of the rounds).
// Without --against, one round of this build runs.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "database/DataFile.h"
#include "database/Savepoint.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"
#include "views/document/ccDocumentInspector.h"
#include "views/document/ccDocumentStatusBar.h"

#include "BenchCopies.h"
#include "BenchEditing.h"
#include "BenchImport.h"
#include "BenchSlowDisk.h"
#include "BenchTargets.h"
#include "BenchWindow.h"

using bench::Editing;
using bench::Loaded;
using bench::Median;
using bench::OtherYear;
using bench::Time;
using bench::Timed;

namespace {

constexpr int kDocuments = 50000;
constexpr int kJournals = 300;
constexpr int kAuthors = 5000;
constexpr int kOperations = 11;
constexpr int kSlowFlushMs = 150;

// The library of 50,000 documents, each of a journal, a year and a first
// author, and each with a small copy named as an import names it; filled
// through plain SQL, then opened again.
std::shared_ptr<clsDocumentLibrary> FilledLibrary() {
  DataFile::Close();
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return nullptr;
  const bench::Copies copies{kDocuments, kJournals, kAuthors,
                             [](int j) { return QStringLiteral("Journal of Things %1").arg(j); },
                             [](int a) { return QStringLiteral("Family%1").arg(a); },
                             [](int d) { return 1 + (d * 7) % kJournals; }};
  if (!bench::FillWithCopies(folder, copies) || !bench::ReopenLibrary()) return nullptr;
  return std::make_shared<clsDocumentLibrary>(folder);
}

// Another writer on a thread of its own, with its own connection, that
// changes a journal's row every 20 ms while it lives: the longest it waited
// for the write lock, and the writes refused.
class OtherWriter {
 public:
  OtherWriter() : m_thread([this] { Run(); }) {}
  ~OtherWriter() { Stop(); }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;
  void Stop() {
    m_bDone = true;
    if (m_thread.joinable()) m_thread.join();
  }
  double LongestWaitMs() const { return m_dLongestMs; }
  int Refused() const { return m_iRefused; }

 private:
  void Run() {
    DataFile::ThreadConnectionScope connection;
    for (int n = 0; !m_bDone; ++n) {
      try {
        QElapsedTimer clock;
        clock.start();
        DataFile::Savepoint transaction;
        m_dLongestMs = std::max(m_dLongestMs.load(), double(clock.nsecsElapsed()) / 1e6);
        ZNT_Database::SQLExecuteRaiseOnError(DataFile::Db(), QStringLiteral("UPDATE tblJournal SET sName=? WHERE id=1"),
                                             {QStringLiteral("Journal of Things %1").arg(n)});
        transaction.Release();
      } catch (const RuntimeException&) {
        ++m_iRefused;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::atomic<bool> m_bDone{false};
  std::atomic<double> m_dLongestMs{0};
  std::atomic<int> m_iRefused{0};
  std::thread m_thread;
};

// One round: prints "<figure> <value>" lines; false when it failed.
bool MeasureRound() {
  const auto library = FilledLibrary();
  if (!library) {
    std::fprintf(stderr, "cannot fill the library\n");
    return false;
  }
  const QString pdf = testsupport::MakeTempFolder(QStringLiteral("attach")) + QStringLiteral("/attached.pdf");
  testsupport::WritePdf(pdf, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  std::vector<double> saveWall, saveCpu, saveWaits, attachWall, attachCpu, attachWaits, slowWall;
  for (int i = 0; i < kOperations; ++i) {
    const auto document = Loaded(1 + (i * 4099) % kDocuments);
    if (!document) return false;
    const QString before = document->sFileName();
    Editing editing(library, document);
    const Timed save = Time([&] { editing.SaveYear(OtherYear(*document)); });
    if (document->sFileName() == before || !QFile::exists(library->Files()->GetFile(document))) {
      std::fprintf(stderr, "a save did not rename its file\n");
      return false;
    }
    saveWall.push_back(save.wallMs);
    saveCpu.push_back(save.cpuMs);
    saveWaits.push_back(double(save.waits));

    const auto attached = Loaded(2 + (i * 6007) % kDocuments);
    bool imported = false;
    const Timed attach = Time([&] { imported = attached && bench::AttachPdf(library, attached, pdf); });
    if (!imported) {
      std::fprintf(stderr, "an Attach PDF failed\n");
      return false;
    }
    attachWall.push_back(attach.wallMs);
    attachCpu.push_back(attach.cpuMs);
    attachWaits.push_back(double(attach.waits));
  }
  bench::SlowDisk(kSlowFlushMs);
  for (int i = 0; i < 5; ++i) {
    const auto document = Loaded(3 + (i * 5003) % kDocuments);
    if (!document) return false;
    const QString before = document->sFileName();
    Editing editing(library, document);
    const Timed save = Time([&] { editing.SaveYear(OtherYear(*document)); });
    if (document->sFileName() == before) return false;
    slowWall.push_back(save.wallMs);
  }
  OtherWriter other;
  for (int i = 0; i < 5; ++i) {
    const auto document = Loaded(4 + (i * 7001) % kDocuments);
    if (!document) return false;
    Editing editing(library, document);
    editing.SaveYear(OtherYear(*document));
  }
  other.Stop();
  bench::SlowDisk(0);
  DataFile::Close();
  std::printf("save_wall_ms %.3f\nsave_cpu_ms %.3f\nsave_waits %.0f\nattach_wall_ms %.3f\nattach_cpu_ms %.3f\n"
              "attach_waits %.0f\nsave_slow_disk_ms %.3f\nother_writer_wait_ms %.3f\nother_writer_refused %d\n",
              Median(saveWall), Median(saveCpu), Median(saveWaits), Median(attachWall), Median(attachCpu),
              Median(attachWaits), Median(slowWall), other.LongestWaitMs(), other.Refused());
  std::fflush(stdout);
  return true;
}

using Figures = std::map<std::string, double>;

// A round of the benchmark `program` in a process of its own; empty when it failed.
Figures RunRound(const QString& program) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, {QStringLiteral("--measure")});
  process.waitForFinished(-1);
  Figures figures;
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return figures;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() == 2) figures[parts[0].toStdString()] = parts[1].toDouble();
  }
  return figures;
}

const char* const kFigures[] = {"save_wall_ms",      "save_cpu_ms",          "save_waits",
                                "attach_wall_ms",    "attach_cpu_ms",        "attach_waits",
                                "save_slow_disk_ms", "other_writer_wait_ms", "other_writer_refused"};

Figures Medians(const std::vector<Figures>& rounds) {
  Figures medians;
  for (const char* figure : kFigures) {
    std::vector<double> values;
    for (const Figures& round : rounds) {
      if (round.count(figure)) values.push_back(round.at(figure));
    }
    medians[figure] = Median(values);
  }
  return medians;
}

}  // namespace

int main(int argc, char** argv) {
  bench::LoadSlowDisk(SHEAFWELL_SLOW_FLUSH_LIBRARY, argv);
  testsupport::IsolateHome();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.contains(QStringLiteral("--measure"))) return MeasureRound() ? 0 : 1;

  QString against;
  int rounds = 5;
  for (const QString& argument : arguments) {
    if (argument.startsWith(QStringLiteral("--against="))) against = argument.mid(10);
    if (argument.startsWith(QStringLiteral("--rounds="))) rounds = std::max(1, argument.mid(9).toInt());
  }
  if (against.isEmpty()) rounds = 1;
  const QString self = QCoreApplication::applicationFilePath();
  std::vector<Figures> ours, theirs;
  for (int r = 0; r < rounds; ++r) {
    // In turn, the other build first in every other round.
    for (int turn = 0; turn < 2; ++turn) {
      const bool other = (turn == 0) == (r % 2 == 0);
      if (other && against.isEmpty()) continue;
      Figures figures = RunRound(other ? against : self);
      if (figures.empty()) {
        std::fprintf(stderr, "a round of %s failed\n", qPrintable(other ? against : self));
        return 1;
      }
      (other ? theirs : ours).push_back(std::move(figures));
    }
  }
  const Figures now = Medians(ours);
  const Figures before = Medians(theirs);
  std::printf("\n%-20s %12s %12s   (medians of %d rounds of %d operations, 50,000 documents)\n", "figure",
              "this build", against.isEmpty() ? "" : "other build", rounds, kOperations);
  for (const char* figure : kFigures) {
    std::printf("%-20s %12.2f", figure, now.at(figure));
    if (!against.isEmpty()) std::printf(" %12.2f", before.at(figure));
    std::printf("\n");
  }
  std::printf("\nTargets\n");
  bench::Check("waits on the disk of a save that renames one file", now.at("save_waits"), "", bench::AtMost(3));
  bench::Check("another writer's longest wait for the lock during saves (150 ms a flush)",
               now.at("other_writer_wait_ms"), "ms", bench::Below(2 * kSlowFlushMs));
  bench::Check("another writer's writes refused during saves", now.at("other_writer_refused"), "", bench::AtMost(0));
  if (!against.isEmpty()) {
    const auto ratio = [&](const char* figure) { return now.at(figure) / before.at(figure); };
    bench::Check("save that renames one file, wall time to the other build's", ratio("save_wall_ms"), "x",
                 bench::AtMost(1.5));
    bench::Check("save that renames one file, main thread's CPU to the other build's", ratio("save_cpu_ms"), "x",
                 bench::AtMost(1.5));
    bench::Check("Attach PDF, wall time to the other build's", ratio("attach_wall_ms"), "x", bench::AtMost(1.5));
    bench::Check("Attach PDF, main thread's CPU to the other build's", ratio("attach_cpu_ms"), "x",
                 bench::AtMost(1.5));
  }
  return 0;
}
