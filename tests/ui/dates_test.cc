/*
 * Checks the date and time helpers: day numbers and weekdays, stored header dates, dates shown and
 * typed in a country's order, and time texts. Most tests run a table of cases, and failures print
 * the case's input. Day number 0 stands for 1 January 1901 and is also the answer for bad input,
 * so tests of damaged dates compare with 0, while the parser of typed dates reports validity
 * separately.
 */
#include "ui/dates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tessel {
namespace {

// Format 0 puts the month first, 1 the day and 2 the year, as the display tests below show.
CountryInfo Country(int format, char date_sep, char time_sep = ':') {
  CountryInfo c;
  c.date_format = format;
  c.date_separator = date_sep;
  c.time_separator = time_sep;
  return c;
}

TEST(DayNumberTest, KnownDays) {
  struct Case {
    int year, month, day;
    DayNumber expected;
  };
  // 31 December 1904 is 1460 because the four years 1901 to 1904 have 3 * 365 + 366 = 1461 days
  // and counting starts at 0. The list also holds both ends of the range and a leap day.
  const Case cases[] = {
      {1901, 1, 1, 0},    {1991, 1, 1, 32872},   {1991, 10, 19, 33163}, {1904, 12, 31, 1460},
      {1905, 1, 1, 1461}, {2079, 12, 31, 65378}, {2000, 2, 29, 36218},  {1980, 1, 1, 28854},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumberOf(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(DateOfDayNumber(c.expected), (Date{c.year, c.month, c.day})) << c.expected;
  }
}

// Covers months and days outside 1..12 and 1..31, and years on either side of 1901..2079; 31
// December 1900 is the day just before the range.
TEST(DayNumberTest, OutsideTablesAndRangeGiveZero) {
  struct Case {
    int year, month, day;
  };
  const Case cases[] = {
      {1991, 0, 1}, {1991, 13, 1},  {1991, 1, 0},  {1991, 1, 32}, {1991, -1, 5},
      {2080, 1, 1}, {1900, 12, 31}, {1800, 6, 15}, {9999, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumberOf(c.year, c.month, c.day), 0) << c.year << "-" << c.month << "-" << c.day;
  }
}

// A day up to 31 is accepted in a shorter month and runs over into the next: February 1991 has 28
// days, so its 31st is 3 March, and in leap year 1992 the 30th is 1 March.
TEST(DayNumberTest, DayPastMonthEndCountsOn) {
  EXPECT_EQ(DayNumberOf(1991, 2, 31), DayNumberOf(1991, 3, 3));
  EXPECT_EQ(DayNumberOf(1992, 2, 30), DayNumberOf(1992, 3, 1));
}

// Every day of the range against the standard calendar.
TEST(DayNumberTest, WholeRangeMatchesCalendar) {
  using namespace std::chrono;
  // Day 0 of the numbering, so first + days{n} is the calendar date that number n must give; the
  // last n, 65378, is 31 December 2079.
  const sys_days first = sys_days{year{1901} / January / 1};
  for (int n = 0; n <= 65378; ++n) {
    const year_month_day ymd{first + days{n}};
    const Date expected{static_cast<int>(ymd.year()), static_cast<int>(unsigned(ymd.month())),
                        static_cast<int>(unsigned(ymd.day()))};
    const Date got = DateOfDayNumber(static_cast<DayNumber>(n));
    // ASSERT ends the test at the first wrong day; with EXPECT one slip in the calculation could
    // report tens of thousands of days.
    ASSERT_EQ(got, expected) << "day " << n;
    ASSERT_EQ(DayNumberOf(got.year, got.month, got.day), n);
    // c_encoding counts from Sunday as 0 to Saturday as 6, so WeekdayOf must use the same
    // numbering.
    ASSERT_EQ(WeekdayOf(got.year, got.month, got.day),
              static_cast<int>(weekday{first + days{n}}.c_encoding()))
        << "day " << n;
  }
}

// A Tuesday, which is 2 when Sunday is 0.
TEST(DayNumberTest, WeekdayOfFirstDay) {
  EXPECT_EQ(WeekdayOf(1901, 1, 1), 2);
}

// Two digits from 80 to 99 belong to the 1900s and from 0 to 79 to the 2000s; a year already given
// in full passes unchanged.
TEST(YearWindowTest, TwoDigitYears) {
  const std::pair<int, int> cases[] = {{80, 1980}, {99, 1999}, {0, 2000},
                                       {26, 2026}, {79, 2079}, {1991, 1991}};
  for (const auto& [two, full] : cases)
    EXPECT_EQ(FullYear(two), full) << two;
}

TEST(HeaderDateTest, ToDayNumberThroughWindow) {
  struct Case {
    const char* stored;
    Date expected;
  };
  // Stored as month, day, year. The pair 12-31-79 and 01-01-80 sits on the edge of the year
  // window: the first is 2079, the second 1980.
  const Case cases[] = {
      {"12-20-26", {2026, 12, 20}}, {"01-05-93", {1993, 1, 5}},   {"10-19-91", {1991, 10, 19}},
      {"02-29-00", {2000, 2, 29}},  {"12-31-79", {2079, 12, 31}}, {"01-01-80", {1980, 1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateOfDayNumber(HeaderDateToDayNumber(c.stored)), c.expected) << c.stored;
  }
}

TEST(HeaderDateTest, DamagedDatesGiveZero) {
  for (const char* stored :
       {"13-01-91", "00-10-91", "01-32-91", "ab-cd-ef", "", "1", "xx-01-91", "01-x1-91",
        // A year that is no number must not become the plausible year 2000.
        "01-01-xx", "06-15-9x", "12-20-", "12-20- "}) {
    EXPECT_EQ(HeaderDateToDayNumber(stored), 0) << '"' << stored << '"';
  }
}

TEST(HeaderDateTest, DisplayInCountryFormats) {
  struct Case {
    const char* stored;
    CountryInfo country;
    const char* expected;
  };
  // The day-first format pads a one-digit day with a blank but keeps the month's zero, so 03-09-92
  // becomes " 9.03.92".
  const Case cases[] = {
      {"03-09-92", Country(0, '/'), "03-09-92"}, {"03-09-92", Country(1, '.'), " 9.03.92"},
      {"03-19-92", Country(1, '.'), "19.03.92"}, {"03-09-92", Country(2, '-'), "92-03-09"},
      {"12-20-26", Country(2, '/'), "26/12/20"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderDateDisplay(c.stored, c.country), c.expected) << c.stored;
  }
}

TEST(DayNumberDisplayTest, FourDigitYears) {
  const DayNumber d = DayNumberOf(1991, 1, 31);
  EXPECT_EQ(DayNumberDisplay(d, Country(0, '/')), "01/31/1991");
  EXPECT_EQ(DayNumberDisplay(d, Country(1, '.')), "31.01.1991");
  EXPECT_EQ(DayNumberDisplay(d, Country(2, '-')), "1991-01-31");
  EXPECT_EQ(DayNumberDisplay(DayNumberOf(2026, 12, 20), Country(1, '.')), "20.12.2026");
}

TEST(ParseDisplayDateTest, Cases) {
  // The fallback handed to the parser. It must come back unchanged for invalid text, and being
  // other than 0 it shows up a parser that returns 0 instead.
  constexpr DayNumber kLast = 12345;
  struct Case {
    const char* text;
    CountryInfo country;
    bool valid;
    Date date;  // when valid
  };
  // Typed dates have a narrower range than day numbers: 31.12.1979 is refused here although
  // DayNumberOf covers 1979. The accepted years are 1980 to 2079, the same span that two-digit
  // years reach through the window.
  const Case cases[] = {
      {"31.12.1999", Country(1, '.'), true, {1999, 12, 31}},
      {"31.12.2001", Country(1, '.'), true, {2001, 12, 31}},
      {"20.12.2026", Country(1, '.'), true, {2026, 12, 20}},
      {"1.1.91", Country(1, '.'), true, {1991, 1, 1}},
      {"1.1.26", Country(1, '.'), true, {2026, 1, 1}},
      {"1.1.80", Country(1, '.'), true, {1980, 1, 1}},
      {"31.12.79", Country(1, '.'), true, {2079, 12, 31}},
      {"31.12.2079", Country(1, '.'), true, {2079, 12, 31}},
      {"1.1.1980", Country(1, '.'), true, {1980, 1, 1}},
      {"12/20/2026", Country(0, '/'), true, {2026, 12, 20}},
      {"01/05/93", Country(0, '/'), true, {1993, 1, 5}},
      {"2026-12-20", Country(2, '-'), true, {2026, 12, 20}},
      {"91-10-19", Country(2, '-'), true, {1991, 10, 19}},
      {"1.1.2080", Country(1, '.'), false, {}},
      {"31.12.1979", Country(1, '.'), false, {}},
      {"1.1.1900", Country(1, '.'), false, {}},
      {"32.1.1991", Country(1, '.'), false, {}},
      {"0.1.1991", Country(1, '.'), false, {}},
      {"1.13.1991", Country(1, '.'), false, {}},
      {"1.1.", Country(1, '.'), false, {}},
      {"1.1", Country(1, '.'), false, {}},
      {"", Country(1, '.'), false, {}},
      {"a.b.cdef", Country(1, '.'), false, {}},
      // A year that is no number is no year 2000.
      {"1.1.xx", Country(1, '.'), false, {}},
      {"1.1.91x", Country(1, '.'), false, {}},
      {"1.1.19.99", Country(1, '.'), false, {}},
      {"1.1. ", Country(1, '.'), false, {}},
      {"xx-12-20", Country(2, '-'), false, {}},
      {"12/20/2026", Country(1, '.'), false, {}},  // wrong separator
      {"20.12.2026", Country(0, '.'), false, {}},  // month 20
  };
  for (const Case& c : cases) {
    const ParsedDate got = ParseDisplayDate(c.text, c.country, kLast);
    EXPECT_EQ(got.valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(DateOfDayNumber(got.day), c.date) << c.text;
    } else {
      EXPECT_EQ(got.day, kLast) << c.text;
    }
  }
}

TEST(ParseDisplayDateTest, RoundTripsDisplayText) {
  for (int format = 0; format <= 2; ++format) {
    // Indexing the literal picks the separator: '/' for format 0, '.' for 1 and '-' for 2.
    const CountryInfo country = Country(format, "/.-"[format]);
    for (DayNumber d : {DayNumberOf(1980, 1, 1), DayNumberOf(1999, 12, 31),
                        DayNumberOf(2026, 12, 20), DayNumberOf(2079, 12, 31)}) {
      // The fallback 0 equals none of the four days, so a refused text also fails the comparison
      // of days.
      const ParsedDate got = ParseDisplayDate(DayNumberDisplay(d, country), country, 0);
      EXPECT_TRUE(got.valid) << DayNumberDisplay(d, country);
      EXPECT_EQ(got.day, d) << DayNumberDisplay(d, country);
    }
  }
}

TEST(WeekdayNameTest, Cases) {
  struct Case {
    const char* text;
    int format;
    const char* expected;
  };
  // The format settles the order of the parts: 12-20-26, 20.12.26 and 26-12-20 are the same
  // Sunday. Years may have two or four digits.
  const Case cases[] = {
      {"12-20-26", 0, "Sun"},   {"01-05-93", 0, "Tue"},   {"10-19-91", 0, "Sat"},
      {"20.12.26", 1, "Sun"},   {"26-12-20", 2, "Sun"},   {"12/20/2026", 0, "Sun"},
      {"20.12.2026", 1, "Sun"}, {"2026-12-20", 2, "Sun"}, {"01-31-91", 0, "Thu"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WeekdayName(c.text, c.format), c.expected) << c.text;
  // A stored header date is MM-DD-YY whatever the country's order.
  EXPECT_EQ(HeaderWeekdayName("12-20-26"), "Sun");
}

// The stored colon gives way to the country's separator and outer blanks go, but a one-digit hour
// gets no zero: " 9:05 " becomes "9:05".
TEST(TimeTest, HeaderTimeDisplay) {
  EXPECT_EQ(HeaderTimeDisplay("09:05", Country(1, '.', '.')), "09.05");
  EXPECT_EQ(HeaderTimeDisplay("23:59", Country(0, '/')), "23:59");
  EXPECT_EQ(HeaderTimeDisplay(" 9:05 ", Country(0, '/')), "9:05");
  EXPECT_EQ(HeaderTimeDisplay("", Country(0, '/')), "");
}

TEST(TimeTest, TimeTextToMinutes) {
  // Hours * 60 + minutes, so 9:05 is 545. One minute digit counts as units (12:3 is 723), and a
  // lone number is taken as hours (7 is 420).
  const std::pair<const char*, int> cases[] = {
      {"9:05", 545},   {"09:05", 545}, {" 09:05 ", 545}, {"0:00", 0},
      {"23:59", 1439}, {"12:3", 723},  {"7", 420},
  };
  for (const auto& [text, minutes] : cases)
    EXPECT_EQ(TimeTextToMinutes(text), minutes) << text;
}

TEST(TimeTest, TimestampText) {
  // No weekday is assigned here, yet the expected text begins with one, so it has to come from the
  // date.
  LocalDateTime t;
  t.year = 1991;
  t.month = 1;
  t.day = 31;
  t.hour = 9;
  t.minute = 5;
  t.second = 0;
  EXPECT_EQ(TimestampText(t), "Thu, 31 Jan 1991, 09:05:00");
  t = LocalDateTime{2026, 12, 20, 23, 59, 58, 0, 0};
  EXPECT_EQ(TimestampText(t), "Sun, 20 Dec 2026, 23:59:58");
}

}  // namespace
}  // namespace tessel
