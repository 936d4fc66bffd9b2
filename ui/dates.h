// Dates and times: the DayNumber in which every date comparison is made, the
// stored header forms (MM-DD-YY, HH:MM) and the country-dependent display
// forms. Two-digit years are read through one window: 80-99 are 1980-1999,
// 00-79 are 2000-2079, where the day-number range ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/system.h"

namespace tessel {

// Days since 1 January 1901 (day 0); the usable range ends 31 December 2079.
using DayNumber = std::uint16_t;

inline constexpr int kFirstDayNumberYear = 1901;
inline constexpr int kLastDayNumberYear = 2079;
// Dates typed by the user are valid in these years.
inline constexpr int kFirstTypedYear = 1980;
inline constexpr int kLastTypedYear = 2079;

// "SunMonTueWedThuFriSat" and "JanFebMarAprMayJunJulAugSepOctNovDec".
inline constexpr std::string_view kWeekdayNames = "SunMonTueWedThuFriSat";
inline constexpr std::string_view kMonthNames = "JanFebMarAprMayJunJulAugSepOctNovDec";

struct Date {
  int year = 1901;  // full year
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  bool operator==(const Date&) const = default;
};

// The full year of a two-digit year (0-99) through the window.
int FullYear(int two_digit_year);

// Day number of a date; 0 for a month outside 1-12, a day outside 1-31 or a
// year outside 1901-2079. A day past the month's end counts on into the next.
DayNumber DayNumberOf(int year, int month, int day);
// The date of a day number.
Date DateOfDayNumber(DayNumber n);
// 0 (Sunday) .. 6 (Saturday), from DayNumberOf.
int WeekdayOf(int year, int month, int day);

// Stored header date (MM-DD-YY) -> day number; a field that is not a number
// reads as 0, so a damaged date gives 0 or some other questionable day.
DayNumber HeaderDateToDayNumber(std::string_view stored);
// Stored header date -> 8-character display text in the country format.
std::string HeaderDateDisplay(std::string_view stored, const CountryInfo& country);
// Day number -> display text with a four-digit year, e.g. 31.01.1991.
std::string DayNumberDisplay(DayNumber n, const CountryInfo& country);

// "mm/dd/yy" in the order and with the separator of the country's dates,
// the hint beside a date field.
std::string DateOrderHint(const CountryInfo& country);

struct ParsedDate {
  DayNumber day = 0;
  bool valid = false;
};
// Display text (as typed in a date field) -> day number. Valid for years
// 1980-2079 (two-digit years through the window), months 1-12, days 1-31;
// an invalid text gives last_valid and valid false.
ParsedDate ParseDisplayDate(std::string_view text, const CountryInfo& country,
                            DayNumber last_valid);

// Three-letter weekday name of a date text in the given date format (0, 1,
// 2); an 8-character text has a two-digit year. Stored header dates are
// MM-DD-YY whatever the country: pass format 0 (or use HeaderWeekdayName).
std::string WeekdayName(std::string_view date_text, int date_format);
// Weekday name of a stored header date.
std::string HeaderWeekdayName(std::string_view stored);

// Stored header time (HH:MM) -> time text with the country separator.
std::string HeaderTimeDisplay(std::string_view stored, const CountryInfo& country);
// "h:mm" or "hh:mm" -> minutes since midnight.
int TimeTextToMinutes(std::string_view text);
// 'Thu, 31 Jan 1991, 09:05:00' for the given local date and time.
std::string TimestampText(const LocalDateTime& now);

}  // namespace tessel
