/*
 * Defines the logging category lcDatabase, named sheafwell.database.
 */
#include "database/DatabaseLog.h"

Q_LOGGING_CATEGORY(lcDatabase, "sheafwell.database")
