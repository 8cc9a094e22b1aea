/*
 * Sends a failed rename of a document's PDF file either to the application's general exception
 * handler or to a caution alert within the window.
 */
#include "views/document/RenameFailure.h"

#include <exception>

#include "database/Document.h"
#include "foundation/AppServices.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"

void ShowRenameFailure(QWidget* window, const DataFile::Document& document, const ZNT_FileException& failure) {
  // An item in the way or a failure at the disk goes to the general handler, wrapped as an
  // exception pointer together with what was being done, so that it is told as it is everywhere
  // else. The return skips the alert.
  if (failure.Cause() == RuntimeException::FailureCause::kItemInTheWay || failure.FailedAtTheDisk()) {
    AppServices::HandleUnhandledException(std::make_exception_ptr(failure),
                                          QStringLiteral("renaming the PDF file of ") + document.sTitle());
    return;
  }
  // Any other file error shows the title, the message and the numeric error code in parentheses.
  ZNT::AlertWithin(window, ZNT::kAlertCaution, QStringLiteral("An error occurred while trying to update the file name"),
                   QStringLiteral("Document: ") + document.sTitle() + QLatin1Char('\n') +
                       QStringLiteral("Error Message: ") + failure.Message() + QStringLiteral(" (") +
                       QString::number(failure.ErrorCode()) + QLatin1Char(')'),
                   QString(), QString(), QString());
}
