/*
 * Defines lcPdf, the logging category for the PDF layer's warnings.
 */
#include "pdf/PdfLog.h"

Q_LOGGING_CATEGORY(lcPdf, "sheafwell.pdf")
