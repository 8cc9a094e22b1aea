#pragma once

#include <QLoggingCategory>

// Failures the application shell catches and carries on from are logged here,
// once each, with their cause. Switch on with QT_LOGGING_RULES="sheafwell.app=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
