/*
 * Runs a dialog modally, or hands it to a set responder in place of a modal loop.
 */
#include "foundation/widgets/ZNT_Modal.h"

#include <QDialog>

namespace ZNT {
namespace {

ModalResponder& Responder() {
  static ModalResponder responder;
  return responder;
}

}  // namespace

void SetModalResponder(ModalResponder responder) { Responder() = std::move(responder); }

int RunModal(QDialog& dialog) {
  // A copy, so a responder that sets another one keeps running to its end.
  const ModalResponder responder = Responder();
  if (!responder) return dialog.exec();
  // The result stays Rejected unless the responder accepts the dialog.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  responder(dialog);
  if (dialog.isVisible()) dialog.hide();
  return dialog.result();
}

}  // namespace ZNT
