#pragma once

#include <QString>

// The start's recovery of imports and renames that were cut off: it puts
// right what they left in the library folder "lib" (see clsDocumentFiles).
//
// A run's folder of pending marks (".sheafwell-pending/run-…") holds a
// mark for each name that the run placed or gave up: one for the copy an
// import placed or replaced, two for a rename (its new and its old name),
// and the run's notes (RunNotes) beside them. Each marked file is settled
// by one rule (SettleRule): a row's file that is missing, or that a cut-off
// write left, gets the marked bytes back (written under a name of its own,
// synced, then renamed into place); names no row holds go where the bytes
// stay under a row's name, or where they are the copy of an import that
// never committed and the file it was imported from still holds the same
// bytes; bytes that may be the only copy of a version stay, under one name.
// A mark without a note is never taken for an import's copy. What the
// run's notes say of its imports is checked against the library in place
// (RunAccount): a run of many is told file by file as this library holds
// them, and a copy whose commit the library does not hold (a library file
// put back from before, a commit the disk lost) is settled by the same
// rule though its mark went with the commit. A run's file whose import line
// the notes lost is looked for by its source (LostImports): a mark without a
// note that holds its bytes is its copy, settled as an import's. A source in
// the library folder never counts as holding a copy's bytes, and the copies
// that committed replacements gave up go before any source is compared.
// Rows are found by name without regard to letter case, and by the hash of
// the marked bytes. Then the marks go, and the user is told in
// one message what was settled.
//
// Only the folders the program makes are entered, never through a link;
// only files named as copies are touched; the marks of a run in hand
// (locked) and those of another library are left as they are. Main thread,
// with the library open.
namespace PendingRecovery {

void Recover(const QString& libraryFolder);

}  // namespace PendingRecovery
