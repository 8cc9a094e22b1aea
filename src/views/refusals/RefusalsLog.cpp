#include "views/refusals/RefusalsLog.h"

Q_LOGGING_CATEGORY(lcRefusals, "sheafwell.views.refusals")
