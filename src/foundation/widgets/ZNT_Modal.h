#pragma once

#include <functional>

class QDialog;

namespace ZNT {

// Shows the dialog modally and returns its result, as QDialog::exec() does.
// Main thread only.
int RunModal(QDialog& dialog);

// Answers modal dialogs in place of a person: when set, RunModal shows the
// dialog without a modal loop, hands it to the responder, which works its
// controls, and then returns the dialog's result, hiding it when the
// responder left it open. Unset with an empty function.
using ModalResponder = std::function<void(QDialog&)>;
void SetModalResponder(ModalResponder responder);

}  // namespace ZNT
