#include "views/document/RenameFailure.h"

#include "database/Document.h"
#include "foundation/Exceptions.h"
#include "foundation/widgets/ZNT_Alert.h"

void ShowRenameFailure(QWidget* window, int iconCode, const DataFile::Document& document,
                       const ZNT_FileException& failure) {
  if (failure.Cause() == RuntimeException::FailureCause::kItemInTheWay) {
    ZNT::AlertWithin(window, iconCode, failure.OutcomeMessage(), failure.OutcomeExplanation(), QString(),
                     QString(), QString());
    return;
  }
  ZNT::AlertWithin(window, iconCode, QStringLiteral("An error occurred while trying to update the file name"),
                   QStringLiteral("Document: ") + document.sTitle() + QLatin1Char('\n') +
                       QStringLiteral("Error Message: ") + failure.Message() + QStringLiteral(" (") +
                       QString::number(failure.ErrorCode()) + QLatin1Char(')'),
                   QString(), QString(), QString());
}
