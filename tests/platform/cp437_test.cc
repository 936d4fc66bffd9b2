/*
 * Checks the code page 437 mapping from byte to Unicode and back, and the conversion of strings to
 * UTF-8. Known pairs pin single values, while loops over the byte range check rules for the whole
 * table. The way back must also report characters that have no byte.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace tessel {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Row {
    std::uint8_t byte;
    char32_t glyph;
  };
  const Row kRows[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x07, U'•'}, {0x0D, U'♪'}, {0x1B, U'←'}, {0x1F, U'▼'},
      {0x41, U'A'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x84, U'ä'}, {0x9E, U'₧'}, {0xB0, U'░'},
      {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'}, {0xC9, U'╔'}, {0xDA, U'┌'}, {0xDB, U'█'},
      {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
  };
  for (const Row& row : kRows) {
    EXPECT_EQ(Cp437ToUnicode(row.byte), row.glyph) << std::hex << int{row.byte};
  }
}

// No byte of a message may reach the terminal as a control character.
TEST(Cp437, NoByteShowsAsAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_GE(cp, 0x20u) << b;
    // The range spans DEL and the C1 controls, so byte 0x7F has to give a glyph and not itself.
    EXPECT_FALSE(cp >= 0x7F && cp <= 0x9F) << b;
  }
}

TEST(Cp437, EveryByteComesBackFromItsCharacter) {
  // Starts at 1 because byte 0 cannot make the round trip.
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);  // not 0x00, whose blank it shares
}

TEST(Cp437, LookAlikesAndMissingCharacters) {
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta
  EXPECT_EQ(UnicodeToCp437(U'\u03BC'), 0xE6);  // mu
  EXPECT_EQ(UnicodeToCp437(U'\u2126'), 0xEA);  // ohm sign
  EXPECT_EQ(UnicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\u00E3'), std::nullopt);  // a tilde
  EXPECT_EQ(UnicodeToCp437(U'\U0001F600'), std::nullopt);
}

TEST(Cp437, TextToUtf8) {
  EXPECT_EQ(Cp437ToUtf8("\xda\xc4\xbf"), "┌─┐");
  EXPECT_EQ(Cp437ToUtf8("M\x81nchen \x01\x1b"), "München ☺←");
  // The explicit length keeps the zero byte; a view of the bare literal would be empty.
  EXPECT_EQ(Cp437ToUtf8(std::string_view("\0", 1)), " ");
}

}  // namespace
}  // namespace tessel
