/*
 * Writes a run's notes file line by line through a Writer, and appends an ended line after the
 * lines a reader kept for a start that settled only part of a run. The Writer opens the file on
 * its first note and puts a version line before the first line it adds. It keeps each mark's line
 * number, so that committed and doubt lines refer back to it by number. A failure to open, to
 * write or to stay under the size cap sets a failed flag that stays set, and nothing more is
 * written after it. StartSync and Sync put the appended bytes on the disk, and Clear and Remove
 * delete the file.
 */
#include "library/RunNotes.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/DiskSync.h"
#include "foundation/FileDescriptor.h"
#include "library/LibraryLog.h"
#include "library/NoteLines.h"
#include "library/RunNoteKinds.h"

namespace RunNotes {

const char kFileName[] = ".notes";

namespace {

using NoteLines::Field;
using NoteLines::Number;

void LogCannotNote(int error) {
  qCWarning(lcLibrary).noquote() << "What a run of imports or renames did cannot be noted beside its marks:"
                                 << QString::fromLocal8Bit(strerror(error));
}

QByteArray NameField(const QString& name) { return Field(QFile::encodeName(name)); }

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

bool Writer::Open(int runFolder) {
  // A later Open only reports whether the writes so far held; a failed open is not tried again.
  if (m_iFile >= 0) return !m_bFailed;
  if (m_bFailed) return false;
  // O_TRUNC drops older notes under the same name, O_APPEND puts each write at the end, and
  // O_NOFOLLOW refuses a link at that name.
  m_iFile = ::openat(runFolder, kFileName, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (m_iFile < 0) {
    m_bFailed = true;
    LogCannotNote(errno);
    return false;
  }
  return true;
}

qint64 Writer::Add(QByteArray& lines, std::initializer_list<QByteArrayView> fields) {
  // Numbering starts at 0 with the version line, so the first line added gets number 1.
  if (m_iLines == 0) lines += NoteLines::Line(m_iLines++, {kNotes, kVersion});
  lines += NoteLines::Line(m_iLines, fields);
  return m_iLines++;
}

void Writer::Append(const QByteArray& lines) {
  if (m_iFile < 0 || m_bFailed || lines.isEmpty()) return;
  // Notes beyond the cap are none of the program's to the start: what
  // would go beyond it is not noted, and its marks are kept.
  if (m_iBytes + lines.size() > kMostBytes) {
    // The cap is checked for the whole batch: with 10 bytes left under the cap, a 20-byte batch is
    // dropped whole and the Writer stops noting.
    m_bFailed = true;
    LogCannotNote(EFBIG);
    return;
  }
  // One write each: what a kill leaves is whole lines, and perhaps the
  // beginning of the last.
  if (const int error = WriteAll(m_iFile, lines.constData(), std::size_t(lines.size()))) {
    m_bFailed = true;
    LogCannotNote(error);
    return;
  }
  m_iBytes += lines.size();
  m_bUnsynced = true;
}

void Writer::NoteImport(int runFolder, const QString& mark, int index, const QDateTime& importDate,
                        const Source& source, const QString& hash, const QString& replaces) {
  if (!Open(runFolder)) return;
  QByteArray lines;
  // The run line and its file lines go out only with the first import, in the same write, so they
  // come before every import line.
  if (!m_bRunNoted && !m_arsRunFiles.isEmpty()) {
    Add(lines, {kRun, Field(StoredDate(m_dtRun).toUtf8()), Number(m_arsRunFiles.size())});
    for (qsizetype i = 0; i < m_arsRunFiles.size(); ++i) {
      Add(lines, {kFile, Number(i), NameField(m_arsRunFiles[i])});
    }
  }
  m_bRunNoted = true;
  const qint64 line =
      Add(lines, {kImport, NameField(mark), Number(index), Field(StoredDate(importDate).toUtf8()),
                  NameField(source.path), Number(source.size), Number(source.modifiedNs), Field(hash.toLatin1()),
                  replaces.isEmpty() ? QByteArray() : NameField(replaces)});
  // The line's number is kept by mark for NoteOutcome; a later note of the same mark takes its
  // place.
  m_dictLines.insert(mark, line);
  Append(lines);
}

void Writer::NoteRename(int runFolder, int document, const QString& oldName, const QString& newName) {
  if (!Open(runFolder)) return;
  QByteArray lines;
  m_dictLines.insert(newName, Add(lines, {kRename, Number(document), NameField(oldName), NameField(newName)}));
  Append(lines);
}

void Writer::NoteCommitted(const QStringList& marks) { NoteOutcome(kCommitted, marks); }

void Writer::NoteInDoubt(const QStringList& marks) { NoteOutcome(kDoubt, marks); }

void Writer::NoteOutcome(const char* kind, const QStringList& marks) {
  QByteArray lines;
  for (const QString& mark : marks) {
    const auto line = m_dictLines.constFind(mark);
    // A mark with no kept line is skipped; erasing the entry lets each mark's outcome be noted at
    // most once.
    if (line == m_dictLines.constEnd()) continue;
    Add(lines, {kind, Number(*line)});
    m_dictLines.erase(line);
  }
  Append(lines);
}

void Writer::NoteEnded() {
  if (m_iFile < 0) return;
  QByteArray lines;
  Add(lines, {kEnded});
  Append(lines);
}

void Writer::StartSync() {
  if (m_iFile >= 0 && m_bUnsynced) DiskSync::StartFileData(m_iFile);
}

int Writer::Sync() {
  if (m_iFile < 0 || !m_bUnsynced) return 0;
  const int error = DiskSync::FileData(m_iFile);
  if (error == 0) m_bUnsynced = false;
  return error;
}

void Writer::Clear(int runFolder) {
  if (m_iFile < 0 || m_bFailed) return;
  Remove(runFolder);
  // The next note opens the file anew and numbers again from its version line.
  m_iLines = 0;
  m_iBytes = 0;
  m_bUnsynced = false;
  m_dictLines.clear();
}

void Writer::Remove(int runFolder) {
  if (m_iFile < 0) return;
  ::close(m_iFile);
  m_iFile = -1;
  ::unlinkat(runFolder, kFileName, 0);
}

void NoteEndedIn(int runFolder, const Notes& notes) {
  if (notes.state() == Notes::State::kSetAside) return;
  // After the lines read: what a cut left after them goes.
  const bool fresh = notes.Version() == 0;
  const FileDescriptor out(::openat(runFolder, kFileName,
                                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (fresh ? O_TRUNC : 0), 0644));
  // Truncating to the intact bytes drops what a cut left after the last line that held, so the
  // ended line follows that line.
  if (!out || (!fresh && ::ftruncate(out.get(), notes.IntactBytes()) != 0) ||
      ::lseek(out.get(), 0, SEEK_END) < 0) {
    LogCannotNote(errno);
    return;
  }
  QByteArray lines;
  if (notes.Version() == 1) {
    // Version 1 notes have no line numbers, so the ended line is written bare.
    lines = QByteArray(kEnded) + '\n';
  } else {
    // The new line's number follows the lines read: with 7 lines read, the ended line is number 7.
    qint64 number = notes.Lines();
    if (fresh) lines += NoteLines::Line(number++, {kNotes, kVersion});
    lines += NoteLines::Line(number, {kEnded});
  }
  if (const int error = WriteAll(out.get(), lines.constData(), std::size_t(lines.size()))) LogCannotNote(error);
}

}  // namespace RunNotes
