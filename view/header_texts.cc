/*
 * Judges whether a name deserves a normalised form beside it, and puts a header's reply links and
 * posting date into short display texts. The name test takes the class bits of each character from
 * a table built at compile time, gathers them with OR in one walk and decides from the gathered
 * bits. The texts are built from the caller's header alone, and nothing is kept between calls.
 */
#include "view/header_texts.h"

#include <array>
#include <cstdint>

#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr bool IsNameLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x7B && c <= 0x7E) ||
         (c >= 0x80 && c <= 0xA8);
}

// Characters that count as lower case for the all-capitals test.
constexpr bool IsLowerCase(std::uint8_t c) {
  return c == '<' || c == '>' || (c >= 'a' && c <= 'z') || (c >= 0x81 && c <= 0x8D) || c == 0x91 ||
         (c >= 0x93 && c <= 0x98) || (c >= 0xA0 && c <= 0xA4);
}

// What each character is to the name test, looked up once per character
// (the printed output asks it of every name).
enum NameBits : std::uint8_t { kLetter = 1, kLower = 2, kMark = 4 };
// Indexed by the unsigned byte: a plain char above 7Fh may be negative and would miss the table.
constexpr std::array<std::uint8_t, 256> kNameBits = [] {
  std::array<std::uint8_t, 256> bits{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<std::uint8_t>(c);
    bits[b] = static_cast<std::uint8_t>((IsNameLetter(b) ? kLetter : 0) | (IsLowerCase(b) ? kLower : 0) |
                                        (c == '_' || c == '/' || c == '.' || c == '-' || c == '\''
                                             ? kMark
                                             : 0));
  }
  return bits;
}();

constexpr std::size_t kPostingDateMax = 22;

std::string LinkText(std::uint16_t number, bool hex) {
  return hex ? HexWord(number) : NumberText(number);
}

}  // namespace

bool NameNeedsNormalising(std::string_view name) {
  if (name.empty() || name == kLowerCaseByChoiceName)
    return false;
  std::uint8_t seen = 0;
  bool mc = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    seen |= kNameBits[static_cast<std::uint8_t>(name[i])];
    // Only a pair behind a blank counts, in either case: in "John McCoy" the blank at 4 finds M at
    // 5 and c at 6.
    if (name[i] == ' ' && i + 2 < name.size() && UpperChar(name[i + 1]) == 'M' &&
        UpperChar(name[i + 2]) == 'C') {
      mc = true;
    }
  }
  const bool letter = (seen & kLetter) != 0;
  const bool lower = (seen & kLower) != 0;
  const bool mark = (seen & kMark) != 0;
  if (!letter)
    return false;
  const auto first = static_cast<std::uint8_t>(name.front());
  // "JOHN DOE" gathers letters without lower case and passes; "John Doe" has lower case, a capital
  // first and no mark, so it fails.
  return mc || mark || (first >= 'a' && first <= 'z') || !lower;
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
  std::string text;
  text.reserve(32);
  text += HeaderWeekdayName(header.postdate);
  text += ", ";
  text += HeaderDateDisplay(header.postdate, country);
  text += ", ";
  text += HeaderTimeDisplay(header.posttime, country);
  // The example in the header file has 20 characters, so the cut touches only longer country
  // formats.
  if (text.size() > kPostingDateMax)
    text.resize(kPostingDateMax);
  if (country.date_format == 1) {
    const std::size_t at = text.find(",  ");
    // "Mon,  3-09-92" becomes "Mon, 3-09-92".
    if (at != std::string::npos)
      text.erase(at + 1, 1);
  }
  return text;
}

}  // namespace tessel
