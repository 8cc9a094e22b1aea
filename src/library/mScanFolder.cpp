#include "library/mScanFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "foundation/Exceptions.h"
#include "pdf/PDFViewer.h"

namespace mScanFolder {

namespace {

bool IsFolder(const QFileInfo& info) { return info.isDir() && !info.isSymLink(); }

// QFileInfo::isFile() holds only for a regular file (or a link to one).
bool IsPlainFile(const QFileInfo& info) { return info.isFile() && !info.isSymLink(); }

}  // namespace

bool IsPlainFile(const QString& item) { return IsPlainFile(QFileInfo(item)); }

QStringList Scan(const QStringList& items) {
  QStringList result;
  for (const QString& item : items) {
    const QFileInfo info(item);
    if (IsFolder(info)) {
      GetAllChildren(info.absoluteFilePath(), result);
    } else if (IsPlainFile(info)) {
      result.append(info.absoluteFilePath());
    }
  }
  return result;
}

void GetAllChildren(const QString& item, QStringList& result) {
  const QFileInfo info(item);
  if (!IsFolder(info)) {
    if (IsPlainFile(info)) result.append(info.absoluteFilePath());
    return;
  }
  const QDir folder(info.absoluteFilePath());
  const QFileInfoList children =
      folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& child : children) {
    if (child.isSymLink() || child.isHidden()) continue;
    GetAllChildren(child.absoluteFilePath(), result);
  }
}

QStringList KeepPDFFiles(const QStringList& files, const UnreadableHandler& onUnreadable,
                         bool* cancelled, SkippedFiles* notPdf) {
  if (cancelled) *cancelled = false;
  QStringList result;
  for (const QString& file : files) {
    const bool named = QFileInfo(file).fileName().contains(QStringLiteral(".pdf"), Qt::CaseInsensitive);
    bool isPdf = false;
    try {
      isPdf = PDFViewer::IsPDF(file);
    } catch (const IOException& e) {
      const int code = e.SystemError() != 0 ? e.SystemError() : e.ErrorNumber();
      if (named && onUnreadable && !onUnreadable(file, code)) {
        if (cancelled) *cancelled = true;
        return {};
      }
      continue;
    }
    if (isPdf) {
      result.append(file);
    } else if (named && notPdf) {
      notPdf->push_back(
          {file, QCoreApplication::translate("mScanFolder", "not a PDF file")});
    }
  }
  return result;
}

}  // namespace mScanFolder
