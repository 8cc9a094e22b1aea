// Empties the preferences store that a process keeps in memory, for tests
// that must not inherit what an earlier test of the same process set.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "foundation/ZNT_Preferences.h"

namespace testsupport {

// Every key gives its default until one is set or a file is loaded, as in a
// process that has read no preferences. The preferences file is left as it is.
inline void ResetPreferences() {
  // A root holding no value loads as no tree.
  const QString name = QStringLiteral("reset.xml");
  QDir().mkpath(ZNT_Preferences::Folder());
  QFile reset(ZNT_Preferences::Folder() + QLatin1Char('/') + name);
  ASSERT_TRUE(reset.open(QIODevice::WriteOnly | QIODevice::Truncate));
  reset.write("<TransportableItem><none/></TransportableItem>");
  reset.close();
  ZNT_Preferences::Load(name);
}

}  // namespace testsupport
