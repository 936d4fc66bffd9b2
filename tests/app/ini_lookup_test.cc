/*
 * Checks how a value is found in the text of an INI file and how a number is read from such a
 * value. IniLines splits the text, IniLookup searches those lines for a key within a section, and
 * IniNumber converts a text or gives nothing. The cases are pure text, so no file is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ini_file.h"
#include "app/ini_reader.h"

namespace tessel {
namespace {

// An empty expected text stands for a missing section, a missing key and an empty value alike,
// since the lookup returns the same for all three.
struct LookupCase {
  const char* name;
  std::string text;
  const char* section;
  const char* key;
  std::string expected;
};

TEST(IniLookup, TableOfCases) {
  // Several rows fix one rule: a bracket anywhere in a line, even in a comment or a value, ends
  // the section. So "externlink = a[1]" yields nothing, while keys above such a line are still
  // found. A section that appears a second time is not searched, and of two equal keys the first
  // counts.
  const std::vector<LookupCase> cases = {
      {"comment behind value", "[network]\nzone = 2 ; my zone\n", "network", "zone", "2"},
      {"empty value", "[network]\nzone=\n", "network", "zone", ""},
      {"case of section and key", "[NetWork]\nZONE = 2\n", "network", "zone", "2"},
      {"value keeps case", "[settings]\nHeaderview = On\n", "settings", "headerview", "On"},
      {"tabs and blanks", "  \t[settings]\t\n\t headerview\t=\ton \t\n", "settings", "headerview",
       "on"},
      {"blank then tab behind the key", "[settings]\nheaderview \t= on\n", "settings",
       "headerview", "on"},
      {"blanks and tabs mixed all round", " \t [settings] \t \n\t \theaderview \t\t= \t on\t \t\n",
       "settings", "headerview", "on"},
      {"CR LF lines", "[paths]\r\nnetmail = C:\\FD\\MAIL\r\n", "paths", "netmail", "C:\\FD\\MAIL"},
      {"bracket in comment ends the section",
       "[settings]\nwisdom = on\n; see [below]\nhexnumbers = on\n", "settings", "hexnumbers", ""},
      {"keys above the bracket stay", "[settings]\nwisdom = on\n; see [below]\nhexnumbers = on\n",
       "settings", "wisdom", "on"},
      {"bracket in a value ends the section", "[options]\nexternlink = a[1]\n", "options",
       "externlink", ""},
      {"only the first section", "[settings]\nwisdom = off\n[settings]\nhexnumbers = on\n",
       "settings", "hexnumbers", ""},
      {"first matching line wins", "[network]\nzone = 1\nzone = 2\n", "network", "zone", "1"},
      {"line without equals skipped", "[network]\nzone\nzone = 3\n", "network", "zone", "3"},
      {"commented key skipped", "[network]\n; zone = 9\nzone = 4\n", "network", "zone", "4"},
      {"commented-out section header", "; [network]\nzone = 1\n", "network", "zone", ""},
      {"section header with comment", "[network] ; required\nzone = 5\n", "network", "zone", "5"},
      {"folder key with leading blanks", "[folders]\n  7 = Local chat\n", "folders", "7",
       "Local chat"},
      {"empty folder entry", "[folders]\n8 =\n", "folders", "8", ""},
      {"value up to the first semicolon", "[options]\nexternedit = ed ; x ; y\n", "options",
       "externedit", "ed"},
      {"value with equals sign", "[options]\nexternedit = a=b\n", "options", "externedit", "a=b"},
      {"missing section", "[paths]\nzone = 2\n", "network", "zone", ""},
      {"end of file", "[network]\n", "network", "zone", ""},
      {"umlaut key upper-cased", "[network]\n\x84x = 1\n", "network", "\x8Ex", "1"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IniLookup(IniLines(c.text), c.section, c.key), c.expected);
  }
}

TEST(IniLookup, LinesAreCutAt255Characters) {
  const std::string text = "[options]\nexternedit = " + std::string(300, 'x') + "\n";
  // The limit applies to the whole line: "externedit = " takes 13 of the 255 characters, which
  // leaves 242 of the 300 x's.
  EXPECT_EQ(IniLookup(IniLines(text), "options", "externedit").size(), 255u - 13u);
}

TEST(IniNumber, ValidNumbers) {
  // An empty optional means that the text is refused.
  struct Case {
    const char* text;
    std::optional<unsigned> value;
  };
  // The accepted range is 0 to 65535, and a leading plus is allowed. A minus passes only for zero,
  // and trailing characters or inner blanks make the whole text invalid. The eleven-digit row
  // checks that a large number is refused instead of wrapping into the range.
  const std::vector<Case> cases = {
      {"2", 2u},     {"+2490", 2490u}, {"65535", 65535u},   {"-0", 0u}, {"0", 0u},
      {"65536", {}}, {"-1", {}},       {"x", {}},           {"2x", {}}, {"", {}},
      {"+", {}},     {"1 2", {}},      {"99999999999", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IniNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace tessel
