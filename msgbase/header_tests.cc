#include "msgbase/header_tests.h"

#include <array>
#include <string>

#include "ui/text.h"

namespace tessel {
namespace {

// Words that mark a To name as a group or a role rather than a person's
// handle; the last two are the nicknames this program exempts.
constexpr std::array<std::string_view, 6> kGroupWords = {"ALL",   "ANY",  "EVERY",
                                                         "MODER", "TEAM", "STAFF"};
// Characters no handle contains: a blank makes it a full name, the others
// make it an address, a pattern or an abbreviation.
constexpr std::string_view kNotInHandle = " ?*-/.";
// Single-word names of persons who are addressed by that name on purpose.
constexpr std::array<std::string_view, 3> kExemptNames = {"TESSEL", "ROOT", "POSTMASTER"};

}  // namespace

bool IsFromHandle(std::string_view whofrom) {
  const std::size_t blank = whofrom.find(' ');
  if (blank == std::string_view::npos)
    return true;
  const std::size_t after = whofrom.size() - blank - 1;
  if (after == 1)
    return true;
  return after == 2 && whofrom.back() == '.';
}

bool IsToHandle(std::string_view whoto) {
  const std::string upper = UpperText(whoto);
  for (std::string_view word : kGroupWords) {
    if (upper.find(word) != std::string::npos)
      return false;
  }
  if (upper.find_first_of(kNotInHandle) != std::string::npos)
    return false;
  if (upper == "SYSOP")
    return false;
  for (std::string_view name : kExemptNames) {
    if (upper == name)
      return false;
  }
  return true;
}

bool IsQuestionableDate(std::string_view postdate, const ValidDateRange& range) {
  const unsigned day = HeaderDateToDayNumber(postdate);
  // The day after the last valid date is still valid: a message written
  // shortly before midnight elsewhere may carry tomorrow's date.
  const unsigned last = static_cast<unsigned>(range.last) + 1;
  return !(range.first <= day && day <= last);
}

bool IsIllegalHeader(const MsgHdr& header) {
  auto illegal = [](std::string_view field) {
    for (const char ch : field) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 32 || c > 126)
        return true;
    }
    return false;
  };
  return illegal(header.whofrom) || illegal(header.whoto) || illegal(header.subject);
}

}  // namespace tessel
