// Code page 437: the one fixed table between the bytes of the cell screen and
// Unicode. Every byte has a visible glyph (0x00-0x1F and 0x7F too), so no byte
// of a message can reach the terminal as a control character.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessel {

// The character a CP437 byte shows on a PC screen; 0x00 is a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The CP437 byte of a Unicode character, where CP437 has it (the glyphs of
// 0x01-0x1F and 0x7F included; a few look-alikes such as Greek beta and mu are
// taken as the CP437 letters they resemble).
std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point);

// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t code_point, std::string& out);

// A CP437 byte string as UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace tessel
