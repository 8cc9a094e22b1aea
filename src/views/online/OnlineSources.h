#pragma once

#include <QString>
#include <functional>
#include <memory>

class IExternalDataSource;

// Makes the online sources the views search, by their names.
namespace OnlineSources {

using SourcePtr = std::shared_ptr<IExternalDataSource>;
// A new source for a name; a view takes one to reach a service at another
// address (tests serve answers locally).
using Factory = std::function<SourcePtr(const QString& name)>;

inline const QString kPubMed = QStringLiteral("PubMed");
inline const QString kGoogleScholar = QStringLiteral("Google Scholar");

// A new clsPubMed for "PubMed", a new clsGoogleScholar for "Google Scholar",
// each at the service's own address; nullptr for any other name.
SourcePtr Create(const QString& name);

// Tells the user that a request of the source failed, by the alert
// "Connection Error": an answer refused for its size is told as such, any
// other failure as a connection that failed.
void AlertFailure(const IExternalDataSource& source);

}  // namespace OnlineSources
