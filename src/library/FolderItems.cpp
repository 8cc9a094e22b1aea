/*
 * Wraps POSIX calls on items named relative to open folder descriptors: listing and opening
 * folders, comparing, copying and linking files, and syncing and hashing them. The stat calls use
 * AT_SYMLINK_NOFOLLOW and opens of existing items use O_NOFOLLOW, so a final link is not followed.
 * Files that are read are opened with O_NONBLOCK, so a pipe put in a file's place cannot stall the
 * open. Comparing and hashing read through ReadUpTo in pieces of kPiece bytes, and the functions
 * that return an errno value give 0 on success.
 */
#include "library/FolderItems.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/DiskSync.h"
#include "foundation/FileDescriptor.h"
#include "foundation/LetterCase.h"
#include "foundation/Sha1.h"

namespace FolderItems {
namespace {

// Files compared or hashed are read this much at a time.
constexpr qint64 kPiece = 256 * 1024;

// Opened without waiting, should it have been swapped for a pipe.
constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Reads up to `size` bytes, going on after interruptions and short reads;
// the count read, or -1.
qint64 ReadUpTo(int fd, char* data, qint64 size) {
  qint64 got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, std::size_t(size - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // End of file: the count so far is returned, which may be short of size.
    if (n == 0) break;
    got += n;
  }
  return got;
}

}  // namespace

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

bool ItemExists(const QString& path) {
  struct stat st;
  return ::lstat(Encoded(path).constData(), &st) == 0;
}

int OpenFolderAt(int folder, const QByteArray& name, mode_t* mode) {
  // Looked at first, so that no pipe or device is ever opened.
  struct stat st;
  // Stat first without following a link; the O_DIRECTORY and O_NOFOLLOW flags of the open still
  // refuse anything swapped in afterwards.
  if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  // The mode is reported even when the item is not a folder.
  if (mode) *mode = st.st_mode;
  if (!S_ISDIR(st.st_mode)) {
    errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    return -1;
  }
  return ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

QStringList FolderEntries(int folder, QList<QByteArray>* foreign) {
  QStringList names;
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is used
  // and the caller's folder stays open.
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
    // Only names whose decoded text encodes back to the same bytes are listed as text; the rest go
    // to foreign, or are dropped when it is not given.
    if (Encoded(text) == bytes) {
      names << text;
    } else if (foreign) {
      foreign->push_back(bytes);
    }
  }
  ::closedir(dir);
  return names;
}

bool SameBeginning(int fileA, int fileB, qint64 length) {
  if (::lseek(fileA, 0, SEEK_SET) != 0 || ::lseek(fileB, 0, SEEK_SET) != 0) return false;
  // No larger than the files: a start compares many small ones.
  const qint64 size = std::max<qint64>(0, std::min(length, kPiece));
  QByteArray a(size, Qt::Uninitialized);
  QByteArray b(size, Qt::Uninitialized);
  for (qint64 left = length; left > 0;) {
    const qint64 piece = std::min(left, kPiece);
    // A short read on either file counts as a difference.
    if (ReadUpTo(fileA, a.data(), piece) != piece || ReadUpTo(fileB, b.data(), piece) != piece ||
        std::memcmp(a.constData(), b.constData(), std::size_t(piece)) != 0) {
      return false;
    }
    left -= piece;
  }
  return true;
}

bool SameContentAt(int folderA, const QByteArray& a, int folderB, const QByteArray& b) {
  struct stat sa, sb;
  if (::fstatat(folderA, a.constData(), &sa, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstatat(folderB, b.constData(), &sb, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(sa.st_mode) ||
      !S_ISREG(sb.st_mode)) {
    return false;
  }
  // Two names of one inode are the same file without reading either.
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  const FileDescriptor inA(::openat(folderA, a.constData(), kReadFlags));
  const FileDescriptor inB(::openat(folderB, b.constData(), kReadFlags));
  return inA && inB && SameBeginning(inA.get(), inB.get(), sa.st_size);
}

bool SameFileAt(int folder, const QString& a, const QString& b) {
  struct stat sa, sb;
  if (::fstatat(folder, Encoded(a).constData(), &sa, AT_SYMLINK_NOFOLLOW) != 0 ||
      ::fstatat(folder, Encoded(b).constData(), &sb, AT_SYMLINK_NOFOLLOW) != 0) {
    return false;
  }
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  // Only for names that differ but match ignoring letter case: the same device, kind, size and
  // modification time to the nanosecond.
  return a != b && LetterCase::Same(a, b) && sa.st_dev == sb.st_dev &&
         (sa.st_mode & S_IFMT) == (sb.st_mode & S_IFMT) && sa.st_size == sb.st_size &&
         sa.st_mtim.tv_sec == sb.st_mtim.tv_sec && sa.st_mtim.tv_nsec == sb.st_mtim.tv_nsec;
}

int CopyExclusiveAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to) {
  const FileDescriptor in(::openat(fromFolder, from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in) return errno;
  FileDescriptor out(::openat(toFolder, to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  // Returns without unlinking: with O_EXCL, a failure here can mean the name already belongs to
  // another item, which must stay.
  if (!out) return errno;
  int error = CopyAll(in.get(), out.get());
  const int closed = out.Close();
  if (error == 0) error = closed;
  // On any failure, including an error on close, the new partial file is removed.
  if (error != 0) ::unlinkat(toFolder, to.constData(), 0);
  return error;
}

bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK; }

int LinkExclusiveAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to) {
  if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0) return 0;
  // Other link errors, such as an existing target, are returned as they are; only a file system
  // without hard links falls back to a copy.
  if (!NoHardLinks(errno)) return errno;
  return CopyExclusiveAt(fromFolder, from, toFolder, to);
}

int SyncDataAt(int folder, const QByteArray& name) {
  const FileDescriptor file(::openat(folder, name.constData(), kReadFlags));
  return file ? DiskSync::FileData(file.get()) : errno;
}

QString HashOfFileAt(int folder, const QByteArray& name) {
  const FileDescriptor in(::openat(folder, name.constData(), kReadFlags));
  struct stat st;
  // The type is checked on the opened descriptor, so the file hashed is the file tested.
  if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return QString();
  return HashOfOpenFile(in.get());
}

QString HashOfOpenFile(int file) {
  Sha1 hash;
  QByteArray piece(kPiece, Qt::Uninitialized);
  for (;;) {
    const qint64 got = ReadUpTo(file, piece.data(), kPiece);
    if (got < 0) return QString();
    hash.addData(QByteArrayView(piece.constData(), got));
    // A short piece means end of file; a file whose size is an exact multiple of kPiece ends with
    // an empty read.
    if (got < kPiece) break;
  }
  return QString::fromLatin1(hash.result().toBase64());
}

QString PrintableName(QString name) {
  for (QChar& c : name) {
    // Control characters and DEL become ?, so a\nb shows as a?b.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char('?');
  }
  return name;
}

}  // namespace FolderItems
