#include "platform/cp437.h"

#include <algorithm>
#include <array>

namespace tessel {
namespace {

// Byte 0x00-0xFF: the glyph a PC shows for it.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00-0x1F: the glyphs of the control bytes
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    // 0x20-0x7F: ASCII, with the house at 0x7F
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    // 0x80-0xAF: accented letters and signs
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0-0xDF: shades, box drawing and blocks
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0-0xFF: Greek letters and mathematical signs
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0'};

struct ReverseEntry {
  char32_t code_point;
  std::uint8_t byte;
  constexpr bool operator<(const ReverseEntry& other) const {
    return code_point < other.code_point;
  }
};

// Characters that are not in the glyph table but that people type for the
// CP437 letter they look like.
constexpr std::array<ReverseEntry, 5> kLookAlikes = {{
    {U'\u03B2', 0xE1},  // Greek beta: CP437 E1 serves as both sharp s and beta
    {U'\u03BC', 0xE6},  // Greek mu for the micro sign
    {U'\u2126', 0xEA},  // ohm sign for Omega
    {U'\u2208', 0xEE},  // element-of for epsilon
    {U'\u2205', 0xED},  // empty set for phi
}};

// Sorted Unicode -> CP437 pairs; byte 0x00 has no character of its own (its
// blank is the space's).
constexpr auto kReverse = [] {
  std::array<ReverseEntry, 255 + kLookAlikes.size()> table{};
  std::size_t n = 0;
  for (int byte = 1; byte < 256; ++byte) {
    table[n++] = {kGlyphs[static_cast<std::size_t>(byte)], static_cast<std::uint8_t>(byte)};
  }
  for (const ReverseEntry& entry : kLookAlikes)
    table[n++] = entry;
  std::sort(table.begin(), table.end());
  return table;
}();

// Every byte has its own character: a gap in the glyph table would show as a
// repeated code point here.
static_assert(
    [] {
      for (std::size_t i = 1; i < kReverse.size(); ++i) {
        if (kReverse[i - 1].code_point == kReverse[i].code_point)
          return false;
      }
      return true;
    }(),
    "CP437 glyph table has a gap or a duplicate");

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kGlyphs[byte];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t code_point) {
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), ReverseEntry{code_point, 0});
  if (it == kReverse.end() || it->code_point != code_point)
    return std::nullopt;
  return it->byte;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes)
    AppendUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(c)), out);
  return out;
}

}  // namespace tessel
