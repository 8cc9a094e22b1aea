#include "library/mScanFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#include "foundation/Exceptions.h"
#include "pdf/PDFViewer.h"

namespace mScanFolder {

namespace {

bool IsFolder(const QFileInfo& info) { return info.isDir() && !info.isSymLink(); }

// QFileInfo::isFile() holds only for a regular file (or a link to one).
bool IsPlainFile(const QFileInfo& info) { return info.isFile() && !info.isSymLink(); }

// Appends what GetAllChildren finds below each entry of the folder.
void AddChildren(const QString& folder, QStringList& result, SkippedFiles* unreadable) {
  const QFileInfoList children =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                 QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& child : children) {
    if (child.isSymLink() || child.isHidden()) continue;
    GetAllChildren(child.absoluteFilePath(), result, unreadable);
  }
}

QString SpecialReason(mode_t mode) {
  if (S_ISFIFO(mode)) return QCoreApplication::translate("mScanFolder", "a named pipe, not a file");
  if (S_ISSOCK(mode)) return QCoreApplication::translate("mScanFolder", "a socket, not a file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return QCoreApplication::translate("mScanFolder", "a device, not a file");
  }
  return QCoreApplication::translate("mScanFolder", "not a regular file");
}

// Whether the file's name holds ".pdf": only such a file is asked or told
// about when it cannot be read or is no PDF.
bool NamedAsPdf(const QString& file) {
  return QFileInfo(file).fileName().contains(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// Whether to go on after a file could not be read: a file named as a PDF is
// the handler's to decide, any other is left out without a word.
bool GoOnAfterUnreadable(const QString& file, int errorCode, const UnreadableHandler& onUnreadable) {
  return !NamedAsPdf(file) || !onUnreadable || onUnreadable(file, errorCode);
}

// Adds an item that is neither a folder nor a plain file to *unreadable,
// when given, if it cannot be looked up for another reason than that it is
// not there (a disk error, a folder closed to this user) and its name holds
// ".pdf": with the system's reason. A link is no such item.
void NoteUnreadable(const QString& item, SkippedFiles* unreadable) {
  if (!unreadable || !NamedAsPdf(item)) return;
  struct stat info {};
  if (::lstat(QFile::encodeName(item).constData(), &info) == 0 || errno == ENOENT || errno == ENOTDIR) return;
  unreadable->push_back(
      {item, QCoreApplication::translate("mScanFolder", "could not be read (%1)").arg(SystemErrorText(errno))});
}

}  // namespace

QString SpecialFileReason(const QString& item) {
  struct stat info {};
  if (::stat(QFile::encodeName(item).constData(), &info) != 0) return {};
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return {};
  return SpecialReason(info.st_mode);
}

QStringList Scan(const QStringList& items, SkippedFiles* unreadable) {
  QStringList result;
  for (const QString& item : items) GetAllChildren(item, result, unreadable);
  return result;
}

void GetAllChildren(const QString& item, QStringList& result, SkippedFiles* unreadable) {
  const QFileInfo info(item);
  if (IsFolder(info)) {
    AddChildren(info.absoluteFilePath(), result, unreadable);
  } else if (IsPlainFile(info)) {
    result.append(info.absoluteFilePath());
  } else {
    NoteUnreadable(info.absoluteFilePath(), unreadable);
  }
}

QStringList KeepPDFFiles(const QStringList& files, const UnreadableHandler& onUnreadable,
                         bool* cancelled, SkippedFiles* notPdf) {
  if (cancelled) *cancelled = false;
  QStringList result;
  for (const QString& file : files) {
    bool isPdf = false;
    try {
      isPdf = PDFViewer::IsPDF(file);
    } catch (const IOException& e) {
      const int code = e.SystemError() != 0 ? e.SystemError() : e.ErrorNumber();
      if (!GoOnAfterUnreadable(file, code, onUnreadable)) {
        if (cancelled) *cancelled = true;
        return {};
      }
      continue;
    }
    if (isPdf) {
      result.append(file);
    } else if (notPdf && NamedAsPdf(file)) {
      notPdf->push_back(
          {file, QCoreApplication::translate("mScanFolder", "not a PDF file")});
    }
  }
  return result;
}

QStringList ScreenDropped(const QStringList& items, const UnreadableHandler& onUnreadable,
                          bool* cancelled, SkippedFiles* skipped) {
  if (cancelled) *cancelled = false;
  QStringList result;
  for (const QString& item : items) {
    const QString path = QFileInfo(item).absoluteFilePath();
    // Looked up through any link, without opening what it leads to.
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
      if (!GoOnAfterUnreadable(path, errno, onUnreadable)) {
        if (cancelled) *cancelled = true;
        return {};
      }
      continue;
    }
    QStringList files;
    if (S_ISDIR(info.st_mode)) {
      AddChildren(path, files, skipped);
    } else if (S_ISREG(info.st_mode)) {
      files.append(path);
    } else {
      if (skipped) skipped->push_back({path, SpecialReason(info.st_mode)});
      continue;
    }
    bool stopped = false;
    result += KeepPDFFiles(files, onUnreadable, &stopped);
    if (stopped) {
      if (cancelled) *cancelled = true;
      return {};
    }
  }
  return result;
}

}  // namespace mScanFolder
