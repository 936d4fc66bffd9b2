#include "msgbase/subject_junk.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/view/case_name.h"

namespace tessel {
namespace {

struct SubjectCase {
  std::string in;
  std::string out;
};

void PrintTo(const SubjectCase& c, std::ostream* os) {
  *os << "'" << c.in << "' -> '" << c.out << "'";
}

class StripSubjectJunkTest : public testing::TestWithParam<SubjectCase> {};

TEST_P(StripSubjectJunkTest, StripsPrefixes) {
  EXPECT_EQ(StripSubjectJunk(GetParam().in), GetParam().out) << "input '" << GetParam().in << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Subjects, StripSubjectJunkTest,
    testing::Values(SubjectCase{"Re: Re: hello", "Hello"}, SubjectCase{"RE^2: (R) test", "Test"},
                    SubjectCase{"Re:", ""}, SubjectCase{" Re: x ", "X"},
                    SubjectCase{"(R): (r) re. re; we: su: s: RE^2: done", "Done"},
                    // "RE " is tried before "RE :", so the colon stays.
                    SubjectCase{"Re : x", ": x"}, SubjectCase{"Re hello", "Hello"},
                    // "RE" without a blank or mark behind is a word, not a prefix.
                    SubjectCase{"Reply wanted", "Reply wanted"}, SubjectCase{"Report", "Report"},
                    // Leading characters outside 33-126 go after the prefixes.
                    SubjectCase{"Re: \x01\x82t\x82", "t\x82"},
                    SubjectCase{"Re: \"quoted\"", "\"quoted\""}, SubjectCase{"", ""},
                    SubjectCase{"   ", ""}, SubjectCase{"already clean", "Already clean"}),
    [](const testing::TestParamInfo<SubjectCase>& case_info) {
      return testing_names::CaseName(case_info.index, case_info.param.in);
    });

TEST(StripSubjectJunkTest, KeepsSeventyTwoCharacters) {
  EXPECT_EQ(StripSubjectJunk("Re: " + std::string(80, 'x')), "X" + std::string(71, 'x'));
}

TEST(HasJunkPrefixTest, LooksAtTheSubjectAsStored) {
  EXPECT_TRUE(HasJunkPrefix("re: hello"));
  EXPECT_TRUE(HasJunkPrefix("(r) hello"));
  EXPECT_TRUE(HasJunkPrefix("WE: x"));
  // A leading blank hides the prefix from the junk command.
  EXPECT_FALSE(HasJunkPrefix(" Re: x"));
  EXPECT_FALSE(HasJunkPrefix("Reply"));
  EXPECT_FALSE(HasJunkPrefix(""));
}

}  // namespace
}  // namespace tessel
