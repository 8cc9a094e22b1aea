// The start's reading of a run's notes (RunNotes::Read): outside input,
// believed only as far as it holds.
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/FileDescriptor.h"
#include "library/CopyNames.h"
#include "library/FolderItems.h"
#include "library/LibraryLog.h"
#include "library/NoteLines.h"
#include "library/RunNoteKinds.h"
#include "library/RunNotes.h"

namespace RunNotes {

namespace {

using NoteLines::Parsed;

constexpr quint8 kLineCommitted = 1;
constexpr quint8 kLineInDoubt = 2;
// An import or a rename: what an outcome may refer to.
constexpr quint8 kLineOfChange = 4;
constexpr qint64 kMostIndex = 0x7fffffff;
// More imports or renames in doubt than a group of any size the program
// makes are none of its notes.
constexpr std::size_t kMostInDoubt = 65536;

// A stored date, "yyyy-MM-dd HH:mm:ss", or none.
bool IsDate(QByteArrayView field) {
  if (field.isEmpty()) return true;
  static const char kShape[] = "dddd-dd-dd dd:dd:dd";
  if (field.size() != qsizetype(sizeof kShape) - 1) return false;
  for (qsizetype i = 0; i < field.size(); ++i) {
    const bool digit = field[i] >= '0' && field[i] <= '9';
    if (kShape[i] == 'd' ? !digit : field[i] != kShape[i]) return false;
  }
  return true;
}

// The base64 of a SHA-1 digest, as the library stores a file's hash.
bool IsHash(QByteArrayView field) {
  if (field.size() != 28 || field[27] != '=') return false;
  for (qsizetype i = 0; i < 27; ++i) {
    const char c = field[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')) {
      return false;
    }
  }
  return true;
}

// A copy's name as a field: what no import or rename of the program names
// otherwise.
bool IsCopyField(QByteArrayView field, bool older) {
  if (field.size() < 5 || field.contains('/') || !NoteLines::Bytes(field, nullptr, older)) return false;
  const QByteArrayView extension = field.last(4);
  return extension.compare(QByteArrayView(".pdf"), Qt::CaseInsensitive) == 0;
}

QByteArray FieldBytes(QByteArrayView field, bool older) {
  QByteArray bytes;
  NoteLines::Bytes(field, &bytes, older);
  return bytes;
}

QString NameOf(QByteArrayView field, bool older) {
  // Most names are printable ASCII, which every encoding of file names
  // spells alike.
  if (NoteLines::Plain(field)) return QString::fromLatin1(field);
  const QByteArray bytes = FieldBytes(field, older);
  return older ? QString::fromUtf8(bytes) : QFile::decodeName(bytes);
}

// The field form of a name, as a version of the notes writes it.
QByteArray FieldOf(const QString& name, int version) {
  if (version == 2) return NoteLines::Field(QFile::encodeName(name));
  // Programs before wrote the name's UTF-8, with '%' and control bytes as %XX.
  QByteArray out;
  for (const char c : name.toUtf8()) {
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

// Whether the beginning of a line, cut off, holds only what the notes'
// lines hold: printable ASCII and tabs (and the bytes beyond ASCII of older
// notes' names).
bool IsLineBeginning(QByteArrayView rest, bool older) {
  for (const char c : rest) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7f || (u >= 0x80 && !older)) return false;
  }
  return true;
}

// The fields of a line read before, its kind first (its first `most`):
// of older notes, all of them; else those between its number and its
// checksum.
void SplitLine(QByteArrayView line, bool older, Parsed* p, int most = NoteLines::kMostFields) {
  if (!older) {
    NoteLines::Split(line, p, most);
    return;
  }
  p->count = 0;
  const char* from = line.data();
  const char* const end = from + line.size();
  while (p->count < std::min(most, NoteLines::kMostFields)) {
    const char* tab = static_cast<const char*>(std::memchr(from, '\t', std::size_t(end - from)));
    p->fields[p->count++] = QByteArrayView(from, (tab ? tab : end) - from);
    if (!tab) break;
    from = tab + 1;
  }
}

}  // namespace

// Reads the bytes of a run's notes into Notes, line by line.
class NotesReader {
 public:
  NotesReader(Notes& notes, const QStringList& marks, QString path) : m_oNotes(notes), m_sPath(std::move(path)) {
    m_arsMarks = marks;
  }
  // Reads the notes in the open run's folder.
  void Load(int runFolder);

 private:
  void Read();
  void SetAside(const QString& why);
  bool Apply(const Parsed& line, qint64 number);
  bool ApplyOlder(QByteArrayView line);
  // Notes that a mark of that field is noted at that line (its last note).
  void NoteMark(QByteArrayView field, qint32 line, QHash<QString, qint32>& into);
  bool Refer(QByteArrayView field, qint64 number, quint8 flag);
  void Keys(int version);

  Notes& m_oNotes;
  QString m_sPath;
  QStringList m_arsMarks;
  // The marks of the run's folder, by their field form.
  QHash<QByteArray, QString> m_dictMarks;
};

void NotesReader::Keys(int version) {
  for (const QString& mark : m_arsMarks) m_dictMarks.insert(FieldOf(mark, version), mark);
}

void NotesReader::SetAside(const QString& why) {
  m_oNotes.m_eState = Notes::State::kSetAside;
  qCWarning(lcLibrary).noquote() << "The notes" << m_sPath + QLatin1Char('/') + QLatin1String(kFileName)
                                 << "are not what Sheafwell writes (" + why +
                                        "), and are set aside: the marks beside them are kept as marks without notes";
}

void NotesReader::NoteMark(QByteArrayView field, qint32 line, QHash<QString, qint32>& into) {
  const auto mark = m_dictMarks.constFind(QByteArray::fromRawData(field.data(), field.size()));
  if (mark != m_dictMarks.constEnd()) into.insert(*mark, line);
}

bool NotesReader::Refer(QByteArrayView field, qint64 number, quint8 flag) {
  qint64 line = 0;
  if (!NoteLines::ToNumber(field, 1, number - 1, &line)) return false;
  quint8& flags = m_oNotes.m_aiLineFlags[std::size_t(line)];
  if (!(flags & kLineOfChange)) return false;
  // One outcome for each import or rename; and a run's box tells at most
  // the group whose commit failed in doubt.
  if ((flags & (kLineCommitted | kLineInDoubt)) != 0 ||
      (flag == kLineInDoubt && m_oNotes.m_aiInDoubt.size() >= kMostInDoubt)) {
    return false;
  }
  if (flag == kLineInDoubt) m_oNotes.m_aiInDoubt.push_back(qint32(line));
  flags |= flag;
  return true;
}

bool NotesReader::Apply(const Parsed& p, qint64 number) {
  const QByteArrayView kind = p.fields[0];
  Notes& n = m_oNotes;
  qint64 value = 0;
  if (number == 0) return kind == QByteArrayView(kNotes) && p.count == 2 && p.fields[1] == QByteArrayView(kVersion);
  if (kind == QByteArrayView(kRun)) {
    // One run line: a second one is none of the program's.
    if (p.count != 3 || n.m_iRunCount > 0 || !n.m_aiFiles.empty() || p.fields[1].isEmpty() || !IsDate(p.fields[1]) ||
        !NoteLines::ToNumber(p.fields[2], 1, kMostIndex, &value)) {
      return false;
    }
    n.m_sRunDate = QString::fromLatin1(p.fields[1]);
    n.m_iRunCount = value;
    return true;
  }
  if (kind == QByteArrayView(kFile)) {
    // In order, and no more than the run line says.
    const qint64 listed = n.FilesListed();
    if (p.count != 3 || listed >= n.m_iRunCount || !NoteLines::ToNumber(p.fields[1], listed, listed, &value) ||
        p.fields[2].isEmpty() || !NoteLines::Bytes(p.fields[2], nullptr)) {
      return false;
    }
    n.m_aiFiles.push_back(quint32(number));
    n.m_aiFileImport.push_back(-1);
    return true;
  }
  if (kind == QByteArrayView(kImport)) {
    qint64 index = 0, size = 0, modified = 0;
    if (p.count != 9 || !IsCopyField(p.fields[1], false) ||
        !NoteLines::ToNumber(p.fields[2], -1, n.FilesListed() - 1, &index) || !IsDate(p.fields[3]) ||
        p.fields[4].isEmpty() || !NoteLines::Bytes(p.fields[4], nullptr) ||
        !NoteLines::ToNumber(p.fields[5], -1, std::numeric_limits<qint64>::max(), &size) ||
        !NoteLines::ToNumber(p.fields[6], std::numeric_limits<qint64>::min() + 1,
                             std::numeric_limits<qint64>::max(), &modified) ||
        !IsHash(p.fields[7]) || (!p.fields[8].isEmpty() && !IsCopyField(p.fields[8], false))) {
      return false;
    }
    if (index >= 0) n.m_aiFileImport[std::size_t(index)] = qint32(number);
    NoteMark(p.fields[1], qint32(number), n.m_dictMarks);
    if (!p.fields[8].isEmpty()) NoteMark(p.fields[8], qint32(number), n.m_dictReplacedBy);
    n.m_aiLineFlags[std::size_t(number)] = kLineOfChange;
    return true;
  }
  if (kind == QByteArrayView(kRename)) {
    if (p.count != 4 || !NoteLines::ToNumber(p.fields[1], 1, kMostIndex, &value) || !IsCopyField(p.fields[2], false) ||
        !IsCopyField(p.fields[3], false)) {
      return false;
    }
    NoteMark(p.fields[2], qint32(number), n.m_dictMarks);
    NoteMark(p.fields[3], qint32(number), n.m_dictMarks);
    n.m_aiLineFlags[std::size_t(number)] = kLineOfChange;
    return true;
  }
  if (kind == QByteArrayView(kCommitted) || kind == QByteArrayView(kDoubt)) {
    return p.count == 2 && Refer(p.fields[1], number, kind == QByteArrayView(kDoubt) ? kLineInDoubt : kLineCommitted);
  }
  if (kind == QByteArrayView(kEnded)) {
    n.m_bEnded = true;
    return p.count == 1;
  }
  return false;
}

bool NotesReader::ApplyOlder(QByteArrayView line) {
  Notes& n = m_oNotes;
  Parsed p;
  SplitLine(line, true, &p);
  const QByteArrayView* f = p.fields;
  const int count = p.count;
  if (count > 6) return false;
  // Most lines are plain (NoteLines::Plain) as a whole; else each field is
  // looked at.
  if (!NoteLines::Plain(line, true)) {
    for (int k = 1; k < count; ++k) {
      if (!NoteLines::Bytes(f[k], nullptr, true)) return false;
    }
  }
  // This line's number: Read counts it before it is applied.
  const qint64 number = n.Lines() - 1;
  qint64 value = 0;
  if (f[0] == QByteArrayView(kRun)) {
    // Their count is not believed beyond the files they list.
    if (count != 3 || n.m_iRunCount > 0 || !IsDate(f[1]) || f[1].isEmpty() ||
        !NoteLines::ToNumber(f[2], 1, kMostIndex, &value)) {
      return false;
    }
    n.m_sRunDate = QString::fromLatin1(f[1]);
    n.m_iRunCount = value;
    return true;
  }
  if (f[0] == QByteArrayView(kFile)) {
    const qint64 listed = n.FilesListed();
    if (count != 3 || listed >= n.m_iRunCount || !NoteLines::ToNumber(f[1], listed, listed, &value)) return false;
    n.m_aiFiles.push_back(quint32(number));
    n.m_aiFileImport.push_back(-1);
    return true;
  }
  if (f[0] == QByteArrayView(kImport)) {
    if (count != 6 || !IsCopyField(f[1], true) || !NoteLines::ToNumber(f[2], -1, n.FilesListed() - 1, &value) ||
        !IsDate(f[3]) || (!f[5].isEmpty() && !IsCopyField(f[5], true))) {
      return false;
    }
    if (value >= 0) n.m_aiFileImport[std::size_t(value)] = qint32(number);
    NoteMark(f[1], qint32(number), n.m_dictMarks);
    if (!f[5].isEmpty()) NoteMark(f[5], qint32(number), n.m_dictReplacedBy);
    return true;
  }
  if (f[0] == QByteArrayView(kCommitted)) {
    if (count != 2 || !NoteLines::ToNumber(f[1], 0, kMostIndex, &value)) return false;
    n.m_iCommittedUpTo = std::max(n.m_iCommittedUpTo, value);
    return true;
  }
  if (f[0] == QByteArrayView(kEnded)) {
    n.m_bEnded = true;
    return count == 1;
  }
  return false;
}

void NotesReader::Read() {
  Notes& n = m_oNotes;
  const QByteArrayView bytes = n.m_aBytes;
  const bool older = !bytes.startsWith("0\t") && [&] {
    for (const char* kind : {kRun, kFile, kImport, kCommitted, kEnded}) {
      const QByteArrayView k(kind);
      if (bytes.startsWith(k) && bytes.size() > k.size() && (bytes[k.size()] == '\t' || bytes[k.size()] == '\n')) {
        return true;
      }
    }
    return false;
  }();
  n.m_iVersion = older ? 1 : 2;
  Keys(n.m_iVersion);
  qsizetype pos = 0;
  for (;;) {
    if (pos == bytes.size()) {
      n.m_eState = Notes::State::kWhole;
      break;
    }
    const qint64 number = n.Lines();
    n.m_aiLines.push_back(quint32(pos));
    n.m_aiLineFlags.push_back(0);
    // The line's end, found as it is read.
    qsizetype end = -1;
    bool holds = false;
    if (older) {
      const void* newline = std::memchr(bytes.data() + pos, '\n', std::size_t(bytes.size() - pos));
      end = newline ? static_cast<const char*>(newline) - bytes.data() : -1;
      holds = end >= 0 && ApplyOlder(bytes.sliced(pos, end - pos));
    } else {
      Parsed parsed;
      const qsizetype length = NoteLines::Parse(bytes.sliced(pos), number, &parsed);
      if (length >= 0) end = pos + length;
      holds = length >= 0 && Apply(parsed, number);
      // A line that does not hold: where it ends, for what follows.
      if (length < 0) end = bytes.indexOf('\n', pos);
    }
    if (!holds) {
      n.m_aiLines.pop_back();
      n.m_aiLineFlags.pop_back();
      // What follows the lines that hold is a cut where a NUL byte is in it
      // (only the disk writes them: blocks it lost), or where it is the
      // beginning of one line, no longer than the program writes, and
      // nothing after it. A whole line that does not hold, and anything
      // else, makes the notes none of the program's.
      const QByteArrayView rest = bytes.sliced(pos);
      const bool nul = std::memchr(rest.data(), 0, std::size_t(rest.size())) != nullptr;
      if (!nul && end >= 0) {
        SetAside(QStringLiteral("line %1").arg(number + 1));
      } else if (!nul && (rest.size() > NoteLines::kMostLineBytes || !IsLineBeginning(rest, older))) {
        SetAside(QStringLiteral("bytes that are no text after line %1").arg(number));
      } else {
        n.m_eState = Notes::State::kCutShort;
        qCWarning(lcLibrary).noquote() << "The notes" << m_sPath + QLatin1Char('/') + QLatin1String(kFileName)
                                       << "were cut short after line" << number
                                       << "(by a power cut, or the end of the program while it wrote them): what "
                                          "they hold up to there is read";
      }
      break;
    }
    pos = end + 1;
    n.m_iIntact = pos;
  }
  // Nothing of notes set aside is believed; notes of which no line holds
  // were begun and lost.
  if (n.m_eState == Notes::State::kSetAside || n.Lines() == 0) {
    const Notes::State state = n.m_eState == Notes::State::kSetAside ? n.m_eState : Notes::State::kCutShort;
    n = Notes();
    n.m_eState = state;
  }
}

QByteArrayView Notes::LineAt(qint64 line) const {
  // Each line ends where the next begins, the last where the lines that
  // hold end.
  const qsizetype from = m_aiLines[std::size_t(line)];
  const qsizetype next = line + 1 < Lines() ? qsizetype(m_aiLines[std::size_t(line + 1)]) : qsizetype(m_iIntact);
  return QByteArrayView(m_aBytes).sliced(from, next - 1 - from);
}

std::optional<Import> Notes::ImportAt(qint64 line) const {
  Parsed p;
  const bool older = m_iVersion == 1;
  if (older) {
    SplitLine(LineAt(line), true, &p);
    if (p.count != 6 || p.fields[0] != QByteArrayView(kImport)) return std::nullopt;
    Import import;
    import.mark = NameOf(p.fields[1], true);
    import.index = p.fields[2].toByteArray().toInt();
    import.date = QString::fromLatin1(p.fields[3]);
    const QString source = NameOf(p.fields[4], true);
    import.sourceName = FolderItems::PrintableName(source.mid(source.lastIndexOf(QLatin1Char('/')) + 1));
    import.replaces = NameOf(p.fields[5], true);
    import.committed = import.index >= 0 && import.index <= m_iCommittedUpTo;
    return import;
  }
  SplitLine(LineAt(line), false, &p);
  if (p.count != 9 || p.fields[0] != QByteArrayView(kImport)) return std::nullopt;
  Import import;
  import.mark = NameOf(p.fields[1], false);
  import.index = p.fields[2].toByteArray().toInt();
  import.date = QString::fromLatin1(p.fields[3]);
  import.source = FieldBytes(p.fields[4], false);
  import.sourceName = FolderItems::PrintableName(QFile::decodeName(import.source.mid(import.source.lastIndexOf('/') + 1)));
  import.size = p.fields[5].toByteArray().toLongLong();
  import.modifiedNs = p.fields[6].toByteArray().toLongLong();
  import.hash = QString::fromLatin1(p.fields[7]);
  import.replaces = p.fields[8].isEmpty() ? QString() : NameOf(p.fields[8], false);
  const quint8 flags = m_aiLineFlags[std::size_t(line)];
  import.committed = flags & kLineCommitted;
  import.inDoubt = flags & kLineInDoubt;
  return import;
}

std::optional<Rename> Notes::RenameAt(qint64 line) const {
  if (m_iVersion != 2) return std::nullopt;
  Parsed p;
  SplitLine(LineAt(line), false, &p);
  if (p.count != 4 || p.fields[0] != QByteArrayView(kRename)) return std::nullopt;
  Rename rename;
  rename.document = p.fields[1].toByteArray().toInt();
  rename.oldName = NameOf(p.fields[2], false);
  rename.newName = NameOf(p.fields[3], false);
  const quint8 flags = m_aiLineFlags[std::size_t(line)];
  rename.committed = flags & kLineCommitted;
  rename.inDoubt = flags & kLineInDoubt;
  return rename;
}

QString Notes::FileName(qint64 index) const {
  if (index < 0 || index >= FilesListed()) return QString();
  Parsed p;
  SplitLine(LineAt(m_aiFiles[std::size_t(index)]), m_iVersion == 1, &p, 3);
  const QString path = NameOf(p.fields[2], m_iVersion == 1);
  return FolderItems::PrintableName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

QByteArray Notes::FilePath(qint64 index) const {
  if (m_iVersion != 2 || index < 0 || index >= FilesListed()) return QByteArray();
  Parsed p;
  SplitLine(LineAt(m_aiFiles[std::size_t(index)]), false, &p);
  return FieldBytes(p.fields[2], false);
}

std::optional<Import> Notes::ImportOfFile(qint64 index) const {
  if (index < 0 || index >= FilesListed() || m_aiFileImport[std::size_t(index)] < 0) return std::nullopt;
  return ImportAt(m_aiFileImport[std::size_t(index)]);
}

QByteArrayView Notes::HashOfFile(qint64 index) const {
  if (m_iVersion != 2 || index < 0 || index >= FilesListed() || m_aiFileImport[std::size_t(index)] < 0) return {};
  Parsed p;
  SplitLine(LineAt(m_aiFileImport[std::size_t(index)]), false, &p, 8);
  return p.count == 8 ? p.fields[7] : QByteArrayView();
}

QString Notes::MarkOfFile(qint64 index) const {
  if (index < 0 || index >= FilesListed() || m_aiFileImport[std::size_t(index)] < 0) return QString();
  Parsed p;
  SplitLine(LineAt(m_aiFileImport[std::size_t(index)]), m_iVersion == 1, &p, 2);
  return p.count > 1 ? NameOf(p.fields[1], m_iVersion == 1) : QString();
}

bool Notes::FileCommitted(qint64 index) const {
  if (index < 0 || index >= FilesListed() || m_aiFileImport[std::size_t(index)] < 0) return false;
  return m_iVersion == 1 ? index <= m_iCommittedUpTo
                         : (m_aiLineFlags[std::size_t(m_aiFileImport[std::size_t(index)])] & kLineCommitted) != 0;
}

bool Notes::FileInDoubt(qint64 index) const {
  if (m_iVersion != 2 || index < 0 || index >= FilesListed() || m_aiFileImport[std::size_t(index)] < 0) return false;
  return (m_aiLineFlags[std::size_t(m_aiFileImport[std::size_t(index)])] & kLineInDoubt) != 0;
}

std::optional<Import> Notes::ImportOf(const QString& mark) const {
  const auto line = m_dictMarks.constFind(mark);
  if (line == m_dictMarks.constEnd()) return std::nullopt;
  std::optional<Import> import = ImportAt(*line);
  // A rename's name, or a name the import replaces, is not its copy.
  if (import && import->mark != mark) return std::nullopt;
  return import;
}

QString Notes::ReplacedBy(const QString& name) const {
  const auto line = m_dictReplacedBy.constFind(name);
  if (line == m_dictReplacedBy.constEnd()) return QString();
  const std::optional<Import> import = ImportAt(*line);
  return import ? import->mark : QString();
}

std::optional<Rename> Notes::RenameOf(const QString& mark) const {
  const auto line = m_dictMarks.constFind(mark);
  return line == m_dictMarks.constEnd() ? std::nullopt : RenameAt(*line);
}

void Notes::EachImportInDoubt(const std::function<void(const Import&)>& take) const {
  for (const qint32 line : m_aiInDoubt) {
    if (const std::optional<Import> import = ImportAt(line); import && import->index < 0) take(*import);
  }
}

std::vector<Rename> Notes::RenamesInDoubt() const {
  std::vector<Rename> renames;
  for (const qint32 line : m_aiInDoubt) {
    if (std::optional<Rename> rename = RenameAt(line)) renames.push_back(*rename);
  }
  return renames;
}

void NotesReader::Load(int runFolder) {
  Notes& notes = m_oNotes;
  const FileDescriptor in(::openat(runFolder, kFileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!in) {
    // A link, or what cannot be opened: nothing the program left there.
    if (errno != ENOENT) SetAside(QString::fromLocal8Bit(strerror(errno)));
    return;
  }
  struct stat st;
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostBytes) {
    SetAside(S_ISREG(st.st_mode) ? QStringLiteral("%1 bytes").arg(st.st_size) : QStringLiteral("no file"));
    return;
  }
  // Read as far as the size looked up says: no more, though the file grow.
  notes.m_aBytes = QByteArray(qsizetype(st.st_size), Qt::Uninitialized);
  qsizetype got = 0;
  while (got < notes.m_aBytes.size()) {
    const ssize_t n = ::read(in.get(), notes.m_aBytes.data() + got, std::size_t(notes.m_aBytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  notes.m_aBytes.truncate(got);
  Read();
}

Notes Read(int runFolder, const QStringList& marks, const QString& path) {
  Notes notes;
  NotesReader(notes, marks, path).Load(runFolder);
  return notes;
}

}  // namespace RunNotes
