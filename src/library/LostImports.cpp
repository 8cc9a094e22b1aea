/*
 * Works out, for a run cut off, which listed files whose import lines were lost it still imported
 * or copied. Look reads their sources in list order, hashing only those whose size matches a mark
 * or row still unaccounted for. It records the copies by mark name, the row hashes by file index,
 * and which files cannot be told. CopyOf, RowHash and Unknown only read those records.
 */
#include "library/LostImports.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/FileDescriptor.h"
#include "library/FolderItems.h"
#include "library/LibraryLog.h"

void LostImports::Look(const RunNotes::Notes& notes, std::vector<Mark> marks, const RowHolds& rowHolds,
                       const RowsOfDate& rowsOfDate, const RowOf& rowOf, const FileSize& fileSize) {
  const qint64 listed = notes.FilesListed();
  qint64 first = listed;
  while (first > 0 && notes.HashOfFile(first - 1).isEmpty()) --first;
  if (first == listed) return;
  // The rows of the run's date whose bytes no import noted: a file's whose
  // line was lost, or another import's of the same second. The run commits
  // its rows in the order of its files: those of the files after the last
  // one noted come after the row of any file noted, where one is found.
  qint64 after = 0;
  // rowOf's -1 for no row is clamped to 0, and the search goes further back, at most kMostBefore
  // files.
  for (qint64 i = first - 1; i >= 0 && i >= first - kMostBefore && after == 0; --i) {
    const QByteArrayView hash = notes.HashOfFile(i);
    if (!hash.isEmpty()) after = std::max<qint64>(rowOf(hash, notes.RunDate()), 0);
  }
  // Only rows after the last noted file's row can be lost files'; those whose hash a noted file
  // holds are dropped next.
  QHash<QByteArray, QString> rowsNamed = rowsOfDate(notes.RunDate(), after);
  for (qint64 i = 0; i < first && !rowsNamed.isEmpty(); ++i) {
    const QByteArrayView hash = notes.HashOfFile(i);
    rowsNamed.remove(QByteArray::fromRawData(hash.data(), hash.size()));
  }
  // By the size of their files.
  QHash<QByteArray, qint64> rows;
  for (auto row = rowsNamed.cbegin(); row != rowsNamed.cend(); ++row) rows.insert(row.key(), fileSize(row.value()));
  const auto unaccounted = [&] { return !marks.empty() || !rows.isEmpty(); };
  if (!unaccounted()) return;
  m_iLooked = first;
  qint64 i = first;
  // Ends once all is accounted for, or after kMostLooked files; i then marks where looking
  // stopped.
  for (; i < listed && i < first + kMostLooked && unaccounted(); ++i) {
    const QByteArray path = notes.FilePath(i);
    // Outside input: opened without waiting, and read only as a file.
    const FileDescriptor in(
        path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    const bool there = in && ::fstat(in.get(), &st) == 0 && S_ISREG(st.st_mode);
    m_abGone.push_back(!there);
    if (!there) continue;
    const auto sized = [&st](const Mark& mark) { return mark.size == st.st_size; };
    // A row whose file size is -1 matches any source, so that source is hashed.
    if (std::none_of(marks.begin(), marks.end(), sized) &&
        std::none_of(rows.cbegin(), rows.cend(), [&st](qint64 size) { return size < 0 || size == st.st_size; })) {
      continue;
    }
    const QString hash = FolderItems::HashOfOpenFile(in.get());
    // A source that cannot be hashed counts as gone.
    if (hash.isEmpty()) {
      m_abGone.back() = true;
      continue;
    }
    const QByteArray bytes = hash.toLatin1();
    // A file counts as held by a row when it accounts for a row fetched above, or when rowHolds
    // says so.
    if (rows.remove(bytes) || rowHolds(bytes)) m_dictRowHashes.insert(i, bytes);
    for (auto mark = marks.begin(); mark != marks.end(); ++mark) {
      if (!sized(*mark) || mark->hash() != hash) continue;
      RunNotes::Import import;
      import.mark = mark->name;
      import.index = int(i);
      import.date = notes.RunDate();
      import.source = path;
      import.sourceName = notes.FileName(i);
      import.size = st.st_size;
      import.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
      import.hash = hash;
      qCInfo(lcLibrary).noquote() << "Interrupted import or rename:" << mark->name << "is the copy of the run's file"
                                  << import.sourceName << "whose import its notes lost";
      m_dictCopies.insert(mark->name, import);
      // Each mark is one file's copy; erasing it shrinks what is unaccounted for.
      marks.erase(mark);
      break;
    }
  }
  if (!unaccounted()) {
    // All found: no file is unknown, so the flags are dropped.
    m_abGone.clear();
    return;
  }
  m_iUnknownFrom = i;
  qCInfo(lcLibrary).noquote() << QStringLiteral(
                                     "Not all that a run cut off left was found among the files whose import lines "
                                     "its notes lost (%1 marks without notes and %2 rows of its date are not): those "
                                     "of them whose sources are gone, and those from file %3 on, cannot be told")
                                     .arg(marks.size())
                                     .arg(rows.size())
                                     .arg(i);
}

bool LostImports::Unknown(qint64 index) const {
  if (m_iUnknownFrom < 0) return false;
  if (index >= m_iUnknownFrom) return true;
  // Below m_iUnknownFrom, only files looked at whose source was gone or unreadable are unknown;
  // m_abGone holds one flag per index looked at.
  return index >= m_iLooked && m_abGone[std::size_t(index - m_iLooked)];
}

std::optional<RunNotes::Import> LostImports::CopyOf(const QString& mark) const {
  const auto found = m_dictCopies.constFind(mark);
  if (found == m_dictCopies.constEnd()) return std::nullopt;
  return *found;
}
