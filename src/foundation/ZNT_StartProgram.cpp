#include "foundation/ZNT_StartProgram.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/FoundationLog.h"
#include "foundation/ProgramArguments.h"

extern char** environ;

namespace ZNT {
namespace {

// How much of a helper's error output is kept: enough for its last words,
// however much a long-running mail program writes.
constexpr qsizetype kKeptErrorOutput = 4096;
// How often a helper is looked at for its end where the system cannot tell
// of it by itself (a kernel without process file descriptors).
constexpr int kEndLookMs = 250;

QString Tr(const char* text) { return QCoreApplication::translate("ZNT", text); }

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

void ReportFailure(const QString& program, const QString& failureMessage, int exitCode, bool crashed,
                   const QByteArray& errorOutput) {
  const QString said = LastLine(errorOutput);
  qCWarning(lcFoundation).noquote() << program << "ended with an error:"
                                    << (said.isEmpty() ? QString::number(exitCode) : said);
  QString explanation = crashed ? Tr("The program \u201c%1\u201d stopped unexpectedly.").arg(program)
                                : Tr("The program \u201c%1\u201d ended with an error (%2).").arg(program).arg(exitCode);
  if (!said.isEmpty()) explanation += QLatin1Char('\n') + said;
  AppServices::Alert(kAlertCaution, failureMessage, explanation);
}

// A helper that runs on by itself: keeps the last of what it writes to its
// error output, and tells of its end when that is a failure. It deletes
// itself once the helper has ended, or with the application object. One
// still running when the program ends is neither waited for nor killed: it
// goes on running.
class RunningHelper : public QObject {
 public:
  RunningHelper(pid_t pid, int errorOutput, QString program, QString failureMessage)
      : QObject(QCoreApplication::instance()),
        m_pid(pid),
        m_fdErrorOutput(errorOutput),
        m_sProgram(std::move(program)),
        m_sFailureMessage(std::move(failureMessage)) {
    m_pErrorOutput = new QSocketNotifier(m_fdErrorOutput, QSocketNotifier::Read, this);
    connect(m_pErrorOutput, &QSocketNotifier::activated, this, [this] { ReadErrorOutput(); });
    // The system tells of the helper's end through a descriptor of it that
    // becomes readable then; where it has none, the helper is looked at.
    m_fdProcess = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_fdProcess >= 0) {
      m_pEnd = new QSocketNotifier(m_fdProcess, QSocketNotifier::Read, this);
      connect(m_pEnd, &QSocketNotifier::activated, this, [this] { LookForEnd(); });
    } else {
      auto* look = new QTimer(this);
      connect(look, &QTimer::timeout, this, [this] { LookForEnd(); });
      look->start(kEndLookMs);
    }
  }

  ~RunningHelper() override {
    ::close(m_fdErrorOutput);
    if (m_fdProcess >= 0) ::close(m_fdProcess);
  }

  RunningHelper(const RunningHelper&) = delete;
  RunningHelper& operator=(const RunningHelper&) = delete;

 private:
  // Takes what the helper has written so far (the descriptor does not block).
  void ReadErrorOutput() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(m_fdErrorOutput, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // At its end (all who held it have closed it) there is no more to
        // wait for; else nothing more for now.
        if (n == 0) m_pErrorOutput->setEnabled(false);
        return;
      }
      m_arErrorOutput.append(chunk, n);
      if (m_arErrorOutput.size() > kKeptErrorOutput) {
        m_arErrorOutput.remove(0, m_arErrorOutput.size() - kKeptErrorOutput);
      }
    }
  }

  void LookForEnd() {
    if (m_bEnded) return;
    int status = 0;
    pid_t ended = 0;
    do {
      ended = ::waitpid(m_pid, &status, WNOHANG);
    } while (ended < 0 && errno == EINTR);
    if (ended == 0) return;
    // Told once, also while an alert about it is open.
    m_bEnded = true;
    if (m_pEnd) m_pEnd->setEnabled(false);
    deleteLater();
    if (ended < 0) {
      qCWarning(lcFoundation).noquote() << m_sProgram << "could not be waited for:" << SystemErrorText(errno);
      return;
    }
    ReadErrorOutput();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    const bool crashed = !WIFEXITED(status);
    ReportFailure(m_sProgram, m_sFailureMessage, crashed ? -1 : WEXITSTATUS(status), crashed, m_arErrorOutput);
  }

  const pid_t m_pid;
  const int m_fdErrorOutput;
  int m_fdProcess = -1;
  const QString m_sProgram;
  const QString m_sFailureMessage;
  QSocketNotifier* m_pErrorOutput = nullptr;
  QSocketNotifier* m_pEnd = nullptr;
  QByteArray m_arErrorOutput;
  bool m_bEnded = false;
};

// Starts the program, found on PATH, with its input and output the null
// device and its error output the pipe given; the system's error number
// when it cannot be started, else 0. posix_spawn runs nothing of this
// program in the child before the helper's own: a child that runs the
// parent's code in the parent's memory until it starts its program (as a
// vfork does) leaves a thread sanitizer blind to the locks that the
// starting thread takes afterwards.
int Spawn(const QString& program, const QStringList& arguments, int errorOutput, pid_t* pid) {
  const ProgramArguments argv(program, arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errorOutput, STDERR_FILENO);
  // The helper starts with no signal blocked, and with a broken pipe
  // ending it as it ends any program.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  const int error = ::posix_spawnp(pid, argv.Program(), &actions, &attributes, argv.Argv(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

bool StartProgramOrAlert(const QString& program, const QStringList& arguments,
                         const QString& failureMessage) {
  int errorOutput[2];
  int error = ::pipe2(errorOutput, O_CLOEXEC) == 0 ? 0 : errno;
  pid_t pid = -1;
  if (error == 0) {
    ::fcntl(errorOutput[0], F_SETFL, O_NONBLOCK);
    error = Spawn(program, arguments, errorOutput[1], &pid);
    ::close(errorOutput[1]);
    if (error != 0) ::close(errorOutput[0]);
  }
  if (error != 0) {
    qCWarning(lcFoundation).noquote() << program << "could not be started:" << SystemErrorText(error);
    AppServices::Alert(
        kAlertCaution, failureMessage,
        Tr("The program \u201c%1\u201d could not be started. Please check that it is installed.")
            .arg(program));
    return false;
  }
  new RunningHelper(pid, errorOutput[0], program, failureMessage);
  return true;
}

}  // namespace ZNT
