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
// when IsPlainFile holds for it. The file type is not tested here.
QStringList Scan(const QStringList& items);

// Whether the item is a regular file and no symbolic link: the only kind of
// item an import reads. Pipes, sockets and devices are not, since reading them
// could block or take what another program waits for; nor are folders and
// items that do not exist.
bool IsPlainFile(const QString& item);

// Appends to result every file found at or below item, depth first, each
// folder's entries in name order (letter case ignored). Symbolic links and
// hidden entries below item are skipped and never followed; entries that are
// neither a regular file nor a folder (pipes, sockets, devices) are skipped,
// since reading them could block the import.
void GetAllChildren(const QString& item, QStringList& result);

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

}  // namespace mScanFolder
