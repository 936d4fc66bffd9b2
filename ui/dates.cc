/*
 * Converts dates between three forms: the month-first text stored in message headers, a 16-bit day
 * number, and text in the order and with the separator of a country setting. Stored and typed text
 * is cut into fields, read by FieldValue and passed to DayNumberOf, and DateOfDayNumber leads back
 * for display. Weekdays come from the day number too. Nothing here throws on damaged text: header
 * fields fall back to 0 and day number 0 marks a questionable date, while typed dates are refused
 * with a flag. Nothing is kept between calls.
 */
#include "ui/dates.h"

#include <array>
#include <cstddef>
#include <optional>

#include "ui/numbers.h"

namespace tessel {

namespace {

// Days before each month (index 1-12) and the year's length (index 13).
constexpr std::array<std::array<int, 14>, 2> kCumulative = {{
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
}};

// Every fourth year is a leap year, which is right for 1901-2099.
int LeapIndex(int year) {
  // The result picks the row of kCumulative: 0 for a common year, 1 for a leap year.
  return year % 4 == 0 ? 1 : 0;
}

// A decimal field: leading blanks, then digits only; nothing when it is
// anything else (or empty).
std::optional<int> FieldValue(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ')
    ++i;
  // A blank field is no number, which is not the same as 0; callers that want 0 use FieldNumber.
  if (i == field.size())
    return std::nullopt;
  int value = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9')
      return std::nullopt;
    // Tested before the multiplication, so the value can reach 1000009 at most and never
    // overflows, however many digits follow.
    if (value > 100000)
      return std::nullopt;  // far outside every date field
    value = value * 10 + (c - '0');
  }
  return value;
}

// A field that is not a number reads as 0, as a damaged stored field must.
int FieldNumber(std::string_view field) {
  return FieldValue(field).value_or(0);
}

// Characters from (1-based) position pos, count of them, as far as they exist.
std::string_view Chars(std::string_view text, std::size_t pos, std::size_t count) {
  // Damaged headers can be shorter than expected. Without this test substr would throw for a start
  // beyond the end, and position 0 would wrap around.
  if (pos < 1 || pos > text.size())
    return {};
  return text.substr(pos - 1, count);
}

std::string TwoDigits(int value) {
  return NumberText(value, 2);
}

std::string TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && text[begin] == ' ')
    ++begin;
  while (end > begin && text[end - 1] == ' ')
    --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

// The window puts 80 to 99 into 1980 to 1999 and 0 to 79 into 2000 to 2079. Other values pass
// unchanged, so a full year may be given as well.
int FullYear(int two_digit_year) {
  if (two_digit_year < 0 || two_digit_year > 99)
    return two_digit_year;
  return two_digit_year >= 80 ? 1900 + two_digit_year : 2000 + two_digit_year;
}

DayNumber DayNumberOf(int year, int month, int day) {
  // Outside the tables or the range: day 0, which every check treats as
  // questionable.
  if (month < 1 || month > 12 || day < 1 || day > 31)
    return 0;
  if (year < kFirstDayNumberYear || year > kLastDayNumberYear)
    return 0;
  // Day 0 is 1 January 1901. For 1 March 1980, y is 79: 79 * 365 + 19 leap days + 60 days before
  // March + 1 - 1 = 28914. The modulo keeps the result in 16 bits; the highest number, 65535, is 5
  // June 2080.
  const int y = year - 1901;
  const int days = y * 365 + y / 4 + kCumulative[LeapIndex(year)][month] + day - 1;
  return static_cast<DayNumber>(days % 65536);
}

// Works with t, the day counted from 1. Four years have 1461 days, so t * 4 / 1461 is the number
// of finished years, and r is the day within the year.
Date DateOfDayNumber(DayNumber n) {
  const std::int32_t t = static_cast<std::int32_t>(n) + 1;
  const std::int32_t y = (t * 4) / 1461;
  std::int32_t r = t - (y * 365 + y / 4);
  // On the last day of a leap year the division already counts that year as finished and leaves 0.
  // For 31 December 1904, t is 1461, y is 4 and r is 1461 - 1461 = 0, so r becomes 366 and the
  // year is y + 1900.
  if (r == 0)
    r = 366;
  Date date;
  date.year = static_cast<int>(r == 366 ? y + 1900 : y + 1901);
  const auto& c = kCumulative[LeapIndex(date.year)];
  int month = 12;
  // Finds the first month whose end is not before day r; index 13 serves as the end of December.
  // Day 60 is 29 February in a leap year (60 - 31) and 1 March otherwise (60 - 59).
  for (int m = 1; m <= 12; ++m) {
    if (r <= c[static_cast<std::size_t>(m + 1)]) {
      month = m;
      break;
    }
  }
  date.month = month;
  date.day = static_cast<int>(r) - c[static_cast<std::size_t>(month)];
  return date;
}

int WeekdayOf(int year, int month, int day) {
  // Day 0 was a Tuesday, so remainder 0 gives 2 and Sunday is 0. A date that DayNumberOf refuses
  // also counts as day 0 and gives 2.
  const int r = DayNumberOf(year, month, day) % 7;
  return r < 5 ? r + 2 : r - 5;
}

DayNumber HeaderDateToDayNumber(std::string_view stored) {
  // The fields are taken by position and the separators are not looked at. Month and day may read
  // as 0 when damaged, since DayNumberOf turns that into day 0.
  const int month = FieldNumber(Chars(stored, 1, 2));
  const int day = FieldNumber(Chars(stored, 4, 2));
  // A damaged year must stay questionable: read as 0 it would become the
  // plausible year 2000 through the window.
  const std::optional<int> year = FieldValue(Chars(stored, 7, 2));
  if (!year)
    return 0;
  return DayNumberOf(FullYear(*year), month, day);
}

std::string HeaderDateDisplay(std::string_view stored, const CountryInfo& country) {
  // For any other format the stored order is already right, and the text is returned whole,
  // whatever its length.
  if (country.date_format != 1 && country.date_format != 2)
    return std::string(stored);
  std::string s(stored.substr(0, 8));
  // Short text is filled up with blanks, because substr would throw if a field began beyond the
  // end.
  s.resize(8, ' ');
  const std::string mm = s.substr(0, 2);
  const std::string dd = s.substr(3, 2);
  const std::string yy = s.substr(6, 2);
  const char sep = country.date_separator;
  if (country.date_format == 2)
    return yy + sep + mm + sep + dd;
  std::string out = dd + sep + mm + sep + yy;
  // Only the day-first form shows a blank for a leading zero: 03-07-95 with a dot as separator
  // becomes 7.03.95 with a blank in front.
  if (out[0] == '0')
    out[0] = ' ';
  return out;
}

std::string DayNumberDisplay(DayNumber n, const CountryInfo& country) {
  const Date d = DateOfDayNumber(n);
  const std::string mm = TwoDigits(d.month);
  const std::string dd = TwoDigits(d.day);
  const std::string yyyy = NumberText(d.year, 4);
  const char sep = country.date_separator;
  switch (country.date_format) {
    case 1:
      return dd + sep + mm + sep + yyyy;
    case 2:
      return yyyy + sep + mm + sep + dd;
    default:
      return mm + sep + dd + sep + yyyy;
  }
}

std::string DateOrderHint(const CountryInfo& country) {
  // A string and not a char, because adding a char to a literal would move the pointer instead of
  // joining text.
  const std::string sep(1, country.date_separator);
  switch (country.date_format) {
    case 1:
      return "dd" + sep + "mm" + sep + "yy";
    case 2:
      return "yy" + sep + "mm" + sep + "dd";
    default:
      return "mm" + sep + "dd" + sep + "yy";
  }
}

ParsedDate ParseDisplayDate(std::string_view text, const CountryInfo& country,
                            DayNumber last_valid) {
  // Returned on every failure, so the caller gets its last valid day back together with the false
  // flag.
  const ParsedDate invalid{last_valid, false};
  const char sep = country.date_separator;
  const std::size_t p1 = text.find(sep);
  if (p1 == std::string_view::npos)
    return invalid;
  const std::size_t p2 = text.find(sep, p1 + 1);
  if (p2 == std::string_view::npos)
    return invalid;
  std::string_view fields[3] = {text.substr(0, p1), text.substr(p1 + 1, p2 - p1 - 1),
                                text.substr(p2 + 1)};
  // Day and month fields among the first two are cut to two characters; the
  // year is read whole wherever it stands, so a year-first date keeps its
  // four digits.
  int year_index = 2;
  // The indexes start in month, day, year order, which stays in force for any format other than 1
  // and 2.
  int month_index = 0;
  int day_index = 1;
  if (country.date_format == 1) {
    day_index = 0;
    month_index = 1;
  } else if (country.date_format == 2) {
    year_index = 0;
    month_index = 1;
    day_index = 2;
  }
  for (int i = 0; i < 2; ++i) {
    if (i != year_index)
      fields[i] = fields[i].substr(0, 2);
  }
  // FieldValue skips leading blanks but refuses trailing ones, so both ends are trimmed first.
  const std::string year_text = TrimBlanks(fields[year_index]);
  const std::string month_text = TrimBlanks(fields[month_index]);
  const std::string day_text = TrimBlanks(fields[day_index]);
  // A field that is no number makes the date invalid; read as 0, a year
  // would become 2000 through the window.
  const std::optional<int> year_value = FieldValue(year_text);
  const std::optional<int> month_value = FieldValue(month_text);
  const std::optional<int> day_value = FieldValue(day_text);
  if (!year_value || !month_value || !day_value)
    return invalid;
  int year = *year_value;
  const int month = *month_value;
  const int day = *day_value;
  // Only years below 100 go through the window: 95 becomes 1995, while 1995 stays as typed.
  if (year < 100)
    year = FullYear(year);
  if (day < 1 || day > 31 || month < 1 || month > 12)
    return invalid;
  if (year < kFirstTypedYear || year > kLastTypedYear)
    return invalid;
  return ParsedDate{DayNumberOf(year, month, day), true};
}

std::string WeekdayName(std::string_view date_text, int date_format) {
  // The length alone tells the year's width: eight characters mean two digits, any other length is
  // read as four.
  const bool short_year = date_text.size() == 8;
  int year = 0;
  int month = 0;
  int day = 0;
  if (date_format == 2) {
    if (short_year) {
      year = FullYear(FieldNumber(Chars(date_text, 1, 2)));
      month = FieldNumber(Chars(date_text, 4, 2));
      day = FieldNumber(Chars(date_text, 7, 2));
    } else {
      year = FieldNumber(Chars(date_text, 1, 4));
      month = FieldNumber(Chars(date_text, 6, 2));
      day = FieldNumber(Chars(date_text, 9, 2));
    }
  } else {
    // Day-first and month-first texts share their positions and differ only in which field is the
    // month; the year starts at position 7 in both.
    const int first = FieldNumber(Chars(date_text, 1, 2));
    const int second = FieldNumber(Chars(date_text, 4, 2));
    month = date_format == 1 ? second : first;
    day = date_format == 1 ? first : second;
    year = short_year ? FullYear(FieldNumber(Chars(date_text, 7, 2)))
                      : FieldNumber(Chars(date_text, 7, 4));
  }
  // WeekdayOf gives 0 to 6 even for unreadable fields, so the three-letter slice always starts at
  // a valid index.
  const int weekday = WeekdayOf(year, month, day);
  return std::string(kWeekdayNames.substr(static_cast<std::size_t>(weekday) * 3, 3));
}

// Stored dates are month first in every country, hence the fixed format 0.
std::string HeaderWeekdayName(std::string_view stored) {
  return WeekdayName(stored, 0);
}

std::string HeaderTimeDisplay(std::string_view stored, const CountryInfo& country) {
  std::string s(stored);
  // The separator is replaced before trimming, while it still stands at index 2. In " 9:05"
  // trimming first would move it to index 1, and a digit would be overwritten.
  if (s.size() >= 3)
    s[2] = country.time_separator;
  return TrimBlanks(s);
}

int TimeTextToMinutes(std::string_view text) {
  const std::string s = TrimBlanks(text);
  const std::size_t colon = s.find(':');
  // Without a colon the number counts as whole hours: 9 gives 540 minutes, 9:30 gives 570.
  // Unreadable parts count as 0.
  if (colon == std::string::npos)
    return FieldNumber(s) * 60;
  const int hours = FieldNumber(std::string_view(s).substr(0, colon));
  const int minutes = FieldNumber(std::string_view(s).substr(colon + 1, 2));
  return hours * 60 + minutes;
}

std::string TimestampText(const LocalDateTime& now) {
  int weekday = now.weekday;
  // The weekday is worked out from the date where the day number covers the year; otherwise the
  // clock's own value is used.
  if (now.year >= kFirstDayNumberYear && now.year <= kLastDayNumberYear) {
    weekday = WeekdayOf(now.year, now.month, now.day);
  }
  // Weekday and month choose slices of the name strings, so values out of range are set to the
  // first name; otherwise substr could throw or cut the wrong text.
  if (weekday < 0 || weekday > 6)
    weekday = 0;
  const int month = now.month >= 1 && now.month <= 12 ? now.month : 1;
  std::string out(kWeekdayNames.substr(static_cast<std::size_t>(weekday) * 3, 3));
  out += ", " + TwoDigits(now.day) + " ";
  out += kMonthNames.substr(static_cast<std::size_t>(month - 1) * 3, 3);
  out += " " + NumberText(now.year, 4) + ", " + TwoDigits(now.hour) + ":" + TwoDigits(now.minute) +
         ":" + TwoDigits(now.second);
  return out;
}

}  // namespace tessel
