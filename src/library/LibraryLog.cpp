/*
 * Defines the logging category under which library messages are written.
 */
#include "library/LibraryLog.h"

Q_LOGGING_CATEGORY(lcLibrary, "sheafwell.library")
