/*
 * A Qt-drawn open dialog for import choices, set up either for one folder or for several files and
 * folders at once. The constructor picks the mode and its options; accept() gathers the selection
 * into m_arsChosen and closes only when something usable was picked; Run shows it modally and
 * answers that list. FileDialogs::Remember is called only on a successful accept.
 */
#include "mainwindow/ChooseObjectDialog.h"

#include <QAbstractItemView>
#include <QFileInfo>

#include "foundation/ImportFileTypes.h"
#include "foundation/widgets/FileDialogs.h"
#include "foundation/widgets/ZNT_Modal.h"

ChooseObjectDialog::ChooseObjectDialog(Kind kind, QWidget* parent)
    : QFileDialog(parent), m_kind(kind) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  // Links are handed back as chosen rather than replaced by their targets.
  setOption(QFileDialog::DontResolveSymlinks, true);
  setAcceptMode(QFileDialog::AcceptOpen);
  if (kind == kFolder) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
    FileDialogs::Prepare(*this);
  } else {
    setFileMode(QFileDialog::ExistingFiles);
    FileDialogs::Prepare(*this, &ImportFileTypes::Pdf());
    // Files and folders may be picked together.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
}

void ChooseObjectDialog::accept() {
  if (m_kind == kFolder) {
    const QStringList folders = selectedFiles();
    // In folder mode a selection that is not an existing folder keeps the dialog open, and only
    // the first selected path is taken.
    if (folders.isEmpty() || !QFileInfo(folders.first()).isDir()) return;
    m_arsChosen = {folders.first()};
    FileDialogs::Remember(*this);
    QDialog::accept();
    return;
  }
  QStringList chosen;
  for (const QString& item : selectedFiles()) {
    // A dangling link is kept: exists() follows the link and is false when its target is gone, so
    // isSymLink() admits it.
    if (QFileInfo(item).exists() || QFileInfo(item).isSymLink()) chosen.append(item);
  }
  if (chosen.isEmpty()) return;
  m_arsChosen = chosen;
  FileDialogs::Remember(*this);
  QDialog::accept();
}

QStringList ChooseObjectDialog::Run(Kind kind, QWidget* parent) {
  ChooseObjectDialog dialog(kind, parent);
  // A rejected dialog yields an empty list, so callers only test for emptiness.
  return ZNT::RunModal(dialog) == QDialog::Accepted ? dialog.ChosenItems() : QStringList();
}
