#include "views/document/UnreadablePdf.h"

#include "foundation/Exceptions.h"

QString UnreadablePdfNotice(const RuntimeException& failure, const QString& whose, const QString& undone) {
  int error = failure.SystemError();
  // A file step of the framework's gives the system's error number as its
  // negative error code.
  if (const auto* file = dynamic_cast<const ZNT_FileException*>(&failure); file && error == 0 && file->ErrorCode() < 0)
    error = -file->ErrorCode();
  if (error != 0) {
    return QStringLiteral("The PDF file of %1 cannot be read: %2.").arg(whose, SystemErrorText(error));
  }
  return QStringLiteral("The PDF file of %1 is damaged or empty, and cannot be %2.").arg(whose, undone);
}
