// The shared subject rule: strips reply prefixes such as "RE:" and "(R)"
// from the start of a subject.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessel {

inline constexpr std::size_t kCleanSubjectMax = 72;

// The prefixes, in the order they are tried.
inline constexpr std::array<std::string_view, 11> kJunkPrefixes = {
    "(R):", "RE ", "RE:", "RE.", "(R)", "RE :", "RE;", "RE^2:", "S:", "SU:", "WE:",
};

// True when the subject as it stands (leading blanks included), upper-cased,
// begins with one of the prefixes: the test of the junk removal command.
bool HasJunkPrefix(std::string_view subject);

// The subject without its prefixes and surrounding blanks, first character
// upper-cased, at most 72 characters.
std::string StripSubjectJunk(std::string_view subject);

}  // namespace tessel
