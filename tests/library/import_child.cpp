// A child process of the import crash test: imports PDF files into a library
// as the program does, and kills itself (SIGKILL, as kill -9 does) at the
// chosen step of the import.
//
//   library_import_child <library folder> <step> <occurrence> <files...>
//   library_import_child <library folder> <step> <occurrence> attach <document id> <file>
//
// Exits 0 when the step is never reached, 2 on a failed import.
#include <QCoreApplication>
#include <QEventLoop>

#include <csignal>
#include <cstring>
#include <memory>

#include "database/DataFile.h"
#include "database/Document.h"
#include "library/clsDocumentFiles.h"
#include "library/clsDocumentLibrary.h"
#include "library/clsPdfImportThread.h"

namespace {

const char* g_sStep = "";
int g_iRemaining = 0;

void KillAtStep(const char* step) {
  if (std::strcmp(step, g_sStep) == 0 && --g_iRemaining == 0) std::raise(SIGKILL);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 5) return 3;
  const QString folder = args[1];
  const QByteArray step = args[2].toUtf8();
  g_sStep = step.constData();
  g_iRemaining = args[3].toInt();
  clsDocumentFiles::setStepHook(&KillAtStep);

  if (!DataFile::Open(folder + QStringLiteral("/Library.rsd"))) return 3;
  const auto library = std::make_shared<clsDocumentLibrary>(folder);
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
