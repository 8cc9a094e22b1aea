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
  return RUN_ALL_TESTS();
}
