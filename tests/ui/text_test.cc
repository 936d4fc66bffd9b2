/*
 * Checks the text helpers on strings that hold one byte per character, with accented letters at
 * codes above 127. Most tests walk a table of inputs and expected results, and Bytes supplies the
 * characters that plain literals do not show well. Positions returned by the search helpers count
 * from 1, with 0 for not found. Several helpers cap the length of their result, and those limits
 * are tested with long inputs.
 */
#include "ui/text.h"

#include <gtest/gtest.h>

#include "ui/system_info.h"

namespace tessel {
namespace {

// Characters are appended one by one, so a 0 among them becomes part of the string instead of
// ending it.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s += static_cast<char>(b);
  return s;
}

// The letter pairs of the code page that the case conversions know.
struct CasePair {
  int lower, upper;
};
constexpr CasePair kAccentedPairs[] = {
    {129, 154}, {130, 144}, {132, 142}, {134, 143}, {135, 128}, {145, 146}, {148, 153}, {164, 165},
};

TEST(CaseTest, EveryCharacter) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // A character is its own upper and lower case unless one of the rules below says otherwise.
    int upper = b;
    int lower = b;
    if (b >= 'a' && b <= 'z')
      upper = b - 32;
    if (b >= 'A' && b <= 'Z')
      lower = b + 32;
    for (const CasePair& p : kAccentedPairs) {
      if (b == p.lower)
        upper = p.upper;
      if (b == p.upper)
        lower = p.lower;
    }
    // This one goes one way: 225 becomes "S", but "S" goes to "s", and 225 is already its own
    // lower case. That is why it is not in the pair table.
    if (b == 225)
      upper = 'S';
    // Where char is signed, 129 would compare as -127; the cast brings it back to 0 to 255.
    EXPECT_EQ(static_cast<std::uint8_t>(UpperChar(c)), upper) << b;
    EXPECT_EQ(static_cast<std::uint8_t>(LowerChar(c)), lower) << b;
  }
}

TEST(CaseTest, Texts) {
  struct Case {
    std::string text, upper, lower;
  };
  const Case cases[] = {
      {"stra" + Bytes({225}) + "e", "STRASE", "stra" + Bytes({225}) + "e"},
      {"M" + Bytes({129}) + "ller", "M" + Bytes({154}) + "LLER", "m" + Bytes({129}) + "ller"},
      {Bytes({153}) + "L 1:2", Bytes({153}) + "L 1:2", Bytes({148}) + "l 1:2"},
      {"", "", ""},
      {"{|}~@[", "{|}~@[", "{|}~@["},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperText(c.text), c.upper) << c.text;
    EXPECT_EQ(LowerText(c.text), c.lower) << c.text;
  }
}

TEST(ProperTextTest, Cases) {
  // Everything is lowered first, then a letter is raised at the start and after a blank,
  // underscore, backslash, full stop or colon. An apostrophe or hyphen does not start a new word.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\FD\\SETUP.FD", "C:\\Fd\\Setup.Fd"},
      {"JOHN SMITH", "John Smith"},
      {"john_smith", "John_Smith"},
      {"_abc", "_Abc"},
      {" abc", " Abc"},
      {"a.b:c d", "A.B:C D"},
      {"J" + Bytes({154}) + "RGEN " + Bytes({154}) + "BEL",  // only a-z are raised
       "J" + Bytes({129}) + "rgen " + Bytes({129}) + "bel"},
      {"o'NEIL-SMITH", "O'neil-smith"},
      {"", ""},
  };
  for (const auto& [text, proper] : cases)
    EXPECT_EQ(ProperText(text), proper) << text;
  // The result is cut to 67 characters: one capital and 66 small letters.
  EXPECT_EQ(ProperText(std::string(80, 'A')), "A" + std::string(66, 'a'));
}

TEST(AsciiNameTest, Table) {
  struct Case {
    int byte;
    const char* ascii;
  };
  const Case cases[] = {
      {128, "C"},  {155, "C"},  {129, "ue"}, {130, "e"},  {136, "e"}, {131, "a"}, {133, "a"},
      {134, "a"},  {160, "a"},  {132, "ae"}, {145, "ae"}, {135, "c"}, {139, "i"}, {140, "i"},
      {141, "i"},  {161, "i"},  {142, "Ae"}, {146, "Ae"}, {143, "A"}, {144, "E"}, {147, "o"},
      {149, "o"},  {162, "o"},  {148, "oe"}, {150, "u"},  {151, "u"}, {163, "u"}, {152, "y"},
      {153, "Oe"}, {154, "Ue"}, {156, "L"},  {157, "Y"},  {159, "f"}, {164, "n"}, {165, "N"},
      {137, "?"},  {138, "?"},  {0, "?"},    {9, "?"},    {31, "?"},  {127, "?"}, {158, "?"},
      {166, "?"},  {225, "?"},  {255, "?"},  {32, " "},   {'~', "~"}, {'A', "A"},
  };
  for (const Case& c : cases) {
    // The x on either side shows that the neighbours survive, whether the byte turns into one
    // character or two.
    EXPECT_EQ(AsciiName(Bytes({'x', c.byte, 'x'})), std::string("x") + c.ascii + "x") << c.byte;
  }
}

TEST(AsciiNameTest, NamesAndLength) {
  EXPECT_EQ(AsciiName("J" + Bytes({129}) + "rgen M" + Bytes({129}) + "ller"), "Juergen Mueller");
  EXPECT_EQ(AsciiName(""), "");
  // At most 35 characters are returned.
  EXPECT_EQ(AsciiName(std::string(40, 'a')), std::string(35, 'a'));
  // A two-letter replacement at the end is cut too.
  EXPECT_EQ(AsciiName(std::string(34, 'a') + Bytes({129})), std::string(34, 'a') + "u");
}

TEST(TrimTest, Cases) {
  EXPECT_EQ(TrimLeft("   a b  "), "a b  ");
  EXPECT_EQ(TrimLeft(""), "");
  EXPECT_EQ(TrimChar("   ", ' '), "");
  // Only the ends are trimmed; the hyphen between a and b stays.
  EXPECT_EQ(TrimChar("--a-b--", '-'), "a-b");
  EXPECT_EQ(TrimChar("  a  ", ' '), "a");
  EXPECT_EQ(TrimChar("", ' '), "");
}

TEST(StripUntilTest, Cases) {
  EXPECT_EQ(StripUntil("  1:234/5", "0123456789"), "1:234/5");
  // The set holds "B" and the text "b": the match ignores the case of the text, but the result
  // keeps it. With no match at all the result is empty.
  EXPECT_EQ(StripUntil("xyz abc", "B"), "bc");  // upper case is compared
  EXPECT_EQ(StripUntil("xyz", "Q"), "");
  EXPECT_EQ(StripUntil("", "A"), "");
}

TEST(SearchTest, CountAndPositions) {
  EXPECT_EQ(CountChar('-', "a-b-c-"), 3);
  EXPECT_EQ(CountChar('x', ""), 0);
  struct Case {
    const char* pattern;
    const char* text;
    int start;
    int expected;
  };
  // The search begins after position start, so in "abcb" a start of 1 finds the b at 2 and a start
  // of 2 finds the one at 4. A negative start searches from the beginning, and an empty pattern is
  // not found.
  const Case cases[] = {
      {"b", "abcb", 0, 2}, {"b", "abcb", 1, 2},   {"b", "abcb", 2, 4},
      {"b", "abcb", 4, 0}, {"B", "abcb", 0, 0},   {"cb", "abcb", 0, 3},
      {"", "abc", 0, 0},   {"abcd", "abc", 0, 0}, {"a", "abc", -3, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PosFrom(c.pattern, c.text, c.start), c.expected)
        << c.pattern << " in " << c.text << " after " << c.start;
  }
  // The matches are at 2 and 5, and the position of the last one is returned.
  EXPECT_EQ(LastPosNoCase("AB", "xabyAb"), 5);
  EXPECT_EQ(LastPosNoCase("re:", "Re: RE: hello"), 5);
  EXPECT_EQ(LastPosNoCase("q", "abc"), 0);
  EXPECT_EQ(LastPosNoCase("", "abc"), 0);
}

TEST(ReplaceAllTest, Cases) {
  struct Case {
    std::string text, pattern, replacement, expected;
    int count;
  };
  // Matching ignores case, also for accented letters: 129 in the text matches 154 in the pattern.
  const Case cases[] = {
      {"aXbXc", "x", "", "abc", 2},
      {"aXbXc", "x", "YY", "aYYbYYc", 2},
      {"aa", "a", "aa", "aaaa", 2},  // a replacement is never searched again
      {"Re: RE: re:", "RE:", "", "  ", 3},
      {"abc", "d", "x", "abc", 0},
      {"abc", "", "x", "abc", 0},
      {"", "a", "b", "", 0},
      {"M" + Bytes({129}) + "ller", "M" + Bytes({154}) + "LLER", "Miller", "Miller", 1},
      {"xxxx", "xx", "y", "yy", 2},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // Starting at 10 shows that the count is added to the caller's value and does not replace it.
    int counter = 10;
    ReplaceAll(text, c.pattern, c.replacement, counter);
    EXPECT_EQ(text, c.expected) << c.text;
    EXPECT_EQ(counter, 10 + c.count) << c.text;
  }
}

TEST(ReplaceAllTest, TextStaysAt255Characters) {
  std::string text(200, 'a');
  int counter = 0;
  // Each replacement lengthens the text by one until it reaches 255; after that it pushes a
  // character off the end. 127 replacements give 254 b's, and the 128th has room for only its
  // first.
  ReplaceAll(text, "a", "bb", counter);
  EXPECT_EQ(text, std::string(255, 'b'));
  // What was pushed past the end was neither kept nor counted.
  EXPECT_EQ(counter, 128);
}

TEST(PathTest, Helpers) {
  EXPECT_EQ(StripTrailingBackslash("/srv/fd/"), "/srv/fd");
  // One slash is removed, not the whole run, and the root "/" below is kept as it is.
  EXPECT_EQ(StripTrailingBackslash("/srv/fd//"), "/srv/fd/");
  EXPECT_EQ(StripTrailingBackslash("/srv/fd"), "/srv/fd");
  EXPECT_EQ(StripTrailingBackslash("/"), "/");
  EXPECT_EQ(StripTrailingBackslash(""), "");
  // Paths come back unchanged, absolute or relative.
  EXPECT_EQ(WithDrive("/srv/fd"), "/srv/fd");
  EXPECT_EQ(WithDrive("fd/msg"), "fd/msg");
}

TEST(RepeatTest, Cases) {
  EXPECT_EQ(Repeat('-', 3), "---");
  EXPECT_EQ(Repeat('-', 0), "");
  EXPECT_EQ(Repeat('-', -2), "");
}

// The system queries sit with the text helpers: no multitaskers on Linux, a
// drive letter only for texts, PROMPT handed to the next shell.
TEST(SystemInfoTest, Queries) {
  EXPECT_EQ(MultitaskerVersion(), "");
  EXPECT_FALSE(UnderDoubleDos());
  EXPECT_EQ(CurrentDrive(), 'C');
  FakeSystem system;
  // PATH is there to show that the other variables are left alone.
  system.env = {{"PROMPT", "$p$g"}, {"PATH", "/bin"}};
  PromptForShell(system, "Type EXIT to return to Tessel$_$p$g");
  EXPECT_EQ(system.GetEnv("PROMPT"), "Type EXIT to return to Tessel$_$p$g");
  EXPECT_EQ(system.GetEnv("PATH"), "/bin");
}

}  // namespace
}  // namespace tessel
