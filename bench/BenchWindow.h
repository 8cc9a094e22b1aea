// What the benchmarks of the running program share: sample articles to
// import or index, the main window's document list, the main thread's event
// loop run as the program runs it, and the program's start-up.
#pragma once

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <ctime>
#include <functional>
#include <optional>

#include "app/App.h"
#include "mainwindow/winManager.h"
#include "support/TestEnvironment.h"
#include "support/TestPdf.h"
#include "views/lists/ccLibraryView.h"
#include "views/lists/clsDocumentListbox.h"

namespace bench {

// `count` PDF files "article<f>.pdf" in a new temporary folder, each of
// `pages` pages: a heading and `lines` lines of a measured value.
inline QStringList WriteArticles(int count, int pages, int lines) {
  QStringList files;
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("sources"));
  for (int f = 0; f < count; ++f) {
    QStringList texts;
    for (int p = 1; p <= pages; ++p) {
      QStringList page{QStringLiteral("Article %1, section %2").arg(f).arg(p)};
      for (int l = 1; l <= lines; ++l) {
        page << QStringLiteral("Line %1: the measured values of sample %2 agree with the model")
                    .arg(l)
                    .arg(f * 1000 + p);
      }
      texts << page.join(QLatin1Char('\n'));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("article%1.pdf").arg(f));
    testsupport::WritePdf(path, texts);
    files << path;
  }
  return files;
}

// The rows the main window's library view lists.
inline int ListedRows(const winManager& window) {
  return window.ctlLibraryView()->lbDocuments()->ListCount();
}

// The calling thread's own CPU time: neither sleeping, waiting nor being
// queued for a processor counts.
inline qint64 ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
inline double ThreadCpuMs() { return double(ThreadCpuNs()) / 1e6; }

// How often RunLoopUntil asks whether it is done.
enum class Ask {
  kEachTurn,  // after each turn of the loop, and every 20 ms
  kEvery50Ms  // every 50 ms only, for a question that costs a query
};

// Runs the main thread's event loop as the program does (QEventLoop::exec,
// which waits for events without sleeping between passes) until `done`
// holds or `timeoutMs` have passed; whether `done` held.
inline bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs, Ask ask = Ask::kEachTurn) {
  if (done()) return true;
  QEventLoop loop;
  bool held = false;
  const auto check = [&] {
    if (held || !done()) return;
    held = true;
    loop.quit();
  };
  QMetaObject::Connection eachTurn;
  if (ask == Ask::kEachTurn) {
    eachTurn = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                &loop, check);
  }
  QTimer poll;
  poll.setInterval(ask == Ask::kEachTurn ? 20 : 50);
  QObject::connect(&poll, &QTimer::timeout, &loop, check);
  poll.start();
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  QObject::disconnect(eachTurn);
  return held;
}

// Where the program looks for its library.
inline QString ProgramLibraryFile() {
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
         QStringLiteral("/Sheafwell/Library.rsd");
}

// A library file lent to the program: moved to where the program looks for
// its library, and back when the loan ends. No connection may hold it open.
class LibraryLoan {
 public:
  explicit LibraryLoan(QString file) : m_sFile(std::move(file)) {
    QDir().mkpath(QFileInfo(ProgramLibraryFile()).path());
    QFile::remove(ProgramLibraryFile());
    m_bLent = QFile::rename(m_sFile, ProgramLibraryFile());
  }
  ~LibraryLoan() {
    if (m_bLent) QFile::rename(ProgramLibraryFile(), m_sFile);
  }
  LibraryLoan(const LibraryLoan&) = delete;
  LibraryLoan& operator=(const LibraryLoan&) = delete;
  bool Lent() const { return m_bLent; }

 private:
  QString m_sFile;
  bool m_bLent = false;
};

struct StartUpTimes {
  double wallMs = 0;
  double cpuMs = 0;  // of the main thread
};

// Starts the program on its library as the user does, from the application
// object to the library view listing `documents` rows, and ends it again;
// nothing when start-up fails or the list is not filled within two minutes.
inline std::optional<StartUpTimes> StartUp(int documents) {
  QElapsedTimer clock;
  clock.start();
  const double cpu = ThreadCpuMs();
  App app;
  if (!app.Event_Open()) return std::nullopt;
  const bool filled = RunLoopUntil([&] { return ListedRows(*app.MainWindow()) == documents; }, 120000);
  const StartUpTimes times{double(clock.nsecsElapsed()) / 1e6, ThreadCpuMs() - cpu};
  app.MainWindow()->close();
  app.Event_Close();
  if (!filled) return std::nullopt;
  return times;
}

}  // namespace bench
