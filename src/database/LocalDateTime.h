#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace ZNT_ActiveRecord::Conversion {

// The moment that the wall-clock date and time stand for in the local time
// zone, as a QDateTime that carries its offset from UTC. It shows the same
// date and time and equals the local-time QDateTime of that moment, but is
// made without asking the C library to look the time zone up again, which
// with TZ unset re-reads /etc/localtime on every call: the time-zone rules
// are read once. A wall-clock time that the local zone skips (a daylight-
// saving gap) is made the way QDateTime makes local times.
QDateTime LocalDateTime(QDate date, QTime time);

}  // namespace ZNT_ActiveRecord::Conversion
