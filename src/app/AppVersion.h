#pragma once

#include <QDateTime>
#include <QString>

// The application's name and version, set when the program is built.
namespace AppVersion {

inline constexpr char kName[] = "Sheafwell";

int MajorVersion();
int MinorVersion();
int BugVersion();
// The build number.
int NonReleaseVersion();
// "1.0.5": major, minor and bug-fix version.
QString ShortVersion();
// The release's build date, 30 September 2011 12:45:49 local time, fixed for
// every build; a new object on each call.
QDateTime BuildDate();

}  // namespace AppVersion
