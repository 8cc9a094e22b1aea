#include "foundation/ZNT_StartProgram.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

#include <memory>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationLog.h"

namespace ZNT {
namespace {

// How much of a helper's error output is kept: enough for its last words,
// however much a long-running mail program writes.
constexpr qsizetype kKeptErrorOutput = 4096;

QString Tr(const char* text) { return QCoreApplication::translate("ZNT", text); }

// The helpers that are running. Kept for the whole run and never destroyed,
// so that a helper still running when the program ends is neither killed
// with it nor lost track of.
QSet<QProcess*>& Running() {
  static auto* running = new QSet<QProcess*>;
  return *running;
}

// The last line that says something, cut short where it runs on (helpers
// repeat whole addresses with every attachment in them).
QString LastLine(const QByteArray& output) {
  constexpr qsizetype kLongestLine = 100;
  const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
  for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
    const QString text = line->trimmed();
    if (text.isEmpty()) continue;
    return text.size() > kLongestLine ? text.left(kLongestLine) + QChar(0x2026) : text;
  }
  return QString();
}

void ReportFailure(const QString& program, const QString& failureMessage, int exitCode,
                   QProcess::ExitStatus status, const QByteArray& errorOutput) {
  const QString said = LastLine(errorOutput);
  qCWarning(lcFoundation).noquote() << program << "ended with an error:"
                                    << (said.isEmpty() ? QString::number(exitCode) : said);
  QString explanation =
      status == QProcess::CrashExit
          ? Tr("The program \u201c%1\u201d stopped unexpectedly.").arg(program)
          : Tr("The program \u201c%1\u201d ended with an error (%2).").arg(program).arg(exitCode);
  if (!said.isEmpty()) explanation += QLatin1Char('\n') + said;
  AppServices::Alert(kAlertCaution, failureMessage, explanation);
}

}  // namespace

bool StartProgramOrAlert(const QString& program, const QStringList& arguments,
                         const QString& failureMessage) {
  // Deletes itself once the helper has ended.
  auto* process = new QProcess;
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start();
  if (!process->waitForStarted()) {
    qCWarning(lcFoundation).noquote() << program << "could not be started:" << process->errorString();
    delete process;
    AppServices::Alert(
        kAlertCaution, failureMessage,
        Tr("The program \u201c%1\u201d could not be started. Please check that it is installed.")
            .arg(program));
    return false;
  }
  Running().insert(process);
  auto errorOutput = std::make_shared<QByteArray>();
  QObject::connect(process, &QProcess::readyReadStandardError, process, [process, errorOutput] {
    errorOutput->append(process->readAllStandardError());
    if (errorOutput->size() > kKeptErrorOutput) errorOutput->remove(0, errorOutput->size() - kKeptErrorOutput);
  });
  QObject::connect(process, &QProcess::finished, process,
                   [process, errorOutput, program, failureMessage](int exitCode, QProcess::ExitStatus status) {
                     Running().remove(process);
                     process->deleteLater();
                     errorOutput->append(process->readAllStandardError());
                     if (status == QProcess::NormalExit && exitCode == 0) return;
                     ReportFailure(program, failureMessage, exitCode, status, *errorOutput);
                   });
  return true;
}

}  // namespace ZNT
