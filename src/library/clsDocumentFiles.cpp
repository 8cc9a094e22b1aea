#include "library/clsDocumentFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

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
#include "library/CopyNames.h"
#include "library/FolderItems.h"
#include "library/FolderNames.h"
#include "library/PendingRecovery.h"
#include "library/LibraryLog.h"
#include "library/RowsNaming.h"
#include "library/RunStop.h"
#include "pdf/PDFViewer.h"

namespace {

using namespace CopyNames;
using namespace FolderItems;
using ZNT_FolderItemExtends::FileErrorFromErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnError;

// A run's folder of pending marks: its prefix and this many letters or digits.
constexpr int kRunFolderLetters = 6;
constexpr int kDeleteAttempts = 3;
// A name taken between the probe and the copy is probed again, this often.
constexpr int kPlaceAttempts = 100;
// A run's folder of pending marks is tried again after the pending folder was
// made, and a mark after a leftover of that name was removed.
constexpr int kMarkAttempts = 3;

std::atomic<clsDocumentFiles::StepHook> g_fnStepHook{nullptr};
std::atomic<int> g_iFilesPerGroup{0};

bool SameContent(const QString& a, const QString& b) { return SameContentAt(AT_FDCWD, Encoded(a), AT_FDCWD, Encoded(b)); }

bool SameFile(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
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
  m_oFolderNames = std::make_unique<FolderNames>(m_fLibrary);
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
  if (AnotherRowKeeps(file, document->ID())) return;
  DeletePath(file);
}

bool clsDocumentFiles::AnotherRowKeeps(const QString& file, int except) const {
  // Another row that names the file (in other letter case too, where the
  // file system ignores it) keeps it.
  struct stat own;
  if (::stat(Encoded(file).constData(), &own) != 0) RaiseExceptionOnErrno(errno);
  for (const RowName& row : RowsNaming(QFileInfo(file).fileName())) {
    if (row.id == except) continue;
    const QString other = GetFile(row.name);
    struct stat st;
    // One file: one inode, or, where letter case is ignored, one entry
    // (which a FUSE file system may give an inode number for each name).
    if (!other.isEmpty() && ((::stat(Encoded(other).constData(), &st) == 0 && st.st_dev == own.st_dev &&
                              st.st_ino == own.st_ino) ||
                             SameFileAt(AT_FDCWD, file, other))) {
      qCInfo(lcLibrary).noquote() << "The copy" << file << "is not deleted: another record names it";
      return true;
    }
  }
  return false;
}

void clsDocumentFiles::DeletePath(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  for (int failed = 0;;) {
    const int error = m_oFolderNames->Change(name, false, [&] { return DeleteFileOnDisk(path); });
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
  batch.setNextImport(-1, importDate);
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
  // Noted with the copy: the start removes a copy cut off only where its
  // source still holds the same bytes.
  RunNotes::Source noted{QFileInfo(source).absoluteFilePath()};
  {
    QFile in(source);
    if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
    if (!in.isOpen() || in.error() != QFileDevice::NoError) {
      return refuse(QCoreApplication::translate("clsDocumentFiles", "could not be read (%1)")
                        .arg(in.errorString()),
                    QStringLiteral("cannot be read: ") + in.errorString());
    }
    struct stat st;
    if (::fstat(in.handle(), &st) == 0) {
      noted.size = bytes.size();
      noted.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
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
  const int index = std::exchange(batch.m_iNextIndex, -1);
  const QDateTime importDate = std::exchange(batch.m_dtNext, QDateTime());
  batch.BeginImport();
  try {
    const QString base = document->BaseFileName();
    const QString copy =
        ownCopy ? oldCopy
                : PlaceCopy(
                      batch, [&] { return FindAvailableName(batch, base); },
                      [&](const QString& mark) {
                        // Noted before the mark is made: no mark of an
                        // import's copy is ever without its note.
                        batch.m_oNotes.NoteImport(batch.m_iMarkFolder, QFileInfo(mark).fileName(), index, importDate,
                                                  noted, hash, ownCopy ? QString() : QFileInfo(oldCopy).fileName());
                        return WriteFileOnDisk(mark, bytes);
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
    const int error = ReadOnlyOrGiven(
        m_oFolderNames->Change(name, true, [&] { return LinkFileOnDisk(mark, copy); }), m_fLibrary);
    batch.m_setTaken.insert(LetterCase::Key(name));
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
  // written: the waits for the copies of a group overlap. The run's notes
  // of them (their sources and hashes) are started now, once for the
  // group, and go to the disk while the copies are waited for.
  const bool wrote = std::any_of(batch.m_aroPending.begin(), batch.m_aroPending.end(),
                                 [](const auto& item) { return item.bNew && item.bUnsynced; });
  batch.m_oNotes.StartSync();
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
  // The notes of the copies written are on the disk before the commit they
  // speak of, so that the start can check what it finds against them:
  // waited for with the copies, they add no wait where no copy is written
  // (a rename).
  if (wrote) RaiseExceptionOnErrno(batch.m_oNotes.Sync());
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
      // A commit refused for a full disk wrote nothing of itself: it is
      // undone as a rollback is, at once.
      if (!ZNT_Database::CommitLeftNothing(DataFile::Db(), e)) {
        LeaveForTheStart(batch, e);
        return true;
      }
      qCInfo(lcLibrary).noquote() << "A commit refused for a full disk left nothing on it; what it would have "
                                     "named is removed:"
                                  << e.Message();
    }
  } catch (...) {
  }
  AbandonImport(batch);
  return false;
}

void clsDocumentFiles::LeaveForTheStart(ImportBatch& batch, const RuntimeException& failure) {
  const auto inHand = batch.m_aroPending.begin() + std::ptrdiff_t(batch.m_iInHand);
  QStringList names, marks;
  for (auto item = inHand; item != batch.m_aroPending.end(); ++item) {
    names << QFileInfo(item->sFile).fileName();
    if (item->bNew) marks << QFileInfo(item->sMark).fileName();
  }
  // The run's box tells them as in doubt, and the next start tells which
  // stood: noted, on a disk that may fail again, as far as it takes it.
  batch.m_oNotes.NoteInDoubt(marks);
  if (const int error = batch.m_oNotes.Sync()) {
    qCWarning(lcLibrary).noquote() << "What a run's box tells as in doubt cannot be put on the disk:"
                                   << QString::fromLocal8Bit(strerror(error));
  }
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
  // The run's box tells them as done.
  QStringList committed;
  for (const auto& item : pending) {
    if (item.bNew) committed << QFileInfo(item.sMark).fileName();
  }
  batch.m_oNotes.NoteCommitted(committed);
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
    // library is next opened; so does one that cannot be told from a copy
    // another row names. A copy that another row names stays that row's.
    if (ItemExists(item.sFile)) {
      bool kept = false;
      try {
        kept = AnotherRowKeeps(item.sFile, 0);
      } catch (const RuntimeException& e) {
        qCWarning(lcLibrary).noquote() << "The name" << item.sFile
                                       << "given up by an import or a rename stays until the library is next "
                                          "opened, as the records that may name it cannot be read now:"
                                       << e.Message();
        continue;
      }
      if (!kept) DeletePath(item.sFile);
    }
    Step("removed");
    DeleteFileOnDisk(item.sMark);
  }
}

void clsDocumentFiles::AbandonImport(ImportBatch& batch) {
  const auto inHand = batch.m_aroPending.begin() + std::ptrdiff_t(batch.m_iInHand);
  for (auto pending = inHand; pending != batch.m_aroPending.end(); ++pending) {
    const auto& item = *pending;
    if (item.bNew && SameContent(item.sMark, item.sFile)) {
      if (const int error = m_oFolderNames->Change(QFileInfo(item.sFile).fileName(), false,
                                                   [&] { return DeleteFileOnDisk(item.sFile); })) {
        // Its mark stays: the copy goes when the library is next opened.
        qCWarning(lcLibrary).noquote() << "The copy" << item.sFile << "of an import that failed cannot be removed:"
                                       << QString::fromLocal8Bit(strerror(error));
        continue;
      }
      batch.m_setTaken.remove(LetterCase::Key(QFileInfo(item.sFile).fileName()));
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

bool clsDocumentFiles::ImportGroup::TimeIsUp(qint64 elapsed) {
  return g_iFilesPerGroup.load() == 0 && elapsed >= kMilliseconds;
}

std::size_t clsDocumentFiles::ImportGroup::Mark() const { return m_oBatch.m_aroPending.size(); }

void clsDocumentFiles::ImportGroup::Drop(std::size_t mark) {
  m_oBatch.m_iInHand = std::min(std::max(mark, m_iFirst), m_oBatch.m_aroPending.size());
  m_oFiles.AbandonImport(m_oBatch);
  m_iSynced.reset();
}

void clsDocumentFiles::ImportGroup::Sync() {
  m_oFiles.SyncPlaced(m_oBatch);
  m_iSynced = m_oBatch.m_aroPending.size();
}

void clsDocumentFiles::ImportGroup::Commit(const std::function<void()>& save) {
  bool saving = false;
  bool committing = false;
  try {
    if (m_iSynced != m_oBatch.m_aroPending.size()) m_oFiles.SyncPlaced(m_oBatch);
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
  // Only when empty: marks that could not be removed (those of imports in
  // doubt among them) stay for the recovery, which takes them up once the
  // folder is no longer locked; the run's notes then say that it told the
  // user its end, so that the start tells only what it settles of them.
  if (m_iMarkFolder >= 0 && m_oNotes.Written()) {
    const QStringList left = FolderEntries(m_iMarkFolder);
    if (left.size() == 1 && left.front() == QLatin1String(RunNotes::kFileName)) {
      m_oNotes.Remove(m_iMarkFolder);
    } else if (!left.isEmpty()) {
      // On the disk, so that a start after a power cut does not tell
      // again what the run's box tells.
      m_oNotes.NoteEnded();
      m_oNotes.Sync();
    }
  }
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

void clsDocumentFiles::RecoverPendingFiles() { PendingRecovery::Recover(m_fLibrary); }

QString clsDocumentFiles::CopyToRename(const DocumentPtr& document, const QString& base, int* unreadable) const {
  if (!document || document->sFileName().isEmpty()) return QString();
  const QString fileName = document->sFileName();
  const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
  if (NameFollowsBase(name, base)) return QString();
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
  // One run for all, whose folder of pending marks serves the renames
  // after it too (RenameRun): the folder is made, and its entry synced,
  // once. The renames go in groups: each group's new names are placed,
  // then synced with their folders once, and only then are the group's
  // rows saved and committed together. A folder of pending marks moved
  // away meanwhile is let go, and the next group makes its marks where the
  // start looks for them, or meets what is in the way.
  const std::lock_guard renaming(m_oRenameMutex);
  bool runFailed = true;
  const auto letGo = qScopeGuard([&] { LetGoOfRenameRun(runFailed || !failedAlone.empty()); });
  ImportBatch* batch = nullptr;
  for (std::size_t i = 0; i < documents.size();) {
    if (!batch || !PendingFolderInPlace(*batch)) batch = &RenameRun();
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
           (i == first || !ImportGroup::TimeIsUp(begun.elapsed()));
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
    }
    if (stop) {
      // What keeps one file from its new name keeps every other from it:
      // the run ends here, and says what it did.
      RunStop::TellRenamesStopped(*stop, renamed, keptFrom(i, true));
      failed(*documents[i], *stop);
      return renamed > 0;
    }
  }
  runFailed = false;
  return renamed > 0;
}

bool clsDocumentFiles::PendingFolderInPlace(const ImportBatch& batch) const {
  if (batch.m_iPendingFolder < 0) return true;
  struct stat inPlace, held;
  return ::fstatat(batch.m_iLibraryFolder, Encoded(kPendingFolder).constData(), &inPlace, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(batch.m_iPendingFolder, &held) == 0 && inPlace.st_dev == held.st_dev && inPlace.st_ino == held.st_ino;
}

clsDocumentFiles::ImportBatch& clsDocumentFiles::RenameRun() {
  if (!m_oRenameRun || !PendingFolderInPlace(*m_oRenameRun)) m_oRenameRun = std::make_unique<ImportBatch>();
  // What an earlier run found taken is of its own time.
  m_oRenameRun->m_setTaken.clear();
  m_oRenameRun->m_dictFirstFree.clear();
  return *m_oRenameRun;
}

bool clsDocumentFiles::UpdateFilename(const DocumentPtr& document) {
  const std::lock_guard renaming(m_oRenameMutex);
  bool runFailed = true;
  const auto letGo = qScopeGuard([&] { LetGoOfRenameRun(runFailed); });
  ImportBatch& batch = RenameRun();
  ImportGroup group(*this, batch);
  const QString fileName = document ? document->sFileName() : QString();
  const QString newName = PlaceNewName(document, batch);
  runFailed = false;
  if (newName.isEmpty()) return false;
  try {
    group.Commit([&] {
      document->setsFileName(newName);
      document->Save();
      Step("saved");
    });
  } catch (...) {
    runFailed = true;
    document->setsFileName(fileName);
    throw;
  }
  return true;
}

bool clsDocumentFiles::SaveWithRename(const DocumentPtr& document, const QString& base,
                                      const std::function<void()>& save, const RenameFailed& failed,
                                      std::exception_ptr& stopped) {
  const std::lock_guard renaming(m_oRenameMutex);
  bool runFailed = false;
  const auto letGo = qScopeGuard([&] { LetGoOfRenameRun(runFailed); });
  ImportBatch& batch = RenameRun();
  ImportGroup group(*this, batch);
  QString newName;
  // In a catch block: the rename alone failed; nothing of it stays, it is
  // told as UpdateFilenames tells it, and the change goes on without it.
  const auto renameFailed = [&] {
    runFailed = true;
    newName.clear();
    group.Drop(0);
    try {
      throw;
    } catch (RuntimeException& e) {
      if (StopsEveryRename(e)) RunStop::TellRenamesStopped(e, 0, {document->sFileName()});
      if (const auto* file = dynamic_cast<const ZNT_FileException*>(&e)) {
        failed(*document, *file);
      } else {
        stopped = std::current_exception();
      }
    } catch (...) {
      stopped = std::current_exception();
    }
  };
  const auto place = [&](const QString& nameBase) {
    newName = PlaceNewName(document, batch, nameBase);
    group.Sync();
  };

  // Before the write lock is taken: the new name placed, and synced with
  // its marks and their folders.
  const QString oldName = document->sFileName();
  if (!base.isEmpty()) {
    try {
      place(base);
    } catch (...) {
      renameFailed();
    }
  }
  try {
    group.Commit([&] {
      save();
      Step("changed");
      if (runFailed) return;
      const QString savedName = document->sFileName();
      try {
        DataFile::Savepoint rename;
        // Where the change as stored calls for another name than the one
        // worked out before, or the row names another copy now (another
        // view stored a change meanwhile), the name placed goes, and the
        // one called for is placed now, and synced while the lock is held.
        const QString stored = document->BaseFileName();
        const bool changedMeanwhile = savedName != oldName || stored != base;
        if (!newName.isEmpty() && (savedName != oldName || !NameFollowsBase(newName, stored))) {
          group.Drop(0);
          newName.clear();
        }
        if (newName.isEmpty() && changedMeanwhile) place(stored);
        if (!newName.isEmpty()) {
          document->setsFileName(newName);
          document->Save();
          Step("saved");
        }
        rename.Release();
      } catch (...) {
        document->setsFileName(savedName);
        renameFailed();
      }
    });
  } catch (...) {
    runFailed = true;
    document->setsFileName(oldName);
    throw;
  }
  return !newName.isEmpty();
}

void clsDocumentFiles::LetGoOfRenameRun(bool failed) {
  // What a failure left in its folder (the marks of renames in doubt, for
  // the next start to settle) stays there, and the renames after make a
  // folder of their own; an empty folder goes.
  if (failed) {
    m_oRenameRun.reset();
    return;
  }
  // The run lasts while the library is open: its notes go once nothing
  // they speak of is marked, and begin anew with the next rename, so that
  // they stay short.
  if (m_oRenameRun && m_oRenameRun->m_iMarkFolder >= 0 && m_oRenameRun->m_oNotes.Written()) {
    const QStringList left = FolderEntries(m_oRenameRun->m_iMarkFolder);
    if (left.size() == 1 && left.front() == QLatin1String(RunNotes::kFileName)) {
      m_oRenameRun->m_oNotes.Clear(m_oRenameRun->m_iMarkFolder);
    }
  }
}

QString clsDocumentFiles::PlaceNewName(const DocumentPtr& document, ImportBatch& batch,
                                       const std::optional<QString>& base) {
  if (!document) return QString();
  const QString nameBase = base ? *base : document->BaseFileName();
  int unreadable = 0;
  const QString current = CopyToRename(document, nameBase, &unreadable);
  if (unreadable != 0) RaiseUnreadable(GetFile(document), unreadable);
  if (current.isEmpty()) return QString();
  batch.BeginImport();
  // The copy gets its new name as a second link; the old one goes once the
  // row names the new one.
  const QString renamed = PlaceCopy(
      batch, [&] { return QFileInfo(FindAvailableFolderItem(nameBase, batch)).fileName(); },
      [&](const QString& mark) {
        // Noted before the marks are made, so that the start tells by the
        // name the row holds whether the rename stood.
        batch.m_oNotes.NoteRename(batch.m_iMarkFolder, document->ID(), QFileInfo(current).fileName(),
                                  QFileInfo(mark).fileName());
        return LinkFileOnDisk(current, mark);
      },
      false);
  try {
    MarkCopy(batch, current);
    if (!batch.m_bGrouped) SyncPlaced(batch);
  } catch (...) {
    AbandonImport(batch);
    throw;
  }
  return QFileInfo(renamed).fileName();
}

bool clsDocumentFiles::NameIsFree(ImportBatch& batch, const QString& name) const {
  const QString path = GetFile(name);
  if (path.isEmpty()) RaiseExceptionOnError(ZNT_FolderItemExtends::kInvalidName);
  // In any letter case: a file system that ignores it (and the library
  // folder may be copied to one) takes two such names for one. The run's
  // own names first, then the folder's and the rows', each a look-up of
  // that one name; the folder's names in any letter case are kept in
  // memory while the folder is unchanged.
  return !batch.m_setTaken.contains(LetterCase::Key(name)) && !ItemExists(path) && !m_oFolderNames->Holds(name) &&
         RowsNaming(name).empty();
}

QString clsDocumentFiles::FindAvailableFolderItem(const QString& base, ImportBatch& batch) const {
  for (qint64 n = 0;; ++n) {
    const QString name = NameInSequence(base, n);
    if (NameIsFree(batch, name)) return GetFile(name);
  }
}

QString clsDocumentFiles::FindAvailableName(ImportBatch& batch, const QString& base) const {
  // Names are taken as a run goes, so no name below the first free one
  // found before is looked up again.
  qint64 n = batch.m_dictFirstFree.value(base, 0);
  while (!NameIsFree(batch, NameInSequence(base, n))) ++n;
  batch.m_dictFirstFree.insert(base, n);
  return NameInSequence(base, n);
}

QString clsDocumentFiles::ComputeFileHashCode(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toBase64());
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
