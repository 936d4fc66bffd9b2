/*
 * Checks three texts made from a message header: whether a name is offered its normal form, how
 * the reply links are drawn, and how the posting date reads in a country's format. Each group has
 * a case struct, a PrintTo for failure messages, a parameterised test and a table of values. The
 * bodies fill just the header fields their function is tested on and compare the whole text.
 */
#include "view/header_texts.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/view/case_name.h"

namespace tessel {
namespace {

struct NeedCase {
  std::string name;
  bool needs;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// NeedCase; otherwise a failure prints the raw bytes of the struct.
void PrintTo(const NeedCase& c, std::ostream* os) {
  *os << "'" << c.name << "' " << (c.needs ? "offered" : "kept");
}

class NameNeedsNormalisingTest : public testing::TestWithParam<NeedCase> {};

TEST_P(NameNeedsNormalisingTest, Decides) {
  EXPECT_EQ(NameNeedsNormalising(GetParam().name), GetParam().needs) << GetParam().name;
}

// A full stop, hyphen, underscore, apostrophe or slash gets a well-capitalised name offered, and
// so does the Mc in "Angus McLeod". "--" shows that a hyphen without letters does not. The literal
// with \x81 is split because the following "be" would be read as further hexadecimal digits.
INSTANTIATE_TEST_SUITE_P(
    Names, NameNeedsNormalisingTest,
    testing::Values(NeedCase{"", false}, NeedCase{"John Smith", false},
                    NeedCase{"JOHN SMITH", true}, NeedCase{"john smith", true},
                    NeedCase{"John_Smith", true}, NeedCase{"J. Smith", true},
                    NeedCase{"Mary-Ann Smith", true}, NeedCase{"Pat O'Neil", true},
                    NeedCase{"A/B Team", true}, NeedCase{"Angus Mcleod", true},
                    NeedCase{"Angus McLeod", true},
                    // Lower case starts with a-z only; other small letters
                    // count as lower case for the all-capitals test.
                    NeedCase{"\x81"
                             "ber Alles",
                             false},
                    NeedCase{"J\x81RGEN", false}, NeedCase{"SYSOP <X>", false},
                    // The name written in lower case on purpose.
                    NeedCase{std::string(kLowerCaseByChoiceName), false}, NeedCase{"Tessel", false},
                    // No letter at all.
                    NeedCase{"1234", false}, NeedCase{"--", false}),
    [](const testing::TestParamInfo<NeedCase>& case_info) {
      // GoogleTest accepts just letters, digits and underscores in these names and wants them
      // unique, which "" and "--" could not satisfy by themselves.
      return testing_names::CaseName(
          case_info.index, case_info.param.name + (case_info.param.needs ? " offered" : " kept"));
    });

struct ChainCase {
  std::uint16_t prev;
  std::uint16_t next;
  bool hex;
  // The viewer form marks the links with the bytes 0x11 and 0x10, the print form with plain '<'
  // and '>'.
  std::string viewer;
  std::string print;
};

// Shows the print form alone, since the viewer form contains control codes.
void PrintTo(const ChainCase& c, std::ostream* os) {
  *os << "prev " << c.prev << " next " << c.next << (c.hex ? " hex" : "") << " -> '" << c.print
      << "'";
}

class ReplyChainTextTest : public testing::TestWithParam<ChainCase> {};

TEST_P(ReplyChainTextTest, BothStyles) {
  MsgHdr h;
  h.prevreply = GetParam().prev;
  h.nextreply = GetParam().next;
  EXPECT_EQ(ReplyChainText(h, GetParam().hex, ReplyChainStyle::kViewer), GetParam().viewer);
  EXPECT_EQ(ReplyChainText(h, GetParam().hex, ReplyChainStyle::kPrint), GetParam().print);
}

// A link of 0 means no link: its number and its arrow are both left out, and two zeros give an
// empty text. In hexadecimal a number takes four digits without an "H", so 255 becomes 00FF. The
// literals are split after \x10 to keep the digits out of the escape.
INSTANTIATE_TEST_SUITE_P(Links, ReplyChainTextTest,
                         testing::Values(ChainCase{12, 345, false,
                                                   "12\x11\x10"
                                                   "345",
                                                   "12<>345"},
                                         ChainCase{0, 345, false, "345\x10", "345>"},
                                         ChainCase{12, 0, false,
                                                   "\x11"
                                                   "12",
                                                   "<12"},
                                         ChainCase{0, 0, false, "", ""},
                                         ChainCase{255, 4096, true,
                                                   "00FF\x11\x10"
                                                   "1000",
                                                   "00FF<>1000"},
                                         ChainCase{65535, 65535, false,
                                                   "65535\x11\x10"
                                                   "65535",
                                                   "65535<>65535"}),
                         [](const testing::TestParamInfo<ChainCase>& case_info) {
                           return testing_names::CaseName(
                               case_info.index, "prev " + std::to_string(case_info.param.prev) +
                                                    " next " +
                                                    std::to_string(case_info.param.next) +
                                                    (case_info.param.hex ? " hex" : ""));
                         });

}  // namespace
}  // namespace tessel

namespace tessel {
namespace {

struct PostingCase {
  // Supplies the date order and the separators; the stored date and time beside it keep the same
  // form for all countries.
  CountryInfo country;
  std::string postdate;
  std::string posttime;
  std::string text;
};

void PrintTo(const PostingCase& c, std::ostream* os) {
  *os << "format " << c.country.date_format << " " << c.postdate << " " << c.posttime << " -> '"
      << c.text << "'";
}

class PostingDateTextTest : public testing::TestWithParam<PostingCase> {};

TEST_P(PostingDateTextTest, InTheCountryFormat) {
  MsgHdr h;
  h.postdate = GetParam().postdate;
  h.posttime = GetParam().posttime;
  EXPECT_EQ(PostingDateText(h, GetParam().country), GetParam().text);
}

// Format 0 is month, day, year and keeps the stored dashes although the country's separator is
// '/'. Format 1 puts the day first and format 2 the year, both with the country's separator. The
// weekday proves the century: 20 December is a Sunday in 2026 but was a Monday in 1926.
INSTANTIATE_TEST_SUITE_P(
    Formats, PostingDateTextTest,
    testing::Values(
        PostingCase{CountryInfo{0, '/', ':', 1}, "03-09-92", "09:05", "Mon, 03-09-92, 09:05"},
        // The day's leading blank would double the blank.
        PostingCase{CountryInfo{1, '.', ':', 49}, "03-09-92", "09:05", "Mon, 9.03.92, 09:05"},
        PostingCase{CountryInfo{1, '.', '.', 49}, "03-19-92", "23:59", "Thu, 19.03.92, 23.59"},
        PostingCase{CountryInfo{2, '-', ':', 46}, "03-09-92", "09:05", "Mon, 92-03-09, 09:05"},
        // Stored dates are read in their own order through the
        // two-digit window, whatever the country.
        PostingCase{CountryInfo{1, '.', ':', 49}, "12-20-26", "10:00", "Sun, 20.12.26, 10:00"}),
    [](const testing::TestParamInfo<PostingCase>& case_info) {
      return testing_names::CaseName(
          case_info.index, "format " + std::to_string(case_info.param.country.date_format) + " " +
                               case_info.param.postdate + " " + case_info.param.posttime);
    });

}  // namespace
}  // namespace tessel
