// Benchmarks that time each step in a child process of their own, so that
// another build of the same benchmark (--against=<its binary>) can take
// turns with this one: the child runs, prints its figures as lines of
// "<name> <value>", and works on a copy of a library the build made.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <map>
#include <string>

namespace bench {

// The value of the command line's argument that begins with `name` (such
// as "--make="); empty when there is none.
inline QString Argument(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments) {
    if (argument.startsWith(name)) return argument.mid(name.size());
  }
  return QString();
}

// Runs the program to its end, its errors passed on; its exit code (-1 when
// it crashed or was killed), what it printed in `out` and whether it was
// killed in `killed`, where given.
inline int RunChild(const QString& program, const QStringList& arguments, QByteArray* out = nullptr,
                    bool* killed = nullptr) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  process.waitForFinished(-1);
  if (out) *out = process.readAllStandardOutput();
  if (killed) *killed = process.exitStatus() == QProcess::CrashExit;
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The figures a child printed, by name.
inline std::map<std::string, double> FiguresOf(const QByteArray& out) {
  std::map<std::string, double> figures;
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() == 2) figures[parts[0].toStdString()] = parts[1].toDouble();
  }
  return figures;
}

// The library of the master folder, made anew in `folder`: its file
// copied, its copies linked.
inline bool CopyLibrary(const QString& master, const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  for (const QString& name : QDir(master).entryList(QDir::Files | QDir::Hidden)) {
    const QString from = master + QLatin1Char('/') + name;
    const QString to = folder + QLatin1Char('/') + name;
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
      if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
    } else if (name == QStringLiteral("Library.rsd") && !QFile::copy(from, to)) {
      return false;
    }
  }
  return true;
}

}  // namespace bench
