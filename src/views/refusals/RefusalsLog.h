#pragma once

#include <QLoggingCategory>

// Writes that the library refused for a cause that is no fault of the
// program, logged once each with what was not done and why.
Q_DECLARE_LOGGING_CATEGORY(lcRefusals)
