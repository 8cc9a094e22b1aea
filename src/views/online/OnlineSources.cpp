/*
 * Maps source names to new source objects and turns a failed request into a stop alert. The
 * alert's wording depends on whether the source is a curl client that refused an answer for its
 * size.
 */
#include "views/online/OnlineSources.h"

#include "foundation/AlertCodes.h"
#include "foundation/widgets/ZNT_Alert.h"
#include "sources/clsGoogleScholar.h"
#include "sources/clsPubMed.h"

namespace OnlineSources {

SourcePtr Create(const QString& name) {
  if (name == kPubMed) return std::make_shared<clsPubMed>();
  if (name == kGoogleScholar) return std::make_shared<clsGoogleScholar>();
  return nullptr;
}

void AlertFailure(const IExternalDataSource& source) {
  // A source that is not a clsCurlClient always gets the connection message.
  const auto* client = dynamic_cast<const clsCurlClient*>(&source);
  // The limit is shown in whole megabytes; integer division rounds it down.
  const QString explanation =
      client && client->AnswerTooLarge()
          ? QStringLiteral("The answer from %1 was larger than %2 MB and was not read.")
                .arg(source.DataSourceName())
                .arg(clsCurlClient::kMaxAnswerSize / (1024 * 1024))
          : QStringLiteral("Could not connect to ") + source.DataSourceName() +
                QStringLiteral(". Please check your internet connection.");
  ZNT::Alert(ZNT::kAlertStop, QStringLiteral("Connection Error"), explanation, QString(), QString(),
             QString());
}

}  // namespace OnlineSources
