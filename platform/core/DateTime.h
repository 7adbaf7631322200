#pragma once
// TDateTime: days since 1899-12-30 00:00 as a double; the fraction is the time of day.
// For negative values the date is the truncated (integer) part and the time is the
// fraction taken by absolute value: -363.25 is 1899-01-01 06:00.

#include <cstdint>

namespace ov {

using TDateTime = double;

inline constexpr double HoursPerDay = 24;
inline constexpr double MinsPerDay = 24 * 60;
inline constexpr double SecsPerDay = 24 * 60 * 60;
inline constexpr double MSecsPerDay = 24 * 60 * 60 * 1000.0;

// Local date and time now.
TDateTime Now();
// Today at midnight (local time).
TDateTime Date();

bool IsLeapYear(int year);
int DaysInAYear(int year);
// month 1..12; 0 for an invalid month.
int DaysInAMonth(int year, int month);
int DaysInYear(TDateTime value);
int DaysInMonth(TDateTime value);
// 1 for 1 January.
int DayOfYear(TDateTime value);

// Date part: year 1..9999 (values outside that range clamp), month 1..12, day 1..31.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
// Time part, milliseconds rounded to nearest; a time that rounds up to 24:00 reads 23:59:59.999.
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& minute, int& second,
                    int& msec);

// Midnight of the date. The Try form returns false for an invalid date (year 1..9999).
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// Raises EConversionError "Invalid argument to date encode" for an invalid date.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
// Raises EConversionError "Invalid argument to time encode" for an invalid time.
TDateTime EncodeTime(int hour, int minute, int second, int msec);
// Joins a date (integer part used) and a time of day (0 <= time < 1) under the rule above.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The date part / time part of value, under the rule above.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

}  // namespace ov
