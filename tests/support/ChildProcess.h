#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace testsupport {

// A program run as a child process, with pipes to its standard input and
// output; its standard error is the test's. Started with posix_spawn rather
// than QProcess: QProcess's child shares the test's memory until it runs the
// program, and what it does there leaves ThreadSanitizer blind to the locks
// that the starting thread takes afterwards. A child still running when the
// object goes is killed.
class ChildProcess {
 public:
  ChildProcess(const QString& program, const QStringList& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }

  // The next line of its output, without the line break; empty when none
  // came within the time (or the output ended).
  QByteArray ReadLine(int timeoutMs);
  // Writes to its input, then closes the input.
  void WriteAndClose(const QByteArray& bytes);
  // Kills it (SIGKILL), as a crash would end it.
  void Kill();
  // Waits up to timeoutMs for its end; false when it still runs.
  bool Wait(int timeoutMs);
  // After its end: whether a signal ended it, else its exit code.
  bool Crashed() const { return m_bCrashed; }
  int ExitCode() const { return m_iExitCode; }

 private:
  pid_t m_pid = -1;
  int m_fdIn = -1;
  int m_fdOut = -1;
  bool m_bEnded = false;
  bool m_bCrashed = false;
  int m_iExitCode = -1;
  QByteArray m_arBuffer;
};

}  // namespace testsupport
