#pragma once

#include <QLoggingCategory>

// Failures the online views catch and carry on from are logged here, once
// each, with their cause. Switch on with
// QT_LOGGING_RULES="sheafwell.views.online=true".
Q_DECLARE_LOGGING_CATEGORY(lcOnlineViews)
