#pragma once
// The windows' QDate and the core's day count, both ways: the one place the
// Qt side converts dates for the Qt-free code (udate stays without Qt).
//
//   DayCountOf(QDate(1980, 3, 5)) == DayCount(1980, 3, 5)
//   QDateOf(DayCount(1980, 3, 5)) == QDate(1980, 3, 5)

#include <QDate>
#include <cstdint>

#include "app/udate.h"

namespace quellix {

inline std::int32_t DayCountOf(const QDate& D) { return DayCount(D.year(), D.month(), D.day()); }

// Only for counts from 1 January of year 1 on: a count in year 0 gives an
// invalid QDate, and QDate numbers the years before 1 without a year 0.
inline QDate QDateOf(std::int32_t Day) {
  std::int32_t y = 0, m = 0, d = 0;
  DayCountToDate(Day, y, m, d);
  return QDate(y, m, d);
}

}  // namespace quellix
