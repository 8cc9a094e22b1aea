#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "foundation/widgets/ZNT_Alert.h"

namespace testsupport {

// A message box as the tests note it: "text|informative text".
inline QString AlertText(const QMessageBox& box) { return box.text() + "|" + box.informativeText(); }

// An alert responder that notes each box shown (AlertText) in `alerts` and
// presses none of its buttons: the box gives its default answer.
inline ZNT::AlertResponder RecordAlerts(QStringList& alerts) {
  return [&alerts](QMessageBox& box) -> QAbstractButton* {
    alerts << AlertText(box);
    return nullptr;
  };
}

}  // namespace testsupport
