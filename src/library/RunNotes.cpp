#include "library/RunNotes.h"

#include <QFileInfo>
#include <QList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/FileDescriptor.h"
#include "library/FolderItems.h"
#include "library/LibraryLog.h"

namespace RunNotes {

const char kFileName[] = ".notes";

namespace {

const QByteArray kRun("run");
const QByteArray kFile("file");
const QByteArray kImport("import");
const QByteArray kCommitted("committed");
const QByteArray kEnded("ended");
// Notes longer than this are none of the program's.
constexpr qint64 kMostBytes = 64 * 1024 * 1024;

// A field of a line: its bytes, with '%', the tab, line breaks and every
// other control character as %XX.
QByteArray Field(const QString& text) {
  QByteArray out;
  for (const char c : text.toUtf8()) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '%') {
      out += '%';
      out += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    } else {
      out += c;
    }
  }
  return out;
}

QString Text(const QByteArray& field) { return QString::fromUtf8(QByteArray::fromPercentEncoding(field)); }

QByteArray Line(const QList<QByteArray>& fields) { return fields.join('\t') + '\n'; }

}  // namespace

QString StoredDate(const QDateTime& date) {
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

Writer::~Writer() {
  if (m_iFile >= 0) ::close(m_iFile);
}

void Writer::setRun(const QStringList& files, const QDateTime& importDate) {
  m_arsRunFiles = files;
  m_dtRun = importDate;
}

void Writer::Append(const QByteArray& lines) {
  if (m_iFile < 0 || m_bFailed) return;
  // One write each: what a kill leaves is whole lines, and perhaps the
  // beginning of the last.
  if (const int error = WriteAll(m_iFile, lines.constData(), std::size_t(lines.size()))) {
    m_bFailed = true;
    qCWarning(lcLibrary).noquote() << "What an import run did cannot be noted beside its marks:"
                                   << QString::fromLocal8Bit(strerror(error));
  }
}

void Writer::NoteImport(int runFolder, const QString& mark, int index, const QDateTime& importDate,
                        const QString& source, const QString& replaces) {
  if (m_iFile < 0 && !m_bFailed) {
    m_iFile = ::openat(runFolder, kFileName, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_iFile < 0) {
      m_bFailed = true;
      qCWarning(lcLibrary).noquote() << "What an import run did cannot be noted beside its marks:"
                                     << QString::fromLocal8Bit(strerror(errno));
      return;
    }
  }
  QByteArray lines;
  if (!m_bRunNoted && !m_arsRunFiles.isEmpty()) {
    lines += Line({kRun, Field(StoredDate(m_dtRun)), QByteArray::number(m_arsRunFiles.size())});
    for (qsizetype i = 0; i < m_arsRunFiles.size(); ++i) {
      lines += Line({kFile, QByteArray::number(i), Field(QFileInfo(m_arsRunFiles[i]).fileName())});
    }
  }
  m_bRunNoted = true;
  lines += Line({kImport, Field(mark), QByteArray::number(index), Field(StoredDate(importDate)),
                 Field(QFileInfo(source).fileName()), Field(replaces)});
  Append(lines);
}

void Writer::NoteCommitted(int index) {
  if (index >= 0) Append(Line({kCommitted, QByteArray::number(index)}));
}

void Writer::NoteEnded() { Append(Line({kEnded})); }

void NoteEndedIn(int runFolder) {
  const FileDescriptor out(
      ::openat(runFolder, kFileName, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644));
  const QByteArray line = Line({kEnded});
  if (out) WriteAll(out.get(), line.constData(), std::size_t(line.size()));
}

void Writer::Remove(int runFolder) {
  if (m_iFile < 0) return;
  ::close(m_iFile);
  m_iFile = -1;
  ::unlinkat(runFolder, kFileName, 0);
}

Notes Read(int runFolder) {
  Notes notes;
  const FileDescriptor in(::openat(runFolder, kFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostBytes) return notes;
  QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(in.get(), bytes.data() + got, std::size_t(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  bytes.truncate(got);
  // A last line cut off by a kill is not read.
  bytes.truncate(bytes.lastIndexOf('\n') + 1);
  qsizetype files = 0;
  for (const QByteArray& line : bytes.split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    bool ok = false;
    if (f.value(0) == kRun && f.size() == 3) {
      files = f[2].toLongLong(&ok);
      if (!ok || files < 0 || files > 10'000'000) files = 0;
      notes.runDate = Text(f[1]);
      notes.runFiles = QStringList(files, QString());
    } else if (f.value(0) == kFile && f.size() == 3) {
      const qsizetype i = f[1].toLongLong(&ok);
      if (ok && i >= 0 && i < notes.runFiles.size()) notes.runFiles[i] = FolderItems::PrintableName(Text(f[2]));
    } else if (f.value(0) == kImport && f.size() == 6) {
      Import import;
      import.index = f[2].toInt(&ok);
      if (!ok) import.index = -1;
      import.date = Text(f[3]);
      import.source = FolderItems::PrintableName(Text(f[4]));
      import.replaces = Text(f[5]);
      notes.imports.insert(Text(f[1]), import);
    } else if (f.value(0) == kCommitted && f.size() == 2) {
      const int i = f[1].toInt(&ok);
      if (ok && i > notes.committed) notes.committed = i;
    } else if (f.value(0) == kEnded && f.size() == 1) {
      notes.ended = true;
    }
  }
  return notes;
}

}  // namespace RunNotes
