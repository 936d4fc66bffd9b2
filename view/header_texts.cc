#include "view/header_texts.h"

#include <cstdint>

#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

bool IsNameLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x7B && c <= 0x7E) ||
         (c >= 0x80 && c <= 0xA8);
}

// Characters that count as lower case for the all-capitals test.
bool IsLowerCase(std::uint8_t c) {
  return c == '<' || c == '>' || (c >= 'a' && c <= 'z') || (c >= 0x81 && c <= 0x8D) || c == 0x91 ||
         (c >= 0x93 && c <= 0x98) || (c >= 0xA0 && c <= 0xA4);
}

constexpr std::size_t kPostingDateMax = 22;

std::string LinkText(std::uint16_t number, bool hex) {
  return hex ? HexWord(number) : NumberText(number);
}

}  // namespace

bool NameNeedsNormalising(std::string_view name) {
  if (name.empty() || name == kLowerCaseByChoiceName)
    return false;
  bool letter = false;
  bool lower = false;
  for (char ch : name) {
    const auto c = static_cast<std::uint8_t>(ch);
    letter = letter || IsNameLetter(c);
    lower = lower || IsLowerCase(c);
  }
  if (!letter)
    return false;
  const auto first = static_cast<std::uint8_t>(name.front());
  return UpperText(name).find(" MC") != std::string::npos ||
         name.find_first_of("_/.-'") != std::string_view::npos || (first >= 'a' && first <= 'z') ||
         !lower;
}

std::string ReplyChainText(const MsgHdr& header, bool hex, ReplyChainStyle style) {
  const bool viewer = style == ReplyChainStyle::kViewer;
  const std::string back = viewer ? "\x11" : "<";
  const std::string ahead = viewer ? "\x10" : ">";
  const bool has_prev = header.prevreply != 0;
  const bool has_next = header.nextreply != 0;
  if (has_prev && has_next) {
    return LinkText(header.prevreply, hex) + back + ahead + LinkText(header.nextreply, hex);
  }
  if (has_next)
    return LinkText(header.nextreply, hex) + ahead;
  if (has_prev)
    return back + LinkText(header.prevreply, hex);
  return "";
}

std::string PostingDateText(const MsgHdr& header, const CountryInfo& country) {
  std::string text = HeaderWeekdayName(header.postdate) + ", " +
                     HeaderDateDisplay(header.postdate, country) + ", " +
                     HeaderTimeDisplay(header.posttime, country);
  if (text.size() > kPostingDateMax)
    text.resize(kPostingDateMax);
  if (country.date_format == 1) {
    const std::size_t at = text.find(",  ");
    if (at != std::string::npos)
      text.erase(at + 1, 1);
  }
  return text;
}

}  // namespace tessel
