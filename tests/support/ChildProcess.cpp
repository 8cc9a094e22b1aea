/*
 * Spawns the program with its standard input and output on two pipes and keeps the test's ends of
 * them. ReadLine buffers the output and hands it out line by line, WriteAndClose sends all the
 * input at once, and Wait reaps the child by polling. The destructor kills and reaps a child that
 * still runs, then closes the pipes.
 */
#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/ProgramArguments.h"

extern char** environ;

namespace testsupport {

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments) {
  int in[2];
  int out[2];
  // Close-on-exec keeps the test's ends out of the child, while the copies dup2 puts on its input
  // and output stay open.
  if (::pipe2(in, O_CLOEXEC) != 0) return;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return;
  }
  const ProgramArguments argv(program, arguments);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv.Program(), &actions, nullptr, argv.Argv(), environ) == 0)
    m_pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The child's ends are closed here, so ReadLine sees the end of the output once the child exits.
  m_fdIn = in[1];
  m_fdOut = out[0];
}

ChildProcess::~ChildProcess() {
  if (Started() && !m_bEnded) {
    Kill();
    Wait(60000);
  }
  if (m_fdIn >= 0) ::close(m_fdIn);
  if (m_fdOut >= 0) ::close(m_fdOut);
}

QByteArray ChildProcess::ReadLine(int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const qsizetype end = m_arBuffer.indexOf('\n');
    if (end >= 0) {
      const QByteArray line = m_arBuffer.left(end);
      m_arBuffer.remove(0, end + 1);
      return line;
    }
    pollfd ready{m_fdOut, POLLIN, 0};
    // Each pass waits only for what is left of one deadline, and a negative timeoutMs waits
    // without end. A timeout, an error or the end of the output gives an empty line, and a partial
    // line stays buffered.
    if (::poll(&ready, 1, static_cast<int>(deadline.remainingTime())) <= 0) return QByteArray();
    char chunk[256];
    const ssize_t n = ::read(m_fdOut, chunk, sizeof chunk);
    if (n <= 0) return QByteArray();
    m_arBuffer.append(chunk, n);
  }
}

void ChildProcess::WriteAndClose(const QByteArray& bytes) {
  if (m_fdIn < 0) return;
  // A child that has gone must not take the test with it.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  if (::write(m_fdIn, bytes.constData(), static_cast<size_t>(bytes.size())) < 0) {
    // Wait() tells how it ended.
  }
  ::sigaction(SIGPIPE, &before, nullptr);
  ::close(m_fdIn);
  m_fdIn = -1;
}

void ChildProcess::Kill() {
  if (Started() && !m_bEnded) ::kill(m_pid, SIGKILL);
}

bool ChildProcess::Wait(int timeoutMs) {
  if (!Started()) return false;
  const QDeadlineTimer deadline(timeoutMs);
  while (!m_bEnded) {
    int status = 0;
    // WNOHANG lets the loop check its deadline every 10 ms, and once the child is reaped, m_bEnded
    // keeps later calls from calling waitpid again.
    const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
    if (ended == m_pid) {
      m_bEnded = true;
      m_bCrashed = WIFSIGNALED(status);
      m_iExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (ended < 0 || deadline.hasExpired()) return false;
    QThread::msleep(10);
  }
  return true;
}

}  // namespace testsupport
