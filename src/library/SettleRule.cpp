#include "library/SettleRule.h"

#include <algorithm>

namespace SettleRule {
namespace {

// Whether a file held so is what a cut-off write leaves where the marked
// bytes were to be.
bool CutOff(Held held) { return held == Held::kEmpty || held == Held::kPartOfMarked || held == Held::kDamaged; }

// Whether the row's file has the marked bytes, or may be given them: put
// back where nothing is, or put in the place of what a cut-off write left
// where the row's hash names them.
bool HoldsOrMayHold(const RowFile& row) {
  if (row.held == Held::kMarkedBytes || row.held == Held::kMissing) return row.ofMark || row.hashNamesMarked;
  return CutOff(row.held) && row.hashNamesMarked;
}

void AddOnce(QStringList& list, const QString& name) {
  if (!list.contains(name)) list << name;
}

}  // namespace

bool MayNeedSource(const Facts& facts) {
  return facts.kind == Kind::kImport && !facts.importCommitted && facts.readable && facts.markWhole;
}

bool NeedsSource(const Facts& facts) {
  if (!MayNeedSource(facts)) return false;
  const bool hashNamed = std::any_of(facts.rows.begin(), facts.rows.end(),
                                     [](const RowFile& row) { return row.hashNamesMarked; });
  return std::none_of(facts.rows.begin(), facts.rows.end(), HoldsOrMayHold) &&
         !(facts.hashlessRowWithoutFile && !hashNamed);
}

bool NeedsRowsByHash(const Facts& facts) {
  return facts.readable && std::none_of(facts.rows.begin(), facts.rows.end(), [](const RowFile& row) {
           return row.ofMark && HoldsOrMayHold(row);
         });
}

Settlement Settle(const Facts& facts) {
  Settlement s;
  if (!facts.readable) {
    s.settled = false;
    return s;
  }
  // The rows' files: a file that a cut-off write left gets the marked
  // bytes; another version, a link or another item stays as it is.
  const RowFile* holder = nullptr;  // a row's file that held the bytes already
  bool rowHolds = false;
  for (const RowFile& row : facts.rows) {
    if (HoldsOrMayHold(row)) {
      rowHolds = true;
      if (row.held == Held::kMarkedBytes) {
        if (!holder) holder = &row;
      } else {
        AddOnce(row.held == Held::kMissing ? s.putBack : s.repair, row.name);
      }
    } else if (row.ofMark && row.held == Held::kOtherPdf) {
      AddOnce(s.changed, row.name);
    } else if (row.ofMark && (row.held == Held::kLink || row.held == Held::kOtherItem)) {
      AddOnce(s.notFiles, row.name);
    }
  }

  // The marked names that no row names and that hold the bytes.
  QStringList unnamed;
  for (qsizetype i = 0; i < facts.names.size(); ++i) {
    if (!facts.named[std::size_t(i)] && facts.held[std::size_t(i)] == Held::kMarkedBytes) unnamed << facts.names[i];
  }
  const bool anyNamed = std::find(facts.named.begin(), facts.named.end(), true) != facts.named.end();

  if (rowHolds) {
    // The bytes stay under a row's name: their other names go.
    s.remove = unnamed;
    if (facts.kind == Kind::kImport) {
      s.told = facts.importCommitted ? Told::kImportedAfterAll : Told::kImportInLibrary;
      return s;
    }
    // A rename's row names its new name once it was committed, else its
    // old one: the words follow the name the row holds. What the run
    // committed and did not tell in doubt stood, and is not told.
    if (facts.rename.noted) {
      const Rename& r = facts.rename;
      for (const RowFile& row : facts.rows) {
        const bool isNew = row.name.compare(r.newName, Qt::CaseInsensitive) == 0;
        if (!HoldsOrMayHold(row) || (!isNew && row.name.compare(r.oldName, Qt::CaseInsensitive) != 0)) continue;
        if (isNew && r.committed && !r.inDoubt) return s;
        s.told = isNew ? Told::kRenamed : Told::kNotRenamed;
        s.toldName = row.name;
        if (row.row == r.document) break;
      }
      return s;
    }
    // Where no rename was noted, by the row's metadata, and only where it
    // tells for certain: a row whose name does not follow its metadata was
    // not renamed. One whose name follows it may have been, or may have
    // been undone with the metadata of the same save (the inspector's edit
    // commits the rename with it): nothing is told of it.
    const auto own = std::find_if(facts.rows.begin(), facts.rows.end(),
                                  [](const RowFile& row) { return row.ofMark && HoldsOrMayHold(row); });
    if (facts.names.size() > 1 && own != facts.rows.end()) {
      if (!own->followsMetadata) {
        s.told = Told::kNotRenamed;
        s.toldName = own->name;
      }
    } else if (facts.names.size() == 1 && !anyNamed && holder && s.putBack.isEmpty() && s.repair.isEmpty() &&
               facts.kind == Kind::kUnknown && holder->markFollows && !holder->followsMetadata) {
      // One name of a rename, whose other name a row holds: the new name
      // placed before the old one was marked, while the row keeps its old.
      s.told = Told::kNotRenamed;
      s.toldName = holder->name;
    }
    return s;
  }

  bool importKept = false;
  // What a cut-off write left of an uncommitted import's copy under a name
  // no row holds goes, whatever becomes of the copy.
  QStringList cutOffCopies;
  if (facts.kind == Kind::kImport && !facts.importCommitted) {
    for (qsizetype i = 0; i < facts.names.size(); ++i) {
      const Held held = facts.held[std::size_t(i)];
      if (!facts.named[std::size_t(i)] && CutOff(held) && held != Held::kDamaged) cutOffCopies << facts.names[i];
    }
  }
  if (facts.kind == Kind::kImport && !facts.importCommitted) {
    // The copy of an import that never committed goes where its source
    // still holds the same bytes, or where the cut left it short of what
    // the import noted (what a cut-off write left of it under its name
    // goes with it); unless a row without a hash, whose file is missing,
    // may need bytes that no row's hash names. A whole copy whose source
    // is gone is kept, under one name.
    const bool hashNamed = std::any_of(facts.rows.begin(), facts.rows.end(),
                                       [](const RowFile& row) { return row.hashNamesMarked; });
    if (!(facts.hashlessRowWithoutFile && !hashNamed)) {
      if (facts.sourceHolds || !facts.markWhole) {
        s.remove = unnamed + cutOffCopies;
        s.told = Told::kImportNotFinished;
        return s;
      }
      importKept = true;
    }
  } else if (facts.kind == Kind::kGivenUp && facts.replacementCommitted && !anyNamed) {
    // The copy that the user had replaced, once its replacement stands.
    s.remove = unnamed;
    return s;
  }

  // Bytes that no row holds, and that may be the only copy of a version:
  // they stay, under one name (a rename's other names of them go), or,
  // where they are under none, under a free one.
  s.told = importKept ? Told::kImportKept : Told::kKept;
  if (!unnamed.isEmpty()) {
    QStringList sorted = unnamed;
    sorted.sort(Qt::CaseInsensitive);
    s.keep = sorted.takeFirst();
    s.remove = sorted + cutOffCopies;
    return s;
  }
  s.remove = cutOffCopies;
  s.keepElsewhere = true;
  for (qsizetype i = 0; i < facts.names.size(); ++i) {
    if (!facts.named[std::size_t(i)] && facts.held[std::size_t(i)] == Held::kMissing) {
      s.keep = facts.names[i];
      break;
    }
  }
  return s;
}

}  // namespace SettleRule
