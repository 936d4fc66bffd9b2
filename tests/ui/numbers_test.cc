/*
 * Pins the exact text that the number, hex and address helpers produce, and the values read back
 * from hex, mostly at the edges of their ranges. The tests share no state and can run in any
 * order.
 */
#include "ui/numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessel {
namespace {

TEST(NumberTextTest, Cases) {
  struct Case {
    std::int32_t value;
    int width;
    const char* expected;
  };
  // The width is a minimum for the whole text, sign included: -5 at width 3 gets one zero, "-05".
  // The lowest value is listed because its magnitude does not fit in 32 signed bits.
  const Case cases[] = {
      {7, 2, "07"},
      {1991, 0, "1991"},
      {0, 0, "0"},
      {0, 3, "000"},
      {123, 2, "123"},  // digits are never cut
      {32767, 5, "32767"},
      {-5, 3, "-05"},
      {-5, 0, "-5"},
      {std::numeric_limits<std::int32_t>::max(), 0, "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width), c.expected) << c.value << " width " << c.width;
  }
}

TEST(HexTest, Texts) {
  EXPECT_EQ(HexByte(0x00), "00");
  EXPECT_EQ(HexByte(0xAB), "AB");
  EXPECT_EQ(HexWord(0x000F), "000F");
  EXPECT_EQ(HexWord(0xFFFF), "FFFF");
  EXPECT_EQ(HexLong(0xDEADBEEF), "DEADBEEF");
  EXPECT_EQ(HexLong(0x10), "00000010");
}

TEST(HexTest, Value) {
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"", 0},          {"0", 0},         {"ff", 0xFF},   {"FFFF", 0xFFFF},
      {"1a2B", 0x1A2B}, {"7fff", 0x7FFF}, {"00c0", 0xC0},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(HexValue(text), value) << text;
  // The counter is wider than 16 bits so that the loop can end: after 65254 it reaches 69915,
  // which a 16-bit counter would wrap to 4379.
  for (std::uint32_t v = 0; v <= 0xFFFF; v += 0x1235) {
    EXPECT_EQ(HexValue(HexWord(static_cast<std::uint16_t>(v))), v);
  }
}

TEST(DigitCountTest, Bounds) {
  // The pairs sit on both sides of each power of ten up to 10000, and 0 still takes one digit.
  const std::pair<std::int32_t, int> cases[] = {
      {0, 1},   {9, 1},    {10, 2},   {99, 2},    {100, 3},
      {999, 3}, {1000, 4}, {9999, 4}, {10000, 5}, {32767, 5},
  };
  for (const auto& [highest, digits] : cases)
    EXPECT_EQ(DigitCount(highest), digits) << highest;
}

TEST(AddressTextTest, Cases) {
  // A last part of 0 is left out together with its dot.
  EXPECT_EQ(AddressText(1, 234, 5, 0), "1:234/5");
  EXPECT_EQ(AddressText(1, 234, 5, 7), "1:234/5.7");
  EXPECT_EQ(AddressText(0, 0, 0, 0), "0:0/0");
  EXPECT_EQ(AddressText(65535, 65535, 65535, 65535), "65535:65535/65535.65535");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((NetAddress{2, 2490, 1010, 3}).Text(), "2:2490/1010.3");
  EXPECT_EQ(AddressText(NetAddress{2, 2490, 1010, 0}), "2:2490/1010");
}

}  // namespace
}  // namespace tessel
