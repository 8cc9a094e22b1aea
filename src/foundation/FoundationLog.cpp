/*
 * Defines the category under the name that the header's logging rule switches on.
 */
#include "foundation/FoundationLog.h"

Q_LOGGING_CATEGORY(lcFoundation, "sheafwell.foundation")
