#include "mainwindow/ChooseObjectDialog.h"

#include <QAbstractItemView>
#include <QFileInfo>

namespace {
ChooseObjectDialog::Responder g_responder;
}  // namespace

ChooseObjectDialog::ChooseObjectDialog(Kind kind, QWidget* parent)
    : QFileDialog(parent), m_kind(kind) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontResolveSymlinks, true);
  setAcceptMode(QFileDialog::AcceptOpen);
  if (kind == kFolder) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, true);
  } else {
    setFileMode(QFileDialog::ExistingFiles);
    // Files and folders may be picked together.
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>()) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
  }
}

void ChooseObjectDialog::accept() {
  if (m_kind == kFolder) {
    const QStringList folders = selectedFiles();
    if (folders.isEmpty() || !QFileInfo(folders.first()).isDir()) return;
    m_arsChosen = {folders.first()};
    QDialog::accept();
    return;
  }
  QStringList chosen;
  for (const QString& item : selectedFiles()) {
    if (QFileInfo(item).exists() || QFileInfo(item).isSymLink()) chosen.append(item);
  }
  if (chosen.isEmpty()) return;
  m_arsChosen = chosen;
  QDialog::accept();
}

QStringList ChooseObjectDialog::Run(Kind kind, QWidget* parent) {
  ChooseObjectDialog dialog(kind, parent);
  if (g_responder) {
    dialog.setModal(true);
    g_responder(dialog);
    dialog.hide();
    return dialog.result() == QDialog::Accepted ? dialog.ChosenItems() : QStringList();
  }
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenItems() : QStringList();
}

void ChooseObjectDialog::SetResponder(Responder responder) { g_responder = std::move(responder); }
