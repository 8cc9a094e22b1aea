#include "app_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/clsPDFSearchThread.h"
#include "app/winGettingStarted.h"
#include "foundation/ZNT_Preferences.h"
#include "support/PreferencesReset.h"

namespace apptest {

void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

void WritePdf(const QString& path) { WriteFile(path, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"); }

namespace {
QString UserDirsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/user-dirs.dirs");
}
}  // namespace

void UseDocumentsFolder(const QString& folder) {
  WriteFile(UserDirsFile(), "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder) + "\"\n");
}

void ForgetDocumentsFolder() { QFile::remove(UserDirsFile()); }

void StartClean() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QFile::remove(ZNT_Preferences::Folder() + QLatin1Char('/') + ZNT_Preferences::kFileName);
  testsupport::ResetPreferences();
}

void GoToPage3(winGettingStarted& window) {
  while (window.PagePanel1()->currentIndex() < 2) window.pbNext()->click();
}

void FindDocuments(winGettingStarted& window) {
  QSignalSpy completed(window.thSearch(), &clsPDFSearchThread::Completed);
  window.pbSearch()->click();
  ASSERT_TRUE(completed.wait(20000));
}

FinderTree::FinderTree(const QString& parent)
    : m_dir(parent.isEmpty() ? QDir::tempPath() + "/finder-XXXXXX" : parent + "/finder-XXXXXX") {
  QFile::setPermissions(Root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                    QFile::ExeGroup);
  WritePdf(Path("a.pdf"));
  WritePdf(Path("B.PDF"));
  WriteFile(Path("fake.pdf"), "Just text, named like a PDF file.\n");
  WriteFile(Path("short.pdf"), "%PDF");
  WritePdf(Path("notes.txt"));
  WritePdf(Path(".hidden.pdf"));
  WritePdf(Path(".config/x.pdf"));
  WritePdf(Path("elsewhere/linked.pdf"));
  QFile::link(Path("a.pdf"), Path("link.pdf"));
  QFile::link(Path("elsewhere"), Path("linkdir"));
  WritePdf(Path("Documents/Sheafwell/Nature-2010-Smith.pdf"));
  WritePdf(Path("Documents/Sheafwell/sub/deep.pdf"));
  WritePdf(Path("Documents/Sheafwell2/sibling.pdf"));
  WritePdf(Path("Documents/Sheafwell.pdf"));
  WritePdf(Path("papers/2010/z.pdf"));
  WritePdf(Path("papers/c.pdf"));
}

QStringList FinderTree::Found() const {
  // Each folder's files, then its subfolders, in name order, case ignored.
  return {Path("a.pdf"),
          Path("B.PDF"),
          Path("Documents/Sheafwell.pdf"),
          Path("Documents/Sheafwell2/sibling.pdf"),
          Path("elsewhere/linked.pdf"),
          Path("papers/c.pdf"),
          Path("papers/2010/z.pdf")};
}

Unprivileged::Unprivileged() {
  if (::geteuid() != 0) {
    m_bActive = true;
    return;
  }
  constexpr uid_t kNobody = 65534;
  m_bSwitched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  m_bActive = m_bSwitched;
}

Unprivileged::~Unprivileged() {
  if (!m_bSwitched) return;
  if (::seteuid(0) != 0 || ::setegid(0) != 0) ADD_FAILURE() << "could not become root again";
}

}  // namespace apptest
