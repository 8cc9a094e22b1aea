#include "pdf/PDFViewer.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "pdf/clsPopplerPDFDocument.h"

namespace PDFViewer {
namespace {

[[noreturn]] void RaiseFileError(int errnoValue) {
  throw IOException(ZNT_FolderItemExtends::MessageForErrno(errnoValue),
                    ZNT_FolderItemExtends::FileErrorFromErrno(errnoValue), errnoValue);
}

}  // namespace

bool IsPDF(const QString& path) {
  static constexpr char kHeader[] = "%PDF-1";
  constexpr int kHeaderLength = sizeof kHeader - 1;

  // Opened without waiting: a pipe would block until a writer appears, a
  // device until it is ready, and a file leased by another program until
  // the lease is given back (or for a system-wide grace period). Those come
  // back at once, a leased file with EWOULDBLOCK.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) RaiseFileError(errno);
  // Only a regular file is read (a folder fails the read, as before). Reading
  // a pipe, socket or device would take bytes another program is waiting for
  // or never end; none of them is a PDF file.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    ::close(fd);
    return false;
  }
  char bytes[kHeaderLength];
  int got = 0;
  while (got < kHeaderLength) {
    const ssize_t n = ::read(fd, bytes + got, size_t(kHeaderLength - got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      RaiseFileError(error);
    }
    got += int(n);
  }
  ::close(fd);
  return got == kHeaderLength && qstrnicmp(bytes, kHeader, kHeaderLength) == 0;
}

std::shared_ptr<IPDFDocument> OpenDocument(const QString& path) {
  return std::make_shared<clsPopplerPDFDocument>(path);
}

std::shared_ptr<IPDFDocument> OpenDocument(const QString& path, const QByteArray& bytes) {
  return std::make_shared<clsPopplerPDFDocument>(path, bytes);
}

}  // namespace PDFViewer
