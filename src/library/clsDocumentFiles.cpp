#include "library/clsDocumentFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/LibraryId.h"
#include "database/Savepoint.h"
#include "database/ZNT_Database.h"
#include "foundation/AppServices.h"
#include "foundation/DiskSync.h"
#include "foundation/Exceptions.h"
#include "foundation/FileDescriptor.h"
#include "foundation/ItemKind.h"
#include "foundation/ReadOnlyDisk.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "library/ImportSource.h"
#include "library/LibraryLog.h"
#include "library/RunStop.h"
#include "pdf/PDFViewer.h"

namespace {

using ZNT_FolderItemExtends::FileErrorFromErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnError;

const QLatin1String kPdfExtension(".pdf");
const QLatin1String kPendingFolder(".sheafwell-pending");
// A run's folder of pending marks: the prefix and this many letters or digits.
const QLatin1String kRunFolderPrefix("run-");
constexpr int kRunFolderLetters = 6;
constexpr int kDeleteAttempts = 3;
// A name taken between the probe and the copy is probed again, this often.
constexpr int kPlaceAttempts = 100;
// A run's folder of pending marks is tried again after the pending folder was
// made, and a mark after a leftover of that name was removed.
constexpr int kMarkAttempts = 3;

std::atomic<clsDocumentFiles::StepHook> g_fnStepHook{nullptr};
std::atomic<int> g_iFilesPerGroup{0};

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// Whether an item of that path exists, a dangling link included.
bool ItemExists(const QString& path) {
  struct stat st;
  return ::lstat(Encoded(path).constData(), &st) == 0;
}

bool SameFile(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// The folder of that name in the folder at `folder` (AT_FDCWD: a path),
// opened only when it is a folder itself and not a link to one; -1 with
// errno set otherwise (ELOOP for a link, ENOTDIR for anything else). The
// kind of item found goes to `mode`, when given.
int OpenFolderAt(int folder, const QByteArray& name, mode_t* mode = nullptr) {
  // Looked at first, so that no pipe or device is ever opened.
  struct stat st;
  if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (mode) *mode = st.st_mode;
  if (!S_ISDIR(st.st_mode)) {
    errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    return -1;
  }
  return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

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

// Logs an item that the recovery of interrupted imports and renames is done
// with but cannot remove, with the system's reason: it stays, and is taken
// up again at the next start.
void LogNotRemoved(const QString& path, int error) {
  qCWarning(lcLibrary).noquote() << "Kept by the recovery of interrupted imports and renames until the next start:"
                                 << path << "cannot be removed:" << QString::fromLocal8Bit(strerror(error));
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

// The names of the items in the open folder (without "." and ".."); empty
// when it cannot be read. A name that is no text in the encoding of file
// names goes to `foreign`, when given, as its bytes: what it would read as
// names another item, or none.
QStringList FolderEntries(int folder, QList<QByteArray>* foreign = nullptr) {
  QStringList names;
  const int own = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return names;
  DIR* dir = ::fdopendir(own);
  if (!dir) {
    ::close(own);
    return names;
  }
  // The copy shares its place in the folder with the original.
  ::rewinddir(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
    const QByteArray bytes(name);
    const QString text = QFile::decodeName(bytes);
    if (Encoded(text) == bytes) {
      names << text;
    } else if (foreign) {
      foreign->push_back(bytes);
    }
  }
  ::closedir(dir);
  return names;
}

QStringList FolderEntries(const QString& folder) {
  const FileDescriptor open(::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return open ? FolderEntries(open.get()) : QStringList();
}

// Whether the two regular files are one file (two names of it), or, where
// the file system has no hard links, a file and its exact copy. Each is an
// item of a folder (AT_FDCWD: a path); links are not followed.
bool SameContentAt(int folderA, const QByteArray& a, int folderB, const QByteArray& b) {
  struct stat sa, sb;
  if (::fstatat(folderA, a.constData(), &sa, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstatat(folderB, b.constData(), &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sa.st_mode) ||
      !S_ISREG(sb.st_mode)) {
    return false;
  }
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  // Opened without waiting, should either have been swapped for a pipe.
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const FileDescriptor inA(::openat(folderA, a.constData(), flags));
  const FileDescriptor inB(::openat(folderB, b.constData(), flags));
  QFile fa;
  QFile fb;
  return inA && inB && fa.open(inA.get(), QIODevice::ReadOnly) && fb.open(inB.get(), QIODevice::ReadOnly) &&
         fa.readAll() == fb.readAll();
}

bool SameContent(const QString& a, const QString& b) { return SameContentAt(AT_FDCWD, Encoded(a), AT_FDCWD, Encoded(b)); }

// Copies the file to a new file (never replacing one); 0 or an errno value.
// Each is an item of a folder (AT_FDCWD: a path).
int CopyExclusiveAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to) {
  const FileDescriptor in(::openat(fromFolder, from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in) return errno;
  FileDescriptor out(::openat(toFolder, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out) return errno;
  int error = CopyAll(in.get(), out.get());
  const int closed = out.Close();
  if (error == 0) error = closed;
  if (error != 0) ::unlinkat(toFolder, to.constData(), 0);
  return error;
}

// Makes `to` a second name of the file `from`, or, where the file system has
// no hard links, a copy of it; never replaces an item. 0 or an errno value.
int LinkExclusiveAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to) {
  if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0) return 0;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK) return errno;
  return CopyExclusiveAt(fromFolder, from, toFolder, to);
}

// A path that reaches the folder open at that descriptor whatever is done
// to its name meanwhile (renamed, or swapped for a link); its own path
// where the system offers none.
QString PathThroughDescriptor(int fd, const QString& path) {
  const QString through = QStringLiteral("/proc/self/fd/") + QString::number(fd);
  struct stat viaPath, viaFd;
  if (::stat(Encoded(through).constData(), &viaPath) == 0 && ::fstat(fd, &viaFd) == 0 &&
      viaPath.st_dev == viaFd.st_dev && viaPath.st_ino == viaFd.st_ino) {
    return through;
  }
  return path;
}

bool IsLettersAndDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c.unicode() > 0x7f || !c.isLetterOrNumber()) return false;
  }
  return true;
}

// Whether the name is one the program gives a run's folder of pending
// marks: "run-" and letters and digits, then, for a run of a library that
// has an id (DataFile::LibraryId), "-" and that id, which goes to
// `libraryId` (empty for none).
bool IsRunFolderName(const QString& name, QString* libraryId) {
  if (!name.startsWith(kRunFolderPrefix)) return false;
  const QStringList parts = name.mid(kRunFolderPrefix.size()).split(QLatin1Char('-'));
  if (parts.size() > 2 || !std::all_of(parts.begin(), parts.end(), IsLettersAndDigits)) return false;
  *libraryId = parts.value(1);
  return true;
}

// Makes a new run's folder of pending marks, for the library of that id
// (empty for none), in the open pending folder and gives its name; 0 or an
// errno value.
int MakeRunFolder(int pending, const QString& libraryId, QString* name) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 1;; ++attempt) {
    QString candidate = kRunFolderPrefix;
    for (int i = 0; i < kRunFolderLetters; ++i) {
      candidate += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    }
    if (!libraryId.isEmpty()) candidate += QLatin1Char('-') + libraryId;
    if (::mkdirat(pending, Encoded(candidate).constData(), 0700) == 0) {
      *name = candidate;
      return 0;
    }
    if (errno != EEXIST || attempt == kPlaceAttempts) return errno;
  }
}

// Raises the ZNT_FileException of something in the library folder that
// keeps the program from its folders of pending marks: no fault of the
// program, told to the user without a bug report. The outcome tells of the
// import or rename in hand alone: the headline (what is in the way, and
// where) with what became of it, `done`; the explanation gives what is in
// the way, `doneAtLength` and what to do. What stopped it (the headline, and
// the explanation with what Sheafwell left as it is, `left`, in place of
// `doneAtLength`) goes with it too, for a caller that tells what its whole
// run had done. `undone`: the import or rename in hand had begun, and was
// undone.
struct InTheWay {
  QString headline, what, done, doneAtLength, left, todo;
  bool undone = false;
};

[[noreturn]] void RaiseInTheWay(int systemError, const QString& message, const InTheWay& words) {
  const auto sentences = [](const QStringList& parts) {
    QStringList kept = parts;
    kept.removeAll(QString());
    return kept.join(QLatin1Char(' '));
  };
  ZNT_FileException failure(FileErrorFromErrno(systemError), message, systemError);
  failure.setCause(RuntimeException::FailureCause::kItemInTheWay);
  failure.setOutcome(words.headline + QStringLiteral(": ") + words.done,
                     sentences({words.what, words.doneAtLength, words.todo}));
  failure.setStop(words.headline, sentences({words.what, words.left, words.todo}), words.undone);
  throw failure;
}

// The ZNT_FileException for an item of the user's that stands where the
// program keeps its folder of pending marks: no fault of the program, told
// to the user with the item's path and what to do.
[[noreturn]] void RaiseItemInTheWay(const QString& item, mode_t mode, int systemError) {
  const QString name = QFileInfo(item).fileName();
  const QString kind = KindOfItem(mode);
  InTheWay words;
  words.headline = QStringLiteral("\u201c%1\u201d in the library folder is in the way").arg(name);
  words.done = QStringLiteral("nothing was imported or renamed.");
  words.what = QStringLiteral("Sheafwell keeps what it needs to finish an import or a rename safely in a folder "
                              "named \u201c%1\u201d in the library folder, but \u201c%2\u201d is %3, not such a "
                              "folder.")
                   .arg(name, item, kind);
  words.doneAtLength = QStringLiteral("Sheafwell left it as it is and changed nothing.");
  words.left = QStringLiteral("Sheafwell left it as it is.");
  words.todo = QStringLiteral("Move it out of the library folder, or rename it, then try again.");
  RaiseInTheWay(systemError,
                QStringLiteral("\u201c%1\u201d is in the way: it is %2, where Sheafwell keeps a folder of that name "
                               "for imports and renames in progress. Move it out of the library folder, or "
                               "rename it, then try again.")
                    .arg(item, kind),
                words);
}

// What was being done to a folder of pending marks when it failed, or
// kPlace: to the library folder itself, when a copy was given its name.
enum class FolderStep { kMake, kOpen, kWrite, kPlace };

// The ZNT_FileException for a folder of pending marks (the pending folder,
// or a run's own folder in it) that cannot be made, opened or written in,
// or for the library folder in which no copy can be given its name. A full
// disk, one that can only be read or one that failed (EIO) is told as such,
// and a want of memory or of descriptors, which is not the folder's, as any
// other failure. Else the folder is in the way of every import or rename
// alike, told with its path (and a folder of pending marks with its name
// within the library folder, `name`), the system's reason and what to do: a
// folder this user may not open or change (another user's, or one whose
// permissions keep everyone out) is left as it is.
// `undone`: the import or rename in hand had begun, and was undone.
[[noreturn]] void RaiseFolderUnusable(const QString& folder, const QString& name, FolderStep step, int systemError,
                                      bool undone = false) {
  if (IsDiskFailureError(systemError) || systemError == ENOMEM || systemError == EMFILE || systemError == ENFILE) {
    RaiseExceptionOnErrno(systemError);
  }
  const bool denied = systemError == EACCES || systemError == EPERM;
  QString reason;
  switch (step) {
    case FolderStep::kMake:
      reason = denied ? QStringLiteral("this user may not make it in the library folder")
                      : QStringLiteral("it cannot be made");
      break;
    case FolderStep::kOpen:
      reason = denied ? QStringLiteral("this user may not open it") : QStringLiteral("it cannot be opened");
      break;
    case FolderStep::kWrite:
    case FolderStep::kPlace:
      reason = denied ? QStringLiteral("this user may not make anything in it")
                      : QStringLiteral("nothing can be made in it");
      break;
  }
  reason += QStringLiteral(" (%1)").arg(SystemErrorText(systemError));
  const bool library = step == FolderStep::kPlace;
  if (denied && (step == FolderStep::kOpen || step == FolderStep::kWrite)) {
    reason += QStringLiteral(": it may belong to another user, or its permissions may keep everyone out");
  }
  InTheWay words;
  words.undone = undone;
  words.headline = library ? QStringLiteral("Sheafwell cannot change the library folder")
                   : (step == FolderStep::kMake
                          ? QStringLiteral("Sheafwell cannot make \u201c%1\u201d in the library folder")
                          : QStringLiteral("\u201c%1\u201d in the library folder cannot be used"))
                         .arg(name);
  words.done = undone ? QStringLiteral("the import or rename in hand was undone.")
                      : QStringLiteral("nothing was imported or renamed.");
  words.what = (library ? QStringLiteral("Sheafwell places imported PDF files, and gives PDF files their new names, "
                                         "in the library folder \u201c%1\u201d, but %2.")
                        : QStringLiteral("Sheafwell keeps what it needs to finish an import or a rename safely in "
                                         "the folder \u201c%1\u201d, but %2."))
                   .arg(folder, reason);
  // Where the library folder itself refuses, no folder of pending marks is
  // there to leave as it is.
  const bool libraryRefuses = step == FolderStep::kMake || library;
  words.doneAtLength = undone ? QStringLiteral("Sheafwell undid the import or rename in hand and left the folder "
                                               "as it is.")
                       : libraryRefuses ? QStringLiteral("Sheafwell changed nothing.")
                                        : QStringLiteral("Sheafwell left it as it is and changed nothing.");
  words.left = libraryRefuses ? QString() : QStringLiteral("Sheafwell left it as it is.");
  words.todo =
      !denied ? QStringLiteral("Once that is put right, try again.")
      : libraryRefuses
          ? QStringLiteral("The owner of the library folder, or an administrator, can give this user the "
                           "right to change it; then try again.")
          : QStringLiteral("Its owner, or an administrator, can give this user the right to open and "
                           "change it; then try again.");
  RaiseInTheWay(systemError,
                (library ? QStringLiteral("The library folder \u201c%1\u201d cannot be changed: %2.")
                         : QStringLiteral("\u201c%1\u201d, where Sheafwell keeps imports and renames in progress, "
                                          "cannot be used: %2."))
                    .arg(folder, reason),
                words);
}

QString NameInSequence(const QString& base, qint64 n) {
  return n == 0 ? base + kPdfExtension : base + QLatin1Char('-') + QString::number(n) + kPdfExtension;
}

// Whether the name can name an item of the library folder itself.
bool IsItemName(const QString& name) {
  return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
         name != QLatin1String("..");
}

// Whether the name is one the program gives a copy, and so a pending mark:
// an item of the library folder named as a PDF.
bool IsCopyName(const QString& name) {
  return IsItemName(name) && name.endsWith(kPdfExtension, Qt::CaseInsensitive);
}

QString WithoutExtension(const QString& name) {
  return name.endsWith(kPdfExtension, Qt::CaseInsensitive) ? name.chopped(kPdfExtension.size()) : name;
}

// The name without ".pdf" and without a numbering suffix "-" + digits.
QString StemOfCopyName(const QString& copyName) {
  if (!copyName.endsWith(kPdfExtension, Qt::CaseInsensitive)) return copyName;
  QString name = WithoutExtension(copyName);
  qsizetype end = name.size();
  while (end > 0 && name.at(end - 1) >= QLatin1Char('0') && name.at(end - 1) <= QLatin1Char('9')) --end;
  if (end > 0 && name.at(end - 1) == QLatin1Char('-')) name.truncate(end - 1);
  return name;
}

// Whether the copy's name is one that a document's base file name gives it,
// whatever its numbering suffix.
bool NameFollowsBase(const QString& copyName, const QString& base) {
  // A base that itself ends in "-" and digits matches before the suffix is cut.
  for (const QString& stem : {WithoutExtension(copyName), StemOfCopyName(copyName)}) {
    if (stem.compare(base, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Whether the failure of one rename would be met by every rename after it:
// something in the way in the library folder (the library folder itself
// among it), a full disk, one that can only be read, or one that failed.
bool StopsEveryRename(const RuntimeException& failure) {
  return failure.Cause() == RuntimeException::FailureCause::kItemInTheWay ||
         failure.Cause() == RuntimeException::FailureCause::kLibraryBusy || failure.FailedAtTheDisk();
}

// The ZNT_FileException of a copy that cannot be looked up or read, for a
// reason other than that it is not there: its name and the system's reason.
[[noreturn]] void RaiseUnreadable(const QString& file, int systemError) {
  try {
    RaiseExceptionOnErrno(systemError);
  } catch (ZNT_FileException& e) {
    e.setMessage(QStringLiteral("The PDF file \u201c%1\u201d cannot be read (%2).")
                     .arg(QFileInfo(file).fileName(), SystemErrorText(systemError)));
    throw;
  }
  std::abort();
}

// Keeps the file fields of a document, to put them back after a failure.
struct FileFields {
  explicit FileFields(const DataFile::Document& d)
      : sFileName(d.sFileName()), sFileHash(d.sFileHash()), sPageRange(d.sPageRange()),
        dtImported(d.dtImported()), bIndexed(d.bIndexed()) {}
  void Restore(DataFile::Document& d) const {
    d.setsFileName(sFileName);
    d.setsFileHash(sFileHash);
    d.setsPageRange(sPageRange);
    d.setdtImported(dtImported);
    d.setbIndexed(bIndexed);
  }
  QString sFileName, sFileHash, sPageRange;
  QDateTime dtImported;
  bool bIndexed;
};

}  // namespace

clsDocumentFiles::clsDocumentFiles(const QString& libraryFolder) {
  const QFileInfo folder(libraryFolder);
  if (libraryFolder.isEmpty() || !folder.exists() || !folder.isDir()) {
    throw RuntimeException(QStringLiteral("Invalid library directory"));
  }
  m_fLibrary = folder.absoluteFilePath();
}

clsDocumentFiles::~clsDocumentFiles() = default;

QString clsDocumentFiles::GetFile(const DocumentPtr& document) const {
  return document ? GetFile(document->sFileName()) : QString();
}

QString clsDocumentFiles::GetFile(const QString& name) const {
  if (!IsItemName(name)) return QString();
  return m_fLibrary + QLatin1Char('/') + name;
}

bool clsDocumentFiles::HasFile(const DocumentPtr& document) const {
  const QString file = GetFile(document);
  return !file.isEmpty() && QFileInfo::exists(file);
}

void clsDocumentFiles::DeleteFile(const DocumentPtr& document) {
  if (!HasFile(document)) return;
  const QString file = GetFile(document);
  // Another row that names the file (in other letter case too, where the
  // file system ignores it) keeps it.
  struct stat own;
  if (::stat(Encoded(file).constData(), &own) != 0) RaiseExceptionOnErrno(errno);
  for (RecordSet others = ZNT_Database::SQLSelectRaiseOnError(
           DataFile::Db(), QStringLiteral("SELECT sFileName FROM tblDocument WHERE sFileName=? COLLATE NOCASE AND id<>?"),
           {document->sFileName(), document->ID()});
       !others.AtEnd(); others.MoveNext()) {
    const QString other = GetFile(others.IdxField(1).toString());
    struct stat st;
    if (!other.isEmpty() && ::stat(Encoded(other).constData(), &st) == 0 && st.st_dev == own.st_dev &&
        st.st_ino == own.st_ino) {
      qCInfo(lcLibrary).noquote() << "The copy" << file << "is not deleted: another record names it";
      return;
    }
  }
  DeletePath(file);
}

void clsDocumentFiles::DeletePath(const QString& path) {
  for (int failed = 0;;) {
    const int error = DeleteFileOnDisk(path);
    if (FileErrorFromErrno(error) == ZNT_FolderItemExtends::kFileInUse && ++failed < kDeleteAttempts) {
      WaitBeforeRetry();
      continue;
    }
    // Raised with the system's error, so that its cause is told and logged.
    RaiseExceptionOnErrno(error);
    return;
  }
}

void clsDocumentFiles::setStepHook(StepHook hook) { g_fnStepHook.store(hook); }

void clsDocumentFiles::Step(const char* step) {
  if (const StepHook hook = g_fnStepHook.load()) hook(step);
}

QString clsDocumentFiles::PendingFolder() const { return m_fLibrary + QLatin1Char('/') + kPendingFolder; }

bool clsDocumentFiles::ImportPDF(const DocumentPtr& document, const QString& source, const QDateTime& importDate) {
  ImportBatch batch;
  const bool replaces = HasFile(document);
  if (!ImportPDF(document, source, importDate, batch)) return false;
  if (replaces) DataFile::Commit();
  FinishImport(batch);
  return true;
}

bool clsDocumentFiles::ImportPDF(const DocumentPtr& document, const QString& source, const QDateTime& importDate,
                                 ImportBatch& batch, QString* failure) {
  PlacedPDF placed;
  if (!PlacePDF(document, source, batch, placed, failure)) return false;
  try {
    SavePlaced(document, placed, importDate);
  } catch (...) {
    AbandonImport(batch);
    throw;
  }
  return true;
}

void clsDocumentFiles::SavePlaced(const DocumentPtr& document, const PlacedPDF& placed, const QDateTime& importDate) {
  const FileFields before(*document);
  try {
    document->setsFileHash(placed.sFileHash);
    document->setdtImported(importDate);
    document->setsFileName(placed.sFileName);
    document->setsPageRange(QStringLiteral("1-") + QString::number(placed.iPageCount));
    document->setbIndexed(false);
    document->Save();
    Step("saved");
  } catch (...) {
    before.Restore(*document);
    throw;
  }
}

bool clsDocumentFiles::PlacePDF(const DocumentPtr& document, const QString& source, ImportBatch& batch,
                                PlacedPDF& placed, QString* failure) {
  const auto refuse = [&source, failure](const QString& reason, const QString& detail) {
    qCInfo(lcLibrary).noquote() << "Not imported:" << source << "-" << detail;
    if (failure) *failure = reason;
    return false;
  };
  // The source is read once: the bytes serve the page count, the hash and the copy.
  QByteArray bytes;
  {
    QFile in(source);
    if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
      return refuse(QCoreApplication::translate("clsDocumentFiles", "could not be read (%1)")
                        .arg(in.errorString()),
                    QStringLiteral("cannot be read: ") + in.errorString());
    }
  }
  int pageCount = 0;
  try {
    pageCount = PDFViewer::OpenDocument(source, bytes)->PageCount();
  } catch (const RuntimeException& e) {
    return refuse(QCoreApplication::translate("clsDocumentFiles",
                                              "damaged, or not a PDF file"),
                  QStringLiteral("is no PDF that can be read: ") + e.Message());
  }
  const QString hash = ComputeFileHashCode(bytes);

  // A replaced copy goes only once the document names its new one for good.
  const QString oldCopy = HasFile(document) ? GetFile(document) : QString();
  const bool ownCopy = !oldCopy.isEmpty() && SameFile(oldCopy, source);
  batch.BeginImport();
  try {
    const QString base = document->BaseFileName();
    const QString copy =
        ownCopy ? oldCopy
                : PlaceCopy(
                      batch, [&] { return FindAvailableName(batch, base); },
                      [&](const QString& mark) {
                        const int error = WriteFileOnDisk(mark, bytes);
                        if (error == 0) RememberSource(mark, source);
                        return error;
                      },
                      true);
    if (!oldCopy.isEmpty() && !ownCopy) MarkCopy(batch, oldCopy);
    if (!batch.m_bGrouped) SyncPlaced(batch);
    placed = {QFileInfo(copy).fileName(), hash, pageCount};
  } catch (...) {
    AbandonImport(batch);
    throw;
  }
  return true;
}

QString clsDocumentFiles::PlaceCopy(ImportBatch& batch, const std::function<QString()>& freeName,
                                    const MarkMaker& makeMark, bool written) {
  for (int attempt = 1;; ++attempt) {
    const QString name = freeName();
    const QString copy = GetFile(name);
    if (copy.isEmpty()) RaiseExceptionOnError(ZNT_FolderItemExtends::kInvalidName);
    // The file goes to the mark first, so that a copy never stands under its
    // name without its mark, nor half written.
    const QString mark = MakeMark(batch, name, makeMark);
    Step("written");
    const int error = ReadOnlyOrGiven(LinkFileOnDisk(mark, copy), m_fLibrary);
    batch.m_setTaken.insert(name);
    if (error == 0) {
      batch.m_aroPending.push_back({copy, mark, true, written});
      Step("placed");
      return copy;
    }
    DeleteFileOnDisk(mark);
    // A library folder that takes no new name (this user may not change it)
    // refuses every copy of the run alike, as a disk that can only be read
    // does (its error is told as the disk's, whatever the folder's check
    // says); a name refused while the folder takes others is the copy's own
    // failure.
    if ((error == EACCES || error == EPERM) && batch.m_iLibraryFolder >= 0 &&
        ::faccessat(batch.m_iLibraryFolder, ".", W_OK | X_OK, AT_EACCESS) != 0) {
      RaiseFolderUnusable(m_fLibrary, QString(), FolderStep::kPlace, errno);
    }
    // Taken meanwhile by another: the next name.
    if (error != EEXIST || attempt == kPlaceAttempts) RaiseExceptionOnErrno(error);
  }
}

void clsDocumentFiles::MarkCopy(ImportBatch& batch, const QString& file) {
  const QString mark = MakeMark(batch, QFileInfo(file).fileName(),
                                [&](const QString& path) { return LinkFileOnDisk(file, path); });
  batch.m_aroPending.push_back({file, mark, false});
  Step("marked");
}

QString clsDocumentFiles::MakeMark(ImportBatch& batch, const QString& name, const MarkMaker& makeMark) {
  const QString mark = MarkFolder(batch) + QLatin1Char('/') + name;
  for (int attempt = 1;; ++attempt) {
    const int error = ReadOnlyOrGiven(makeMark(mark), m_fLibrary);
    if (error == 0) return mark;
    // Only this run makes marks in its folder: one of that name is its own,
    // left by an import of the run that could not remove it, and marks
    // nothing any more.
    if (error == EEXIST && attempt < kMarkAttempts && DeleteFileOnDisk(mark) == 0) continue;
    // A run's folder that refuses marks is told as such; any other failure
    // (of the file marked, of the disk: full, one that can only be read or
    // one that failed, which the folder's check may miss) is the mark's own.
    const int refused = IsDiskFailureError(error) ||
                                ::faccessat(batch.m_iMarkFolder, ".", W_OK | X_OK, AT_EACCESS) == 0
                            ? 0
                            : errno;
    // The import or rename in hand is undone only when it had placed its
    // copy before: a refused first mark leaves nothing of it done.
    if (refused != 0) {
      RaiseFolderUnusable(batch.m_fPendingFolder + QLatin1Char('/') + batch.m_sMarkFolderName,
                          kPendingFolder + QLatin1Char('/') + batch.m_sMarkFolderName, FolderStep::kWrite, refused,
                          batch.m_aroPending.size() > batch.m_iInHand);
    }
    RaiseExceptionOnErrno(error);
  }
}

QString clsDocumentFiles::MarkFolder(ImportBatch& batch) {
  if (batch.m_iMarkFolder >= 0) return batch.m_fMarkFolder;
  const QString pendingPath = PendingFolder();
  const QByteArray pendingName = Encoded(kPendingFolder);
  FileDescriptor library(::open(Encoded(m_fLibrary).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!library) RaiseExceptionOnErrno(errno);
  for (int attempt = 1;; ++attempt) {
    // The pending folder is made when missing, and entered only when it is a
    // folder of the library folder itself: never through a link, so that no
    // mark is ever made in, or removed from, a folder elsewhere. Whatever
    // else keeps the run from it, or from its own folder in it (a pending
    // folder of another user's, or one whose permissions keep this user
    // out), stops the run with the folder named, and leaves it as it is.
    const int made = ::mkdirat(library.get(), pendingName.constData(), 0755) == 0 ? 0 : errno;
    if (made != 0 && made != EEXIST) RaiseFolderUnusable(pendingPath, kPendingFolder, FolderStep::kMake, made);
    mode_t mode = 0;
    FileDescriptor pending(OpenFolderAt(library.get(), pendingName, &mode));
    int error = pending ? 0 : errno;
    if (error == ELOOP || error == ENOTDIR) RaiseItemInTheWay(pendingPath, mode, error);
    const FolderStep step = error ? FolderStep::kOpen : FolderStep::kWrite;
    QString name;
    if (error == 0) error = MakeRunFolder(pending.get(), DataFile::LibraryId(), &name);
    // The end of another run may remove the pending folder before this
    // run's folder is in it.
    if (error == ENOENT && attempt < kMarkAttempts) continue;
    if (error != 0) RaiseFolderUnusable(pendingPath, kPendingFolder, step, error);
    const QString path = pendingPath + QLatin1Char('/') + name;
    FileDescriptor run(OpenFolderAt(pending.get(), Encoded(name)));
    if (!run) {
      error = errno;
      ::unlinkat(pending.get(), Encoded(name).constData(), AT_REMOVEDIR);
      RaiseFolderUnusable(path, kPendingFolder + QLatin1Char('/') + name, FolderStep::kOpen, error);
    }
    // Locked while the run lasts, so that the recovery passes its marks
    // over. The folder is new: no one else can hold its lock.
    if (::flock(run.get(), LOCK_EX | LOCK_NB) != 0) {
      qCWarning(lcLibrary).noquote() << "The folder of pending marks" << path
                                     << "cannot be locked:" << QString::fromLocal8Bit(strerror(errno));
    }
    // The run's end removes both again, if empty, whatever happens next.
    batch.m_fPendingFolder = pendingPath;
    batch.m_sMarkFolderName = name;
    // The marks are made and removed through the folder's descriptor.
    batch.m_fMarkFolder = PathThroughDescriptor(run.get(), path);
    batch.m_iLibraryFolder = library.release();
    batch.m_iPendingFolder = pending.release();
    batch.m_iMarkFolder = run.release();
    return batch.m_fMarkFolder;
  }
}

void clsDocumentFiles::SyncPlaced(ImportBatch& batch) {
  if (batch.m_aroPending.empty()) return;
  const auto open = [](const QString& path) {
    const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) RaiseExceptionOnErrno(errno);
    return FileDescriptor(fd);
  };
  const auto syncData = [](const FileDescriptor& file) { RaiseExceptionOnErrno(DiskSync::FileData(file.get())); };
  // Each copy's data was only started on its way to the disk as it was
  // written: the waits for the copies of a group overlap.
  for (auto& item : batch.m_aroPending) {
    if (!item.bNew) continue;
    const FileDescriptor mark = open(item.sMark);
    const FileDescriptor file = open(item.sFile);
    struct stat ofMark, ofFile;
    // Where the file system has no hard links, the name the row will hold
    // is a file of its own, and so is its mark (for a rename, a copy made
    // of the old name): both are synced, the mark so that the start can
    // put the bytes back from it.
    if (::fstat(mark.get(), &ofMark) != 0 || ::fstat(file.get(), &ofFile) != 0) RaiseExceptionOnErrno(errno);
    const bool separate = ofMark.st_dev != ofFile.st_dev || ofMark.st_ino != ofFile.st_ino;
    if (item.bUnsynced || separate) syncData(mark);
    if (separate) syncData(file);
    item.bUnsynced = false;
  }
  // The run's folder is found through the pending folder, once, and the
  // pending folder, as the names placed, through the library folder.
  if (!batch.m_bRunFolderSynced) {
    RaiseExceptionOnErrno(DiskSync::Folder(batch.m_iPendingFolder));
    batch.m_bRunFolderSynced = true;
  }
  RaiseExceptionOnErrno(DiskSync::Folder(batch.m_iMarkFolder));
  RaiseExceptionOnErrno(DiskSync::Folder(batch.m_iLibraryFolder));
}

bool clsDocumentFiles::CommitFailedAtTheDisk(const RuntimeException& failure) {
  // SQLite gives the system's error number for a failure of the disk's
  // alone (an I/O error among them, however it is classed).
  return failure.FailedAtTheDisk() || failure.SystemError() != 0;
}

bool clsDocumentFiles::AbandonFailedImport(ImportBatch& batch, bool committing) {
  try {
    throw;
  } catch (const RuntimeException& e) {
    if (committing && CommitFailedAtTheDisk(e)) {
      LeaveForTheStart(batch, e);
      return true;
    }
  } catch (...) {
  }
  AbandonImport(batch);
  return false;
}

void clsDocumentFiles::LeaveForTheStart(ImportBatch& batch, const RuntimeException& failure) {
  const auto inHand = batch.m_aroPending.begin() + std::ptrdiff_t(batch.m_iInHand);
  QStringList names;
  for (auto item = inHand; item != batch.m_aroPending.end(); ++item) names << QFileInfo(item->sFile).fileName();
  qCWarning(lcLibrary).noquote() << "The commit that names" << names.join(QStringLiteral(", "))
                                 << "failed at the disk, and may be on it after all; the names and their pending "
                                    "marks stay for the next start to settle by the record:"
                                 << failure.Message();
  batch.m_aroPending.erase(inHand, batch.m_aroPending.end());
}

void clsDocumentFiles::FinishImport(ImportBatch& batch) {
  const std::vector<ImportBatch::Pending> pending = std::move(batch.m_aroPending);
  batch.m_aroPending.clear();
  batch.m_iInHand = 0;
  // Once for each copy placed (a group commits several), or for the one
  // import or rename that placed none.
  if (std::none_of(pending.begin(), pending.end(), [](const auto& item) { return item.bNew; })) Step("committed");
  for (const auto& item : pending) {
    if (!item.bNew) continue;
    Step("committed");
    DeleteFileOnDisk(item.sMark);
  }
  for (const auto& item : pending) {
    if (item.bNew) continue;
    // A copy that cannot be deleted now keeps its mark, and goes when the
    // library is next opened.
    if (ItemExists(item.sFile)) DeletePath(item.sFile);
    Step("removed");
    DeleteFileOnDisk(item.sMark);
  }
}

void clsDocumentFiles::AbandonImport(ImportBatch& batch) {
  const auto inHand = batch.m_aroPending.begin() + std::ptrdiff_t(batch.m_iInHand);
  for (auto pending = inHand; pending != batch.m_aroPending.end(); ++pending) {
    const auto& item = *pending;
    if (item.bNew && SameContent(item.sMark, item.sFile)) {
      if (const int error = DeleteFileOnDisk(item.sFile)) {
        // Its mark stays: the copy goes when the library is next opened.
        qCWarning(lcLibrary).noquote() << "The copy" << item.sFile << "of an import that failed cannot be removed:"
                                       << QString::fromLocal8Bit(strerror(error));
        continue;
      }
      batch.m_setTaken.remove(QFileInfo(item.sFile).fileName());
      batch.m_dictFirstFree.clear();
    }
    DeleteFileOnDisk(item.sMark);
  }
  batch.m_aroPending.erase(inHand, batch.m_aroPending.end());
}

clsDocumentFiles::ImportGroup::ImportGroup(clsDocumentFiles& files, ImportBatch& batch)
    : m_oFiles(files), m_oBatch(batch), m_iFirst(batch.m_aroPending.size()) {
  m_oBatch.m_bGrouped = true;
}

clsDocumentFiles::ImportGroup::~ImportGroup() {
  m_oBatch.m_bGrouped = false;
  if (!m_bEnded) Drop(m_iFirst);
}

int clsDocumentFiles::ImportGroup::FilesPerGroup() {
  const int files = g_iFilesPerGroup.load();
  return files > 0 ? files : kFiles;
}

void clsDocumentFiles::ImportGroup::setFilesPerGroup(int files) { g_iFilesPerGroup.store(files); }

std::size_t clsDocumentFiles::ImportGroup::Mark() const { return m_oBatch.m_aroPending.size(); }

void clsDocumentFiles::ImportGroup::Drop(std::size_t mark) {
  m_oBatch.m_iInHand = std::min(std::max(mark, m_iFirst), m_oBatch.m_aroPending.size());
  m_oFiles.AbandonImport(m_oBatch);
}

void clsDocumentFiles::ImportGroup::Commit(const std::function<void()>& save) {
  bool saving = false;
  bool committing = false;
  try {
    m_oFiles.SyncPlaced(m_oBatch);
    // Only now is the write lock taken: it is held for the rows alone.
    DataFile::Savepoint transaction;
    saving = true;
    save();
    // A transaction that SQLite rolled back itself, after a failure that
    // the work met and passed over, is never committed: nothing of it is
    // on the disk.
    committing = DataFile::Db().InTransaction();
    transaction.Release();
    // Within a caller's transaction, the rows are committed with it, so
    // that no name the rows give up goes before they are.
    DataFile::Commit();
  } catch (const RuntimeException& e) {
    m_bEnded = true;
    m_oBatch.m_iInHand = std::min(m_iFirst, m_oBatch.m_aroPending.size());
    if (saving && !committing) {
      qCInfo(lcLibrary).noquote() << "The rows of a group of imports or renames were not committed, and what the "
                                     "group placed is removed:"
                                  << e.Message();
    }
    m_bInDoubt = m_oFiles.AbandonFailedImport(m_oBatch, committing);
    throw;
  } catch (...) {
    m_bEnded = true;
    m_oBatch.m_iInHand = std::min(m_iFirst, m_oBatch.m_aroPending.size());
    m_oFiles.AbandonImport(m_oBatch);
    throw;
  }
  m_bEnded = true;
  try {
    m_oFiles.FinishImport(m_oBatch);
  } catch (const ZNT_FileException& e) {
    // The imports and renames stand; a name one of them gave up keeps its
    // mark and goes when the library is next opened.
    qCWarning(lcLibrary).noquote() << "A name given up by an import or a rename cannot be removed now:"
                                   << e.Message();
  }
}

clsDocumentFiles::ImportBatch::~ImportBatch() {
  // Only when empty: marks that could not be removed stay for the recovery,
  // which takes them up once the folder is no longer locked.
  if (m_iPendingFolder >= 0) ::unlinkat(m_iPendingFolder, Encoded(m_sMarkFolderName).constData(), AT_REMOVEDIR);
  if (m_iMarkFolder >= 0) ::close(m_iMarkFolder);
  if (m_iPendingFolder >= 0) ::close(m_iPendingFolder);
  // Through the library folder's descriptor, as its path with the folder's
  // name may be too long to name it. A link put in its place meanwhile is
  // not removed (ENOTDIR).
  if (m_iLibraryFolder >= 0) {
    ::unlinkat(m_iLibraryFolder, Encoded(kPendingFolder).constData(), AT_REMOVEDIR);
    ::close(m_iLibraryFolder);
  }
}

// A file's names among the marks of one folder: one for the copy an import
// placed or gave up, two for a rename (its new name and its old one), made
// as names of one file or, where the file system has no hard links, as
// copies of equal content.
struct clsDocumentFiles::MarkedFile {
  QStringList names;
  std::vector<QByteArray> entries;
  struct stat st {};  // the first mark's
};

struct clsDocumentFiles::Settled {
  QStringList notImported;  // imports that did not finish: the files imported, else their copies' names
  QStringList renamed;      // renames finished: the new names
  QStringList notRenamed;   // renames undone: the names kept
  QStringList putBack;      // rows' files that were missing, put back
  QStringList repaired;     // rows' files that had lost their bytes, which were put back
  QStringList kept;         // files no row names, kept in the library folder
  bool Any() const {
    return !(notImported.isEmpty() && renamed.isEmpty() && notRenamed.isEmpty() && putBack.isEmpty() &&
             repaired.isEmpty() && kept.isEmpty());
  }
};

namespace {

// Puts the data of the file `name` of the open folder on the disk; 0 or an
// errno value.
int SyncDataAt(int folder, const QByteArray& name) {
  const FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  return file ? DiskSync::FileData(file.get()) : errno;
}

// Gives the marked file the name `name` in the library folder too (a second
// link, or a copy where there are no hard links) and puts it on the disk,
// so that no name or mark removed after it takes the last of the file with
// it. 0 or an errno value.
int PutBackAt(int folder, const QByteArray& mark, int library, const QByteArray& name) {
  if (const int error = LinkExclusiveAt(folder, mark, library, name)) return error;
  if (const int error = SyncDataAt(library, name)) return error;
  return DiskSync::Folder(library);
}

// Where the bytes of a damaged copy are written before they take its place:
// a name of the program's own in the library folder.
const QLatin1String kRepairName(".sheafwell-repairing");

// Puts the marked bytes in the place of the library folder's file `name`:
// written under a name of their own and synced first, then renamed over it,
// so that whatever cuts it off leaves the one or the other whole. 0 or an
// errno value.
int RepairAt(int folder, const QByteArray& mark, int library, const QByteArray& name) {
  const QByteArray repairing = Encoded(kRepairName);
  // One left by a recovery that was cut off is of no use any more.
  if (::unlinkat(library, repairing.constData(), 0) != 0 && errno != ENOENT) return errno;
  int error = CopyExclusiveAt(folder, mark, library, repairing);
  if (error == 0) error = SyncDataAt(library, repairing);
  if (error == 0 && ::renameat(library, repairing.constData(), library, name.constData()) != 0) error = errno;
  if (error != 0) {
    ::unlinkat(library, repairing.constData(), 0);
    return error;
  }
  return DiskSync::Folder(library);
}

// Names the start tells of: those of imports that did not finish, which
// the user imports again, by the score, and the others by the handful.
constexpr qsizetype kImportsNamed = 50;

// The names, in quotes, and whether there is one.
struct Named {
  QString names;
  bool one;
  QString Of(const char* single, const char* plural) const { return QString::fromUtf8(one ? single : plural); }
};
Named NamesOf(const QStringList& names, qsizetype named = 5) {
  return {RunStop::QuotedNames(names, named), names.size() == 1};
}

}  // namespace

void clsDocumentFiles::RecoverPendingFiles() {
  const QString folder = PendingFolder();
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
  // The marks of another library's runs (those of a library file that was
  // in the folder before, and was moved away) are left as they are, with
  // what they mark: they are settled when that library is put back.
  QStringList otherLibraries;
  Settled settled;
  try {
    const QString ownId = DataFile::LibraryId();
    QList<QByteArray> foreign;
    // Marks directly in the pending folder, as programs before runs had
    // folders of their own made them, are settled together.
    QStringList loose;
    for (const QString& entry : FolderEntries(pending.get(), &foreign)) {
      const QString path = folder + QLatin1Char('/') + entry;
      const QByteArray name = Encoded(entry);
      struct stat st;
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
        RecoverMarks(library.get(), run.get(), path, entry, FolderEntries(run.get(), &foreignMarks), settled);
        LogForeignItems(run.get(), path, foreignMarks);
        RemoveRecoveredFolder(pending.get(), name, path);
      } else {
        qCInfo(lcLibrary).noquote() << "The pending marks in" << path << "belong to a run in hand and are left alone";
      }
    }
    RecoverMarks(library.get(), pending.get(), folder, QString(), loose, settled);
    LogForeignItems(pending.get(), folder, foreign);
    RemoveRecoveredFolder(library.get(), folderName, folder);
  } catch (const RuntimeException& e) {
    qCWarning(lcLibrary).noquote() << "What an interrupted import or rename left in" << folder
                                   << "could not be checked:" << e.Message();
  }
  if (settled.Any()) TellSettled(settled);
  if (!otherLibraries.isEmpty()) TellLeftForAnotherLibrary(otherLibraries);
}

void clsDocumentFiles::TellLeftForAnotherLibrary(const QStringList& items) const {
  qCInfo(lcLibrary).noquote() << "What imports or renames of another library left in" << PendingFolder()
                              << "is left as it is:" << items.join(QStringLiteral(", "));
  QStringList named;
  for (const QString& item : items) named << kPendingFolder + QLatin1Char('/') + item;
  const bool one = items.size() == 1;
  AppServices::TellUser(
      QStringLiteral("Sheafwell left an unfinished import or rename of another library as it is"),
      QStringLiteral("The library folder \u201c%1\u201d holds what Sheafwell needs to finish or undo an import or a "
                     "rename that was cut off: %2. %3 to the library file that was in this folder before and was "
                     "moved away, not to this library. Sheafwell left %4, and the PDF files %5, as they are. Put "
                     "that library file back in this folder, and at its next start Sheafwell finishes or undoes "
                     "that import or rename. If that library is gone for good, %6 may be deleted: the PDF files "
                     "in the library folder stay.")
          .arg(m_fLibrary, RunStop::QuotedNames(named), one ? QStringLiteral("It belongs") : QStringLiteral("They belong"),
               one ? QStringLiteral("it") : QStringLiteral("them"),
               one ? QStringLiteral("it names") : QStringLiteral("they name"),
               one ? QStringLiteral("it") : QStringLiteral("they")));
}

void clsDocumentFiles::TellSettled(const Settled& settled) const {
  QStringList told;
  if (!settled.notImported.isEmpty()) {
    const Named files = NamesOf(settled.notImported, kImportsNamed);
    if (settled.notImported.size() > kImportsNamed) {
      qCInfo(lcLibrary).noquote() << "Imports that did not finish:" << settled.notImported.join(QStringLiteral(", "));
    }
    told << QStringLiteral("The import of %1 did not finish, and Sheafwell removed what was copied of %2 into the "
                           "library folder: import %2 again.")
                .arg(files.names, files.Of("it", "them"));
  }
  if (!settled.renamed.isEmpty()) {
    const Named files = NamesOf(settled.renamed);
    told << QStringLiteral("%1 %2: Sheafwell finished %3.")
                .arg(files.names, files.Of("has its new name", "have their new names"),
                     files.Of("the rename that was cut off", "the renames that were cut off"));
  }
  if (!settled.notRenamed.isEmpty()) {
    const Named files = NamesOf(settled.notRenamed);
    told << QStringLiteral("%1 %2: Sheafwell undid %3.")
                .arg(files.names, files.Of("keeps its old name", "keep their old names"),
                     files.Of("the rename that was cut off", "the renames that were cut off"));
  }
  if (!settled.putBack.isEmpty()) {
    const Named files = NamesOf(settled.putBack);
    told << QStringLiteral("%1 %2 missing, and Sheafwell put %3 back.")
                .arg(files.names, files.Of("was", "were"), files.Of("it", "them"));
  }
  if (!settled.repaired.isEmpty()) {
    const Named files = NamesOf(settled.repaired);
    told << QStringLiteral("%1 had lost what was written to %2, and Sheafwell put back the PDF %3 %4 for.")
                .arg(files.names, files.Of("it", "them"), files.Of("its record", "their records"),
                     files.Of("calls", "call"));
  }
  if (!settled.kept.isEmpty()) {
    const Named files = NamesOf(settled.kept, kImportsNamed);
    told << QStringLiteral("No record of this library names %1, which an import or a rename that was cut off left: "
                           "Sheafwell kept %2 in the library folder, as %3 may hold the only copy of a PDF. Import "
                           "%2 to have %2 in the library, or delete %2 if %3 %4 not needed.")
                .arg(files.names, files.Of("it", "them"), files.Of("it", "they"), files.Of("is", "are"));
  }
  qCInfo(lcLibrary).noquote() << "Settled at the start:" << told.join(QLatin1Char(' '));
  AppServices::TellUser(
      QStringLiteral("Sheafwell settled an import or a rename that was cut off"),
      QStringLiteral("An import or a rename of this library was cut off before it ended (Sheafwell was stopped, the "
                     "computer lost power, or the disk failed). ") +
          told.join(QLatin1Char(' ')));
}

void clsDocumentFiles::RecoverMarks(int library, int folder, const QString& path, const QString& run,
                                    const QStringList& names, Settled& settled) {
  std::vector<MarkedFile> files;
  for (const QString& name : names) {
    const QByteArray entry = Encoded(name);
    struct stat st;
    if (::fstatat(folder, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // Marks are files named as copies are: nothing else is touched, and so
    // neither the library file nor anything else of the folder's own.
    if (!S_ISREG(st.st_mode) || !IsCopyName(name)) {
      LogLeftAlone(path + QLatin1Char('/') + name, st.st_mode);
      continue;
    }
    // A file's marks go together. Copies of equal content are taken for
    // one file's only where each is its file's only name, as there, where
    // the file system has no hard links.
    const auto same = std::find_if(files.begin(), files.end(), [&](const MarkedFile& file) {
      if (file.st.st_dev == st.st_dev && file.st.st_ino == st.st_ino) return true;
      return file.st.st_nlink == 1 && st.st_nlink == 1 && file.st.st_size == st.st_size &&
             SameContentAt(folder, file.entries.front(), folder, entry);
    });
    if (same != files.end()) {
      same->names << name;
      same->entries.push_back(entry);
    } else {
      files.push_back({{name}, {entry}, st});
    }
  }
  for (const MarkedFile& file : files) SettleMarkedFile(library, folder, path, run, file, settled);
}

void clsDocumentFiles::SettleMarkedFile(int library, int folder, const QString& path, const QString& run,
                                        const MarkedFile& file, Settled& settled) {
  SQLiteDatabase& db = DataFile::Db();
  const QByteArray& mark = file.entries.front();
  const QString& first = file.names.front();
  const auto log = [](const QString& name, const QString& what) {
    qCInfo(lcLibrary).noquote() << "Interrupted import or rename:" << name << what;
  };
  // Each of the file's names: the row that names it, and what the library
  // folder holds under it.
  struct Name {
    QString name;
    QByteArray entry;
    int row = 0;
    QString hash;
    bool missing = false;  // nothing of that name in the library folder
    bool holds = false;    // a regular file of that name with the marked bytes
  };
  std::vector<Name> names;
  for (qsizetype i = 0; i < file.names.size(); ++i) {
    Name name;
    name.name = file.names[i];
    name.entry = file.entries[std::size_t(i)];
    const RecordSet row = ZNT_Database::SQLSelectRaiseOnError(
        db, QStringLiteral("SELECT id, sFileHash FROM tblDocument WHERE sFileName=? LIMIT 1"), {name.name});
    if (!row.AtEnd()) {
      name.row = row.IdxField(1).toInt();
      name.hash = row.IdxField(2).toString();
    }
    struct stat st;
    name.missing = ::fstatat(library, name.entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
    name.holds = !name.missing && SameContentAt(folder, mark, library, name.entry);
    names.push_back(name);
  }
  // Hashed once, and only when it is needed.
  std::optional<QString> markHash;
  const auto hashOfMark = [&] {
    if (!markHash) markHash = ComputeFileHashCodeAt(folder, mark);
    return *markHash;
  };
  // Whatever is not put right stays with its marks, and is taken up again
  // at the next start.
  bool done = true;

  // A row's file: put back when it is missing, and its bytes when it lost
  // those its row's hash names and the mark holds them.
  const auto putRight = [&](Name& name, int error, const char* failed, const char* succeeded, QStringList& told) {
    log(name.name, error ? QString::fromUtf8(failed) + SystemErrorText(error) : QString::fromUtf8(succeeded));
    if (error != 0) {
      done = false;
      return;
    }
    name.missing = false;
    name.holds = true;
    told << name.name;
  };
  for (Name& name : names) {
    if (name.row == 0 || name.holds) continue;
    if (name.missing) {
      putRight(name, PutBackAt(folder, mark, library, name.entry), "is missing and cannot be put back: ",
               "was missing and has been put back", settled.putBack);
      continue;
    }
    struct stat st;
    if (name.hash.isEmpty() || ::fstatat(library, name.entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || hashOfMark() != name.hash) {
      continue;
    }
    putRight(name, RepairAt(folder, mark, library, name.entry),
             "lost the bytes its record names, and they cannot be put back: ",
             "had lost the bytes its record names, which were put back from its mark", settled.repaired);
  }

  // The names no row names that hold the marked bytes, once those bytes
  // are a row's file under another name.
  const auto removeUnnamed = [&] {
    for (const Name& name : names) {
      if (name.row != 0 || !name.holds) continue;
      const int error = ::unlinkat(library, name.entry.constData(), 0) == 0 ? 0 : errno;
      log(name.name, error ? "has no record but cannot be deleted: " + SystemErrorText(error)
                           : QStringLiteral("had no record and was deleted"));
      if (error != 0) done = false;
    }
  };
  // A copy that an import placed and no row names, told by the file it was
  // imported from where the mark noted it; one an earlier run noted is a
  // copy that an import gave up.
  const auto tellNotImported = [&] {
    const NotedSource noted = RecallSource(folder, mark, run);
    if (noted.run != NotedSource::Run::kAnother) settled.notImported << (noted.name.isEmpty() ? first : noted.name);
  };
  const auto rowHolding = std::find_if(names.begin(), names.end(), [](const Name& n) { return n.row && n.holds; });
  const bool rowHasFile = std::any_of(names.begin(), names.end(), [](const Name& n) { return n.row && !n.missing; });
  const bool single = names.size() == 1;
  if (rowHolding != names.end()) {
    removeUnnamed();
    // A rename's row names its new name once it was committed, else its
    // old one.
    if (!single) {
      (NameFollowsMetadata(rowHolding->row, rowHolding->name) ? settled.renamed : settled.notRenamed)
          << rowHolding->name;
    }
  } else if (hashOfMark().isEmpty()) {
    qCWarning(lcLibrary).noquote() << "Interrupted import or rename:" << path + QLatin1Char('/') + first
                                   << "cannot be read, and stays until the next start";
    done = false;
  } else {
    // No row holds the file under one of its names: the rows whose hash
    // names its bytes. One whose file is missing gets them back; one whose
    // file holds them keeps them in the library.
    bool wanted = false;
    bool givenBack = false;
    int holder = 0;
    QString holderName;
    for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(
             db, QStringLiteral("SELECT id, sFileName FROM tblDocument WHERE sFileHash=? ORDER BY id"),
             {hashOfMark()});
         !rows.AtEnd(); rows.MoveNext()) {
      const QString name = rows.IdxField(2).toString();
      if (!IsItemName(name)) continue;
      wanted = true;
      const QByteArray entry = Encoded(name);
      struct stat st;
      if (::fstatat(library, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        const int error = PutBackAt(folder, mark, library, entry);
        log(name, error ? "is missing, and the bytes its record names, marked as " + first +
                              ", cannot be put back: " + SystemErrorText(error)
                        : "was missing and has been put back from " + first + ", which holds the bytes its record "
                                                                              "names");
        if (error != 0) {
          done = false;
          continue;
        }
        givenBack = true;
        settled.putBack << name;
      }
      if (holder == 0 && SameContentAt(folder, mark, library, entry)) {
        holder = rows.IdxField(1).toInt();
        holderName = name;
      }
    }
    if (holder != 0 && (givenBack || single || rowHasFile)) {
      removeUnnamed();
      // A copy's second name that a rename placed before it marked the old
      // one, or the old name that outlived its mark's removal.
      if (!givenBack && single && !rowHasFile) {
        const bool markFollows = NameFollowsMetadata(holder, first);
        const bool holderFollows = NameFollowsMetadata(holder, holderName);
        if (markFollows && !holderFollows) {
          settled.notRenamed << holderName;
        } else if (holderFollows && !markFollows) {
          settled.renamed << holderName;
        } else {
          tellNotImported();
        }
      }
    } else if (!wanted && (single || rowHasFile)) {
      // Bytes that no row's hash names: a copy of an import that did not
      // finish (or the copy it replaced).
      removeUnnamed();
      if (!rowHasFile) tellNotImported();
    } else {
      // The last of bytes that a row's hash names, or a rename's file that
      // no row names: it stays, under its names in the library folder, or,
      // when its marks are its only names, under the first of them that is
      // free.
      QStringList kept;
      for (const Name& name : names) {
        if (name.holds) kept << name.name;
      }
      if (kept.isEmpty() && file.st.st_nlink <= nlink_t(names.size())) {
        const auto free = std::find_if(names.begin(), names.end(), [](const Name& n) { return n.missing; });
        const int error = free == names.end() ? EEXIST : PutBackAt(folder, mark, library, free->entry);
        if (error == 0) {
          kept << free->name;
        } else {
          qCWarning(lcLibrary).noquote() << "Interrupted import or rename:" << path + QLatin1Char('/') + first
                                         << "has no record, and cannot be put in the library folder:"
                                         << SystemErrorText(error);
          done = false;
        }
      }
      for (const QString& name : kept) log(name, QStringLiteral("has no record, and is kept"));
      settled.kept << kept;
    }
  }
  if (!done) return;
  for (qsizetype i = 0; i < file.names.size(); ++i) {
    if (::unlinkat(folder, file.entries[std::size_t(i)].constData(), 0) != 0) {
      LogNotRemoved(path + QLatin1Char('/') + file.names[i], errno);
    }
  }
}

bool clsDocumentFiles::NameFollowsMetadata(int document, const QString& name) {
  DataFile::Document stored;
  return stored.Load(document) && NameFollowsBase(name, stored.BaseFileName());
}

QString clsDocumentFiles::CopyToRename(const DocumentPtr& document, int* unreadable) const {
  if (!document || document->sFileName().isEmpty()) return QString();
  const QString fileName = document->sFileName();
  const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
  if (NameFollowsBase(name, document->BaseFileName())) return QString();
  const QString current = GetFile(document);
  if (current.isEmpty()) return QString();
  // A copy that is not there has nothing to rename; one that cannot be
  // looked up (a disk error, a link into a folder closed to this user) is
  // told.
  const int error = LookUpFileOnDisk(current);
  if (error != 0 && error != ENOENT && error != ENOTDIR && unreadable) *unreadable = error;
  return error == 0 ? current : QString();
}

bool clsDocumentFiles::UpdateFilenames(const std::vector<DocumentPtr>& documents, const RenameFailed& failed) {
  int renamed = 0;
  // The files that failed on their own keep their old names too.
  std::vector<std::size_t> failedAlone;
  // Whether the document's record names a copy whose name does not follow
  // its metadata: one that the run gives a new name. Told from the record
  // alone, so that a run stopped by the disk looks at none of the files it
  // did not reach on that disk, where each look may wait for the disk.
  const auto namesCopyToRename = [&](const DocumentPtr& document) {
    if (!document || GetFile(document).isEmpty()) return false;
    const QString fileName = document->sFileName();
    return !NameFollowsBase(fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1), document->BaseFileName());
  };
  // The run's files that keep their old names once it stops at the one of
  // that index (`stopper`: it failed itself), those of `inDoubt` aside.
  const auto keptFrom = [&](std::size_t from, bool stopper, const std::vector<std::size_t>& inDoubt = {}) {
    QStringList kept;
    for (const std::size_t j : failedAlone) {
      if (j < from) kept << documents[j]->sFileName();
    }
    for (std::size_t j = from; j < documents.size(); ++j) {
      if (std::find(inDoubt.begin(), inDoubt.end(), j) != inDoubt.end()) continue;
      if ((j == from && stopper) || std::find(failedAlone.begin(), failedAlone.end(), j) != failedAlone.end() ||
          namesCopyToRename(documents[j])) {
        kept << documents[j]->sFileName();
      }
    }
    return kept;
  };
  // One run for all: its folder of pending marks is made, and its entry
  // synced, once. The renames go in groups: each group's new names are
  // placed, then synced with their folders once, and only then are the
  // group's rows saved and committed together. A folder of pending marks
  // moved away meanwhile is let go, and the next group makes its marks
  // where the start looks for them, or meets what is in the way.
  std::optional<ImportBatch> batch;
  for (std::size_t i = 0; i < documents.size();) {
    if (!batch || !PendingFolderInPlace(*batch)) batch.emplace();
    const std::size_t first = i;
    ImportGroup group(*this, *batch);
    struct Placed {
      std::size_t index;
      QString oldName, newName;
    };
    std::vector<Placed> placed;
    std::optional<ZNT_FileException> stop;
    QElapsedTimer begun;
    begun.start();
    for (; i < documents.size() && i - first < std::size_t(ImportGroup::FilesPerGroup()) &&
           (i == first || begun.elapsed() < ImportGroup::kMilliseconds);
         ++i) {
      try {
        const QString newName = PlaceNewName(documents[i], *batch);
        if (!newName.isEmpty()) placed.push_back({i, documents[i]->sFileName(), newName});
      } catch (ZNT_FileException& e) {
        if (StopsEveryRename(e)) {
          stop = e;
          break;
        }
        failedAlone.push_back(i);
        failed(*documents[i], e);
      }
    }
    if (!placed.empty()) {
      try {
        group.Commit([&] {
          for (const Placed& p : placed) {
            documents[p.index]->setsFileName(p.newName);
            documents[p.index]->Save();
            Step("saved");
          }
        });
      } catch (RuntimeException& e) {
        for (const Placed& p : placed) documents[p.index]->setsFileName(p.oldName);
        // A full disk, one that can only be read or one that failed, met by
        // the saves or the commit goes on to the caller, told as the end of
        // the run: a commit that failed at the disk leaves the group's
        // renames in doubt, for the next start to settle.
        if (StopsEveryRename(e)) {
          std::vector<std::size_t> inDoubt;
          QStringList doubtful;
          if (group.LeftInDoubt()) {
            for (const Placed& p : placed) {
              inDoubt.push_back(p.index);
              doubtful << p.oldName;
            }
          }
          RunStop::TellRenamesStopped(e, renamed, keptFrom(placed.front().index, false, inDoubt), doubtful);
        }
        throw;
      }
      renamed += int(placed.size());
      // The rows now hold the new names, and give up the old ones.
      if (batch->m_setRowNames) {
        for (const Placed& p : placed) {
          batch->m_setRowNames->remove(p.oldName);
          batch->m_setRowNames->insert(p.newName);
        }
      }
    }
    if (stop) {
      // What keeps one file from its new name keeps every other from it:
      // the run ends here, and says what it did.
      RunStop::TellRenamesStopped(*stop, renamed, keptFrom(i, true));
      failed(*documents[i], *stop);
      break;
    }
  }
  return renamed > 0;
}

bool clsDocumentFiles::PendingFolderInPlace(const ImportBatch& batch) const {
  if (batch.m_iPendingFolder < 0) return true;
  struct stat inPlace, held;
  return ::fstatat(batch.m_iLibraryFolder, Encoded(kPendingFolder).constData(), &inPlace, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(batch.m_iPendingFolder, &held) == 0 && inPlace.st_dev == held.st_dev && inPlace.st_ino == held.st_ino;
}

bool clsDocumentFiles::UpdateFilename(const DocumentPtr& document) {
  ImportBatch batch;
  ImportGroup group(*this, batch);
  const QString fileName = document ? document->sFileName() : QString();
  const QString newName = PlaceNewName(document, batch);
  if (newName.isEmpty()) return false;
  try {
    group.Commit([&] {
      document->setsFileName(newName);
      document->Save();
      Step("saved");
    });
  } catch (...) {
    document->setsFileName(fileName);
    throw;
  }
  return true;
}

QString clsDocumentFiles::PlaceNewName(const DocumentPtr& document, ImportBatch& batch) {
  int unreadable = 0;
  const QString current = CopyToRename(document, &unreadable);
  if (unreadable != 0) RaiseUnreadable(GetFile(document), unreadable);
  if (current.isEmpty()) return QString();
  batch.BeginImport();
  // The copy gets its new name as a second link; the old one goes once the
  // row names the new one.
  const QString renamed = PlaceCopy(
      batch, [&] { return QFileInfo(FindAvailableFolderItem(*document, batch)).fileName(); },
      [&](const QString& mark) { return LinkFileOnDisk(current, mark); }, false);
  try {
    MarkCopy(batch, current);
    if (!batch.m_bGrouped) SyncPlaced(batch);
  } catch (...) {
    AbandonImport(batch);
    throw;
  }
  return QFileInfo(renamed).fileName();
}

const QSet<QString>& clsDocumentFiles::NamesOfRows(ImportBatch& batch) {
  if (!batch.m_setRowNames) {
    // One read for the whole run, rather than one for each name tried: the
    // names are not indexed, and each read would go through every row.
    QSet<QString> names;
    for (RecordSet rows = ZNT_Database::SQLSelectRaiseOnError(
             DataFile::Db(), QStringLiteral("SELECT sFileName FROM tblDocument WHERE sFileName<>''"));
         !rows.AtEnd(); rows.MoveNext()) {
      names.insert(rows.IdxField(1).toString());
    }
    batch.m_setRowNames = std::move(names);
  }
  return *batch.m_setRowNames;
}

QString clsDocumentFiles::FindAvailableFolderItem(DataFile::Document& document, ImportBatch& batch) const {
  const QString base = document.BaseFileName();
  for (qint64 n = 0;; ++n) {
    const QString name = NameInSequence(base, n);
    const QString path = GetFile(name);
    if (path.isEmpty()) RaiseExceptionOnError(ZNT_FolderItemExtends::kInvalidName);
    if (!ItemExists(path) && !NamesOfRows(batch).contains(name)) return path;
  }
}

QString clsDocumentFiles::FindAvailableName(ImportBatch& batch, const QString& base) const {
  if (!batch.m_bListed) {
    // One look at the folder, and at the names the rows hold, for the whole
    // run; the run adds what it places.
    const QStringList names = FolderEntries(m_fLibrary);
    batch.m_setTaken = QSet<QString>(names.begin(), names.end());
    batch.m_setTaken.unite(NamesOfRows(batch));
    batch.m_bListed = true;
  }
  // Names are only added during a run, so no name below the first free one
  // found before comes free again.
  qint64 n = batch.m_dictFirstFree.value(base, 0);
  while (batch.m_setTaken.contains(NameInSequence(base, n))) ++n;
  batch.m_dictFirstFree.insert(base, n);
  return NameInSequence(base, n);
}

QString clsDocumentFiles::ComputeFileHashCode(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64());
}

QString clsDocumentFiles::ComputeFileHashCodeAt(int folder, const QByteArray& name) {
  const FileDescriptor in(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  QFile file;
  QCryptographicHash hash(QCryptographicHash::Sha1);
  if (!in || !file.open(in.get(), QIODevice::ReadOnly) || !hash.addData(&file)) return QString();
  return QString::fromLatin1(hash.result().toBase64());
}

int clsDocumentFiles::WriteFileOnDisk(const QString& to, const QByteArray& bytes) {
  const QByteArray target = Encoded(to);
  FileDescriptor out(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (!out) return errno;
  int error = WriteAll(out.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
  // On its way to the disk; SyncPlaced waits for it before any row can name it.
  if (error == 0) DiskSync::StartFileData(out.get());
  const int closed = out.Close();
  if (error == 0) error = closed;
  if (error != 0) ::unlink(target.constData());
  return error;
}

int clsDocumentFiles::LookUpFileOnDisk(const QString& path) const {
  struct stat st;
  return ::stat(Encoded(path).constData(), &st) == 0 ? 0 : errno;
}

int clsDocumentFiles::LinkFileOnDisk(const QString& from, const QString& to) {
  return LinkExclusiveAt(AT_FDCWD, Encoded(from), AT_FDCWD, Encoded(to));
}

int clsDocumentFiles::DeleteFileOnDisk(const QString& path) {
  return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

void clsDocumentFiles::WaitBeforeRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }
