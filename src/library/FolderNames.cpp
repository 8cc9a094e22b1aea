/*
 * Keeps a count of the folder's item names by letter-case key, and reads the folder again whenever
 * its device, inode, modification or change time differs from what was recorded at the last
 * reading. Holds and Change both work under the mutex. Holds reads again on any mismatch. Change
 * folds the caller's own make or removal into the counts, but only when the counts matched the
 * folder just before it.
 */
#include "library/FolderNames.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/FileDescriptor.h"
#include "library/LibraryLog.h"

namespace {

// Each reading of the folder is tried again this often while the folder
// changes under it.
constexpr int kReadAttempts = 3;

// Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
qint64 Nanoseconds(const timespec& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

FolderNames::FolderNames(QString folder) : m_fFolder(std::move(folder)) {}

FolderNames::State FolderNames::Now() const {
  struct stat st;
  // A failed stat yields the default State with modifiedNs -1, so Holds reads again.
  if (::stat(QFile::encodeName(m_fFolder).constData(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

void FolderNames::Read() {
  // Cleared first so that every early return leaves no names and an unknown state.
  m_oRead = State();
  m_dictNames.clear();
  const FileDescriptor folder(::open(QFile::encodeName(m_fFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) {
    if (!m_bToldUnreadable) {
      qCWarning(lcLibrary).noquote() << "The names in the folder" << m_fFolder
                                     << "cannot be read:" << QString::fromLocal8Bit(strerror(errno));
    }
    m_bToldUnreadable = true;
    return;
  }
  m_bToldUnreadable = false;
  for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
    struct stat before, after;
    if (::fstat(folder.get(), &before) != 0) return;
    // fdopendir gets a duplicate because closedir closes the descriptor it owns, while folder must
    // stay open for the later fstat.
    const int own = ::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0);
    DIR* dir = own >= 0 ? ::fdopendir(own) : nullptr;
    if (!dir) {
      if (own >= 0) ::close(own);
      return;
    }
    ::rewinddir(dir);
    m_dictNames.clear();
    while (const dirent* entry = ::readdir(dir)) {
      const size_t size = strlen(entry->d_name);
      if ((size == 1 && entry->d_name[0] == '.') || (size == 2 && qstrcmp(entry->d_name, "..") == 0)) continue;
      // Counted, not just marked, since names differing only in letter case share one key.
      ++m_dictNames[LetterCase::Key(entry->d_name, size)];
    }
    ::closedir(dir);
    // Kept only when nothing changed the folder while it was read; else
    // read again, and, should it go on changing, read again at the next
    // look-up.
    if (::fstat(folder.get(), &after) == 0 && before.st_mtim.tv_sec == after.st_mtim.tv_sec &&
        before.st_mtim.tv_nsec == after.st_mtim.tv_nsec && before.st_ctim.tv_sec == after.st_ctim.tv_sec &&
        before.st_ctim.tv_nsec == after.st_ctim.tv_nsec) {
      m_oRead = {before.st_dev, before.st_ino, Nanoseconds(before.st_mtim), Nanoseconds(before.st_ctim)};
      return;
    }
  }
}

bool FolderNames::Holds(QStringView name) {
  const std::lock_guard lock(m_mutex);
  const State now = Now();
  if (now.modifiedNs < 0 || !(now == m_oRead)) Read();
  return m_dictNames.contains(LetterCase::Key(name));
}

int FolderNames::Change(const QString& name, bool made, const std::function<int()>& change) {
  const std::lock_guard lock(m_mutex);
  const State before = Now();
  const int error = change();
  const State after = Now();
  // Noted only on names known up to the change: else the next look-up
  // reads the folder again.
  if (m_oRead.modifiedNs < 0 || !(before == m_oRead)) return error;
  if (error != 0) {
    // A failed change that still moved the folder's times leaves the counts unknown.
    if (!(after == before)) m_oRead = State();
    return error;
  }
  const size_t key = LetterCase::Key(name);
  if (made) {
    ++m_dictNames[key];
  } else if (const auto held = m_dictNames.find(key); held != m_dictNames.end() && --*held <= 0) {
    m_dictNames.erase(held);
  }
  // after is recorded so that the next Holds finds a match and skips a reading.
  m_oRead = after;
  return error;
}
