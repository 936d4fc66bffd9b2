/*
 * Turns numbers into text and hexadecimal text back into numbers. Decimal and hexadecimal text is
 * filled from the lowest digit up, and the three hexadecimal writers share one helper that differs
 * only in digit count. The address forms all end in the four-number AddressText, which joins
 * NumberText pieces, so the separators are set in one place.
 */
#include "ui/numbers.h"

namespace tessel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Exactly digits characters come back: unused places keep their zero, higher digits are dropped.
// 0x1A with 4 digits gives "001A".
std::string Hex(std::uint32_t value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kHexDigits[value & 0xF];
    value >>= 4;
  }
  return out;
}

}  // namespace

std::string NumberText(std::int32_t value, int width) {
  const bool negative = value < 0;
  // Through 64 bits so the most negative value has a magnitude too.
  std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
  std::string digits;
  // The body runs once even for 0, which would otherwise give an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  // The sign counts towards width: -5 at width 4 uses 2 places, gets two zeros and ends as "-005".
  const int used = static_cast<int>(digits.size()) + (negative ? 1 : 0);
  if (width > used)
    digits.insert(0, static_cast<std::size_t>(width - used), '0');
  if (negative)
    digits.insert(digits.begin(), '-');
  return digits;
}

std::string HexByte(std::uint8_t value) {
  return Hex(value, 2);
}
std::string HexWord(std::uint16_t value) {
  return Hex(value, 4);
}
std::string HexLong(std::uint32_t value) {
  return Hex(value, 8);
}

std::uint16_t HexValue(std::string_view text) {
  std::uint32_t value = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    }
    if (digit < 0)
      break;
    // The mask keeps the last four digits read, so "12345" gives 0x2345.
    value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFF;
  }
  return static_cast<std::uint16_t>(value);
}

int DigitCount(std::int32_t highest) {
  if (highest < 10)
    return 1;
  if (highest < 100)
    return 2;
  if (highest < 1000)
    return 3;
  if (highest < 10000)
    return 4;
  return 5;
}

std::string AddressText(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                        std::uint16_t point) {
  std::string out = NumberText(zone) + ":" + NumberText(net) + "/" + NumberText(node);
  if (point != 0)
    out += "." + NumberText(point);
  return out;
}

std::string AddressText(const NetAddress& address) {
  return AddressText(address.zone, address.net, address.node, address.point);
}

std::string NetAddress::Text() const {
  return AddressText(*this);
}

}  // namespace tessel
