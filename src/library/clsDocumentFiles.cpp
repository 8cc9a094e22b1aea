#include "library/clsDocumentFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/DataFile.h"
#include "database/Document.h"
#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "pdf/PDFViewer.h"

namespace {

using ZNT_FolderItemExtends::FileErrorFromErrno;
using ZNT_FolderItemExtends::RaiseExceptionOnError;

const QLatin1String kPdfExtension(".pdf");
constexpr int kDeleteAttempts = 3;
// A name taken between the probe and the copy is probed again, this often.
constexpr int kPlaceAttempts = 100;

// Whether an item of that path exists, a dangling link included.
bool ItemExists(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool SameFile(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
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

bool clsDocumentFiles::ImportPDF(const DocumentPtr& document, const QString& source,
                                 const QDateTime& importDate) {
  int pageCount = 0;
  try {
    pageCount = PDFViewer::OpenDocument(source)->PageCount();
  } catch (const RuntimeException&) {
    return false;
  }

  // A replaced copy goes only once the document names its new one for good.
  const QString oldCopy = HasFile(document) ? GetFile(document) : QString();
  const bool ownCopy = !oldCopy.isEmpty() && SameFile(oldCopy, source);
  const FileFields before(*document);
  const QString copy = ownCopy ? oldCopy : PlaceFile(*document, source, false);
  try {
    document->setsFileHash(ComputeFileHashCode(copy));
    document->setdtImported(importDate);
    document->setsFileName(QFileInfo(copy).fileName());
    document->setsPageRange(QStringLiteral("1-") + QString::number(pageCount));
    document->setbIndexed(false);
    document->Save();
    if (!oldCopy.isEmpty()) DataFile::Commit();
  } catch (...) {
    before.Restore(*document);
    if (!ownCopy) DeleteFileOnDisk(copy);
    if (!oldCopy.isEmpty()) DataFile::Rollback();
    throw;
  }
  if (!oldCopy.isEmpty() && !ownCopy) DeletePath(oldCopy);
  return true;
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

  const QString moved = PlaceFile(*document, current, true);
  try {
    document->setsFileName(QFileInfo(moved).fileName());
    document->Save();
    DataFile::Commit();
  } catch (...) {
    document->setsFileName(fileName);
    DataFile::Rollback();
    MoveFileOnDisk(moved, current);
    throw;
  }
  return true;
}

QString clsDocumentFiles::PlaceFile(DataFile::Document& document, const QString& from, bool move) {
  for (int attempt = 1;; ++attempt) {
    const QString to = FindAvailableFolderItem(document);
    const int error = move ? MoveFileOnDisk(from, to) : CopyFileOnDisk(from, to);
    if (error == 0) return to;
    if (error != EEXIST || attempt == kPlaceAttempts) RaiseExceptionOnError(FileErrorFromErrno(error));
  }
}

QString clsDocumentFiles::FindAvailableFolderItem(DataFile::Document& document) const {
  const QString base = document.BaseFileName();
  for (qint64 n = 0;; ++n) {
    const QString name = n == 0 ? base + kPdfExtension
                                : base + QLatin1Char('-') + QString::number(n) + kPdfExtension;
    const QString path = GetFile(name);
    if (path.isEmpty()) RaiseExceptionOnError(ZNT_FolderItemExtends::kInvalidName);
    if (!ItemExists(path)) return path;
  }
}

QString clsDocumentFiles::ComputeFileHashCode(const QString& file) {
  QFile in(file);
  QCryptographicHash sha1(QCryptographicHash::Sha1);
  if (!in.open(QIODevice::ReadOnly) || !sha1.addData(&in)) {
    throw IOException(QStringLiteral("Unable to read file (") + file + QStringLiteral("): ") + in.errorString());
  }
  return QString::fromLatin1(sha1.result().toBase64());
}

int clsDocumentFiles::CopyFileOnDisk(const QString& from, const QString& to) {
  const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const QByteArray target = QFile::encodeName(to);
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

int clsDocumentFiles::MoveFileOnDisk(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // The file system cannot refuse to replace: look first.
  if (ItemExists(to)) return EEXIST;
  return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

int clsDocumentFiles::DeleteFileOnDisk(const QString& path) {
  return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
}

void clsDocumentFiles::WaitBeforeRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(1000)); }
