#include "app/AppVersion.h"

// The build defines these for this file alone, so that a new build number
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
  // The release's date, the same in every build of it.
  return QDateTime(QDate(2011, 9, 30), QTime(12, 45, 49));
}

}  // namespace AppVersion
