#pragma once

#include <QDateTime>

// The moment of an import as the library stores it, to the whole second, so
// that the documents in memory carry the same date as their rows.
inline QDateTime ImportDateNow() {
  const QDateTime now = QDateTime::currentDateTime();
  return now.addMSecs(-now.time().msec());
}
