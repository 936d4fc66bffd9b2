#include "msgbase/name_rules.h"

#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/view/case_name.h"
#include "ui/text.h"

namespace tessel {
namespace {

struct NameCase {
  std::string in;
  std::string out;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << "'" << c.in << "' -> '" << c.out << "'";
}

class NormaliseNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(NormaliseNameTest, GivesRegularForm) {
  std::string name = GetParam().in;
  NormaliseName(name);
  EXPECT_EQ(name, GetParam().out) << "input '" << GetParam().in << "'";
  EXPECT_EQ(NormalisedName(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NormaliseNameTest,
    testing::Values(
        NameCase{"JOHN SMITH", "John Smith"}, NameCase{"john smith", "John Smith"},
        NameCase{"  john smith!!", "John Smith"}, NameCase{"mary-ann o'neil", "Mary-Ann O'Neil"},
        // The apostrophe at a word's end keeps the next letter small.
        NameCase{"john's rfd", "John's Rfd"},
        // Only the word after the last blank is capitalised.
        NameCase{"john paul smith", "John paul Smith"}, NameCase{"a.b.c. miller", "A b C. Miller"},
        NameCase{"angus mcleod", "Angus McLeod"}, NameCase{"dr. john smith", "John Smith"},
        NameCase{"karl von berg", "Karl Berg"}, NameCase{"piet van dam", "Piet Van Dam"},
        NameCase{"jan de boer", "Jan De Boer"}, NameCase{"john_smith", "John Smith"},
        // Code 255 is a blank too.
        NameCase{"john\xFFsmith", "John Smith"}, NameCase{"joe (the sysop)", "Joe (The Sysop)"},
        NameCase{"ac/dc fan", "Ac/Dc Fan"},
        // A leading lower-case umlaut is not a capital after plain upper-casing.
        NameCase{"\x84rger otto", "Rger Otto"},
        // A trailing umlaut is one after upper-casing; capitals Ä Ö Ü may start.
        NameCase{"\x8E"
                 "BERG J\x94",
                 "\x8E"
                 "berg J\x94"},
        NameCase{"J\x9ARGEN M\x9ALLER", "J\x81rgen M\x81ller"},
        // Exceptions replace the whole name.
        NameCase{"anna macdonald", "Anna MacDonald"}, NameCase{"JOHN SMITH III", "John Smith III"},
        NameCase{"sean o_hara", "Sean O'Hara"},
        // Nothing of the letter class: left as it is.
        NameCase{"", ""}, NameCase{"12345", "12345"}, NameCase{"!?-- 42", "!?-- 42"},
        NameCase{"x", "X"}, NameCase{"SYSOP", "Sysop"}, NameCase{"1:234/56 fred", "Fred"}),
    [](const testing::TestParamInfo<NameCase>& case_info) {
      return testing_names::CaseName(case_info.index, case_info.param.in);
    });

TEST(NormaliseNameTest, CutsToThirtyFiveCharacters) {
  std::string name(40, 'a');
  NormaliseName(name);
  EXPECT_EQ(name, "A" + std::string(34, 'a'));
}

TEST(NameExceptionsTest, EveryRowIsReachable) {
  std::set<std::string> seen;
  for (const NameException& row : NameExceptions()) {
    EXPECT_LE(row.corrected.size(), kNormalisedNameMax);
    EXPECT_TRUE(seen.insert(std::string(row.upper)).second) << row.upper;
    // Every row is reachable: the general steps lead to it and it survives
    // the particle steps that follow.
    EXPECT_EQ(NormalisedName(LowerText(row.upper)), row.corrected) << row.upper;
  }
}

}  // namespace
}  // namespace tessel
