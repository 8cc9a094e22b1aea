#include "database/LocalDateTime.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace ZNT_ActiveRecord::Conversion {

namespace {

constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

// The offset found last: stored dates lie mostly within one stretch of the
// same offset, so it is nearly always right the first time.
std::atomic<long> g_iLastOffset{0};

}  // namespace

QDateTime LocalDateTime(QDate date, QTime time) {
  if (!date.isValid() || !time.isValid()) return QDateTime(date, time);
  // localtime_r() reads the rules loaded by the last tzset() and, unlike
  // mktime() and localtime(), does not load them anew on every call.
  static std::once_flag loaded;
  std::call_once(loaded, [] { tzset(); });

  const qint64 wallClock = (date.toJulianDay() - kUnixEpochJulianDay) * kSecondsPerDay +
                           time.msecsSinceStartOfDay() / 1000;
  long offset = g_iLastOffset.load(std::memory_order_relaxed);
  // The offset that holds at wall clock minus offset is the one sought; two
  // rounds settle any change of offset.
  for (int round = 0; round < 3; ++round) {
    const time_t utc = static_cast<time_t>(wallClock - offset);
    struct tm local {};
    if (!localtime_r(&utc, &local)) break;
    if (local.tm_gmtoff == offset) {
      g_iLastOffset.store(offset, std::memory_order_relaxed);
      return QDateTime(date, time, Qt::OffsetFromUTC, static_cast<int>(offset));
    }
    offset = local.tm_gmtoff;
  }
  // No offset maps back onto this wall-clock time: a time the zone skips.
  return QDateTime(date, time);
}

}  // namespace ZNT_ActiveRecord::Conversion
