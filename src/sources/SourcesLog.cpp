/*
 * Defines the lcSources category that the source clients' warnings are logged under.
 */
#include "sources/SourcesLog.h"

Q_LOGGING_CATEGORY(lcSources, "sheafwell.sources")
