#include "app/AppVersion.h"

// The build defines these for this file alone, so that a new build date
// recompiles nothing else.
#ifndef SHEAFWELL_VERSION_MAJOR
#error "the build defines the version"
#endif

namespace AppVersion {

int MajorVersion() { return SHEAFWELL_VERSION_MAJOR; }
int MinorVersion() { return SHEAFWELL_VERSION_MINOR; }
int BugVersion() { return SHEAFWELL_VERSION_PATCH; }
int NonReleaseVersion() { return SHEAFWELL_BUILD_NUMBER; }

QString ShortVersion() {
  return QStringLiteral("%1.%2.%3").arg(MajorVersion()).arg(MinorVersion()).arg(BugVersion());
}

QDateTime BuildDate() {
  return QDateTime::fromSecsSinceEpoch(SHEAFWELL_BUILD_TIME, Qt::UTC).toLocalTime();
}

}  // namespace AppVersion
