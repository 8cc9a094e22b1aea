/*
 * Defines the lcDocumentViews logging category for warnings logged by the document views.
 */
#include "views/document/DocumentViewsLog.h"

Q_LOGGING_CATEGORY(lcDocumentViews, "sheafwell.views.document")
