#include "library/PendingRecovery.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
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
#include "foundation/AppServices.h"
#include "foundation/DiskSync.h"
#include "foundation/Exceptions.h"
#include "foundation/FileDescriptor.h"
#include "foundation/ItemKind.h"
#include "foundation/LetterCase.h"
#include "library/CopyNames.h"
#include "library/FolderItems.h"
#include "library/FolderNames.h"
#include "library/LibraryLog.h"
#include "library/LostImports.h"
#include "library/RecoveryWords.h"
#include "library/NamedByRows.h"
#include "library/RowsNaming.h"
#include "library/RunAccount.h"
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
  std::optional<RunNotes::Rename> rename;  // what the run noted of a rename of its names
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

  // Settles what the run's folder holds; with `givenUpOnly`, only the
  // copies that imports in their place gave up, and nothing is told.
  void RecoverRun(int folder, const QString& path, const QString& run, const QStringList& names,
                  bool givenUpOnly = false);
  std::vector<MarkedFile> MarkedFiles(int folder, const QString& path, const QString& run,
                                      const QStringList& names, const RunNotes::Notes& notes, bool logLeftAlone);
  // Takes the marks without notes that are copies of the run's files whose
  // import lines were lost for those imports' copies (LostImports).
  void FindLostImports(int folder, const RunNotes::Notes& notes, std::vector<MarkedFile>& files,
                       LostImports& lost);
  // Settles the file; false when its marks stay.
  bool SettleFile(int folder, const QString& path, const MarkedFile& file, const RunNotes::Notes& notes,
                  RunAccount& account);
  // Settles the copy of an import that no mark marks any more (its marks
  // went with its commit, which the library in place does not hold), where
  // the library folder holds it under the name noted, no row names it and
  // its bytes are the ones noted: removed where its source still holds
  // them, else kept under its name.
  RunAccount::Copy SettleLoneCopy(const QString& mark, const RunAccount::NotedImport& noted, QString* keptAs);
  // Whether the library folder held an item of that name when it was
  // first asked (read once for the recovery).
  bool LibraryFolderHolds(const QString& name);
  // Tells each rename that the run's box told in doubt and whose marks are
  // gone (the disk lost them) by the name its row holds.
  void TellRenamesInDoubt(const RunNotes::Notes& notes, const QSet<QString>& marked);
  // Whether a row holds bytes of that hash, through the index of hashes; a
  // start that asks of many reads the hashes once.
  bool RowHoldsHash(QByteArrayView hash);
  // What decides the file's settling; where its import's source may
  // decide too, the comparison with it is begun (CompareWithSource).
  SettleRule::Facts FactsOf(const Marked& marked, const MarkedFile& file, const RunNotes::Notes& notes,
                            std::future<bool>& sourceCompared);
  // The comparison of the marked bytes with the file an import noted as its
  // source: false at once where that is no regular file of their size
  // (opened as outside input: never waited for) or is one of the marked
  // file's own names; else their bytes compared a piece at a time, for a
  // large copy on a thread of its own, so that it goes on while the marked
  // bytes are hashed. The thread touches nothing but the two open files.
  std::future<bool> CompareWithSource(const Marked& marked, const MarkedFile& file);
  // Whether the file of that path is in the library folder or a folder of
  // it: its folder, or one above, is the library folder by its device and
  // inode, or, spelled in other letter case, as a file system that ignores
  // letter case finds it (see SameFileAt). One that cannot be told is.
  bool InLibraryFolder(const QByteArray& path);
  // Whether the source still holds the marked bytes, as compared (the
  // comparison begun here where none was): logged.
  bool SourceHolds(const Marked& marked, const MarkedFile& file, std::future<bool> compared = {});
  void AddRowsByHash(const Marked& marked, SettleRule::Facts& facts);
  SettleRule::RowFile RowFileOf(int row, const QString& name, const QString& firstMark, const Marked& marked);
  Held Classify(const QString& name, const Marked& marked);
  // The hash of the regular file of that name in the open folder, once
  // for each file; empty when it cannot be read.
  QString HashOf(int folder, const QByteArray& entry, const struct stat& st);
  // Whether the two names of the library folder are one file (SameFileAt).
  bool SameFile(const QString& a, const QString& b) const;
  bool HashlessRowWithoutFile();
  // A name in the library folder that no file and no row holds, in any
  // letter case, in the sequence of that stem.
  QString FreeName(const QString& stem);

  QString m_fLibrary;
  QString m_sLibraryPath;  // the library folder's path through links and dots, once asked
  int m_iLibrary = -1;
  RecoveryWords::Settled m_oSettled;
  QHash<QString, QString> m_dictHashes;  // by the file's device, inode, size and time of change
  std::optional<bool> m_bHashlessRowWithoutFile;
  int m_iHashLookUps = 0;
  std::optional<QSet<QByteArray>> m_oAllHashes;
  // Whether a row names a name: the start changes no row.
  NamedByRows m_oNamedByRows;
  // The names of the library folder's items, once a copy without a mark is
  // looked for.
  std::optional<QSet<QString>> m_oLibraryNames;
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
    // The runs' folders of this library.
    QStringList runs;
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
      runs << entry;
    }
    // The copies that committed imports in their place gave up are settled
    // first, in every run's folder, so that no source compared after is
    // one of them (a run's own go first in it).
    for (const bool givenUpOnly : {true, false}) {
      if (givenUpOnly && runs.size() < 2) continue;
      for (const QString& entry : runs) {
        const QString path = folder + QLatin1Char('/') + entry;
        const QByteArray name = Encoded(entry);
        const FileDescriptor run(OpenFolderAt(pending.get(), name, &mode));
        if (!run) {
          if (!givenUpOnly) LogLeftAlone(path, mode, errno);
          continue;
        }
        // A run's folder: passed over while the run holds its lock (where
        // the file system has no such locks, every run's folder is taken up).
        if (::flock(run.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
          QList<QByteArray> foreignMarks;
          RecoverRun(run.get(), path, entry, FolderEntries(run.get(), &foreignMarks), givenUpOnly);
          if (givenUpOnly) continue;
          LogForeignItems(run.get(), path, foreignMarks);
          RemoveRecoveredFolder(pending.get(), name, path);
        } else if (!givenUpOnly) {
          qCInfo(lcLibrary).noquote() << "The pending marks in" << path
                                      << "belong to a run in hand and are left alone";
        }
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
  if (m_oSettled.Any()) RecoveryWords::Tell(m_oSettled);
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

void Recovery::RecoverRun(int folder, const QString& path, const QString& run, const QStringList& names,
                          bool givenUpOnly) {
  const RunNotes::Notes notes = run.isEmpty() ? RunNotes::Notes() : RunNotes::Read(folder, names, path);
  RunAccount account(
      notes, [this](QByteArrayView hash) { return RowHoldsHash(hash); },
      [this](const QString& name) { return LibraryFolderHolds(name); },
      [this](const QString& mark, const RunAccount::NotedImport& import, QString* keptAs) {
        return SettleLoneCopy(mark, import, keptAs);
      },
      [](const QString& date) {
        // Rows have no index by import date: looked up only where the
        // notes were lost.
        return ZNT_Database::SQLSelectRaiseOnError(
                   DataFile::Db(), QStringLiteral("SELECT COUNT(*) FROM tblDocument WHERE dtImported=?"), {date})
            .IdxField(1)
            .toLongLong();
      });
  std::vector<MarkedFile> files = MarkedFiles(folder, path, run, names, notes, !givenUpOnly);
  // The copies that imports in their place gave up go first: no source
  // compared after is one of them.
  std::stable_partition(files.begin(), files.end(),
                        [](const MarkedFile& file) { return file.kind == Kind::kGivenUp; });
  if (givenUpOnly) {
    for (const MarkedFile& file : files) {
      if (file.kind == Kind::kGivenUp) SettleFile(folder, path, file, notes, account);
    }
    return;
  }
  LostImports lost;
  if (account.Known() && !notes.Ended()) {
    FindLostImports(folder, notes, files, lost);
    account.SetLost(&lost);
  }
  bool left = false;  // marks that stay for the next start
  QSet<QString> renamesMarked;
  for (const MarkedFile& file : files) {
    if (file.rename) renamesMarked.insert(file.rename->newName);
    if (!SettleFile(folder, path, file, notes, account)) left = true;
  }
  account.Tell(m_oSettled);
  TellRenamesInDoubt(notes, renamesMarked);
  if (run.isEmpty()) return;
  if (left) {
    // The next start settles what is left, and has told the rest.
    RunNotes::NoteEndedIn(folder, notes);
  } else if (::unlinkat(folder, RunNotes::kFileName, 0) != 0 && errno != ENOENT) {
    LogNotRemoved(path + QLatin1Char('/') + QLatin1String(RunNotes::kFileName), errno);
  }
}

void Recovery::FindLostImports(int folder, const RunNotes::Notes& notes, std::vector<MarkedFile>& files,
                               LostImports& lost) {
  std::vector<LostImports::Mark> unnoted;
  for (const MarkedFile& file : files) {
    if (file.kind != Kind::kUnknown || file.rename) continue;
    unnoted.push_back({file.names.front(), qint64(file.st.st_size),
                       [this, folder, &file] { return HashOf(folder, file.entries.front(), file.st); }});
  }
  lost.Look(
      notes, std::move(unnoted), [this](QByteArrayView hash) { return RowHoldsHash(hash); },
      [](const QString& date, qint64 after) {
        QHash<QByteArray, QString> hashes;
        // Rows have no index by import date: those above the id looked up
        // by hash are read, only where the notes lost import lines.
        for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(
                 DataFile::Db(),
                 QStringLiteral(
                     "SELECT sFileHash, sFileName FROM tblDocument WHERE id>? AND dtImported=? AND sFileHash<>''"),
                 {after, date});
             !rows.AtEnd(); rows.MoveNext()) {
          hashes.insert(rows.IdxField(1).toString().toLatin1(), rows.IdxField(2).toString());
        }
        return hashes;
      },
      [](QByteArrayView hash, const QString& date) {
        const RecordSet row = ZNT_Database::SQLSelectRaiseOnError(
            DataFile::Db(), QStringLiteral("SELECT min(id) FROM tblDocument WHERE sFileHash=? AND dtImported=?"),
            {QString::fromLatin1(hash), date});
        return row.IdxField(1).isNull() ? qint64(-1) : row.IdxField(1).toLongLong();
      },
      [this](const QString& name) {
        struct stat st;
        const bool file = IsItemName(name) &&
                          ::fstatat(m_iLibrary, Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(st.st_mode);
        return file ? qint64(st.st_size) : qint64(-1);
      });
  for (MarkedFile& file : files) {
    if (file.kind != Kind::kUnknown || file.rename) continue;
    if (std::optional<RunNotes::Import> import = lost.CopyOf(file.names.front())) {
      file.kind = Kind::kImport;
      file.note = std::move(*import);
    }
  }
}

std::vector<MarkedFile> Recovery::MarkedFiles(int folder, const QString& path, const QString& run,
                                              const QStringList& names, const RunNotes::Notes& notes,
                                              bool logLeftAlone) {
  std::vector<MarkedFile> files;
  for (const QString& name : names) {
    const QByteArray entry = Encoded(name);
    struct stat st;
    if (::fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (name == QLatin1String(RunNotes::kFileName) && !run.isEmpty()) continue;
    // Marks are files named as copies are: nothing else is touched, and so
    // neither the library file nor anything else of the folder's own.
    if (!S_ISREG(st.st_mode) || !IsCopyName(name)) {
      if (logLeftAlone) LogLeftAlone(path + QLatin1Char('/') + name, st.st_mode);
      continue;
    }
    // The copy an import placed is a file of its own, never one of a
    // rename's names, though its bytes be the same as another's.
    MarkedFile file;
    file.names = QStringList{name};
    file.entries = {entry};
    file.st = st;
    if (const std::optional<RunNotes::Import> import = notes.ImportOf(name)) {
      file.kind = Kind::kImport;
      file.note = *import;
    } else if (const QString replacedBy = notes.ReplacedBy(name); !replacedBy.isEmpty()) {
      file.kind = Kind::kGivenUp;
      file.replacedBy = replacedBy;
    } else {
      file.rename = notes.RenameOf(name);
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
        if (!same->rename) same->rename = file.rename;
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

SettleRule::Facts Recovery::FactsOf(const Marked& marked, const MarkedFile& file, const RunNotes::Notes& notes,
                                    std::future<bool>& sourceCompared) {
  SettleRule::Facts facts;
  facts.names = file.names;
  facts.kind = file.kind;
  // Notes of programs before give no size: their copies are taken as whole.
  facts.markWhole = file.kind != Kind::kImport || file.note.size < 0 || file.note.size == marked.st.st_size;
  if (file.kind == Kind::kUnknown && file.rename) {
    const RunNotes::Rename& r = *file.rename;
    // A rename committed in a run that went on to its end was never cut
    // off: the start only finishes what the run could not remove.
    facts.rename = {true, r.document, r.oldName, r.newName, r.committed && notes.Ended(), r.inDoubt};
  }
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
    const RunNotes::Import replacement = notes.ImportOf(file.replacedBy).value_or(RunNotes::Import());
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
  if (SettleRule::NeedsRowsByHash(facts)) {
    // Where the source decides unless a row by hash holds the bytes, it is
    // compared with them while they are hashed.
    if (SettleRule::MayNeedSource(facts)) sourceCompared = CompareWithSource(marked, file);
    AddRowsByHash(marked, facts);
  }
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
    // The rows' names come from the index of the rows without a hash, one
    // at a time. The files of the first few are looked at on the disk one
    // by one; past those (a library of older versions, whose rows have no
    // hash), the library folder's names are read once, and only a name
    // missing from them is looked at on the disk (it may be there in other
    // letter case, or have been put back since). The start removes no
    // row's file, so a name those hold is there still.
    constexpr int kLookedAtOneByOne = 1000;
    int looked = 0;
    // In the terms of the index of these rows (ixtblDocumentHashless).
    const QString sql =
        QStringLiteral("SELECT sFileName FROM tblDocument WHERE ifnull(sFileHash, '')='' AND sFileName<>''");
    Statement rows = ZNT_Database::PrepareRaiseOnError(DataFile::Db(), sql);
    while (ZNT_Database::StepRaiseOnError(DataFile::Db(), rows, sql)) {
      const QString name = rows.ColumnText(0);
      if (!IsItemName(name) || (++looked > kLookedAtOneByOne && LibraryFolderHolds(name))) continue;
      struct stat st;
      if (::fstatat(m_iLibrary, Encoded(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        m_bHashlessRowWithoutFile = true;
        break;
      }
    }
  }
  return *m_bHashlessRowWithoutFile;
}

std::future<bool> Recovery::CompareWithSource(const Marked& marked, const MarkedFile& file) {
  const auto differs = [] {
    std::promise<bool> result;
    result.set_value(false);
    return result.get_future();
  };
  const RunNotes::Import& note = file.note;
  if (note.source.isEmpty() || note.size != marked.st.st_size) return differs();
  FileDescriptor in(::open(note.source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != marked.st.st_size) return differs();
  // Not the marked bytes themselves under another name, which would go
  // with them.
  const auto same = [&st](const struct stat& other) { return other.st_dev == st.st_dev && other.st_ino == st.st_ino; };
  if (same(marked.st)) return differs();
  for (const QString& name : file.names) {
    struct stat named;
    if (::fstatat(m_iLibrary, Encoded(name).constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same(named)) {
      return differs();
    }
  }
  // A file of the library folder may go with this start, or be the copy
  // itself under a name in other letter case: it never holds the bytes.
  if (InLibraryFolder(note.source)) {
    Log(file.names.front(), QStringLiteral("is the copy of an import whose source is in the library folder"));
    return differs();
  }
  FileDescriptor mark(
      ::openat(marked.folder, marked.entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!mark) return differs();
  struct Files {
    Files(int sourceFd, int markFd) : source(sourceFd), mark(markFd) {}
    FileDescriptor source, mark;
  };
  const auto files = std::make_shared<Files>(in.release(), mark.release());
  const qint64 size = st.st_size;
  auto compare = [files, size] { return SameBeginning(files->source.get(), files->mark.get(), size); };
  // Below this, a thread costs more than it saves.
  constexpr qint64 kComparedBeside = 8 * 1024 * 1024;
  if (size >= kComparedBeside) {
    try {
      return std::async(std::launch::async, compare);
    } catch (const std::system_error& e) {
      qCInfo(lcLibrary).noquote() << "A copy is compared with its source on the main thread:" << e.what();
    }
  }
  return std::async(std::launch::deferred, compare);
}

bool Recovery::InLibraryFolder(const QByteArray& path) {
  struct stat library;
  if (::fstat(m_iLibrary, &library) != 0) return true;
  if (m_sLibraryPath.isEmpty()) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(Encoded(m_fLibrary).constData(), nullptr),
                                                           &std::free);
    m_sLibraryPath = real ? QFile::decodeName(real.get()) : m_fLibrary;
  }
  // The path's folder as the system finds it, through links and dots.
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.constData(), nullptr), &std::free);
  if (!real) return true;
  for (QByteArray at(real.get());;) {
    struct stat st;
    if (::stat(at.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == library.st_dev) {
      if (st.st_ino == library.st_ino) return true;
      if (LetterCase::Same(QFile::decodeName(at), m_sLibraryPath) && st.st_size == library.st_size &&
          st.st_mtim.tv_sec == library.st_mtim.tv_sec && st.st_mtim.tv_nsec == library.st_mtim.tv_nsec) {
        return true;
      }
    }
    const qsizetype up = at.lastIndexOf('/');
    if (up <= 0) return false;
    at.truncate(up);
  }
}

bool Recovery::SourceHolds(const Marked& marked, const MarkedFile& file, std::future<bool> compared) {
  if (!compared.valid()) compared = CompareWithSource(marked, file);
  const bool holds = compared.get();
  Log(file.names.front(), holds ? QStringLiteral("is the copy of an import whose source still holds it")
                                : QStringLiteral("is the copy of an import whose source holds other bytes now"));
  return holds;
}

bool Recovery::LibraryFolderHolds(const QString& name) {
  // Read once: the folder changes as the start goes on only by what it
  // removes itself, and the name is looked up on the disk after.
  if (!m_oLibraryNames) {
    const QStringList names = FolderEntries(m_iLibrary);
    m_oLibraryNames.emplace(names.begin(), names.end());
  }
  return m_oLibraryNames->contains(name);
}

RunAccount::Copy Recovery::SettleLoneCopy(const QString& mark, const RunAccount::NotedImport& noted,
                                          QString* keptAs) {
  if (!IsCopyName(mark) || m_oNamedByRows.Names(mark)) return RunAccount::Copy::kNone;
  const RunNotes::Import import = noted();
  if (import.hash.isEmpty()) return RunAccount::Copy::kNone;
  const QByteArray entry = Encoded(import.mark);
  struct stat st;
  if (::fstatat(m_iLibrary, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size != import.size || HashOf(m_iLibrary, entry, st) != import.hash) {
    return RunAccount::Copy::kNone;
  }
  MarkedFile file;
  file.names = QStringList{import.mark};
  file.entries = {entry};
  file.st = st;
  file.kind = Kind::kImport;
  file.note = import;
  // Bytes a row without a hash, whose file is missing, may need stay.
  if (HashlessRowWithoutFile() || !SourceHolds({m_iLibrary, entry, st}, file)) {
    Log(import.mark, QStringLiteral("has no record, its import's commit is not in the library, and is kept"));
    *keptAs = import.mark;
    return RunAccount::Copy::kKept;
  }
  if (::unlinkat(m_iLibrary, entry.constData(), 0) != 0) {
    Log(import.mark, "has no record but cannot be deleted: " + SystemErrorText(errno));
    *keptAs = import.mark;
    return RunAccount::Copy::kKept;
  }
  Log(import.mark, QStringLiteral("had no record, its import's commit is not in the library, and was deleted"));
  return RunAccount::Copy::kRemoved;
}

void Recovery::TellRenamesInDoubt(const RunNotes::Notes& notes, const QSet<QString>& marked) {
  for (const RunNotes::Rename& rename : notes.RenamesInDoubt()) {
    if (marked.contains(rename.newName)) continue;
    const QString name = ZNT_Database::SQLSelectRaiseOnError(
                             DataFile::Db(), QStringLiteral("SELECT sFileName FROM tblDocument WHERE id=?"),
                             {rename.document})
                             .IdxField(1)
                             .toString();
    if (name.compare(rename.newName, Qt::CaseInsensitive) == 0) {
      m_oSettled.renamed << name;
    } else if (name.compare(rename.oldName, Qt::CaseInsensitive) == 0) {
      m_oSettled.notRenamed << name;
    }
  }
}

bool Recovery::RowHoldsHash(QByteArrayView hash) {
  // Past this many look-ups, the hashes of every row are read once: a
  // start that checks many files against the library reads its index of
  // hashes once rather than once for each.
  constexpr int kLookUps = 2000;
  if (!m_oAllHashes && ++m_iHashLookUps > kLookUps) {
    m_oAllHashes.emplace();
    SQLiteDatabase& db = DataFile::Db();
    const QString sql = QStringLiteral("SELECT DISTINCT sFileHash FROM tblDocument WHERE sFileHash<>''");
    Statement rows = ZNT_Database::PrepareRaiseOnError(db, sql);
    while (ZNT_Database::StepRaiseOnError(db, rows, sql)) m_oAllHashes->insert(rows.ColumnText(0).toLatin1());
  }
  if (m_oAllHashes) return m_oAllHashes->contains(QByteArray::fromRawData(hash.data(), hash.size()));
  return !ZNT_Database::SQLSelectRaiseOnError(DataFile::Db(),
                                              QStringLiteral("SELECT 1 FROM tblDocument WHERE sFileHash=? LIMIT 1"),
                                              {QString::fromLatin1(hash)})
              .AtEnd();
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
    if (!m_oNamedByRows.Names(name)) return name;
  }
}

bool Recovery::SettleFile(int folder, const QString& path, const MarkedFile& file, const RunNotes::Notes& notes,
                          RunAccount& account) {
  // An import's mark that stays for the next start keeps its copy from the
  // account's settling.
  if (file.kind == Kind::kImport) account.Marked(file.note, RunAccount::Copy::kNone);
  const Marked marked{folder, file.entries.front(), file.st};
  const QString& first = file.names.front();
  std::future<bool> sourceCompared;
  SettleRule::Facts facts = FactsOf(marked, file, notes, sourceCompared);
  if (SettleRule::NeedsSource(facts)) facts.sourceHolds = SourceHolds(marked, file, std::move(sourceCompared));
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
    if (keptAs.isEmpty() || m_oNamedByRows.Names(keptAs)) keptAs = FreeName(StemOfCopyName(first));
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

  const QString source = file.note.sourceName.isEmpty() ? first : file.note.sourceName;
  // The imports of a run of many are told by the run's account.
  bool told = false;
  if (file.kind == Kind::kImport) {
    account.Marked(file.note,
                   s.told == Told::kImportNotFinished ? RunAccount::Copy::kRemoved
                   : s.told == Told::kImportKept      ? RunAccount::Copy::kKept
                                                      : RunAccount::Copy::kNone,
                   keptAs);
    told = account.Tells(file.note);
  }
  switch (told ? Told::kNothing : s.told) {
    case Told::kNothing:
      break;
    case Told::kImportNotFinished:
      m_oSettled.notImported << source;
      break;
    case Told::kImportInLibrary:
      m_oSettled.inLibrary << source;
      break;
    case Told::kImportKept:
      m_oSettled.importsKept << keptAs;
      m_oSettled.importsKeptFrom << (source == keptAs ? QString() : source);
      break;
    case Told::kImportedAfterAll:
      // Not where the run's box told it imported.
      if (!(file.note.committed && notes.Ended())) m_oSettled.importedAfterAll << source;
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

}  // namespace

void Recover(const QString& libraryFolder) { Recovery(libraryFolder).Run(); }

}  // namespace PendingRecovery
