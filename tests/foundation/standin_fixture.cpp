/*
 * Test fixtures that control PATH. RecordingProgram writes an executable shell script into a
 * temporary folder, puts that folder first on PATH, and later reads back one log file per
 * invocation. ScopedPath replaces PATH outright. Each object saves PATH when constructed and
 * restores it when destroyed.
 */
#include "standin_fixture.h"

#include <QDir>
#include <QFile>

#include "eventloop_fixture.h"
#include "support/TestEnvironment.h"

namespace testsupport {

// The old PATH is captured in the initializer list, before the constructor body changes it.
RecordingProgram::RecordingProgram(const QString& name, int exitCode, const QByteArray& errorOutput)
    : m_sLogFolder(MakeTempFolder(QStringLiteral("calls"))), m_sOldPath(qgetenv("PATH")) {
  const QString bin = MakeTempFolder(QStringLiteral("bin"));
  QFile script(bin + "/" + name);
  script.open(QIODevice::WriteOnly);
  // Written to a temporary name and then renamed, so that a reader never sees
  // half a record.
  script.write("#!/bin/sh\n"
               "log='" + m_sLogFolder.toUtf8() + "'\n"
               "tmp=$(mktemp \"$log/.call.XXXXXX\") || exit 1\n"
               "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$tmp\"\n"
               "mv \"$tmp\" \"$log/call.$(date +%s%N).$$\"\n"
               "printf '%s' '" + errorOutput + "' >&2\n"
               "exit " + QByteArray::number(exitCode) + "\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", bin.toUtf8() + ":" + m_sOldPath);
}

RecordingProgram::~RecordingProgram() { qputenv("PATH", m_sOldPath); }

QList<QStringList> RecordingProgram::Calls() const {
  QList<QStringList> calls;
  const QStringList files =
      QDir(m_sLogFolder).entryList({QStringLiteral("call.*")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    QFile file(m_sLogFolder + "/" + name);
    file.open(QIODevice::ReadOnly);
    // A call with the arguments "a" and "" is stored as a\0\0. Splitting gives ["a", "", ""], and
    // dropping the last part leaves ["a", ""]. A call with no arguments leaves an empty file,
    // which gives an empty list.
    QList<QByteArray> parts = file.readAll().split('\0');
    parts.removeLast();  // after the last terminator
    QStringList arguments;
    for (const QByteArray& part : parts) arguments << QString::fromUtf8(part);
    calls << arguments;
  }
  return calls;
}

bool RecordingProgram::WaitForCalls(int count, int timeoutMs) const {
  return SpinUntil([&] { return Calls().size() >= count; }, timeoutMs);
}

ScopedPath::ScopedPath(const QString& path) : m_sOldPath(qgetenv("PATH")) {
  qputenv("PATH", path.toUtf8());
}

ScopedPath::~ScopedPath() { qputenv("PATH", m_sOldPath); }

}  // namespace testsupport
