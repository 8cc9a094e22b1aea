// Test entry point: an isolated home folder, then a QApplication.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  testsupport::IsolateHome();
  testsupport::UseDesktopScreen();
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  // Windows and objects that tests closed go now, with their threads, before
  // the libraries they use are torn down.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return result;
}
