/*
 * Converts between TDateTime values and calendar or clock parts by way of integers: a day number
 * for the date and milliseconds for the time. The encoders check their parts before any
 * arithmetic, while the decoders accept any double and clamp it. kEpochOffset ties the 1970-based
 * count of the two civil-date helpers to TDateTime's own day 0. Now builds its result from the
 * system clock with the same encoders.
 */
#include "platform/core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/Exceptions.h"

namespace ov {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years start in March here, so the leap day falls at the very end of a year and shifts no other
  // month.
  y -= m <= 2;
  // Integer division truncates toward zero, so negative years are shifted first; that keeps yoe in
  // 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // For 1899-12-30 this gives doy 304; with era 4 and yoe 299 the function returns -25569.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil, using the same March-based years and 400-year eras of 146097 days.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2));
}

// TDateTime day 0 is 1899-12-30.
const int64_t kEpochOffset = DaysFromCivil(1899, 12, 30);
// 0001-01-01 and 9999-12-31 as TDateTime days.
constexpr int64_t kMinDay = -693593;
constexpr int64_t kMaxDay = 2958465;

// The date part as a day number, clamped to the supported years.
int64_t DayNumber(TDateTime value) {
  // NaN fails both comparisons and becomes day 0; an infinity takes the nearer limit.
  if (!std::isfinite(value)) return value > 0 ? kMaxDay : (value < 0 ? kMinDay : 0);
  double t = std::trunc(value);
  // The clamp is done on the double because converting an out-of-range double to int64_t is
  // undefined.
  if (t < double(kMinDay)) return kMinDay;
  if (t > double(kMaxDay)) return kMaxDay;
  return int64_t(t);
}

// The time part in milliseconds, 0..86399999.
int64_t TimeMilliseconds(TDateTime value) {
  if (!std::isfinite(value)) return 0;
  double frac = std::fabs(value - std::trunc(value));
  int64_t ms = std::llround(frac * MSecsPerDay);
  // Capped rather than carried: DayNumber truncates the date separately, so a wrap to 0 would show
  // midnight of the wrong day.
  return ms >= 86400000 ? 86399999 : ms;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInAYear(int year) { return IsLeapYear(year) ? 366 : 365; }

int DaysInAMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(DayNumber(value) + kEpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  int64_t ms = TimeMilliseconds(value);
  hour = int(ms / 3600000);
  minute = int(ms / 60000 % 60);
  second = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
}

int DaysInYear(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return DaysInAYear(y);
}

int DaysInMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return DaysInAMonth(y, m);
}

int DayOfYear(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  // 1 March of a leap year is 60 days after 1 January, which gives 61.
  return int(DaysFromCivil(y, m, d) - DaysFromCivil(y, 1, 1)) + 1;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // DaysInAMonth returns 0 for a bad month, so every day from 1 up is rejected and month needs no
  // test of its own. On failure value is left untouched.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month)) return false;
  value = double(DaysFromCivil(year, month, day) - kEpochOffset);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime value;
  if (!TryEncodeDate(year, month, day, value)) throw EConversionError("Invalid argument to date encode");
  return value;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // MSecsPerDay is a double, so nothing is truncated: 06:00 is 21600000 / 86400000 = 0.25.
  value = double(((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime value;
  if (!TryEncodeTime(hour, minute, second, msec, value)) throw EConversionError("Invalid argument to time encode");
  return value;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  double d = std::trunc(date);
  double t = std::fabs(time - std::trunc(time));
  // Before day 0 the time is subtracted: -363 and 0.25 give -363.25, whereas adding would give
  // -362.75, which decodes as 18:00 on the next day.
  return date < 0 ? d - t : d + t;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }

TDateTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

TDateTime Now() {
  using namespace std::chrono;
  // Seconds and milliseconds both come from this one reading, so they cannot straddle a second
  // boundary.
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0.
  TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // tm_sec can be 60 on a leap second.
  TDateTime time = EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(ms < 0 ? 0 : ms));
  return ComposeDateTime(date, time);
}

TDateTime Date() { return std::trunc(Now()); }

}  // namespace ov
