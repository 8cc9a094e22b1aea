#pragma once

#include <QLoggingCategory>

// Failures this layer catches and carries on from are logged here, once each,
// with their cause. Switch on with QT_LOGGING_RULES="sheafwell.foundation=true".
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
