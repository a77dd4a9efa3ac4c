#include <gtest/gtest.h>

#include "app/uqdate.h"

using namespace quellix;

// Each date goes to a day count and back, and the distance between two
// counts is the one Qt's own calendar gives.
TEST(QDateDayCount, BothWaysAgreeWithQt) {
  const QDate first(1, 1, 1);
  const QDate cases[] = {first,           QDate(1, 12, 31),  QDate(1582, 10, 4), QDate(1582, 10, 15),
                         QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2000, 2, 29), QDate(2000, 12, 31),
                         QDate(2001, 1, 1),  QDate(1969, 1, 13), QDate(9999, 12, 31)};
  EXPECT_EQ(DayCountOf(first), 1);
  for (const QDate& d : cases) {
    SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(DayCountOf(d) - 1, first.daysTo(d));
    EXPECT_EQ(QDateOf(DayCountOf(d)), d);
  }
}

TEST(QDateDayCount, CountInYearZeroIsNoQDate) {
  EXPECT_FALSE(QDateOf(0).isValid());
  EXPECT_FALSE(QDateOf(-365).isValid());
}
