#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// How the start settles a file that an import or a rename cut off left
// marked: what to put back, repair, remove and keep, and what to tell. The
// decision alone, made from what was found on the disk and in the library
// (PendingRecovery finds it and carries it out), so that it can be read,
// and tested, as one rule:
//
// The start removes bytes only where the same bytes stay under a name that
// a row names, where they are the copy of an import of this library that
// never committed and whose source still holds them (or a copy it never
// finished writing), or where they are the copy that a committed import
// replaced. It never writes over a file that may be the only copy of a
// version: a row's file is put right from the marked bytes only where it
// is what a cut-off write leaves (an empty file, the marked bytes'
// beginning, or a file that does not open as a PDF) and its hash names
// them; where nothing is, the marked bytes of its name are put back.
namespace SettleRule {

// What the library folder holds under a name, against the marked bytes.
enum class Held {
  kMissing,       // nothing of that name
  kMarkedBytes,   // a file with the marked bytes (the marked file itself, or an exact copy)
  kEmpty,         // an empty file, where the marked bytes are not
  kPartOfMarked,  // a shorter file of the marked bytes' beginning: a copy cut off
  kDamaged,       // a file of other bytes that does not open as a PDF
  kOtherPdf,      // a file of other bytes that opens as a PDF: another version
  kLink,          // a symbolic link
  kOtherItem,     // a folder or another item that is no file, or a file that cannot be read
};

// What the run that made the marks noted of the marked file.
enum class Kind {
  kUnknown,  // nothing: a rename's names (new and old), or marks whose note was lost
  kImport,   // the copy that an import of this library placed
  kGivenUp,  // the copy that an import in its place was to replace
};

// The file of a row that the marked bytes concern: a row that names one of
// the marked names, or (once looked up, Facts::byHash) one whose hash names
// the marked bytes.
struct RowFile {
  int row = 0;
  QString name;  // the row's file name
  Held held = Held::kMissing;
  // The name is one of the marked names: the same, or, where letter case
  // is ignored, the same file.
  bool ofMark = false;
  // The row's hash names the marked bytes (looked at where it decides: for
  // the rows found by hash, and for a row's file that a cut-off write left).
  bool hashNamesMarked = false;
  // Where the run noted no rename: whether the name is the one the row's
  // metadata calls for, and whether the first marked name is.
  bool followsMetadata = false;
  bool markFollows = false;
};

// What the run noted of a rename whose names are marked: which is the old
// name and which the new one, and what its box told of it.
struct Rename {
  bool noted = false;  // else the words follow the row's metadata, as where there are no notes
  int document = 0;
  QString oldName, newName;
  bool committed = false;  // its commit stood and its run went on to its end: nothing was cut off
  bool inDoubt = false;    // its box told it as one that may have got its new name
};

struct Facts {
  QStringList names;         // the marked names: one, or a rename's two (or more: copies of equal bytes)
  std::vector<Held> held;    // what the library folder holds under each
  std::vector<bool> named;   // whether a row names each (RowFile::ofMark)
  Kind kind = Kind::kUnknown;
  bool importCommitted = false;       // kImport: the import's own row names its copy
  // kImport: the marked bytes are the whole copy the import noted (not
  // the beginning of one that a cut left), and the file it was imported
  // from still holds them (looked at where it decides: NeedsSource).
  bool markWhole = true;
  bool sourceHolds = false;
  bool replacementCommitted = false;  // kGivenUp: the import that replaces it was committed
  bool readable = true;               // the marked bytes could be read where they had to be
  std::vector<RowFile> rows;
  // Rows whose hash names the marked bytes are among `rows` (wanted when
  // NeedsRowsByHash), and whether a row without a hash names a file that is
  // missing.
  bool byHash = false;
  bool hashlessRowWithoutFile = false;
  Rename rename;
};

// What the start tells of the marked file, besides what it put back,
// repaired and left.
enum class Told {
  kNothing,
  kImportNotFinished,  // the import's copy was removed: import it again
  kImportInLibrary,    // the import did not finish, but a row holds its bytes: no need to import it again
  kImportKept,         // the import did not finish and its source is gone: its copy is kept under `keep`
  kImportedAfterAll,   // the import's row was committed: the import stands
  kRenamed,            // a rename stands: `toldName` has its new name
  kNotRenamed,         // a rename was undone: `toldName` keeps its old name
  kKept,               // bytes no row holds, kept under `keep`
};

struct Settlement {
  QStringList putBack;  // rows' names where nothing is: given the marked bytes
  QStringList repair;   // rows' names whose cut-off files the marked bytes replace
  QStringList remove;   // names whose marked bytes go
  // The name under which bytes that no row holds are kept; with
  // `keepElsewhere`, they are under no name yet and go under this one, or
  // a free name when it is empty or taken.
  QString keep;
  bool keepElsewhere = false;
  QStringList changed;  // rows' names whose files are other PDFs now: left as they are
  QStringList notFiles;  // rows' names that are links or other items: left as they are
  Told told = Told::kNothing;
  QString toldName;  // for kRenamed and kNotRenamed: the row's name
  // The marks go once the file work is done (false: they stay, and the
  // next start takes them up again).
  bool settled = true;
};

// Whether the rows whose hash names the marked bytes are needed: no row
// that names a marked name holds the bytes, or can be given them.
bool NeedsRowsByHash(const Facts& facts);
// Whether it decides whether the import's source still holds the marked
// bytes: the copy of an import that never committed, whole, whose bytes
// no row holds or wants (the rows by hash looked up before).
bool NeedsSource(const Facts& facts);
// Whether it may, before the rows by hash are looked up: the copy of an
// import that never committed, whole.
bool MayNeedSource(const Facts& facts);

Settlement Settle(const Facts& facts);

}  // namespace SettleRule
