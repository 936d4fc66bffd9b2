// What the header editor takes from its typed fields.
#include <gtest/gtest.h>

#include "view/header_field_rules.h"

namespace tessel {
namespace {

// An empty optional stands for refused input, which differs from a text stored as empty.
struct TextCase {
  std::string_view typed;
  std::optional<std::string> stored;
};

TEST(HeaderFieldRulesTest, PostingDates) {
  // Order is month, day, year, and short parts are filled with zeros. Cutting comes before the
  // range check: "123-4-935" becomes 12, 4 and 93, which is a valid date.
  const TextCase cases[] = {
      {"1-2-93", "01-02-93"},
      {"12-31-00", "12-31-00"},  // the year 00 is 2000
      {"02-29-96", "02-29-96"},
      {"123-4-935", "12-04-93"},  // each part cut to two characters
      {"13-01-93", std::nullopt},
      {"00-10-93", std::nullopt},
      {"12-32-93", std::nullopt},
      {"12-00-93", std::nullopt},
      {"1-2", std::nullopt},
      {"1-2-3-4", std::nullopt},
      {"1--93", std::nullopt},
      {"", std::nullopt},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(StoredPostDate(c.typed), c.stored) << c.typed;
}

TEST(HeaderFieldRulesTest, PostingTimes) {
  // The hour is filled with a blank and the minute with a zero, so "09:05" loses its leading zero.
  const TextCase cases[] = {
      {"9:5", " 9:05"},  {"09:05", " 9:05"},       {" 9:05", " 9:05"},
      {"23:59", "23:59"}, {"0:00", " 0:00"},       {"24:00", std::nullopt},
      {"12:60", std::nullopt}, {"1205", std::nullopt}, {"1:2:3", std::nullopt},
      {":30", std::nullopt},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(StoredPostTime(c.typed), c.stored) << c.typed;
}

TEST(HeaderFieldRulesTest, AddressesOfExactlyOneColonAndOneSlash) {
  EXPECT_EQ(ParseZoneNetNode("1:234/56"), (ZoneNetNode{1, 234, 56}));
  // 258 is 256 + 2 and keeps 2; 65536 keeps 0.
  EXPECT_EQ(ParseZoneNetNode("258:65536/7"), (ZoneNetNode{2, 0, 7}));  // low bits kept
  EXPECT_EQ(ParseZoneNetNode(":/"), (ZoneNetNode{0, 0, 0}));
  for (std::string_view other : {"1:234", "1:234/56/7", "1::2/3", "1/2:3", ""})
    EXPECT_EQ(ParseZoneNetNode(other), std::nullopt) << other;
}

TEST(HeaderFieldRulesTest, NumbersOfTheHeader) {
  EXPECT_EQ(TypedWord(""), 0);
  EXPECT_EQ(TypedWord("65535"), 65535);
  // Wraps to 4464, whereas a message number past its range is refused and never wrapped.
  EXPECT_EQ(TypedWord("70000"), 70000 - 65536);
  EXPECT_EQ(TypedMessageNumber("1"), 1);
  EXPECT_EQ(TypedMessageNumber("32767"), 32767);
  for (std::string_view refused : {"0", "32768", "", "99999"})
    EXPECT_EQ(TypedMessageNumber(refused), std::nullopt) << refused;
}

}  // namespace
}  // namespace tessel
