/*
 * Builds the QApplication, then returns App::Main's result as the exit code.
 */
#include <QApplication>

#include "app/App.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return App::Main();
}
