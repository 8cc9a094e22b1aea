/*
 * Defines the logging category that the header declares, under its rule name.
 */
#include "views/online/OnlineViewsLog.h"

Q_LOGGING_CATEGORY(lcOnlineViews, "sheafwell.views.online")
