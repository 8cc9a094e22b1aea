// A new library to import into, and a run of the PDF import thread into it.
#pragma once

#include <QEventLoop>
#include <QString>
#include <QStringList>

#include <memory>

#include "database/DataFile.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/TestEnvironment.h"

namespace bench {

// A new, empty library open as DataFile::gDb; nullptr when it cannot be made.
inline std::shared_ptr<clsDocumentLibrary> NewLibrary() {
  DataFile::Close();
  const QString folder = testsupport::MakeTempFolder(QStringLiteral("library"));
  const QString file = folder + QStringLiteral("/Library.rsd");
  if (!DataFile::Create(file) || !DataFile::Open(file)) return nullptr;
  return std::make_shared<clsDocumentLibrary>(folder);
}

// Opens the open library again, as the program's next start finds it: a
// library filled through plain SQL, as benchmarks fill theirs, is then as
// the program keeps its own (the keys of the copies' names filled in).
// False when it cannot be opened.
inline bool ReopenLibrary() {
  const QString file = DataFile::LibraryFile();
  DataFile::Close();
  if (!DataFile::Open(file)) return false;
  DataFile::WaitForLibraryCheck();
  return true;
}

// Runs the import thread to its end, the main thread's event loop running
// meanwhile; whether the run finished.
inline bool RunToItsEnd(clsPdfImportThread& thread) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&thread, &ZNT_ProgressThread::ThreadFinished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QObject::connect(&thread, &ZNT_ProgressThread::ThreadFailed, &loop, [&] { loop.quit(); });
  thread.Run();
  loop.exec();
  return finished;
}

// Imports the files through the import thread, as Ctrl+O does; whether the
// run finished.
inline bool RunImport(const std::shared_ptr<clsDocumentLibrary>& library, const QStringList& files) {
  clsPdfImportThread thread(library, files);
  return RunToItsEnd(thread);
}

}  // namespace bench
