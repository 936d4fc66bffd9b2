/*
 * Tables of names, dates and headers are run through the header predicates, and a mismatch prints
 * the offending input. The name predicates take a bare string, the date predicate takes a postdate
 * plus a range of day numbers, and the illegal-header predicate takes a whole MsgHdr. The tests
 * share no state and touch no files, so rows can be added in any order.
 */
#include "msgbase/header_tests.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel {
namespace {

struct NameCase {
  std::string name;
  bool handle;
};

TEST(FromHandleTest, FirstNameWithInitialIsHandleFullNameIsNot) {
  // One word passes, alone or followed by a space and one letter with an optional dot. "Johnny B."
  // passes, while "Johnny B.C" and the bare trailing space of "Johnny " fail. An empty name counts
  // as a handle here.
  const NameCase cases[] = {
      {"Johnny", true},     {"Johnny B", true},       {"Johnny B.", true}, {"", true},
      {"Johnny Be", false}, {"J. Smith", false},      {"Johnny ", false},  {"Johnny B.C", false},
      {"Johnny Bx", false}, {"John B. Smith", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsFromHandle(c.name), c.handle) << "'" << c.name << "'";
  }
}

TEST(ToHandleTest, GroupsRolesAndAbbreviationsAreNotHandles) {
  // Reserved words differ in how they match: "Sysop" is refused in either case yet "Sysops"
  // passes, so it must match as a whole word.
  const NameCase cases[] = {
      {"All", false},        {"Sysop", false},  {"sysop", false},
      {"Moderator", false},  {"Mr. X", false},  {"Fred", true},
      {"Everybody", false},  {"Anyone", false}, {"Fred Smith", false},
      {"Fred?", false},      {"*", false},      {"Fred-X", false},
      {"1/2", false},        {"Sysops", true},  {"Tessel", false},
      {"Team", false},       {"Staff", false},  {"Root", false},
      {"Postmaster", false}, {"Ball", false},  // contains ALL: treated as a group word wherever it
                                               // stands
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsToHandle(c.name), c.handle) << "'" << c.name << "'";
  }
}

// The hex escape ends at r because r is no hex digit; a following letter from a to f would be
// taken into the escape.
TEST(ToHandleTest, NationalLettersAreUpperCasedBeforeComparing) {
  // 0x81 is u with diaeresis: "Jürgen" is one word, a handle.
  EXPECT_TRUE(IsToHandle("J\x81rgen"));
}

struct DateCase {
  std::string postdate;
  bool questionable;
};

TEST(QuestionableDateTest, RangeIsInclusiveWithOneDayOfGrace) {
  // Default range: 1 January 1991 to a system date of 19 October 1991.
  const ValidDateRange range{DayNumberOf(1991, 1, 1), DayNumberOf(1991, 10, 19)};
  // The grace day applies at the upper end only: 10-20-91 is one day past and passes, 10-21-91 is
  // two days past and fails, and 12-31-90, one day early, fails too.
  const DateCase cases[] = {
      {"12-31-90", true}, {"01-01-91", false}, {"10-19-91", false}, {"10-20-91", false},
      {"10-21-91", true}, {"13-01-91", true},  {"00-10-91", true},  {"xx-yy-zz", true},
      {"05-32-91", true}, {"", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsQuestionableDate(c.postdate, range), c.questionable) << "'" << c.postdate << "'";
  }
}

TEST(QuestionableDateTest, TwoDigitYearsBelowEightyAreThisCentury) {
  // The century rule decides these rows: 26 becomes 2026, so 12-22-26 is two days past the end,
  // while 85 becomes 1985 and falls before 1991.
  const ValidDateRange range{DayNumberOf(1991, 1, 1), DayNumberOf(2026, 12, 20)};
  EXPECT_FALSE(IsQuestionableDate("12-20-26", range));
  EXPECT_FALSE(IsQuestionableDate("06-15-05", range));
  EXPECT_TRUE(IsQuestionableDate("12-22-26", range));
  EXPECT_TRUE(IsQuestionableDate("01-01-85", range));
}

TEST(IllegalHeaderTest, AnyByteOutside32To126InTheThreeNameFields) {
  struct Case {
    const char* what;
    std::string whofrom, whoto, subject;
    bool illegal;
  };
  // The upper edge is tested from both sides: tilde is 126 and passes, DEL is 127 and fails. An
  // empty field has no bytes to object to.
  const Case cases[] = {
      {"plain", "John Smith", "All", "Hello", false},
      {"empty To", "John Smith", "", "Hello", false},
      {"tab in the subject", "John Smith", "All", "Hel\tlo", true},
      {"bell in From", "Jo\x07hn", "All", "Hello", true},
      {"accented letter in To", "John", "J\x81rgen", "Hi", true},
      {"DEL", "John", "All", "Hi\x7F", true},
      {"tilde is still plain", "John~", "All", "Hi", false},
  };
  for (const Case& c : cases) {
    MsgHdr h;
    h.whofrom = c.whofrom;
    h.whoto = c.whoto;
    h.subject = c.subject;
    // Bytes of the other fields never count.
    h.postdate = "\x01\x02";
    EXPECT_EQ(IsIllegalHeader(h), c.illegal) << c.what;
  }
}

}  // namespace
}  // namespace tessel
