/*
 * Tests a subject for reply prefixes and strips them, both through one table lookup on an
 * upper-cased copy. The test takes the subject as it stands, while stripping trims blanks first,
 * so " RE: x" fails the test yet is still stripped.
 */
#include "msgbase/subject_junk.h"

#include <cstdint>

#include "ui/text.h"

namespace tessel {
namespace {

// The match points into the constant table, so it outlives the temporary upper-cased text.
bool StartsWithPrefix(const std::string& upper, std::string_view* matched) {
  for (std::string_view prefix : kJunkPrefixes) {
    if (upper.starts_with(prefix)) {
      *matched = prefix;
      return true;
    }
  }
  return false;
}

bool InSubjectStartClass(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return b >= 33 && b <= 126;
}

}  // namespace

bool HasJunkPrefix(std::string_view subject) {
  std::string_view matched;
  return StartsWithPrefix(UpperText(subject), &matched);
}

std::string StripSubjectJunk(std::string_view subject) {
  std::string s = TrimChar(subject, ' ');
  // Prefixes stack ("Re: Re: (R) ..."): after each one the table is tried
  // again from the top.
  std::string_view matched;
  // "re: Re^2: hello" loses "re:", then "Re^2:", leaving "hello". Each pass removes at least two
  // characters, so the loop ends.
  while (StartsWithPrefix(UpperText(s), &matched)) {
    s = TrimChar(std::string_view(s).substr(matched.size()), ' ');
  }
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
    s[0] = static_cast<char>(s[0] - 32);
  std::size_t start = 0;
  while (start < s.size() && !InSubjectStartClass(s[start]))
    ++start;
  s.erase(0, start);
  if (s.size() > kCleanSubjectMax)
    s.resize(kCleanSubjectMax);
  return s;
}

}  // namespace tessel
