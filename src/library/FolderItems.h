#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Work on the items of the library folder and of its folders of pending
// marks, each an item of an open folder (AT_FDCWD: a path), never through
// a link unless said so. Everything there is outside input.
namespace FolderItems {

QByteArray Encoded(const QString& path);

// Whether an item of that path exists, a dangling link included.
bool ItemExists(const QString& path);

// The folder of that name in the open folder, opened only when it is a
// folder itself and not a link to one; -1 with errno set otherwise (ELOOP
// for a link, ENOTDIR for anything else). The kind of item found goes to
// `mode`, when given.
int OpenFolderAt(int folder, const QByteArray& name, mode_t* mode = nullptr);

// The names of the items in the open folder (without "." and ".."); empty
// when it cannot be read. A name that is no text in the encoding of file
// names goes to `foreign`, when given, as its bytes: what it would read as
// names another item, or none.
QStringList FolderEntries(int folder, QList<QByteArray>* foreign = nullptr);

// Whether the two regular files are one file (two names of it), or, where
// the file system has no hard links, a file and its exact copy; read a
// piece at a time. Links are not followed.
bool SameContentAt(int folderA, const QByteArray& a, int folderB, const QByteArray& b);
// Whether the two names of the open folder are one file: one device and
// inode, or, for names that differ in letter case alone, one file as a
// file system that ignores letter case finds it (FUSE ones give each name
// an inode number of its own): the same size and time of change. Links are
// not followed; false when either is missing.
bool SameFileAt(int folder, const QString& a, const QString& b);
// Whether the first `length` bytes of the two open files are the same,
// read from their starts a piece at a time.
bool SameBeginning(int fileA, int fileB, qint64 length);

// Copies the file to a new file (never replacing one); 0 or an errno value.
int CopyExclusiveAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);
// Makes `to` a second name of the file `from`, or, where the file system
// has no hard links, a copy of it; never replaces an item. 0 or an errno
// value.
int LinkExclusiveAt(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to);
// Whether the errno value of a link tells that the file system makes no
// hard links (there, a copy serves).
bool NoHardLinks(int error);
// Puts the data of the regular file of that name on the disk; 0 or an
// errno value.
int SyncDataAt(int folder, const QByteArray& name);

// Base64 of the SHA-1 digest of the regular file of that name, read a piece
// at a time; empty when it cannot be read.
QString HashOfFileAt(int folder, const QByteArray& name);
// The same of the open regular file, read from where it stands.
QString HashOfOpenFile(int file);

// A name from the disk, shown to the user: no control character in it.
QString PrintableName(QString name);

}  // namespace FolderItems
