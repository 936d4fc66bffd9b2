// Who the program's own netmail goes to: the credit lines, the invitation of
// the Options pull-down, the file and help requests. Placeholders that name
// the project, not a person, changeable in the INI file's [programmer] and
// [distribution] sections.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/numbers.h"

namespace tessel {

inline constexpr std::string_view kProgrammerName = "Tessel";
inline constexpr std::string_view kProgrammerFirstName = "Tessel";
inline constexpr NetAddress kProgrammerAddress{2, 2, 0, 0};

inline constexpr std::size_t kDistributionRows = 11;
inline constexpr std::size_t kDistributionNameMax = 35;
inline constexpr std::size_t kDistributionCountryMax = 9;

struct ProgrammerContact {
  std::string name{kProgrammerName};  // up to 35 characters
  std::string first_name{kProgrammerFirstName};
  NetAddress address = kProgrammerAddress;
  bool operator==(const ProgrammerContact&) const = default;
};

// One system that carries the program's new versions, and the part of the
// network it serves by default: the nets net_low .. net_high of its zone,
// or (zone_fallback) every net of the zone no other row serves.
struct DistributionRow {
  NetAddress address;
  std::string name;     // the system operator, up to 35 characters
  std::string country;  // up to 9 characters
  std::uint16_t zone = 0;
  std::uint16_t net_low = 0;
  std::uint16_t net_high = 0;
  bool zone_fallback = false;
  bool operator==(const DistributionRow&) const = default;
};
using DistributionTable = std::array<DistributionRow, kDistributionRows>;

// The placeholder table: the programmer's own system first, then one system
// per region, all named after the project.
DistributionTable DefaultDistribution();

// "zone:net/node" with ".point" when the point is not 0, strictly: nullopt
// for anything else (a number past 65535, a missing part, junk behind).
std::optional<NetAddress> ParseNetAddress(std::string_view text);

// A row as the INI file holds it: address, name, country and the part of
// the network served, "2:2400-2499", "2:2400-2499 *" (and the rest of the
// zone) or "3:*" (the whole zone), separated by commas:
//   2:2/0, Tessel, Germany, 2:2400-2499 *
std::string DistributionRowText(const DistributionRow& row);
std::optional<DistributionRow> ParseDistributionRow(std::string_view text);

}  // namespace tessel
