// A child process of the import crash test: takes the library as the program
// does, imports PDF files into it or gives documents' copies the names of
// their metadata, and kills itself (SIGKILL, as kill -9 does) at the chosen
// step. With a step written "wait:<step>" it stops there instead: it writes
// "waiting" on its standard output and goes on once a line arrives on its
// standard input.
//
//   library_import_child <library folder> <step> <occurrence> <files...>
//   library_import_child <library folder> <step> <occurrence> attach <document id> <file>
//   library_import_child <library folder> <step> <occurrence> rename <document ids...>
//   library_import_child <library folder> <step> <occurrence> save <document id> <year>
//
// "save" gives the document that year and its copy the name that follows,
// in one transaction, as the document inspector saves an edit.
//
// Exits 0 when the step is never reached, 2 on a failed import or rename, 4
// when another program holds the library.
#include <QCoreApplication>
#include <QEventLoop>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/Savepoint.h"
#include "foundation/Exceptions.h"
#include "library/LibraryLock.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"
#include "support/ImportGroups.h"
#include "support/TestEnvironment.h"

namespace {

const char* g_sStep = "";
int g_iRemaining = 0;

bool g_bWait = false;

void KillAtStep(const char* step) {
  if (std::strcmp(step, g_sStep) != 0 || --g_iRemaining != 0) return;
  if (!g_bWait) std::raise(SIGKILL);
  std::fputs("waiting\n", stdout);
  std::fflush(stdout);
  char line[16];
  if (!std::fgets(line, sizeof line, stdin)) return;
}

}  // namespace

int main(int argc, char** argv) {
  testsupport::UseSanitizerSuppressions();
  // Groups of the program's size, or of one file each for a test that stops
  // a run between its groups, never cut by the time cap: the step counted
  // falls in the same group on any machine.
  const int files = qEnvironmentVariableIntValue("SHEAFWELL_FILES_PER_GROUP");
  const testsupport::ImportGroups groups(files > 0 ? files : clsDocumentFiles::ImportGroup::kFiles);
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) return 3;
  const QString folder = args[1];
  QByteArray step = args[2].toUtf8();
  g_bWait = step.startsWith("wait:");
  if (g_bWait) step.remove(0, 5);
  g_sStep = step.constData();
  g_iRemaining = args[3].toInt();
  clsDocumentFiles::setStepHook(&KillAtStep);

  LibraryLock lock(folder);
  if (!lock.TryLock()) return 4;
  if (!DataFile::Open(folder + QStringLiteral("/Library.rsd"))) return 3;
  const auto library = std::make_shared<clsDocumentLibrary>(folder);
  if (args[4] == QLatin1String("save") && args.size() == 7) {
    auto document = std::make_shared<DataFile::Document>();
    if (!document->Load(args[5].toInt())) return 3;
    try {
      DataFile::Savepoint edit;
      document->setiYear(args[6].toInt());
      document->Save();
      library->Files()->UpdateFilenames({document}, [](const DataFile::Document&, const ZNT_FileException&) {});
      edit.Release();
    } catch (const RuntimeException&) {
      return 2;
    }
    return 0;
  }
  if (args[4] == QLatin1String("rename")) {
    // One after the other, as the follow-up of a journal's new name does.
    for (const QString& id : args.mid(5)) {
      auto document = std::make_shared<DataFile::Document>();
      if (!document->Load(id.toInt())) return 3;
      try {
        library->Files()->UpdateFilename(document);
      } catch (const RuntimeException&) {
        return 2;
      }
    }
    return 0;
  }
  std::unique_ptr<clsPdfImportThread> thread;
  if (args[4] == QLatin1String("attach") && args.size() == 7) {
    auto document = std::make_shared<DataFile::Document>();
    if (!document->Load(args[5].toInt())) return 3;
    thread = std::make_unique<clsPdfImportThread>(library, document, args[6]);
  } else {
    thread = std::make_unique<clsPdfImportThread>(library, args.mid(4));
  }
  QEventLoop loop;
  bool finished = false;
  QObject::connect(thread.get(), &ZNT_ProgressThread::ThreadFinished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QObject::connect(thread.get(), &ZNT_ProgressThread::ThreadFailed, &loop, [&] { loop.quit(); });
  thread->Run();
  loop.exec();
  return finished ? 0 : 2;
}
