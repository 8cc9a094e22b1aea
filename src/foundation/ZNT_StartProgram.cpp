#include "foundation/ZNT_StartProgram.h"

#include <QCoreApplication>
#include <QProcess>

#include "foundation/AlertCodes.h"
#include "foundation/AppServices.h"

namespace ZNT {

bool StartProgramOrAlert(const QString& program, const QStringList& arguments,
                         const QString& failureMessage) {
  if (QProcess::startDetached(program, arguments)) return true;
  AppServices::Alert(
      kAlertCaution, failureMessage,
      QCoreApplication::translate("ZNT", "The program \u201c%1\u201d could not be started. "
                                         "Please check that it is installed.")
          .arg(program));
  return false;
}

}  // namespace ZNT
