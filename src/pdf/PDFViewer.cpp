#include "pdf/PDFViewer.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/Exceptions.h"
#include "foundation/ZNT_FolderItemExtends.h"
#include "pdf/clsPopplerPDFDocument.h"

namespace PDFViewer {
namespace {

[[noreturn]] void RaiseFileError(int errnoValue) {
  const int code = ZNT_FolderItemExtends::FileErrorFromErrno(errnoValue);
  throw IOException(ZNT_FolderItemExtends::MessageForError(code), code, errnoValue);
}

}  // namespace

bool IsPDF(const QString& path) {
  static constexpr char kHeader[] = "%PDF-1";
  constexpr int kHeaderLength = sizeof kHeader - 1;

  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseFileError(errno);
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
