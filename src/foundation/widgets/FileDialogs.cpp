#include "foundation/widgets/FileDialogs.h"

#include <QFileDialog>

#include "foundation/ImportFileTypes.h"

namespace FileDialogs {
namespace {

OpenFileResponder& Responder() {
  static OpenFileResponder responder;
  return responder;
}

}  // namespace

void SetOpenFileResponder(OpenFileResponder responder) { Responder() = std::move(responder); }

QString GetOpenFile(QWidget* parent, const FileType& type) {
  if (const OpenFileResponder responder = Responder()) return responder(type);
  return QFileDialog::getOpenFileName(parent, QString(), QString(), type.DialogFilter());
}

}  // namespace FileDialogs
