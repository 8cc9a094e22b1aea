#include "library/ImportSource.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/xattr.h>

#include "foundation/FileDescriptor.h"
#include "library/FolderItems.h"
#include "library/LibraryLog.h"

namespace {

const char kAttribute[] = "user.sheafwell.source";
// A run's folder name, a slash and a file name fit with room to spare.
constexpr int kMostNoteBytes = 1024;

}  // namespace

void RememberSource(const QString& mark, const QString& source) {
  // The mark is made through the run's folder's descriptor: its own name is
  // the one that descriptor stands for.
  const QString run = QFileInfo(QFileInfo(QFileInfo(mark).path()).canonicalFilePath()).fileName();
  const QString name = QFileInfo(source).fileName();
  if (run.isEmpty() || name.isEmpty()) return;
  const QByteArray note = QFile::encodeName(run) + '/' + QFile::encodeName(name);
  if (::lsetxattr(QFile::encodeName(mark).constData(), kAttribute, note.constData(), size_t(note.size()), 0) == 0) {
    return;
  }
  const int error = errno;
  if (error == ENOTSUP) {
    // Once: every import into this library meets it alike.
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) {
      qCInfo(lcLibrary).noquote() << "The file system of" << mark
                                  << "keeps no extended attributes: the files imported are noted in their runs' notes alone";
    }
    return;
  }
  qCWarning(lcLibrary).noquote() << "The source" << name << "cannot be noted on the pending mark" << mark << ":"
                                 << QString::fromLocal8Bit(strerror(error));
}

NotedSource RecallSource(int folder, const QByteArray& entry, const QString& run) {
  NotedSource noted;
  const FileDescriptor mark(::openat(folder, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!mark) return noted;
  char value[kMostNoteBytes];
  const ssize_t size = ::fgetxattr(mark.get(), kAttribute, value, sizeof value);
  if (size <= 0) return noted;
  const QByteArray note(value, qsizetype(size));
  const qsizetype slash = note.indexOf('/');
  if (slash <= 0 || slash + 1 == note.size()) return noted;
  if (run.isEmpty() || QFile::decodeName(note.left(slash)) != run) {
    noted.run = NotedSource::Run::kAnother;
    return noted;
  }
  noted.run = NotedSource::Run::kThis;
  noted.name = FolderItems::PrintableName(QFile::decodeName(note.mid(slash + 1)));
  return noted;
}
