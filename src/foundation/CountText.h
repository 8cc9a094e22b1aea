#pragma once

#include <QString>

// A count written with the noun that fits it: "1 document", "0 documents",
// "12 documents".
QString CountText(qint64 count, const QString& one, const QString& many);
