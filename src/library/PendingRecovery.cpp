#include "library/PendingRecovery.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/LibraryId.h"
#include "database/ZNT_Database.h"
#include "foundation/AlertCodes.h"
#include "foundation/AlertDetails.h"
#include "foundation/AppServices.h"
#include "foundation/DiskSync.h"
#include "foundation/Exceptions.h"
#include "foundation/FileDescriptor.h"
#include "foundation/ItemKind.h"
#include "library/CopyNames.h"
#include "library/FolderItems.h"
#include "library/FolderNames.h"
#include "library/ImportSource.h"
#include "library/LibraryLog.h"
#include "library/RowsNaming.h"
#include "library/RunNotes.h"
#include "library/RunStop.h"
#include "library/SettleRule.h"
#include "pdf/PDFViewer.h"

namespace PendingRecovery {
namespace {

using namespace CopyNames;
using namespace FolderItems;
using SettleRule::Held;
using SettleRule::Kind;
using SettleRule::Told;

// Where the marked bytes are written before they are renamed into their
// place: a name of the program's own in the library folder.
const QLatin1String kPuttingBackName(".sheafwell-repairing");

// Names told by the handful, the rest counted; all of them in the details.
constexpr qsizetype kNamed = 5;

// Logs an item in the pending folder's place, or in it, that the recovery
// does not enter or touch: no import or rename makes it. A folder that
// cannot be opened tells why.
void LogLeftAlone(const QString& path, mode_t mode, int error = 0) {
  const bool unreadable = S_ISDIR(mode) && error != 0 && error != ELOOP && error != ENOTDIR;
  qCWarning(lcLibrary).noquote() << "Left alone by the recovery of interrupted imports and renames:" << path
                                 << "is"
                                 << (unreadable ? QStringLiteral("a folder that cannot be read: ") +
                                                      QString::fromLocal8Bit(strerror(error))
                                                : KindOfItem(mode) + QStringLiteral(", which no import or rename makes"));
}

// Logs an item that the recovery is done with but cannot remove, with the
// system's reason: it stays, and is taken up again at the next start.
void LogNotRemoved(const QString& path, int error) {
  qCWarning(lcLibrary).noquote() << "Kept by the recovery of interrupted imports and renames until the next start:"
                                 << path << "cannot be removed:" << QString::fromLocal8Bit(strerror(error));
}

void Log(const QString& name, const QString& what) {
  qCInfo(lcLibrary).noquote() << "Interrupted import or rename:" << name << what;
}

// Removes the folder that the recovery is done with, from the open folder
// `parent`; one that still holds what is left in it (logged as that was)
// stays as well.
void RemoveRecoveredFolder(int parent, const QByteArray& name, const QString& path) {
  if (::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY && errno != EEXIST)
    LogNotRemoved(path, errno);
}

// Logs each item of the open folder at `path` whose name is no text (see
// FolderEntries) as left alone: no import or rename makes one. The name is
// shown with the bytes beyond printable ASCII, and '%', as %XX.
void LogForeignItems(int folder, const QString& path, const QList<QByteArray>& names) {
  for (const QByteArray& name : names) {
    struct stat st;
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    const QByteArray shown = name.toPercentEncoding(" !\"#$&'()*+,:;<=>?@[\\]^`{|}");
    LogLeftAlone(path + QLatin1Char('/') + QString::fromLatin1(shown) + QStringLiteral(" (a name that is not UTF-8)"),
                 st.st_mode);
  }
}

// Whether the name is the one the metadata of the document of that id
// calls for (a rename would leave it).
bool NameFollowsMetadata(int document, const QString& name) {
  DataFile::Document stored;
  return stored.Load(document) && NameFollowsBase(name, stored.BaseFileName());
}

// Renames `from` to `to` in the open folder, never in the place of an item
// where `replace` is false.
int RenameAt(int folder, const QByteArray& from, const QByteArray& to, bool replace) {
  if (replace) return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
  if (::renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // A file system that cannot rename so: looked at first.
  struct stat st;
  if (::fstatat(folder, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(folder, from.constData(), folder, to.constData()) == 0 ? 0 : errno;
}

// Gives the library folder's name `name` the marked bytes: a second link
// of the mark where nothing is there, or else a copy written under a name
// of its own and synced, then renamed into place (over a cut-off file,
// `replace`), so that whatever cuts it off leaves the one or the other
// whole. The folder is synced after. 0 or an errno value.
int PutMarkedBytesAt(int folder, const QByteArray& mark, int library, const QByteArray& name, bool replace) {
  int error = 0;
  if (!replace) {
    error = ::linkat(folder, mark.constData(), library, name.constData(), 0) == 0 ? 0 : errno;
    if (error == 0) return DiskSync::Folder(library);
    if (!NoHardLinks(error)) return error;
  }
  const QByteArray putting = Encoded(kPuttingBackName);
  // One left by a recovery that was cut off is of no use any more.
  if (::unlinkat(library, putting.constData(), 0) != 0 && errno != ENOENT) return errno;
  error = ::linkat(folder, mark.constData(), library, putting.constData(), 0) == 0 ? 0 : errno;
  if (error != 0 && NoHardLinks(error)) {
    error = CopyExclusiveAt(folder, mark, library, putting);
    if (error == 0) error = SyncDataAt(library, putting);
  }
  if (error == 0) error = RenameAt(library, putting, name, replace);
  if (error != 0) {
    ::unlinkat(library, putting.constData(), 0);
    return error;
  }
  return DiskSync::Folder(library);
}

// Whether `a` goes before `b` as a person reads them: letter case aside,
// and a run of digits by its value ("gen2" before "gen10").
bool ReadsBefore(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      // By value: without leading zeros, the longer is the greater.
      QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
      while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
      while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
      if (da.size() != db.size()) return da.size() < db.size();
      if (const int c = da.compare(db); c != 0) return c < 0;
      i = ei;
      j = ej;
      continue;
    }
    const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}

QStringList Sorted(QStringList names) {
  std::stable_sort(names.begin(), names.end(), ReadsBefore);
  return names;
}

// A file's names among the marks of one folder: one for the copy an import
// placed or gave up, two for a rename (its new name and its old one), made
// as names of one file or, where the file system has no hard links, as
// copies of equal content.
struct MarkedFile {
  QStringList names;
  std::vector<QByteArray> entries;
  struct stat st {};  // the first mark's
  Kind kind = Kind::kUnknown;
  RunNotes::Import note;  // kImport: what the run noted of it
  QString replacedBy;     // kGivenUp: the mark of the import that replaces it
};

// What the recovery settled, to be told.
struct Settled {
  // A run of many files cut off: how many were imported, and the names of
  // those that were not (cut off in hand, or never tried).
  struct Run {
    qsizetype files = 0;
    qsizetype imported = 0;
    QStringList notImported;
  };
  std::vector<Run> runs;
  QStringList notImported;       // imports that did not finish: the files imported, else their copies' names
  QStringList importedAfterAll;  // imports whose commit stood after all
  QStringList renamed;           // renames finished: the new names
  QStringList notRenamed;        // renames undone: the names kept
  QStringList putBack;           // rows' files that were missing, put back
  QStringList repaired;          // rows' files that a cut-off write had left, put right
  QStringList kept;              // files no row names, kept in the library folder
  QStringList changed;           // rows' files changed since, left as they are ...
  QStringList changedKeptAs;     // ... with the name of the PDF they held before
  QStringList notFiles;          // rows' names that are links or other items, left as they are
  bool Any() const {
    return !(runs.empty() && notImported.isEmpty() && importedAfterAll.isEmpty() && renamed.isEmpty() &&
             notRenamed.isEmpty() && putBack.isEmpty() && repaired.isEmpty() && kept.isEmpty() &&
             changed.isEmpty() && notFiles.isEmpty());
  }
};

class Recovery {
 public:
  explicit Recovery(const QString& library) : m_fLibrary(library), m_oFolderNames(library) {}
  void Run();

 private:
  // The marked bytes of one file: its first mark.
  struct Marked {
    int folder;
    QByteArray entry;
    struct stat st;
  };

  void RecoverRun(int folder, const QString& path, const QString& run, const QStringList& names);
  std::vector<MarkedFile> MarkedFiles(int folder, const QString& path, const QString& run,
                                      const QStringList& names, const RunNotes::Notes& notes);
  // Settles the file; false when its marks stay.
  bool SettleFile(int folder, const QString& path, const MarkedFile& file, const RunNotes::Notes& notes,
                  QStringList& notImported);
  SettleRule::Facts FactsOf(const Marked& marked, const MarkedFile& file, const RunNotes::Notes& notes);
  void AddRowsByHash(const Marked& marked, SettleRule::Facts& facts);
  SettleRule::RowFile RowFileOf(int row, const QString& name, const QString& firstMark, const Marked& marked);
  Held Classify(const QString& name, const Marked& marked);
  // The hash of the regular file of that name in the open folder, once
  // for each file; empty when it cannot be read.
  QString HashOf(int folder, const QByteArray& entry, const struct stat& st);
  bool RowNames(const QString& name);
  // Whether the two names of the library folder are one file (SameFileAt).
  bool SameFile(const QString& a, const QString& b) const;
  bool HashlessRowWithoutFile();
  // A name in the library folder that no file and no row holds, in any
  // letter case, in the sequence of that stem.
  QString FreeName(const QString& stem);
  void Tell() const;

  QString m_fLibrary;
  int m_iLibrary = -1;
  Settled m_oSettled;
  QHash<QString, QString> m_dictHashes;  // by the file's device, inode, size and time of change
  std::optional<bool> m_bHashlessRowWithoutFile;
  // The library folder's names in any letter case, read again once it changed.
  FolderNames m_oFolderNames;
};

void Recovery::Run() {
  const QString folder = m_fLibrary + QLatin1Char('/') + kPendingFolder;
  const QByteArray folderName = Encoded(kPendingFolder);
  // Only the folders the program makes are entered: each opened without
  // following a link, and what is done in it is done through that
  // descriptor, so that nothing put in its place meanwhile redirects it.
  const FileDescriptor library(::open(Encoded(m_fLibrary).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  mode_t mode = 0;
  const FileDescriptor pending(library ? OpenFolderAt(library.get(), folderName, &mode) : -1);
  if (!pending) {
    if (!library || mode == 0) {
      if (errno != ENOENT) {
        qCWarning(lcLibrary).noquote() << "What an interrupted import or rename left in" << folder
                                       << "could not be checked:" << QString::fromLocal8Bit(strerror(errno));
      }
    } else {
      LogLeftAlone(folder, mode, errno);
    }
    return;
  }
  m_iLibrary = library.get();
  // A copy that a recovery cut off was putting in place is of no use.
  struct stat st;
  const QByteArray putting = Encoded(kPuttingBackName);
  if (::fstatat(m_iLibrary, putting.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
    ::unlinkat(m_iLibrary, putting.constData(), 0);
  }
  // The marks of another library's runs (those of a library file that was
  // in the folder before, and was moved away) are left as they are, with
  // what they mark: they are settled when that library is put back.
  QStringList otherLibraries;
  try {
    const QString ownId = DataFile::LibraryId();
    QList<QByteArray> foreign;
    // Marks directly in the pending folder, as programs before runs had
    // folders of their own made them, are settled together.
    QStringList loose;
    for (const QString& entry : FolderEntries(pending.get(), &foreign)) {
      const QString path = folder + QLatin1Char('/') + entry;
      const QByteArray name = Encoded(entry);
      if (::fstatat(pending.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      QString runLibraryId;
      const bool runFolder = S_ISDIR(st.st_mode) && IsRunFolderName(entry, &runLibraryId);
      // A mark directly in the pending folder has no library id either.
      if ((S_ISREG(st.st_mode) || runFolder) && runLibraryId != ownId) {
        if (!S_ISREG(st.st_mode) || IsCopyName(entry)) otherLibraries << entry;
        if (S_ISREG(st.st_mode) && !IsCopyName(entry)) LogLeftAlone(path, st.st_mode);
        continue;
      }
      if (S_ISREG(st.st_mode)) {
        loose << entry;
        continue;
      }
      if (!runFolder) {
        LogLeftAlone(path, st.st_mode);
        continue;
      }
      const FileDescriptor run(OpenFolderAt(pending.get(), name, &mode));
      if (!run) {
        LogLeftAlone(path, mode, errno);
        continue;
      }
      // A run's folder: passed over while the run holds its lock (where
      // the file system has no such locks, every run's folder is taken up).
      if (::flock(run.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        QList<QByteArray> foreignMarks;
        RecoverRun(run.get(), path, entry, FolderEntries(run.get(), &foreignMarks));
        LogForeignItems(run.get(), path, foreignMarks);
        RemoveRecoveredFolder(pending.get(), name, path);
      } else {
        qCInfo(lcLibrary).noquote() << "The pending marks in" << path << "belong to a run in hand and are left alone";
      }
    }
    RecoverRun(pending.get(), folder, QString(), loose);
    LogForeignItems(pending.get(), folder, foreign);
    RemoveRecoveredFolder(library.get(), folderName, folder);
  } catch (const RuntimeException& e) {
    qCWarning(lcLibrary).noquote() << "What an interrupted import or rename left in" << folder
                                   << "could not be checked:" << e.Message();
  }
  m_iLibrary = -1;
  if (m_oSettled.Any()) Tell();
  if (!otherLibraries.isEmpty()) {
    qCInfo(lcLibrary).noquote() << "What imports or renames of another library left in" << folder
                                << "is left as it is:" << otherLibraries.join(QStringLiteral(", "));
    QStringList named;
    for (const QString& item : otherLibraries) named << kPendingFolder + QLatin1Char('/') + item;
    const bool one = otherLibraries.size() == 1;
    AppServices::TellUser(
        QStringLiteral("Sheafwell left an unfinished import or rename of another library as it is"),
        QStringLiteral("The library folder \u201c%1\u201d holds what Sheafwell needs to finish or undo an import or a "
                       "rename that was cut off: %2. %3 to the library file that was in this folder before and was "
                       "moved away, not to this library. Sheafwell left %4, and the PDF files %5, as they are. Put "
                       "that library file back in this folder, and at its next start Sheafwell finishes or undoes "
                       "that import or rename. If that library is gone for good, %6 may be deleted: the PDF files "
                       "in the library folder stay.")
            .arg(m_fLibrary, RunStop::QuotedNames(named),
                 one ? QStringLiteral("It belongs") : QStringLiteral("They belong"),
                 one ? QStringLiteral("it") : QStringLiteral("them"),
                 one ? QStringLiteral("it names") : QStringLiteral("they name"),
                 one ? QStringLiteral("it") : QStringLiteral("they")));
  }
}

void Recovery::RecoverRun(int folder, const QString& path, const QString& run, const QStringList& names) {
  const RunNotes::Notes notes = run.isEmpty() ? RunNotes::Notes() : RunNotes::Read(folder);
  QStringList notImported;
  bool left = false;  // marks that stay for the next start
  for (const MarkedFile& file : MarkedFiles(folder, path, run, names, notes)) {
    if (!SettleFile(folder, path, file, notes, notImported)) left = true;
  }
  // A run of many that was cut off before it could tell its end: how many
  // of its files were imported, and which were not (those cut off in hand,
  // and those it never tried).
  if (!notes.runFiles.isEmpty() && !notes.ended) {
    int lastTried = notes.committed;
    for (const RunNotes::Import& import : notes.imports) lastTried = std::max(lastTried, import.index);
    for (qsizetype i = lastTried + 1; i < notes.runFiles.size(); ++i) {
      if (!notes.runFiles[i].isEmpty()) notImported << notes.runFiles[i];
    }
    Settled::Run told;
    told.files = notes.runFiles.size();
    told.imported = ZNT_Database::SQLSelectRaiseOnError(
                        DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE dtImported=?"),
                        {notes.runDate})
                        .IdxField(1)
                        .toLongLong();
    told.notImported = notImported;
    m_oSettled.runs.push_back(told);
  } else {
    m_oSettled.notImported << notImported;
  }
  if (run.isEmpty()) return;
  if (left) {
    // The next start settles what is left, and has told the rest.
    RunNotes::NoteEndedIn(folder);
  } else if (::unlinkat(folder, RunNotes::kFileName, 0) != 0 && errno != ENOENT) {
    LogNotRemoved(path + QLatin1Char('/') + QLatin1String(RunNotes::kFileName), errno);
  }
}

std::vector<MarkedFile> Recovery::MarkedFiles(int folder, const QString& path, const QString& run,
                                              const QStringList& names, const RunNotes::Notes& notes) {
  // The copies that the run's imports replace, by name.
  QHash<QString, QString> replaced;
  for (auto it = notes.imports.begin(); it != notes.imports.end(); ++it) {
    if (!it->replaces.isEmpty()) replaced.insert(it->replaces, it.key());
  }
  std::vector<MarkedFile> files;
  for (const QString& name : names) {
    const QByteArray entry = Encoded(name);
    struct stat st;
    if (::fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (name == QLatin1String(RunNotes::kFileName) && !run.isEmpty()) continue;
    // Marks are files named as copies are: nothing else is touched, and so
    // neither the library file nor anything else of the folder's own.
    if (!S_ISREG(st.st_mode) || !IsCopyName(name)) {
      LogLeftAlone(path + QLatin1Char('/') + name, st.st_mode);
      continue;
    }
    // The copy an import placed is a file of its own, never one of a
    // rename's names, though its bytes be the same as another's.
    MarkedFile file;
    file.names = QStringList{name};
    file.entries = {entry};
    file.st = st;
    if (notes.imports.contains(name)) {
      file.kind = Kind::kImport;
      file.note = notes.imports.value(name);
    } else if (const NotedSource noted = RecallSource(folder, entry, run); noted.run == NotedSource::Run::kThis) {
      file.kind = Kind::kImport;
      file.note.source = noted.name;
    } else if (replaced.contains(name)) {
      file.kind = Kind::kGivenUp;
      file.replacedBy = replaced.value(name);
    }
    if (file.kind != Kind::kImport) {
      // A file's other marks go with it. Copies of equal content are taken
      // for one file's only where each is its file's only name, as there,
      // where the file system has no hard links.
      const auto same = std::find_if(files.begin(), files.end(), [&](const MarkedFile& other) {
        if (other.kind == Kind::kImport) return false;
        if (other.st.st_dev == st.st_dev && other.st.st_ino == st.st_ino) return true;
        if (other.st.st_nlink != 1 || st.st_nlink != 1 || other.st.st_size != st.st_size) return false;
        const QString hash = HashOf(folder, entry, st);
        return !hash.isEmpty() && hash == HashOf(folder, other.entries.front(), other.st);
      });
      if (same != files.end()) {
        same->names << name;
        same->entries.push_back(entry);
        if (same->kind == Kind::kUnknown) {
          same->kind = file.kind;
          same->replacedBy = file.replacedBy;
        }
        continue;
      }
    }
    files.push_back(std::move(file));
  }
  return files;
}

QString Recovery::HashOf(int folder, const QByteArray& entry, const struct stat& st) {
  const QString key = QStringLiteral("%1:%2:%3:%4.%5")
                          .arg(st.st_dev)
                          .arg(st.st_ino)
                          .arg(st.st_size)
                          .arg(st.st_ctim.tv_sec)
                          .arg(st.st_ctim.tv_nsec);
  const auto found = m_dictHashes.constFind(key);
  if (found != m_dictHashes.constEnd()) return *found;
  const QString hash = HashOfFileAt(folder, entry);
  m_dictHashes.insert(key, hash);
  return hash;
}

Held Recovery::Classify(const QString& name, const Marked& marked) {
  if (!IsItemName(name)) return Held::kOtherItem;
  const QByteArray entry = Encoded(name);
  struct stat st;
  if (::fstatat(m_iLibrary, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Held::kMissing : Held::kOtherItem;
  }
  if (S_ISLNK(st.st_mode)) return Held::kLink;
  if (!S_ISREG(st.st_mode)) return Held::kOtherItem;
  if (st.st_dev == marked.st.st_dev && st.st_ino == marked.st.st_ino) return Held::kMarkedBytes;
  if (st.st_size == marked.st.st_size) {
    const QString hash = HashOf(m_iLibrary, entry, st);
    if (hash.isEmpty()) return Held::kOtherItem;
    if (hash == HashOf(marked.folder, marked.entry, marked.st)) return Held::kMarkedBytes;
  } else if (st.st_size == 0) {
    return Held::kEmpty;
  } else if (st.st_size < marked.st.st_size) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const FileDescriptor file(::openat(m_iLibrary, entry.constData(), flags));
    const FileDescriptor mark(::openat(marked.folder, marked.entry.constData(), flags));
    if (!file || !mark) return Held::kOtherItem;
    if (SameBeginning(file.get(), mark.get(), st.st_size)) return Held::kPartOfMarked;
  }
  // Another PDF (the user's own version of it, saved by another program)
  // is told apart from what no reader can open.
  try {
    if (PDFViewer::OpenDocument(m_fLibrary + QLatin1Char('/') + name)) return Held::kOtherPdf;
  } catch (const RuntimeException&) {
  }
  return Held::kDamaged;
}

SettleRule::RowFile Recovery::RowFileOf(int row, const QString& name, const QString& firstMark, const Marked& marked) {
  SettleRule::RowFile file;
  file.row = row;
  file.name = name;
  file.held = Classify(name, marked);
  file.followsMetadata = NameFollowsMetadata(row, name);
  file.markFollows = NameFollowsMetadata(row, firstMark);
  return file;
}

bool Recovery::SameFile(const QString& a, const QString& b) const {
  return IsItemName(a) && IsItemName(b) && SameFileAt(m_iLibrary, a, b);
}

bool Recovery::RowNames(const QString& name) { return !RowsNaming(name).empty(); }

SettleRule::Facts Recovery::FactsOf(const Marked& marked, const MarkedFile& file, const RunNotes::Notes& notes) {
  SettleRule::Facts facts;
  facts.names = file.names;
  facts.kind = file.kind;
  QSet<int> seen;
  for (const QString& name : file.names) {
    facts.held.push_back(Classify(name, marked));
    bool named = false;
    for (const RowName& found : RowsNaming(name)) {
      // A name in other letter case is the marked name only where the
      // file system takes it for the same file.
      if (found.name != name && !SameFile(found.name, name)) continue;
      named = true;
      const RecordSet stored = ZNT_Database::SQLSelectRaiseOnError(
          DataFile::Db(), QStringLiteral("SELECT sFileHash, dtImported FROM tblDocument WHERE id=?"), {found.id});
      // The import's own row names its copy, with its date.
      if (file.kind == Kind::kImport && (file.note.date.isEmpty() || stored.IdxField(2).toString() == file.note.date)) {
        facts.importCommitted = true;
      }
      if (seen.contains(found.id)) continue;
      seen.insert(found.id);
      SettleRule::RowFile row = RowFileOf(found.id, found.name, file.names.front(), marked);
      row.ofMark = true;
      if (row.held == Held::kEmpty || row.held == Held::kPartOfMarked || row.held == Held::kDamaged) {
        // Put right from the mark only where its hash names the marked bytes.
        const QString hash = HashOf(marked.folder, marked.entry, marked.st);
        if (hash.isEmpty()) facts.readable = false;
        row.hashNamesMarked = !hash.isEmpty() && hash == stored.IdxField(1).toString();
      }
      facts.rows.push_back(row);
    }
    facts.named.push_back(named);
  }
  if (file.kind == Kind::kGivenUp) {
    // Its replacement stands once the import's own row names its copy.
    const RunNotes::Import replacement = notes.imports.value(file.replacedBy);
    for (const RowName& found : RowsNaming(file.replacedBy)) {
      if (replacement.date.isEmpty() ||
          ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(),
                                              QStringLiteral("SELECT dtImported FROM tblDocument WHERE id=?"),
                                              {found.id})
                  .IdxField(1)
                  .toString() == replacement.date) {
        facts.replacementCommitted = true;
      }
    }
  }
  if (SettleRule::NeedsRowsByHash(facts)) AddRowsByHash(marked, facts);
  return facts;
}

void Recovery::AddRowsByHash(const Marked& marked, SettleRule::Facts& facts) {
  const QString hash = HashOf(marked.folder, marked.entry, marked.st);
  if (hash.isEmpty()) {
    facts.readable = false;
    return;
  }
  facts.byHash = true;
  for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(
           DataFile::Db(), QStringLiteral("SELECT id, sFileName FROM tblDocument WHERE sFileHash=? ORDER BY id"),
           {hash});
       !rows.AtEnd(); rows.MoveNext()) {
    const int id = rows.IdxField(1).toInt();
    const auto own = std::find_if(facts.rows.begin(), facts.rows.end(),
                                  [id](const SettleRule::RowFile& row) { return row.row == id; });
    if (own != facts.rows.end()) {
      own->hashNamesMarked = true;
      continue;
    }
    const QString name = rows.IdxField(2).toString();
    if (!IsItemName(name)) continue;
    SettleRule::RowFile row = RowFileOf(id, name, facts.names.front(), marked);
    row.hashNamesMarked = true;
    facts.rows.push_back(row);
  }
  facts.hashlessRowWithoutFile = HashlessRowWithoutFile();
}

bool Recovery::HashlessRowWithoutFile() {
  if (!m_bHashlessRowWithoutFile) {
    m_bHashlessRowWithoutFile = false;
    for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(
             DataFile::Db(), QStringLiteral("SELECT sFileName FROM tblDocument WHERE (sFileHash IS NULL OR "
                                            "sFileHash='') AND sFileName<>''"));
         !rows.AtEnd(); rows.MoveNext()) {
      const QString name = rows.IdxField(1).toString();
      struct stat st;
      if (IsItemName(name) && ::fstatat(m_iLibrary, Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
          errno == ENOENT) {
        m_bHashlessRowWithoutFile = true;
        break;
      }
    }
  }
  return *m_bHashlessRowWithoutFile;
}

QString Recovery::FreeName(const QString& stem) {
  for (qint64 n = 0;; ++n) {
    const QString name = NameInSequence(stem, n);
    // The disk is asked too, as an import asks it: where the folder's time
    // changes once a second (exFAT), the kept names miss what another
    // program made in the same second.
    struct stat st;
    if (m_oFolderNames.Holds(name) || ::fstatat(m_iLibrary, Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
      continue;
    if (!RowNames(name)) return name;
  }
}

bool Recovery::SettleFile(int folder, const QString& path, const MarkedFile& file, const RunNotes::Notes& notes,
                          QStringList& notImported) {
  const Marked marked{folder, file.entries.front(), file.st};
  const QString& first = file.names.front();
  const SettleRule::Facts facts = FactsOf(marked, file, notes);
  const SettleRule::Settlement s = SettleRule::Settle(facts);
  if (!facts.readable) {
    qCWarning(lcLibrary).noquote() << "Interrupted import or rename:" << path + QLatin1Char('/') + first
                                   << "cannot be read, and stays until the next start";
    return false;
  }
  // The marked bytes go where they are wanted first, so that no name
  // removed after takes the last of them with it; what fails leaves the
  // marks for the next start.
  const auto put = [&](const QString& name, bool replace, const char* failed, const char* done, QStringList& told) {
    // A name filled is noted in the kept names at once, so that no later
    // choice of this start takes it for free while the folder's time has
    // not moved on.
    const auto fill = [&] { return PutMarkedBytesAt(folder, marked.entry, m_iLibrary, Encoded(name), replace); };
    const int error = replace ? fill() : m_oFolderNames.Change(name, true, fill);
    Log(name, error ? QString::fromUtf8(failed) + SystemErrorText(error) : QString::fromUtf8(done));
    if (error == 0) {
      told << name;
      // A row's file put back may be one a row without a hash wanted.
      m_bHashlessRowWithoutFile.reset();
    }
    return error == 0;
  };
  bool done = true;
  for (const QString& name : s.putBack) {
    done = put(name, false, "is missing and cannot be put back: ", "was missing and has been put back",
               m_oSettled.putBack) && done;
  }
  for (const QString& name : s.repair) {
    done = put(name, true, "was left cut off, and cannot be put right: ",
               "was left cut off, and the bytes its mark holds were put in its place", m_oSettled.repaired) &&
           done;
  }
  if (!done) return false;
  QString keptAs = s.keep;
  if (s.keepElsewhere) {
    if (keptAs.isEmpty() || RowNames(keptAs)) keptAs = FreeName(StemOfCopyName(first));
    QStringList kept;
    if (!put(keptAs, false, "has no record, and cannot be kept in the library folder: ",
             "has no record, and was kept in the library folder", kept)) {
      return false;
    }
  } else if (!keptAs.isEmpty()) {
    Log(keptAs, QStringLiteral("has no record, and is kept"));
  }
  // Never a row's file: a name that is the file a row names (where letter
  // case is ignored, or its last link).
  for (const QString& name : s.remove) {
    const QByteArray entry = Encoded(name);
    struct stat st;
    if (::fstatat(m_iLibrary, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (std::any_of(facts.rows.begin(), facts.rows.end(), [&](const SettleRule::RowFile& row) {
          return row.name.compare(name, Qt::CaseInsensitive) == 0 ? SameFile(row.name, name)
                                                                   : st.st_nlink <= 1 && SameFile(row.name, name);
        })) {
      Log(name, QStringLiteral("is the file a record names, and stays"));
      continue;
    }
    const int error = ::unlinkat(m_iLibrary, entry.constData(), 0) == 0 ? 0 : errno;
    Log(name, error ? "has no record but cannot be deleted: " + SystemErrorText(error)
                    : QStringLiteral("had no record and was deleted"));
    if (error != 0) done = false;
  }
  if (!done) return false;

  const QString source = file.note.source.isEmpty() ? first : file.note.source;
  switch (s.told) {
    case Told::kNothing:
      break;
    case Told::kImportNotFinished:
      notImported << source;
      break;
    case Told::kImportedAfterAll:
      // A run of many counts it with what it imported.
      if (notes.runFiles.isEmpty() || notes.ended) m_oSettled.importedAfterAll << source;
      break;
    case Told::kRenamed:
      m_oSettled.renamed << s.toldName;
      break;
    case Told::kNotRenamed:
      m_oSettled.notRenamed << s.toldName;
      break;
    case Told::kKept:
      // A changed file is told with the name its earlier bytes were kept
      // under.
      if (!s.changed.isEmpty()) {
        for (const QString& changed : s.changed) {
          m_oSettled.changed << changed;
          m_oSettled.changedKeptAs << keptAs;
        }
      } else {
        m_oSettled.kept << keptAs;
      }
      break;
  }
  if (s.told != Told::kKept) {
    for (const QString& changed : s.changed) {
      m_oSettled.changed << changed;
      m_oSettled.changedKeptAs << QString();
    }
  }
  m_oSettled.notFiles << s.notFiles;
  if (!s.settled) return false;
  bool removed = true;
  for (qsizetype i = 0; i < file.names.size(); ++i) {
    if (::unlinkat(folder, file.entries[std::size_t(i)].constData(), 0) != 0) {
      LogNotRemoved(path + QLatin1Char('/') + file.names[i], errno);
      removed = false;
    }
  }
  return removed;
}

// The names, in quotes, a handful by name and the rest counted.
struct Named {
  QString names;
  bool one;
  QString Of(const char* single, const char* plural) const { return QString::fromUtf8(one ? single : plural); }
};
Named NamesOf(const QStringList& names) { return {RunStop::QuotedNames(names, kNamed), names.size() == 1}; }

void Recovery::Tell() const {
  const Settled& settled = m_oSettled;
  QStringList told;
  std::vector<std::pair<QString, QStringList>> details;
  const auto list = [&](const QString& heading, const QStringList& names) {
    const QStringList sorted = Sorted(names);
    details.emplace_back(heading, sorted);
    return NamesOf(sorted);
  };
  for (const Settled::Run& run : settled.runs) {
    QString count = run.imported == 1
                        ? QStringLiteral("1 of the %1 PDF files of an import that was cut off was imported.")
                              .arg(run.files)
                        : QStringLiteral("%1 of the %2 PDF files of an import that was cut off were imported.")
                              .arg(run.imported)
                              .arg(run.files);
    if (!run.notImported.isEmpty()) {
      const Named files = list(QStringLiteral("Not imported"), run.notImported);
      count += QLatin1Char(' ') + (files.one ? QStringLiteral("This one was not, and is the only one to import "
                                                              "again: %1.")
                                             : QStringLiteral("These %2 were not, and are the only ones to import "
                                                              "again: %1."))
                                      .arg(files.names)
                                      .arg(run.notImported.size());
    }
    told << count;
  }
  if (!settled.notImported.isEmpty()) {
    const Named files = list(QStringLiteral("Not imported"), settled.notImported);
    told << QStringLiteral("The import of %1 did not finish, and Sheafwell removed what was copied of %2 into the "
                           "library folder: import %2 again.")
                .arg(files.names, files.Of("it", "them"));
  }
  if (!settled.importedAfterAll.isEmpty()) {
    const Named files = list(QStringLiteral("Imported after all"), settled.importedAfterAll);
    told << QStringLiteral("%1 %2 imported after all: %3 in the library.")
                .arg(files.names, files.Of("was", "were"), files.Of("it is", "they are"));
  }
  if (!settled.renamed.isEmpty()) {
    const Named files = list(QStringLiteral("Have their new names"), settled.renamed);
    told << QStringLiteral("%1 %2: Sheafwell finished %3.")
                .arg(files.names, files.Of("has its new name", "have their new names"),
                     files.Of("the rename that was cut off", "the renames that were cut off"));
  }
  if (!settled.notRenamed.isEmpty()) {
    const Named files = list(QStringLiteral("Keep their old names"), settled.notRenamed);
    told << QStringLiteral("%1 %2: Sheafwell undid %3.")
                .arg(files.names, files.Of("keeps its old name", "keep their old names"),
                     files.Of("the rename that was cut off", "the renames that were cut off"));
  }
  if (!settled.putBack.isEmpty()) {
    const Named files = list(QStringLiteral("Put back"), settled.putBack);
    told << QStringLiteral("%1 %2 missing, and Sheafwell put %3 back.")
                .arg(files.names, files.Of("was", "were"), files.Of("it", "them"));
  }
  if (!settled.repaired.isEmpty()) {
    const Named files = list(QStringLiteral("Put right"), settled.repaired);
    told << QStringLiteral("%1 had lost what was written to %2, and Sheafwell put back the PDF %3 %4 for.")
                .arg(files.names, files.Of("it", "them"), files.Of("its record", "their records"),
                     files.Of("calls", "call"));
  }
  if (!settled.changed.isEmpty()) {
    // Each changed file with the name its earlier PDF is kept under.
    if (settled.changed.size() == 1) {
      told << (settled.changedKeptAs.front().isEmpty()
                   ? QStringLiteral("\u201c%1\u201d had changed since the import or rename that was cut off: "
                                    "Sheafwell left it as it is.")
                         .arg(settled.changed.front())
                   : QStringLiteral("\u201c%1\u201d had changed since the import or rename that was cut off: "
                                    "Sheafwell left it as it is, and kept the PDF it held before as \u201c%2\u201d, "
                                    "which no record names: import it to have it in the library, or delete it if "
                                    "it is not needed.")
                         .arg(settled.changed.front(), settled.changedKeptAs.front()));
    } else {
      QStringList pairs;
      for (qsizetype i = 0; i < settled.changed.size(); ++i) {
        pairs << (settled.changedKeptAs[i].isEmpty()
                      ? QStringLiteral("\u201c%1\u201d").arg(settled.changed[i])
                      : QStringLiteral("\u201c%1\u201d (the PDF it held before kept as \u201c%2\u201d)")
                            .arg(settled.changed[i], settled.changedKeptAs[i]));
      }
      pairs = Sorted(pairs);
      details.emplace_back(QStringLiteral("Changed since, left as they are"), pairs);
      QString shown = pairs.mid(0, kNamed).join(QStringLiteral(", "));
      if (pairs.size() > kNamed) shown += QStringLiteral(" and %1 more").arg(pairs.size() - kNamed);
      told << QStringLiteral("These files had changed since the import or rename that was cut off, and Sheafwell "
                             "left them as they are: %1. No record names the PDFs they held before: import them to "
                             "have them in the library, or delete them if they are not needed.")
                  .arg(shown);
    }
  }
  if (!settled.notFiles.isEmpty()) {
    const Named files = list(QStringLiteral("Links or other items, left as they are"), settled.notFiles);
    told << QStringLiteral("%1 %2, not %3 in the library folder: Sheafwell left %4 as %5.")
                .arg(files.names, files.Of("is a link or another item", "are links or other items"),
                     files.Of("a PDF file", "PDF files"), files.Of("it", "them"), files.Of("it is", "they are"));
  }
  if (!settled.kept.isEmpty()) {
    const Named files = list(QStringLiteral("Kept, with no record"), settled.kept);
    told << QStringLiteral("No record of this library names %1, which an import or a rename that was cut off left: "
                           "Sheafwell kept %2 in the library folder, as %3 may hold the only copy of a PDF. Import "
                           "%2 to have %2 in the library, or delete %2 if %3 %4 not needed.")
                .arg(files.names, files.Of("it", "them"), files.Of("it", "they"), files.Of("is", "are"));
  }
  qCInfo(lcLibrary).noquote() << "Settled at the start:" << told.join(QLatin1Char(' '));
  AppServices::TellUser(
      QStringLiteral("Sheafwell settled an import or a rename that was cut off"),
      ZNT::WithDetails(QStringLiteral("An import or a rename of this library was cut off before it ended (Sheafwell "
                                      "was stopped, the computer lost power, or the disk failed). ") +
                           told.join(QLatin1Char(' ')),
                       RunStop::Details(details)),
      ZNT::kAlertNote);
}

}  // namespace

void Recover(const QString& libraryFolder) { Recovery(libraryFolder).Run(); }

}  // namespace PendingRecovery
