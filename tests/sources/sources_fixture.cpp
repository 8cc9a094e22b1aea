/*
 * Points the application's data folder at a fresh temporary folder for each test, and clears the
 * provider once the test ends.
 */
#include "sources_fixture.h"

#include "foundation/AppServices.h"
#include "support/TestEnvironment.h"

void OnlineSourceTest::SetUp() {
  m_sDataFolder = testsupport::MakeTempFolder(QStringLiteral("data"));
  // The lambda holds its own copy of the path.
  AppServices::SetDataFolderProvider([folder = m_sDataFolder] { return folder; });
}

void OnlineSourceTest::TearDown() { AppServices::SetDataFolderProvider(nullptr); }

QStringList OnlineSourceTest::Targets() const {
  QStringList targets;
  for (const testsupport::HttpRequest& request : m_server.Requests()) targets << request.target;
  return targets;
}
