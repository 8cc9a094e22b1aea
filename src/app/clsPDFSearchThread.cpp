#include "app/clsPDFSearchThread.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "foundation/Exceptions.h"
#include "pdf/PDFViewer.h"

namespace {

// The folder's path as the walk spells it: symbolic links resolved when the
// folder exists, so that the library folder and the walked paths compare.
QString ResolvedFolder(const QString& folder) {
  if (folder.isEmpty()) return QString();
  const QFileInfo info(folder);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString LibraryPrefix(const QString& libraryFolder) {
  const QString folder = ResolvedFolder(libraryFolder);
  if (folder.isEmpty()) return QString();
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool ByName(const QString& a, const QString& b) {
  const int order = QString::compare(a, b, Qt::CaseInsensitive);
  return order != 0 ? order < 0 : a < b;
}

}  // namespace

clsPDFSearchThread::clsPDFSearchThread(const QString& libraryFolder,
                                       const QString& searchFolder, QObject* parent)
    : ZNT_UpdateUIThread(parent),
      m_sLibraryPrefix(LibraryPrefix(libraryFolder)),
      m_sSearchFolder(ResolvedFolder(searchFolder)) {}

clsPDFSearchThread::~clsPDFSearchThread() {
  Cancel();
  wait();
}

void clsPDFSearchThread::Cancel() { m_bCancelled = true; }

QStringList clsPDFSearchThread::GetFiles() const {
  std::lock_guard lock(m_mutex);
  return m_arfPDF;
}

void clsPDFSearchThread::RunStarting() {
  // Cleared here, before the worker starts, so that a Cancel() right after
  // Run() is never lost.
  m_bCancelled = false;
  std::lock_guard lock(m_mutex);
  m_arfPDF.clear();
}

bool clsPDFSearchThread::InLibrary(const QString& path) const {
  return !m_sLibraryPrefix.isEmpty() &&
         (path + QLatin1Char('/')).startsWith(m_sLibraryPrefix);
}

bool clsPDFSearchThread::HasPDFHeader(const QString& path) {
  try {
    return PDFViewer::IsPDF(path);
  } catch (const IOException&) {
    return false;  // unreadable: not offered for import
  }
}

void clsPDFSearchThread::RunEvent() {
  if (m_sSearchFolder.isEmpty() || InLibrary(m_sSearchFolder)) return;
  std::vector<QString> folders{m_sSearchFolder};
  while (!folders.empty()) {
    const QString folder = std::move(folders.back());
    folders.pop_back();

    // Hidden entries are not listed; a folder that cannot be read lists nothing.
    QDirIterator entries(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    QStringList files;
    QStringList subfolders;
    while (entries.hasNext()) {
      if (m_bCancelled) return;
      entries.next();
      const QFileInfo info = entries.fileInfo();
      if (info.isSymLink() || info.isHidden()) continue;
      const QString path = info.filePath();
      if (InLibrary(path)) continue;
      if (info.isDir()) {
        subfolders << path;
      } else if (info.isFile() &&
                 info.fileName().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        files << path;
      }
    }

    std::sort(files.begin(), files.end(), ByName);
    for (const QString& file : files) {
      if (m_bCancelled) return;
      if (!HasPDFHeader(file)) continue;
      std::lock_guard lock(m_mutex);
      m_arfPDF << file;
    }
    // Depth first: the first subfolder is walked next.
    std::sort(subfolders.begin(), subfolders.end(), ByName);
    folders.insert(folders.end(), subfolders.rbegin(), subfolders.rend());
  }
}

void clsPDFSearchThread::ThreadFinishedEvent() { emit Completed(this); }
