// Decimal and hexadecimal number texts and the FidoNet address text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessel {

// Decimal text; width 0 gives the plain digits, else zeros are put in front
// up to width characters (a minus sign stays in front of the zeros).
std::string NumberText(std::int32_t value, int width = 0);

// 2, 4 or 8 upper-case hexadecimal digits, leading zeros kept.
std::string HexByte(std::uint8_t value);
std::string HexWord(std::uint16_t value);
std::string HexLong(std::uint32_t value);

// Text of up to 4 hexadecimal digits (either case) -> value; reading stops at
// the first character that is not a hexadecimal digit; empty gives 0.
std::uint16_t HexValue(std::string_view text);

// Digits needed for the highest message number: 1 for 0-9 .. 5 above 9999.
int DigitCount(std::int32_t highest);

struct NetAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;

  // zone ":" net "/" node, and "." point when point is not 0.
  std::string Text() const;
  bool operator==(const NetAddress&) const = default;
};

// zone ":" net "/" node, and "." point when point is not 0.
std::string AddressText(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                        std::uint16_t point);
std::string AddressText(const NetAddress& address);

}  // namespace tessel
