/*
 * Defines the Qt logging category lcMainWindow declared in its header.
 */
#include "mainwindow/MainWindowLog.h"

Q_LOGGING_CATEGORY(lcMainWindow, "sheafwell.mainwindow")
