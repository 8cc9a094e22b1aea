#pragma once

#include <QLatin1String>
#include <QString>

// The names the library folder's copies and the program's own items there
// are given.
namespace CopyNames {

extern const QLatin1String kPdfExtension;
// The hidden folder of the library folder that holds the pending marks of
// imports and renames in progress, in a folder of each run's own.
extern const QLatin1String kPendingFolder;
// A run's folder of pending marks: this prefix and letters or digits.
extern const QLatin1String kRunFolderPrefix;

// Whether the name can name an item of the library folder itself.
bool IsItemName(const QString& name);
// Whether the name is one the program gives a copy, and so a pending mark:
// an item of the library folder named as a PDF.
bool IsCopyName(const QString& name);
// base.pdf for 0, base-n.pdf after it.
QString NameInSequence(const QString& base, qint64 n);
// The name without ".pdf" and without a numbering suffix "-" + digits.
QString StemOfCopyName(const QString& copyName);
// Whether the copy's name is one that a document's base file name gives
// it, whatever its numbering suffix (letter case aside).
bool NameFollowsBase(const QString& copyName, const QString& base);
// Whether the name is one the program gives a run's folder of pending
// marks: "run-" and letters and digits, then, for a run of a library that
// has an id (DataFile::LibraryId), "-" and that id, which goes to
// `libraryId` (empty for none).
bool IsRunFolderName(const QString& name, QString* libraryId);

}  // namespace CopyNames
