#include "library/clsDocumentFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "database/ZNT_Database.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "library/LibraryLog.h"
#include "pdf/PDFViewer.h"

namespace {

using ZNT_FolderItemExtends::FileErrorFromErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnError;

const QLatin1String kPdfExtension(".pdf");
const QLatin1String kPendingFolder(".sheafwell-pending");
constexpr int kDeleteAttempts = 3;
// A name taken between the probe and the copy is probed again, this often.
constexpr int kPlaceAttempts = 100;
// A run's folder of pending marks is tried again after the pending folder was
// made, and a mark after a leftover of that name was removed.
constexpr int kMarkAttempts = 3;

std::atomic<clsDocumentFiles::StepHook> g_fnStepHook{nullptr};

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

// Whether the two are one file (two names of it), or, where the file system
// has no hard links, a file and its exact copy.
bool SameContent(const QString& a, const QString& b) {
  struct stat sa, sb;
  if (::stat(Encoded(a).constData(), &sa) != 0 || ::stat(Encoded(b).constData(), &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  QFile fa(a);
  QFile fb(b);
  return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// The names of the items in a folder (without "." and ".."); empty when it cannot be read.
QStringList FolderEntries(const QString& folder) {
  QStringList names;
  DIR* dir = ::opendir(Encoded(folder).constData());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (qstrcmp(name, ".") == 0 || qstrcmp(name, "..") == 0) continue;
    names << QFile::decodeName(name);
  }
  ::closedir(dir);
  return names;
}

// Copies the file to a new file (never replacing one); 0 or an errno value.
int CopyExclusive(const QString& from, const QString& to) {
  const int in = ::open(Encoded(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const QByteArray target = Encoded(to);
  const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < got && error == 0;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put >= 0) {
        done += put;
      } else if (errno != EINTR) {
        error = errno;
      }
    }
    if (error != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(target.constData());
  return error;
}

QString NameInSequence(const QString& base, qint64 n) {
  return n == 0 ? base + kPdfExtension : base + QLatin1Char('-') + QString::number(n) + kPdfExtension;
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
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
      name == QLatin1String("..")) {
    return QString();
  }
  return m_fLibrary + QLatin1Char('/') + name;
}

bool clsDocumentFiles::HasFile(const DocumentPtr& document) const {
  const QString file = GetFile(document);
  return !file.isEmpty() && QFileInfo::exists(file);
}

void clsDocumentFiles::DeleteFile(const DocumentPtr& document) {
  if (HasFile(document)) DeletePath(GetFile(document));
}

void clsDocumentFiles::DeletePath(const QString& path) {
  for (int failed = 0;;) {
    const int code = FileErrorFromErrno(DeleteFileOnDisk(path));
    if (code == ZNT_FolderItemExtends::kFileInUse && ++failed < kDeleteAttempts) {
      WaitBeforeRetry();
      continue;
    }
    RaiseExceptionOnError(code);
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
  const FileFields before(*document);
  try {
    const QString base = document->BaseFileName();
    const QString copy =
        ownCopy ? oldCopy
                : PlaceCopy(
                      batch, [&] { return FindAvailableName(batch, base); },
                      [&](const QString& mark) { return WriteFileOnDisk(mark, bytes); });
    if (!oldCopy.isEmpty() && !ownCopy) MarkCopy(batch, oldCopy);
    document->setsFileHash(hash);
    document->setdtImported(importDate);
    document->setsFileName(QFileInfo(copy).fileName());
    document->setsPageRange(QStringLiteral("1-") + QString::number(pageCount));
    document->setbIndexed(false);
    document->Save();
    Step("saved");
  } catch (...) {
    before.Restore(*document);
    AbandonImport(batch);
    throw;
  }
  return true;
}

QString clsDocumentFiles::PlaceCopy(ImportBatch& batch, const std::function<QString()>& freeName,
                                    const MarkMaker& makeMark) {
  for (int attempt = 1;; ++attempt) {
    const QString name = freeName();
    const QString copy = GetFile(name);
    if (copy.isEmpty()) RaiseExceptionOnError(ZNT_FolderItemExtends::kInvalidName);
    // The file goes to the mark first, so that a copy never stands under its
    // name without its mark, nor half written.
    const QString mark = MakeMark(batch, name, makeMark);
    Step("written");
    const int error = LinkFileOnDisk(mark, copy);
    batch.m_setTaken.insert(name);
    if (error == 0) {
      batch.m_aroPending.push_back({copy, mark, true});
      Step("placed");
      return copy;
    }
    DeleteFileOnDisk(mark);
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
    const int error = makeMark(mark);
    if (error == 0) return mark;
    // Only this run makes marks in its folder: one of that name is its own,
    // left by an import of the run that could not remove it, and marks
    // nothing any more.
    if (error == EEXIST && attempt < kMarkAttempts && DeleteFileOnDisk(mark) == 0) continue;
    RaiseExceptionOnErrno(error);
  }
}

QString clsDocumentFiles::MarkFolder(ImportBatch& batch) {
  if (!batch.m_fMarkFolder.isEmpty()) return batch.m_fMarkFolder;
  const QString pending = PendingFolder();
  QByteArray folder;
  for (int attempt = 1;; ++attempt) {
    folder = Encoded(pending + QLatin1String("/run-XXXXXX"));
    if (::mkdtemp(folder.data())) break;
    int error = errno;
    // The pending folder is made when missing; the end of another run may
    // remove it again before this run's folder is in it.
    if (error == ENOENT && attempt < kMarkAttempts) {
      if (::mkdir(Encoded(pending).constData(), 0755) == 0 || errno == EEXIST) continue;
      error = errno;
    }
    RaiseExceptionOnErrno(error);
  }
  // The run's end removes both again, if empty, whatever happens next.
  batch.m_fPendingFolder = pending;
  batch.m_fMarkFolder = QFile::decodeName(folder);
  // Locked while the run lasts, so that the recovery passes its marks over.
  // The folder is new: no one else can hold its lock.
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    qCWarning(lcLibrary).noquote() << "The folder of pending marks" << batch.m_fMarkFolder
                                   << "cannot be locked:" << QString::fromLocal8Bit(strerror(errno));
  }
  batch.m_iMarkFolderLock = fd;
  return batch.m_fMarkFolder;
}

void clsDocumentFiles::FinishImport(ImportBatch& batch) {
  Step("committed");
  const std::vector<ImportBatch::Pending> pending = std::move(batch.m_aroPending);
  batch.m_aroPending.clear();
  for (const auto& item : pending) {
    if (item.bNew) DeleteFileOnDisk(item.sMark);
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
  for (const auto& item : batch.m_aroPending) {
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
  batch.m_aroPending.clear();
}

clsDocumentFiles::ImportBatch::~ImportBatch() {
  // Only when empty: marks that could not be removed stay for the recovery,
  // which takes them up once the folder is no longer locked.
  if (!m_fMarkFolder.isEmpty()) ::rmdir(Encoded(m_fMarkFolder).constData());
  if (m_iMarkFolderLock >= 0) ::close(m_iMarkFolderLock);
  if (!m_fPendingFolder.isEmpty()) ::rmdir(Encoded(m_fPendingFolder).constData());
}

void clsDocumentFiles::RecoverPendingFiles() {
  const QString folder = PendingFolder();
  if (!QFileInfo(folder).isDir()) return;
  try {
    for (const QString& entry : FolderEntries(folder)) {
      const QString path = folder + QLatin1Char('/') + entry;
      struct stat st;
      if (::lstat(Encoded(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // A mark directly in the pending folder, as programs before runs
        // had folders of their own made them.
        RecoverMark(path, entry);
        continue;
      }
      // A run's folder: passed over while the run holds its lock (where
      // the file system has no such locks, every run's folder is taken up).
      const int fd = ::open(Encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) {
        qCWarning(lcLibrary).noquote() << "The pending marks in" << path
                                       << "cannot be read:" << QString::fromLocal8Bit(strerror(errno));
        continue;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
        for (const QString& name : FolderEntries(path)) RecoverMark(path + QLatin1Char('/') + name, name);
        ::rmdir(Encoded(path).constData());
      } else {
        qCInfo(lcLibrary).noquote() << "The pending marks in" << path << "belong to a run in hand and are left alone";
      }
      ::close(fd);
    }
    ::rmdir(Encoded(folder).constData());
  } catch (const RuntimeException& e) {
    qCWarning(lcLibrary).noquote() << "What an interrupted import or rename left in" << folder
                                   << "could not be checked:" << e.Message();
  }
}

void clsDocumentFiles::RecoverMark(const QString& mark, const QString& name) {
  const QString file = GetFile(name);
  const bool named = !ZNT_Database::SQLSelectRaiseOnError(
                          DataFile::Db(), QStringLiteral("SELECT 1 FROM tblDocument WHERE sFileName=? LIMIT 1"), {name})
                          .AtEnd();
  if (!file.isEmpty() && !named && ItemExists(file) && SameContent(mark, file)) {
    const int error = DeleteFileOnDisk(file);
    qCInfo(lcLibrary).noquote() << "Interrupted import or rename:" << name
                                << (error ? "has no record but cannot be deleted: " + QString::fromLocal8Bit(strerror(error))
                                          : QStringLiteral("had no record and was deleted"));
  } else if (!file.isEmpty() && named && !ItemExists(file)) {
    const int error = LinkFileOnDisk(mark, file);
    qCInfo(lcLibrary).noquote() << "Interrupted import or rename:" << name
                                << (error ? "is missing and cannot be put back: " + QString::fromLocal8Bit(strerror(error))
                                          : QStringLiteral("was missing and has been put back"));
  }
  DeleteFileOnDisk(mark);
}

bool clsDocumentFiles::UpdateFilename(const DocumentPtr& document) {
  if (!document || document->sFileName().isEmpty()) return false;
  const QString fileName = document->sFileName();

  const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
  const QString base = document->BaseFileName();
  // A base that itself ends in "-" and digits matches before the suffix is cut.
  for (const QString& stem : {WithoutExtension(name), StemOfCopyName(name)}) {
    if (stem.compare(base, Qt::CaseInsensitive) == 0) return false;
  }

  const QString current = GetFile(document);
  if (current.isEmpty() || !QFileInfo::exists(current)) return false;

  // The copy gets its new name as a second link; the old one goes once the
  // row names the new one.
  ImportBatch batch;
  const QString renamed = PlaceCopy(
      batch, [&] { return QFileInfo(FindAvailableFolderItem(*document)).fileName(); },
      [&](const QString& mark) { return LinkFileOnDisk(current, mark); });
  try {
    MarkCopy(batch, current);
  } catch (...) {
    AbandonImport(batch);
    throw;
  }
  try {
    document->setsFileName(QFileInfo(renamed).fileName());
    document->Save();
    Step("saved");
    DataFile::Commit();
  } catch (...) {
    document->setsFileName(fileName);
    DataFile::Rollback();
    AbandonImport(batch);
    throw;
  }
  try {
    FinishImport(batch);
  } catch (const ZNT_FileException& e) {
    // The rename stands; the old name keeps its mark and goes when the
    // library is next opened.
    qCWarning(lcLibrary).noquote() << "The old name" << current << "of a renamed copy cannot be removed now:"
                                   << e.Message();
  }
  return true;
}

QString clsDocumentFiles::FindAvailableFolderItem(DataFile::Document& document) const {
  const QString base = document.BaseFileName();
  for (qint64 n = 0;; ++n) {
    const QString path = GetFile(NameInSequence(base, n));
    if (path.isEmpty()) RaiseExceptionOnError(ZNT_FolderItemExtends::kInvalidName);
    if (!ItemExists(path)) return path;
  }
}

QString clsDocumentFiles::FindAvailableName(ImportBatch& batch, const QString& base) const {
  if (!batch.m_bListed) {
    // One look at the folder for the whole run; the run adds what it places.
    const QStringList names = FolderEntries(m_fLibrary);
    batch.m_setTaken = QSet<QString>(names.begin(), names.end());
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

int clsDocumentFiles::WriteFileOnDisk(const QString& to, const QByteArray& bytes) {
  const QByteArray target = Encoded(to);
  const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) return errno;
  int error = 0;
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t put = ::write(out, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (put >= 0) {
      done += put;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(target.constData());
  return error;
}

int clsDocumentFiles::LinkFileOnDisk(const QString& from, const QString& to) {
  if (::link(Encoded(from).constData(), Encoded(to).constData()) == 0) return 0;
  // A file system without hard links gets a copy.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK) return errno;
  return CopyExclusive(from, to);
}

int clsDocumentFiles::DeleteFileOnDisk(const QString& path) {
  return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

void clsDocumentFiles::WaitBeforeRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }
