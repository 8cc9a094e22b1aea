#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

// What a run of imports or renames notes beside its pending marks, in a
// small file of its run's folder: the run's files and their import date
// (for a run of many), each copy it places with the file it was imported
// from (its full path, size and time of change) and the hash of the copy,
// the copy it replaces, each rename with its old and new name, which of
// them were committed, which its own box told as in doubt, and whether it
// ended and told what became of its files. The start reads it after the
// run was cut off: an import's copy is told apart from a rename's names on
// every file system, an import's copy goes only where its source still
// holds the same bytes, a rename is told by what its row names, and a run
// of many tells which of its files the library holds.
//
// The notes of imports reach the disk before the commit they speak of:
// their way there is started before the copies' data is waited for, and
// waited for with it (Writer::StartSync and Sync, from SyncPlaced). A
// rename writes no data of its own, and waits for none: its notes are
// started on their way, and ride with the disk's own write-back,
// and a note that a power cut took leaves the start with less to go by,
// never with a wrong guide (a mark without its note is never taken for an
// import's copy, so its bytes are kept).
//
// The notes are outside input to the start (a damaged disk, a copy,
// another program may have written them). Each line carries its number and
// a checksum (NoteLines): the start takes the lines that hold, in order,
// and nothing after the first that does not. Notes cut short by a power cut
// (a line cut off, then NUL bytes or nothing) are read as far as they
// hold, and the start knows that they were cut short; notes that are not
// what the program writes are set aside whole, and their marks settle as
// marks without notes. Nothing is allocated from a number in the file, and
// no count is believed beyond what the file itself lists.
namespace RunNotes {

// The notes' file name in a run's folder: no copy's name.
extern const char kFileName[];
// Notes longer than this are none of the program's: it writes no more.
constexpr qint64 kMostBytes = 64 * 1024 * 1024;

// The file an import read, as it was when it read it.
struct Source {
  QString path;
  qint64 size = -1;
  qint64 modifiedNs = -1;
};

// The notes of a run, written through its open folder. Never fails the
// run: a note that cannot be written is logged once, and nothing more is
// noted (the marks made after it are marks without notes).
class Writer {
 public:
  Writer() = default;
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // The run's files (their paths) and the date they are imported with,
  // noted with the first copy the run places.
  void setRun(const QStringList& files, const QDateTime& importDate);
  // Notes, in the open run's folder, that the mark `mark` is the copy, of
  // the bytes of that hash, of the run's file of that index (-1: a run of
  // one) imported with that date from `source`, replacing the copy named
  // `replaces` (empty: none).
  void NoteImport(int runFolder, const QString& mark, int index, const QDateTime& importDate, const Source& source,
                  const QString& hash, const QString& replaces);
  // Notes that the document's copy `oldName` gets the name `newName`, each
  // marked by a mark of that name.
  void NoteRename(int runFolder, int document, const QString& oldName, const QString& newName);
  // The rows that name those marks (an import's copy, a rename's new name)
  // were committed: the run's box tells them as done.
  void NoteCommitted(const QStringList& marks);
  // Their commit failed at the disk: the run's box tells them as in doubt.
  void NoteInDoubt(const QStringList& marks);
  // The run ended and told the user what became of its files: what the
  // start finds of it is only what was left.
  void NoteEnded();
  // Starts putting what was noted on the disk, without waiting for it;
  // Sync waits until it is there (0, or the errno value of the failure).
  void StartSync();
  int Sync();
  // Whether a note file was made.
  bool Written() const { return m_iFile >= 0; }
  // Removes the notes from the open run's folder once nothing they speak
  // of is marked; the next note begins them anew.
  void Clear(int runFolder);
  // Removes the note file from the open run's folder.
  void Remove(int runFolder);

 private:
  bool Open(int runFolder);
  // Appends a line of that kind and those fields; its number.
  qint64 Add(QByteArray& lines, std::initializer_list<QByteArrayView> fields);
  void Append(const QByteArray& lines);
  // Notes what became of the marks' imports or renames (kCommitted, kDoubt).
  void NoteOutcome(const char* kind, const QStringList& marks);
  int m_iFile = -1;
  qint64 m_iLines = 0;  // lines written: the next one's number
  qint64 m_iBytes = 0;
  QStringList m_arsRunFiles;
  QDateTime m_dtRun;
  bool m_bRunNoted = false;
  bool m_bFailed = false;
  bool m_bUnsynced = false;
  // The line that noted each mark still marked.
  QHash<QString, qint64> m_dictLines;
};

// What the notes say of an import's copy.
struct Import {
  QString mark;
  int index = -1;        // the run's file; -1 for a run of one
  QString date;          // "yyyy-MM-dd HH:mm:ss", as the library stores it
  QByteArray source;     // the source's path as the system names it; empty in older notes
  QString sourceName;    // its file name, printable
  qint64 size = -1;      // the source's size and time of change when it was read
  qint64 modifiedNs = -1;
  QString hash;          // the copy's hash, as the library stores it; empty in older notes
  QString replaces;      // the copy it replaces, or empty
  bool committed = false;  // its row was committed, and its box told it imported
  bool inDoubt = false;    // its box told it as one that may have been imported
};

// What the notes say of a rename.
struct Rename {
  int document = 0;
  QString oldName, newName;
  bool committed = false;
  bool inDoubt = false;
};

// The notes of a run's folder, as the start reads them.
class Notes {
 public:
  enum class State {
    kNone,      // no notes
    kWhole,     // every line, read
    kCutShort,  // the beginning of notes cut short (by a power cut, or a kill while a line was written)
    kSetAside,  // not what the program writes: nothing of them is believed
  };
  State state() const { return m_eState; }
  // 2; 1 for notes of programs before (never synced, without sources'
  // paths and hashes); 0 for none.
  int Version() const { return m_iVersion; }
  // The lines read, and the bytes they take: what a note added after them
  // follows.
  qint64 Lines() const { return qint64(m_aiLines.size()); }
  qint64 IntactBytes() const { return m_iIntact; }

  // A run of many files: its import date, the number of files it says it
  // has, and those it lists (never more than the notes hold).
  bool HasRun() const { return m_iRunCount > 0; }
  const QString& RunDate() const { return m_sRunDate; }
  qint64 RunCount() const { return m_iRunCount; }
  qint64 FilesListed() const { return qint64(m_aiFiles.size()); }
  // The file of that index: its name, printable, and the import of it
  // noted last.
  QString FileName(qint64 index) const;
  // Its path as the system names it (empty in older notes).
  QByteArray FilePath(qint64 index) const;
  std::optional<Import> ImportOfFile(qint64 index) const;
  // Of that import, without reading the rest of its line: the copy's hash
  // (none in older notes), its mark, and whether it was committed or told
  // in doubt.
  QByteArrayView HashOfFile(qint64 index) const;
  QString MarkOfFile(qint64 index) const;
  bool FileCommitted(qint64 index) const;
  bool FileInDoubt(qint64 index) const;

  // What the notes say of the mark of that name in the run's folder, as
  // the copy an import placed, the copy it replaces (the mark of the
  // import that replaces it), or either name of a rename.
  std::optional<Import> ImportOf(const QString& mark) const;
  QString ReplacedBy(const QString& name) const;
  std::optional<Rename> RenameOf(const QString& mark) const;
  // The imports of one file (not of a run's) and the renames that the
  // run's box told as in doubt; the imports one at a time, as they are
  // read, for there may be many.
  void EachImportInDoubt(const std::function<void(const Import&)>& take) const;
  std::vector<Rename> RenamesInDoubt() const;
  bool Ended() const { return m_bEnded; }

 private:
  friend class NotesReader;
  QByteArrayView LineAt(qint64 line) const;
  std::optional<Import> ImportAt(qint64 line) const;
  std::optional<Rename> RenameAt(qint64 line) const;

  State m_eState = State::kNone;
  int m_iVersion = 0;
  QByteArray m_aBytes;
  qint64 m_iIntact = 0;
  std::vector<quint32> m_aiLines;      // each line's offset
  std::vector<quint8> m_aiLineFlags;   // an import or rename; committed, in doubt
  QString m_sRunDate;
  qint64 m_iRunCount = 0;
  std::vector<quint32> m_aiFiles;       // each run file's line
  std::vector<qint32> m_aiFileImport;   // the line of each run file's last import, or -1
  QHash<QString, qint32> m_dictMarks;       // by a mark's name: the line of its last import or rename
  QHash<QString, qint32> m_dictReplacedBy;  // by a mark's name: the line of the import that replaces it
  std::vector<qint32> m_aiInDoubt;          // the lines of the imports and renames told in doubt
  qint64 m_iCommittedUpTo = -1;             // older notes: the last index committed
  bool m_bEnded = false;
};

// The notes in the open run's folder, of which the marks of those names
// (the folder's entries) are looked up. A notes file cut short or set
// aside is logged, once, with the folder's path `path`.
Notes Read(int runFolder, const QStringList& marks, const QString& path = QString());

// Notes in the open run's folder, after the notes read, that what is left
// of the run was told: for a start that settles some of a run's marks and
// leaves the others for the next. Notes set aside are left as they are.
void NoteEndedIn(int runFolder, const Notes& notes);

// An import date as the library stores it.
QString StoredDate(const QDateTime& date);

}  // namespace RunNotes
