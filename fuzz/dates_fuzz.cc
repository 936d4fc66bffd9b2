// The date and time readers on hostile texts: stored header dates and
// times, dates typed in the country's form, weekday names, and the header
// editor's date, time and address fields. What they accept must come back
// the same when written out and read again. Input: a mode byte (bits 0-1:
// the country's date order, bit 2: "." or "/" as its separator), then the
// text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/system.h"
#include "ui/dates.h"
#include "view/header_field_rules.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  tessel::CountryInfo country;
  country.date_format = data[0] % 3;
  country.date_separator = (data[0] & 4) ? '.' : '/';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const tessel::DayNumber stored_day = tessel::HeaderDateToDayNumber(text);
  (void)tessel::HeaderDateDisplay(text, country);
  (void)tessel::HeaderWeekdayName(text);
  for (int format = 0; format < 3; ++format)
    (void)tessel::WeekdayName(text, format);
  (void)tessel::HeaderTimeDisplay(text, country);
  (void)tessel::TimeTextToMinutes(text);

  // A typed date that is valid is shown as a text that reads as that day.
  const tessel::ParsedDate typed = tessel::ParseDisplayDate(text, country, 7);
  if (typed.valid) {
    const std::string shown = tessel::DayNumberDisplay(typed.day, country);
    const tessel::ParsedDate again = tessel::ParseDisplayDate(shown, country, 7);
    if (!again.valid || again.day != typed.day)
      Fail("typed date does not read back", text);
  }
  // Day numbers and dates are one to one.
  const tessel::Date date = tessel::DateOfDayNumber(stored_day);
  if (tessel::DayNumberOf(date.year, date.month, date.day) != stored_day)
    Fail("day number does not read back", text);

  // The header editor's fields: what it stores it accepts again unchanged.
  if (const auto postdate = tessel::StoredPostDate(text)) {
    if (postdate->size() != 8 || tessel::StoredPostDate(*postdate) != postdate)
      Fail("stored date does not read back", text);
  }
  if (const auto posttime = tessel::StoredPostTime(text)) {
    if (posttime->size() != 5 || tessel::StoredPostTime(*posttime) != posttime)
      Fail("stored time does not read back", text);
  }
  if (const auto address = tessel::ParseZoneNetNode(text)) {
    const std::string written = std::to_string(address->zone) + ":" + std::to_string(address->net) +
                                "/" + std::to_string(address->node);
    if (tessel::ParseZoneNetNode(written) != address)
      Fail("address does not read back", text);
  }
  (void)tessel::TypedWord(text);
  if (const auto number = tessel::TypedMessageNumber(text)) {
    if (*number < 1)
      Fail("message number below 1", text);
  }
  return 0;
}
