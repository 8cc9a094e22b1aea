// Test entry point: an isolated home folder, then a QGuiApplication.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  // Windows and objects that tests closed go now, with their threads, before
  // the libraries they use are torn down.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}
