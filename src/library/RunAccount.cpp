#include "library/RunAccount.h"

#include <tuple>

using RecoveryWords::Settled;

bool RunAccount::Known() const {
  // Notes of programs before were never put on the disk before the commits
  // they speak of: a file they do not note may have been imported all the
  // same.
  return m_oNotes.HasRun() && m_oNotes.Version() == 2 && m_oNotes.FilesListed() == m_oNotes.RunCount();
}

bool RunAccount::Tells(const RunNotes::Import& import) const { return import.index >= 0 && Known(); }

void RunAccount::Marked(const RunNotes::Import& import, Copy copy, const QString& keptAs) {
  m_dictMarked.insert(import.mark, {copy, keptAs});
  if (import.index >= 0) m_dictMarkedFiles.insert(import.index, import.mark);
}

RunAccount::Copy RunAccount::CopyOf(const QString& mark, const NotedImport& import, QString* keptAs) {
  const auto marked = m_dictMarked.constFind(mark);
  if (marked != m_dictMarked.constEnd()) {
    *keptAs = marked->second;
    return marked->first;
  }
  return m_fnLoneCopy(mark, import, keptAs);
}

void RunAccount::TellRun(Settled& settled) {
  const RunNotes::Notes& notes = m_oNotes;
  Settled::Run run;
  run.date = notes.RunDate();
  if (!Known()) {
    // A run whose box told its end was told; else which of its files were
    // imported cannot be told, only the rows of its date.
    if (notes.Ended()) return;
    run.known = false;
    run.imported = m_fnRowsOfDate(notes.RunDate());
    settled.runs.push_back(run);
    return;
  }
  run.files = notes.FilesListed();
  run.boxTold = notes.Ended();
  for (qint64 i = 0; i < notes.FilesListed(); ++i) {
    const auto name = [&] { return notes.FileName(i); };
    // A file whose import line was lost, and whose source is gone.
    if (!run.boxTold && m_pLost && m_pLost->Unknown(i)) {
      run.unknown.Add(name);
      continue;
    }
    // The bytes noted, or else those its source was found to hold.
    QByteArrayView hash = notes.HashOfFile(i);
    const bool noted = !hash.isEmpty();
    const QByteArray found = noted || !m_pLost ? QByteArray() : m_pLost->RowHash(i);
    if (!found.isEmpty()) hash = found;
    if (!hash.isEmpty() && m_fnRowHolds(hash)) {
      ++run.imported;
      if (run.boxTold && notes.FileInDoubt(i)) run.afterAll.Add([&] { return notes.FileName(i); });
      continue;
    }
    // The whole import is read only where its bytes are not in the library
    // and something may have become of its copy: at its mark, or where
    // the library folder holds a copy of its name.
    QString keptAs;
    Copy copy = Copy::kNone;
    if (const auto marked = m_dictMarkedFiles.constFind(i); marked != m_dictMarkedFiles.constEnd()) {
      std::tie(copy, keptAs) = m_dictMarked.value(*marked);
    } else if (noted) {
      if (const QString mark = notes.MarkOfFile(i); m_fnMayHoldCopy(mark)) {
        copy = CopyOf(mark, [&] { return *notes.ImportOfFile(i); }, &keptAs);
      }
    }
    if (copy == Copy::kKept) {
      const QString from = notes.FileName(i);
      run.kept.Add(keptAs, from == keptAs ? QString() : from);
    } else if (!run.boxTold) {
      run.toImport.Add(name);
      if (copy == Copy::kRemoved) ++run.removed;
    } else if (notes.FileInDoubt(i)) {
      run.notAfterAll.Add(name);
    } else if (notes.FileCommitted(i)) {
      run.lost.Add(name);
    }
  }
  if (!run.boxTold || !run.afterAll.isEmpty() || !run.notAfterAll.isEmpty() || !run.lost.isEmpty() ||
      !run.kept.isEmpty()) {
    settled.runs.push_back(run);
  }
}

void RunAccount::Tell(Settled& settled) {
  if (m_oNotes.HasRun()) TellRun(settled);
  // The imports of one file its box told in doubt whose marks are gone:
  // told as the library holds them.
  m_oNotes.EachImportInDoubt([&](const RunNotes::Import& import) {
    if (m_dictMarked.contains(import.mark)) return;
    if (!import.hash.isEmpty() && m_fnRowHolds(import.hash.toLatin1())) {
      settled.importedAfterAll << import.sourceName;
      return;
    }
    QString keptAs;
    if (m_fnMayHoldCopy(import.mark) && CopyOf(import.mark, [&] { return import; }, &keptAs) == Copy::kKept) {
      settled.importsKept << keptAs;
      settled.importsKeptFrom << (import.sourceName == keptAs ? QString() : import.sourceName);
    } else {
      settled.notImportedAfterAll << import.sourceName;
    }
  });
}
