/*
 * Tests dates held as a floating-point number of days, where 0 is 30 December 1899 and the
 * fraction is the time of day. Encoding and decoding are checked against each other and against
 * fixed values, including negative dates, the limits of the range and non-finite input. Decoded
 * parts are packed into one decimal number, so a single comparison covers them all and a failure
 * shows the whole date or time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"

using namespace ov;

TEST(DateTime, EncodeDecodeDates) {
  const struct {
    int Y, M, D;
    double Value;
  } dates[] = {
      {1899, 12, 30, 0},    {1900, 1, 1, 2},       {1899, 1, 1, -363},      {2000, 2, 29, 36585},
      {1970, 1, 1, 25569},  {1, 1, 1, -693593},    {9999, 12, 31, 2958465}, {2024, 12, 31, 45657},
  };
  for (const auto& c : dates) {
    EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Value) << c.Y << "-" << c.M << "-" << c.D;
    int y, m, d;
    DecodeDate(c.Value, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.Y * 10000 + c.M * 100 + c.D) << c.Value;
  }
  TDateTime v;
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29, v));
  EXPECT_FALSE(TryEncodeDate(2023, 13, 1, v));
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  try {
    EncodeDate(2023, 4, 31);
    FAIL() << "no exception";
  } catch (const EConversionError& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
}

TEST(DateTime, TimeOfDayAndNegativeDates) {
  int h, m, s, ms;
  DecodeTime(EncodeTime(13, 45, 30, 250), h, m, s, ms);
  // Two digits each for hours, minutes and seconds and three for milliseconds: 13:45:30.250 reads
  // as 134530250.
  EXPECT_EQ(h * 10000000 + m * 100000 + s * 1000 + ms, 134530250);
  // Negative dates: the integer part is the date, the fraction (by absolute value) the time.
  TDateTime t = -363.25;
  int y, mo, d;
  DecodeDateTime(t, y, mo, d, h, m, s, ms);
  EXPECT_EQ(y * 10000 + mo * 100 + d, 18990101);
  EXPECT_EQ(h, 6);
  // For a negative date the time is subtracted: -363 and 0.25 give -363.25. Plain addition would
  // give -362.75, which decodes to the following day at 18:00.
  EXPECT_EQ(ComposeDateTime(EncodeDate(1899, 1, 1), EncodeTime(6, 0, 0, 0)), -363.25);
  EXPECT_EQ(ComposeDateTime(EncodeDate(2000, 1, 1), 0.5), 36526.5);
  EXPECT_EQ(DateOf(-363.25), -363);
  EXPECT_EQ(TimeOf(-363.25), 0.25);
  // A fraction that rounds to 24:00 stays on its day.
  DecodeDateTime(1.99999999999, y, mo, d, h, m, s, ms);
  // Day 1 is 31 December 1899. Carrying the rounded time over would have moved the date to 1
  // January, so the time stops at the last millisecond instead.
  EXPECT_EQ(d, 31);
  EXPECT_EQ(h * 10000000 + m * 100000 + s * 1000 + ms, 235959999);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConversionError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConversionError);
}

TEST(DateTime, CalendarHelpers) {
  // Century years are leap years only when divisible by 400, hence 2000 but neither 1900 nor 2100.
  const std::pair<int, bool> years[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}};
  for (auto [year, leap] : years) {
    EXPECT_EQ(IsLeapYear(year), leap) << year;
    EXPECT_EQ(DaysInAYear(year), leap ? 366 : 365);
    EXPECT_EQ(DaysInAMonth(year, 2), leap ? 29 : 28);
    EXPECT_EQ(DaysInYear(EncodeDate(year, 6, 1)), leap ? 366 : 365);
    EXPECT_EQ(DayOfYear(EncodeDate(year, 12, 31)), leap ? 366 : 365);
    // 31 + 28 + 1 = 60, one more when February has 29 days.
    EXPECT_EQ(DayOfYear(EncodeDate(year, 3, 1)), leap ? 61 : 60);
  }
  EXPECT_EQ(DayOfYear(EncodeDate(2023, 1, 1) + 0.75), 1);
  EXPECT_EQ(DayOfYear(-363), 1);
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 2, 15)), 28);
  EXPECT_EQ(DaysInAMonth(2023, 4), 30);
  // An invalid month yields zero days here, whereas encoding such a date fails.
  EXPECT_EQ(DaysInAMonth(2023, 0), 0);
  // Out-of-range and non-finite values clamp rather than overflow.
  int y, m, d;
  DecodeDate(1e300, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 99991231);
  DecodeDate(std::nan(""), y, m, d);
  // Not-a-number decodes as day 0.
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
}

TEST(DateTime, NowIsTodayLocalTime) {
  TDateTime now = Now();
  TDateTime today = Date();
  // The second reading brackets the call to Date, so the test also holds when midnight passes
  // between the calls.
  TDateTime after = Now();
  EXPECT_GT(now, EncodeDate(2020, 1, 1));
  EXPECT_GE(today, std::trunc(now));
  EXPECT_LE(today, std::trunc(after));
  EXPECT_GE(TimeOf(now), 0);
  EXPECT_LT(TimeOf(now), 1);
}
