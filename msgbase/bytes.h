// Little-endian numbers and length-prefixed strings inside record bytes.
// Callers check the record length once; these never look past the span.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessel::bytes {

inline std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::int16_t GetI16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(GetU16(b, at));
}
inline void PutU16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutI16(std::span<std::uint8_t> b, std::size_t at, std::int16_t v) {
  PutU16(b, at, static_cast<std::uint16_t>(v));
}

// A string field of max characters at offset at: the length byte, then the
// characters. A length byte larger than the field reads as the field's
// width; the bytes behind the length are not looked at.
inline std::string GetString(std::span<const std::uint8_t> b, std::size_t at, std::size_t max) {
  const std::size_t length = std::min<std::size_t>(b[at], max);
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), length);
}
// Writes a string field cut to max characters, zero bytes behind it.
inline void PutString(std::span<std::uint8_t> b, std::size_t at, std::size_t max,
                      std::string_view text) {
  const std::size_t length = std::min(text.size(), max);
  b[at] = static_cast<std::uint8_t>(length);
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(at + 1),
            b.begin() + static_cast<std::ptrdiff_t>(at + 1 + max), std::uint8_t{0});
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), length,
              b.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace tessel::bytes
