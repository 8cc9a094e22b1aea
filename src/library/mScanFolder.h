#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "library/SkippedFile.h"

// Expands the files and folders the user chose for an import into the list
// of files to import.
namespace mScanFolder {

// The chosen (or dropped) items in order: a folder gives every file below it
// (see GetAllChildren), also when the folder itself is hidden; a file is kept
// when IsPlainFile holds for it. The file type is not tested here. An item
// that cannot be looked up goes to *unreadable as GetAllChildren says.
QStringList Scan(const QStringList& items, SkippedFiles* unreadable = nullptr);

// Why an item that is neither a regular file nor a folder (a pipe, socket or
// device, or a link to one) is never read, in words for the user; empty for
// any other item, also for one that cannot be looked up. The item is not
// opened: opening a pipe waits for a writer, and reading a device or socket
// could take what another program waits for.
QString SpecialFileReason(const QString& item);

// Appends to result every file found at or below item, depth first, each
// folder's entries in name order (letter case ignored). Symbolic links and
// hidden entries below item are skipped and never followed; entries that are
// neither a regular file nor a folder (pipes, sockets, devices) are skipped,
// since reading them could block the import. An item, at or below item,
// that cannot be looked up for another reason than that it is not there (a
// disk error, a folder closed to this user) is added to *unreadable, when
// given, with the system's reason, when its name holds ".pdf" (letter case
// ignored); any other is left out without a word.
void GetAllChildren(const QString& item, QStringList& result, SkippedFiles* unreadable = nullptr);

// What to do with a file that has ".pdf" in its name but cannot be read,
// given the system's error number (errno). Return true to skip the file,
// false to cancel the whole import.
using UnreadableHandler = std::function<bool(const QString& file, int errorCode)>;

// The files that are PDF files (PDFViewer::IsPDF), in order. A file that
// cannot be read is left out; when its name holds ".pdf" (letter case
// ignored) the handler decides first, and cancelling gives an empty list and
// sets *cancelled. A file with ".pdf" in its name that is no PDF is left
// out too, and added to *notPdf when given.
QStringList KeepPDFFiles(const QStringList& files, const UnreadableHandler& onUnreadable,
                         bool* cancelled = nullptr, SkippedFiles* notPdf = nullptr);

// The PDF files among items dropped on the program, screened item by item in
// drop order. A dropped link is followed, to a file or to a folder; a folder
// gives the files GetAllChildren finds below it, whose links stay unfollowed.
// The files are then kept as KeepPDFFiles keeps them. An item that cannot be
// looked up (gone, or a link that leads nowhere or round in a loop) counts as
// unreadable, with the handler asked when its name holds ".pdf". A pipe,
// socket or device is never opened and is added to *skipped with its reason,
// as is a file below a dropped folder that cannot be looked up
// (GetAllChildren).
// Cancelling gives an empty list and sets *cancelled.
QStringList ScreenDropped(const QStringList& items, const UnreadableHandler& onUnreadable,
                          bool* cancelled = nullptr, SkippedFiles* skipped = nullptr);

}  // namespace mScanFolder
