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
// The date of the sources the program was built from (the time of their
// commit), in local time; a new object on each call.
QDateTime BuildDate();

}  // namespace AppVersion
