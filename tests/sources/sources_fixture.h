#pragma once

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "support/LocalHttpServer.h"

// A local server for the online clients and an application-data folder of
// the test's own, where the cookie files go.
class OnlineSourceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The path and query of every request so far, in order.
  QStringList Targets() const;

  testsupport::LocalHttpServer m_server;
  QString m_sDataFolder;
};
