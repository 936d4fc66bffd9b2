// The shared name rule: brings a name typed in lower case only, in capitals
// only or with underscores into the regular capitalised form, with a table
// of names whose capitalisation no general rule gets right.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessel {

inline constexpr std::size_t kNormalisedNameMax = 35;

// One row of the exception table: a name as it looks, upper-cased, after the
// general capitalisation steps, and the form to store instead.
struct NameException {
  std::string_view upper;
  std::string_view corrected;
};

inline constexpr std::size_t kNameExceptionCount = 33;
using NameExceptionTable = std::array<NameException, kNameExceptionCount>;

// The exception table, fixed at build time.
const NameExceptionTable& NameExceptions();

// Rewrites a name (up to 35 characters; longer ones are cut first) in place.
void NormaliseName(std::string& name);
// The normalised form of a name, leaving the argument alone.
std::string NormalisedName(std::string_view name);

}  // namespace tessel
