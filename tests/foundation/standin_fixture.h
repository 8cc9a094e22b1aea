#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// A stand-in for a desktop helper program, put first on PATH while the object
// lives. Each call records its arguments exactly, NUL-separated, then writes
// errorOutput to its error output and ends with exitCode.
class RecordingProgram {
 public:
  explicit RecordingProgram(const QString& name, int exitCode = 0, const QByteArray& errorOutput = {});
  ~RecordingProgram();
  RecordingProgram(const RecordingProgram&) = delete;
  RecordingProgram& operator=(const RecordingProgram&) = delete;

  // The argument lists of the calls so far, oldest first.
  QList<QStringList> Calls() const;
  // Runs the event loop until count calls were recorded.
  bool WaitForCalls(int count, int timeoutMs = 10000) const;

 private:
  QString m_sLogFolder;
  QByteArray m_sOldPath;
};

// Sets PATH for the object's lifetime.
class ScopedPath {
 public:
  explicit ScopedPath(const QString& path);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  QByteArray m_sOldPath;
};

}  // namespace testsupport
