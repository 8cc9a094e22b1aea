/*
 * Keeps the open-file dialogs' state in function-local statics: a test responder that GetOpenFile
 * consults first, and the folder last chosen from. Prepare and Remember bracket a dialog, so an
 * accepted GetOpenFile stores its folder for the next StartFolder() call.
 */
#include "foundation/widgets/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "foundation/ImportFileTypes.h"
#include "foundation/widgets/ZNT_Modal.h"

namespace FileDialogs {
namespace {

OpenFileResponder& Responder() {
  static OpenFileResponder responder;
  return responder;
}

// The folder last chosen from in this run; empty before the first choice.
QString& LastFolder() {
  static QString folder;
  return folder;
}

QString Tr(const char* text) { return QCoreApplication::translate("FileDialogs", text); }

}  // namespace

void SetOpenFileResponder(OpenFileResponder responder) { Responder() = std::move(responder); }

QString StartFolder() {
  const QString& last = LastFolder();
  // Falls back to the home folder also when the remembered folder has since gone or is no longer a
  // directory.
  return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

QStringList NameFilters(const FileType& type) {
  // The kind is the first extension minus its leading character, upper-cased: ".pdf" gives "PDF";
  // a type with no extensions gives an empty kind.
  const QString kind = type.Extensions.isEmpty() ? QString() : type.Extensions.first().mid(1).toUpper();
  return {Tr("%1 Files (%2)").arg(kind, type.DialogFilter()), Tr("All Files (*)")};
}

void Prepare(QFileDialog& dialog, const FileType* type) {
  dialog.setDirectory(StartFolder());
  if (type) dialog.setNameFilters(NameFilters(*type));
}

void Remember(const QFileDialog& dialog) { LastFolder() = dialog.directory().absolutePath(); }

QString GetOpenFile(QWidget* parent, const FileType& type) {
  // A set responder replaces the dialog entirely, so the folder is not remembered.
  if (const OpenFileResponder responder = Responder()) return responder(type);
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  Prepare(dialog, &type);
  if (ZNT::RunModal(dialog) != QDialog::Accepted) return QString();
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return QString();
  Remember(dialog);
  return chosen.first();
}

}  // namespace FileDialogs
