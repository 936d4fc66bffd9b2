/*
 * Supplies the built-in distribution rows and converts net addresses and rows between text and
 * values. Row parsing splits the text at its commas, hands the first part to ParseNetAddress and
 * works out the served nets itself. Both parsers read their numbers through Number16 and give
 * nullopt as soon as something does not fit, so a caller never gets a half-filled row. No state is
 * kept between calls.
 */
#include "core/programmer.h"

#include <charconv>
#include <vector>

namespace tessel {

DistributionTable DefaultDistribution() {
  // The zone served is taken from the row's own address, so the two cannot differ in this table.
  auto row = [](NetAddress a, std::string_view name, std::string_view country, std::uint16_t low,
                std::uint16_t high, bool fallback) {
    return DistributionRow{a, std::string(name), std::string(country), a.zone, low, high, fallback};
  };
  // Nets 0 to 0 with the fallback set stand for a whole zone. Each zone listed has exactly one
  // fallback row.
  return {{
      row(kProgrammerAddress, kProgrammerName, "Germany", 2400, 2499, true),
      row({2, 200, 1, 0}, "Tessel North", "Sweden", 200, 209, false),
      row({2, 280, 1, 0}, "Tessel West", "Holland", 280, 289, false),
      row({2, 310, 1, 0}, "Tessel Alps", "Austria", 310, 319, false),
      row({2, 330, 1, 0}, "Tessel South", "Italy", 330, 339, false),
      row({1, 100, 1, 0}, "Tessel America", "USA", 100, 299, true),
      row({1, 300, 1, 0}, "Tessel Canada", "Canada", 300, 399, false),
      row({3, 600, 1, 0}, "Tessel Pacific", "Australia", 0, 0, true),
      row({4, 800, 1, 0}, "Tessel Latina", "Brazil", 0, 0, true),
      row({5, 710, 1, 0}, "Tessel Africa", "S.Africa", 0, 0, true),
      row({6, 900, 1, 0}, "Tessel Asia", "Japan", 0, 0, true),
  }};
}

namespace {

// The result is a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
    t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
    t.remove_suffix(1);
  return t;
}

// A whole decimal number of 16 bits.
std::optional<std::uint16_t> Number16(std::string_view t) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // from_chars accepts no sign or leading blank and stops at the first non-digit, so the end check
  // rejects "12x". 65536 still fits an unsigned; without the range check the cast would turn it
  // into 0.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::vector<std::string_view> SplitCommas(std::string_view t) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = t.find(',');
    // For the last part comma is npos and substr takes the rest, so empty text yields one empty
    // part and "a,,b" yields three.
    parts.push_back(Trim(t.substr(0, comma)));
    if (comma == std::string_view::npos)
      return parts;
    t.remove_prefix(comma + 1);
  }
}

}  // namespace

std::optional<NetAddress> ParseNetAddress(std::string_view text) {
  text = Trim(text);
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  // With the slash first, the length slash - colon - 1 below would wrap around.
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return std::nullopt;
  // In "2:2/0.5" the slash is at 3 and the dot at 5, so the node is the one character "0" and the
  // point is "5".
  const std::size_t dot = text.find('.', slash);
  auto zone = Number16(text.substr(0, colon));
  auto net = Number16(text.substr(colon + 1, slash - colon - 1));
  auto node =
      Number16(text.substr(slash + 1, dot == std::string_view::npos ? dot : dot - slash - 1));
  // Preset to 0 so that a missing point is valid, while "2:2/0." fails on its empty number.
  std::optional<std::uint16_t> point = std::uint16_t{0};
  if (dot != std::string_view::npos)
    point = Number16(text.substr(dot + 1));
  if (!zone || !net || !node || !point)
    return std::nullopt;
  return NetAddress{*zone, *net, *node, *point};
}

std::string DistributionRowText(const DistributionRow& row) {
  std::string served = std::to_string(row.zone) + ":";
  // ParseDistributionRow reads the star back as nets 0 to 0 with the fallback set.
  if (row.net_low == 0 && row.net_high == 0)
    served += "*";
  else
    served += std::to_string(row.net_low) + "-" + std::to_string(row.net_high) +
              (row.zone_fallback ? " *" : "");
  return AddressText(row.address) + ", " + row.name + ", " + row.country + ", " + served;
}

std::optional<DistributionRow> ParseDistributionRow(std::string_view text) {
  const std::vector<std::string_view> parts = SplitCommas(text);
  // Overlong names are refused, not cut; an empty country passes. A comma inside a name makes a
  // fifth part and so refuses the row.
  if (parts.size() != 4 || parts[1].empty() || parts[1].size() > kDistributionNameMax ||
      parts[2].size() > kDistributionCountryMax)
    return std::nullopt;
  DistributionRow row;
  auto address = ParseNetAddress(parts[0]);
  if (!address)
    return std::nullopt;
  row.address = *address;
  row.name = std::string(parts[1]);
  row.country = std::string(parts[2]);
  std::string_view served = parts[3];
  const std::size_t colon = served.find(':');
  if (colon == std::string_view::npos)
    return std::nullopt;
  auto zone = Number16(Trim(served.substr(0, colon)));
  if (!zone)
    return std::nullopt;
  row.zone = *zone;
  std::string_view nets = Trim(served.substr(colon + 1));
  // A lone star has to be caught first: the branch below would strip it and leave no number to
  // read.
  if (nets == "*") {
    row.zone_fallback = true;
    return row;
  }
  if (nets.ends_with("*")) {
    row.zone_fallback = true;
    nets = Trim(nets.substr(0, nets.size() - 1));
  }
  const std::size_t dash = nets.find('-');
  auto low = Number16(Trim(nets.substr(0, dash)));
  // A single net becomes both ends of the range: "2:280" gives 280 to 280.
  auto high = dash == std::string_view::npos ? low : Number16(Trim(nets.substr(dash + 1)));
  if (!low || !high || *low > *high)
    return std::nullopt;
  row.net_low = *low;
  row.net_high = *high;
  return row;
}

}  // namespace tessel
