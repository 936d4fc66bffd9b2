// Who the program's own netmail goes to: the credit lines, the invitation of
// the Options pull-down, the file and help requests. Placeholders that name
// the project, not a person.
#pragma once

#include <string_view>

#include "ui/numbers.h"

namespace tessel {

inline constexpr std::string_view kProgrammerName = "Tessel";
inline constexpr std::string_view kProgrammerFirstName = "Tessel";
inline constexpr NetAddress kProgrammerAddress{2, 2, 0, 0};

}  // namespace tessel
