#pragma once

#include <QLoggingCategory>

// Failures the document views swallow, once each, with their cause.
Q_DECLARE_LOGGING_CATEGORY(lcDocumentViews)
