/*
 * Tests SettleRule::Settle, which takes a Facts record describing one marked file and returns a
 * Settlement. The Facts give the file's kind, its names, what the library folder holds under each
 * name, which names a row names, the rows found by name or by hash, and flags about imports,
 * replacements and renames. The Settlement says which names to put back, repair or remove, what to
 * keep and where, which names changed or are not files, what to tell the user, and whether the
 * file settled. Marked, Naming and ByHash build the inputs, and ExpectSettlement compares every
 * Settlement field. Two further tests pin the predicates NeedsRowsByHash and NeedsSource.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "library/SettleRule.h"

namespace {

using SettleRule::Facts;
using SettleRule::Held;
using SettleRule::Kind;
using SettleRule::RowFile;
using SettleRule::Settlement;
using SettleRule::Told;

// A marked file: its names, what the library folder holds under each, and
// whether a row names each.
Facts Marked(Kind kind, const QStringList& names, const std::vector<Held>& held, const std::vector<bool>& named) {
  // Every call here passes held and named as lists parallel to names, one entry per name; for
  // example {n, a} with {kMarkedBytes, kMissing} means the old name a has lost its file.
  Facts facts;
  facts.kind = kind;
  facts.names = names;
  facts.held = held;
  facts.named = named;
  return facts;
}

// A row that names one of the marked names.
RowFile Naming(const QString& name, Held held, bool followsMetadata = false, bool hashNamesMarked = false) {
  RowFile row;
  row.row = 1;
  row.name = name;
  row.held = held;
  // Row 1 with ofMark set describes a row found through a marked name. With both flags false by
  // default, its name does not follow its metadata and its hash does not name the marked bytes.
  row.ofMark = true;
  row.followsMetadata = followsMetadata;
  row.hashNamesMarked = hashNamesMarked;
  return row;
}

// A row found by the hash of the marked bytes.
RowFile ByHash(const QString& name, Held held) {
  RowFile row;
  row.row = 2;
  row.name = name;
  row.held = held;
  // Row 2 leaves ofMark at its default and always sets hashNamesMarked, so the row is reached only
  // through the hash of the marked bytes.
  row.hashNamesMarked = true;
  return row;
}

// The defaults describe a settlement that does nothing, tells kNothing and is settled. Each case
// therefore lists only the fields that differ, and the case expecting {} expects no action at all.
struct Expected {
  QStringList putBack{}, repair{}, remove{};
  QString keep{};
  bool keepElsewhere = false;
  QStringList changed{}, notFiles{};
  Told told = Told::kNothing;
  QString toldName{};
  // Only the unreadable case expects false here.
  bool settled = true;
};

void ExpectSettlement(const Settlement& s, const Expected& e) {
  EXPECT_EQ(s.putBack, e.putBack);
  EXPECT_EQ(s.repair, e.repair);
  EXPECT_EQ(s.remove, e.remove);
  EXPECT_EQ(s.keep, e.keep);
  EXPECT_EQ(s.keepElsewhere, e.keepElsewhere);
  EXPECT_EQ(s.changed, e.changed);
  EXPECT_EQ(s.notFiles, e.notFiles);
  EXPECT_EQ(s.told, e.told);
  EXPECT_EQ(s.toldName, e.toldName);
  EXPECT_EQ(s.settled, e.settled);
}

// Every case of the start's rule: bytes are removed only where they stay
// under a row's name, where they are an uncommitted import's copy, or the
// copy a committed import replaced; a row's file is put right only where a
// cut-off write left it and its hash names the marked bytes; bytes that may
// be a version's only copy stay, under one name.
TEST(SettleRuleTest, SettlesEachMarkedFileByOneRule) {
  const QString a = QStringLiteral("2009.pdf");
  const QString n = QStringLiteral("Nature 2009.pdf");  // a rename's new name
  // Attaches the rows and sets byHash, which is false unless the case passes true.
  const auto with = [](Facts facts, std::vector<RowFile> rows, bool byHash = false) {
    facts.rows = std::move(rows);
    facts.byHash = byHash;
    return facts;
  };
  struct Case {
    const char* name;
    Facts facts;
    Expected expected;
  };
  // The copy of an import that never committed, whose source still holds
  // its bytes, or not.
  const auto uncommitted = [&](bool sourceHolds, std::vector<Held> held = {Held::kMarkedBytes}) {
    // An import of a with no row and no name named; sourceHolds alone decides between the first
    // two cases: remove a, or keep a and tell kImportKept.
    Facts facts = with(Marked(Kind::kImport, {a}, held, {false}), {}, true);
    facts.sourceHolds = sourceHolds;
    return facts;
  };
  Facts cutWhileWritten = uncommitted(false, {Held::kMissing});
  // With markWhole cleared and nothing held under a, the case expects nothing removed or kept,
  // only kImportNotFinished.
  cutWhileWritten.markWhole = false;
  Facts hashless = uncommitted(true);
  // Same facts as uncommitted(true), which removes a, but with a hash-less row lacking its file,
  // the copy is kept and told kKept instead.
  hashless.hashlessRowWithoutFile = true;
  Facts hashlessButNamed = with(Marked(Kind::kImport, {a}, {Held::kMarkedBytes}, {false}),
                                {ByHash(QStringLiteral("other.pdf"), Held::kOtherPdf)}, true);
  // Unlike hashless, a row's hash names these bytes, so a is removed again despite the hash-less
  // row.
  hashlessButNamed.hashlessRowWithoutFile = true;
  hashlessButNamed.sourceHolds = true;
  Facts committedImport = with(Marked(Kind::kImport, {a}, {Held::kMarkedBytes}, {true}), {Naming(a, Held::kMarkedBytes)});
  // This and rowOfAnotherImport differ only in importCommitted: kImportedAfterAll against
  // kImportInLibrary, and neither removes anything.
  committedImport.importCommitted = true;
  Facts rowOfAnotherImport =
      with(Marked(Kind::kImport, {a}, {Held::kMarkedBytes}, {true}), {Naming(a, Held::kMarkedBytes)});
  Facts replaced = Marked(Kind::kGivenUp, {a}, {Held::kMarkedBytes}, {false});
  // A given-up copy that no row names, whose replacement committed, is removed without telling;
  // the same copy still named by a row whose import did not commit is left alone.
  replaced.replacementCommitted = true;
  Facts unreadable = Marked(Kind::kUnknown, {a}, {Held::kMarkedBytes}, {false});
  // Unreadable bytes give settled false and an otherwise empty settlement.
  unreadable.readable = false;
  // A rename the run noted, from `a` to `n`: its row names `rowsName`, and
  // the name it holds follows its metadata (as it does where the metadata
  // was rolled back with the rename).
  const auto noted = [&](const QString& rowsName, bool followsMetadata) {
    // Both names hold the marked bytes, and only rowsName is named by the single row; the rename's
    // values are filled in field order.
    Facts facts = with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMarkedBytes},
                              {rowsName == n, rowsName == a}),
                       {Naming(rowsName, Held::kMarkedBytes, followsMetadata)});
    facts.rename = {true, 1, a, n};
    return facts;
  };
  // Only a is marked, and the row found by hash under n holds its bytes. The committed rename
  // removes a silently, while committedInDoubt removes the same a but tells kRenamed with name n.
  Facts committedRename = with(Marked(Kind::kUnknown, {a}, {Held::kMarkedBytes}, {false}),
                               {ByHash(n, Held::kMarkedBytes)}, true);
  committedRename.rename = {true, 2, a, n, true};
  Facts committedInDoubt = committedRename;
  committedInDoubt.rename.inDoubt = true;

  // Each case's name feeds SCOPED_TRACE, so a failure reports which rule broke.
  const Case cases[] = {
      {"an import that never committed, its source holding its bytes", uncommitted(true),
       {.remove = {a}, .told = Told::kImportNotFinished}},
      {"an import that never committed, its source gone", uncommitted(false),
       {.keep = a, .told = Told::kImportKept}},
      {"an import cut off as its copy was written", cutWhileWritten, {.told = Told::kImportNotFinished}},
      {"an import whose copy a cut left short where there are no hard links, its source gone",
       uncommitted(false, {Held::kPartOfMarked}),
       {.remove = {a}, .keepElsewhere = true, .told = Told::kImportKept}},
      {"an import committed, its marks left", committedImport, {.told = Told::kImportedAfterAll}},
      {"an import's name that another import's row holds (letter case aside)", rowOfAnotherImport,
       {.told = Told::kImportInLibrary}},
      {"an import's copy while a row without a hash has no file", hashless,
       {.keep = a, .told = Told::kKept}},
      {"an import's copy whose bytes a row's hash names, while a row without a hash has no file", hashlessButNamed,
       {.remove = {a}, .told = Told::kImportNotFinished}},
      {"an import's copy whose bytes a row whose file is missing wants",
       with(Marked(Kind::kImport, {a}, {Held::kMarkedBytes}, {false}),
            {ByHash(QStringLiteral("lost.pdf"), Held::kMissing)}, true),
       {.putBack = {QStringLiteral("lost.pdf")}, .remove = {a}, .told = Told::kImportInLibrary}},
      // Without the run's note, a row whose name follows its metadata may
      // have been renamed, or undone with that metadata: not told.
      {"a rename committed, not noted", with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMarkedBytes}, {true, false}),
                                  {Naming(n, Held::kMarkedBytes, true)}),
       {.remove = {a}}},
      {"a rename undone with its metadata, not noted",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMarkedBytes}, {false, true}),
            {Naming(a, Held::kMarkedBytes, true)}),
       {.remove = {n}}},
      {"a rename not committed",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMarkedBytes}, {false, true}),
            {Naming(a, Held::kMarkedBytes)}),
       {.remove = {n}, .told = Told::kNotRenamed, .toldName = a}},
      {"a rename not committed whose old name went",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMissing}, {false, true}),
            {Naming(a, Held::kMissing)}),
       {.putBack = {a}, .remove = {n}, .told = Told::kNotRenamed, .toldName = a}},
      {"a rename not committed, its old name's file changed by the user since",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kOtherPdf}, {false, true}),
            {Naming(a, Held::kOtherPdf)}),
       {.keep = n, .changed = {a}, .told = Told::kKept}},
      {"a rename committed, its new name's file changed by the user since, the old name gone",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kOtherPdf, Held::kMissing}, {true, false}),
            {Naming(n, Held::kOtherPdf, true)}),
       {.keep = a, .keepElsewhere = true, .changed = {n}, .told = Told::kKept}},
      {"a row's file cut off, its hash naming the marked bytes",
       with(Marked(Kind::kUnknown, {a}, {Held::kPartOfMarked}, {true}), {Naming(a, Held::kPartOfMarked, false, true)}),
       {.repair = {a}}},
      {"a row's file emptied, its hash naming the marked bytes",
       with(Marked(Kind::kUnknown, {a}, {Held::kEmpty}, {true}), {Naming(a, Held::kEmpty, false, true)}),
       {.repair = {a}}},
      {"a row's damaged file, its hash naming other bytes",
       with(Marked(Kind::kUnknown, {a}, {Held::kDamaged}, {true}), {Naming(a, Held::kDamaged)}, true),
       {.keepElsewhere = true, .told = Told::kKept}},
      {"a link under a row's name", with(Marked(Kind::kUnknown, {a}, {Held::kLink}, {true}), {Naming(a, Held::kLink)}, true),
       {.keepElsewhere = true, .notFiles = {a}, .told = Told::kKept}},
      {"a rename's names whose bytes a row holds under a third name",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMarkedBytes}, {false, false}),
            {ByHash(QStringLiteral("Science 2009.pdf"), Held::kMarkedBytes)}, true),
       {.remove = {n, a}}},
      {"a rename's names that no row holds: one file, kept once",
       with(Marked(Kind::kUnknown, {n, a}, {Held::kMarkedBytes, Held::kMarkedBytes}, {false, false}), {}, true),
       {.remove = {n}, .keep = a, .told = Told::kKept}},
      {"a rename's marks alone", with(Marked(Kind::kUnknown, {n, a}, {Held::kMissing, Held::kMissing}, {false, false}), {}, true),
       {.keep = n, .keepElsewhere = true, .told = Told::kKept}},
      {"the copy a committed import replaced", replaced, {.remove = {a}}},
      {"the copy an import not committed would have replaced",
       with(Marked(Kind::kGivenUp, {a}, {Held::kMarkedBytes}, {true}), {Naming(a, Held::kMarkedBytes)}), {}},
      {"a given-up copy whose replacement's note was lost",
       with(Marked(Kind::kUnknown, {a}, {Held::kMarkedBytes}, {false}), {}, true), {.keep = a, .told = Told::kKept}},
      {"one name of a rename, the row holding the other, undone",
       [&] {
         Facts f = with(Marked(Kind::kUnknown, {n}, {Held::kMarkedBytes}, {false}),
                        {ByHash(a, Held::kMarkedBytes)}, true);
         // ByHash cannot set markFollows, so this lambda, invoked at once, sets it on the single
         // row. The case expects n removed and kNotRenamed told with name a.
         f.rows.front().markFollows = true;
         return f;
       }(),
       {.remove = {n}, .told = Told::kNotRenamed, .toldName = a}},
      {"marked bytes that cannot be read", unreadable, {.settled = false}},
      {"a rename noted, its row naming the new name", noted(n, true), {.remove = {a}, .told = Told::kRenamed, .toldName = n}},
      {"a rename noted, undone with the metadata it follows (the row's name follows its metadata)",
       noted(a, true), {.remove = {n}, .told = Told::kNotRenamed, .toldName = a}},
      {"a rename noted as committed, its old name outliving its mark", committedRename, {.remove = {a}}},
      {"a rename noted as committed and told in doubt", committedInDoubt,
       {.remove = {a}, .told = Told::kRenamed, .toldName = n}},
  };
  // Each case runs Settle on its own Facts; no state is shared between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSettlement(SettleRule::Settle(c.facts), c.expected);
  }
}

// The rows by hash are looked up only where no row of a marked name holds,
// or may be given, the marked bytes: a start reads a large PDF only where
// it must.
TEST(SettleRuleTest, RowsByHashAreWantedOnlyWhereNoNamedRowTakesTheBytes) {
  // Each case has one marked name a, named by a row whose held matches the folder. Rows by hash
  // are wanted only where that row holds other bytes: cut off with a hash naming others, another
  // PDF, or a link.
  const QString a = QStringLiteral("2009.pdf");
  const struct {
    const char* name;
    RowFile row;
    bool wanted;
  } cases[] = {
      {"the row holds them", Naming(a, Held::kMarkedBytes), false},
      {"the row's file is missing", Naming(a, Held::kMissing), false},
      {"the row's file was cut off, its hash naming them", Naming(a, Held::kPartOfMarked, false, true), false},
      {"the row's file was cut off, its hash naming others", Naming(a, Held::kPartOfMarked), true},
      {"the row's file is another PDF", Naming(a, Held::kOtherPdf), true},
      {"the row's name is a link", Naming(a, Held::kLink), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder's held for a is copied from the row, so the row and the folder never disagree
    // here.
    Facts facts = Marked(Kind::kUnknown, {a}, {c.row.held}, {true});
    facts.rows = {c.row};
    EXPECT_EQ(SettleRule::NeedsRowsByHash(facts), c.wanted);
  }
  // An import that no row names, with no rows given, has no named row to take its bytes, so rows
  // by hash are wanted.
  EXPECT_TRUE(SettleRule::NeedsRowsByHash(Marked(Kind::kImport, {a}, {Held::kMarkedBytes}, {false})));
}

// The source of an import is read only where it decides: the whole copy of
// an import that never committed, whose bytes no row holds or wants.
TEST(SettleRuleTest, TheSourceIsLookedAtOnlyWhereItDecides) {
  const QString a = QStringLiteral("2009.pdf");
  // A whole, uncommitted import of a that is not named, with byHash set; each case changes one
  // fact from the first case, which alone wants the source.
  const auto import = [&](std::vector<RowFile> rows, bool whole = true, bool committed = false) {
    Facts facts = Marked(Kind::kImport, {a}, {Held::kMarkedBytes}, {false});
    facts.rows = std::move(rows);
    facts.byHash = true;
    facts.markWhole = whole;
    facts.importCommitted = committed;
    return facts;
  };
  // A hash-less row without a file is enough to make the source not decide, even with no rows
  // holding the bytes.
  Facts hashless = import({});
  hashless.hashlessRowWithoutFile = true;
  const struct {
    const char* name;
    Facts facts;
    bool wanted;
  } cases[] = {
      {"no row holds its bytes", import({}), true},
      {"a row holds its bytes", import({ByHash(QStringLiteral("other.pdf"), Held::kMarkedBytes)}), false},
      {"a row whose file is missing wants them", import({ByHash(QStringLiteral("lost.pdf"), Held::kMissing)}), false},
      {"the copy was cut off as it was written", import({}, false), false},
      {"the import was committed", import({}, true, true), false},
      {"a row without a hash has no file", hashless, false},
      {"a rename's names", Marked(Kind::kUnknown, {a}, {Held::kMarkedBytes}, {false}), false},
  };
  // Only NeedsSource is checked; Settle is not run on these facts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SettleRule::NeedsSource(c.facts), c.wanted);
  }
}

}  // namespace
