#include "view/header_field_rules.h"

#include <algorithm>

#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A part of a date or time: its first two characters, blanks around them
// dropped, as a number; nullopt when that is empty or holds a non-digit.
std::optional<int> TwoCharacterNumber(std::string_view part) {
  const std::string cut = TrimChar(part.substr(0, 2), ' ');
  if (cut.empty() || !AllDigits(cut))
    return std::nullopt;
  return std::stoi(cut);
}

// Digits read as far as they go into 64 bits (the fields are at most 15
// characters); anything else reads 0.
std::uint64_t DecimalOrZero(std::string_view text) {
  if (!AllDigits(text))
    return 0;
  std::uint64_t value = 0;
  for (char c : text)
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

std::string TwoDigits(int value) {
  return NumberText(value, 2);
}

}  // namespace

std::optional<std::string> StoredPostDate(std::string_view text) {
  if (CountChar('-', text) != 2)
    return std::nullopt;
  const std::size_t first = text.find('-');
  const std::size_t second = text.find('-', first + 1);
  const std::optional<int> month = TwoCharacterNumber(text.substr(0, first));
  const std::optional<int> day = TwoCharacterNumber(text.substr(first + 1, second - first - 1));
  const std::optional<int> year = TwoCharacterNumber(text.substr(second + 1));
  if (!month || !day || !year)
    return std::nullopt;
  // The year 00 is 2000 through the two-digit window, so it is a real year.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *year > 99)
    return std::nullopt;
  return TwoDigits(*month) + "-" + TwoDigits(*day) + "-" + TwoDigits(*year);
}

std::optional<std::string> StoredPostTime(std::string_view text) {
  if (CountChar(':', text) != 1)
    return std::nullopt;
  const std::size_t colon = text.find(':');
  const std::optional<int> hour = TwoCharacterNumber(text.substr(0, colon));
  const std::optional<int> minutes = TwoCharacterNumber(text.substr(colon + 1));
  if (!hour || !minutes || *hour > 23 || *minutes > 59)
    return std::nullopt;
  std::string stored = std::to_string(*hour);
  if (stored.size() < 2)
    stored.insert(0, 1, ' ');
  return stored + ":" + TwoDigits(*minutes);
}

std::optional<ZoneNetNode> ParseZoneNetNode(std::string_view text) {
  if (CountChar(':', text) != 1 || CountChar('/', text) != 1)
    return std::nullopt;
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  // "1/2:3" holds both marks but no net between them.
  if (slash < colon)
    return std::nullopt;
  ZoneNetNode address;
  address.zone = static_cast<std::uint8_t>(DecimalOrZero(text.substr(0, colon)));
  address.net = static_cast<std::uint16_t>(DecimalOrZero(text.substr(colon + 1, slash - colon - 1)));
  address.node = static_cast<std::uint16_t>(DecimalOrZero(text.substr(slash + 1)));
  return address;
}

std::uint16_t TypedWord(std::string_view text) {
  return static_cast<std::uint16_t>(DecimalOrZero(text));
}

std::optional<std::int16_t> TypedMessageNumber(std::string_view text) {
  if (text.empty() || text.size() > 5 || !AllDigits(text))
    return std::nullopt;
  const std::uint64_t value = DecimalOrZero(text);
  if (value < 1 || value > 32767)
    return std::nullopt;
  return static_cast<std::int16_t>(value);
}

}  // namespace tessel
