// A toggle changed on the main screen and the save question at exit: the
// answer decides whether the INI file is written, and a written INI file is
// what the next start reads.
#include <cctype>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

// The name of the file in dir whose name equals `name` ignoring case; "".
std::string FindNoCase(const std::string& dir, const std::string& name) {
  auto lower = [](std::string text) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (lower(entry.path().filename().string()) == lower(name))
      return entry.path().string();
  }
  return "";
}

bool HexNumbersOn(const std::string& ini_text) {
  return std::regex_search(ini_text, std::regex(R"((^|\n)hexnumbers *= *on\b)"));
}

// The list column of message 1 in hexadecimal: a blank and four hex digits.
std::string HexColumn(int number) {
  char text[8];
  std::snprintf(text, sizeof text, " %04X", number);
  return text;
}

struct SaveCase {
  const char* key;  // tmux key name that answers the question
  bool writes;
};
void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.key;
}

class SaveQuestionTest : public E2eTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveQuestionTest, ToggleThenExitAsksAndTheAnswerDecides) {
  MakeBase();
  const std::string original = ReadWholeFile(ini());
  ASSERT_FALSE(HexNumbersOn(original));
  const int first = BaseHeaders().at(0).msgnum;

  auto shell = StartOnBase();
  shell->SendKeys("C-b");  // decimal -> hexadecimal message numbers
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, HexColumn(first))) << shell->Dump();

  shell->SendKeys("M-x");
  ASSERT_TRUE(shell->WaitFor("Save new settings to " + ini() + " [Y,n]?")) << shell->Dump();
  shell->SendKeys(GetParam().key);
  ASSERT_TRUE(shell->WaitFor("Bye, Tessel.")) << shell->Dump();
  ExpectShellRestored(*shell);

  const std::string saved = ReadWholeFile(ini());
  const std::string backup = FindNoCase(base_dir(), "tessel.bak");
  if (!GetParam().writes) {
    EXPECT_EQ(saved, original);
    EXPECT_EQ(backup, "") << "a backup was made although nothing was saved";
    return;
  }
  EXPECT_TRUE(HexNumbersOn(saved)) << saved;
  ASSERT_NE(backup, "") << "no backup of the old INI file";
  EXPECT_EQ(ReadWholeFile(backup), original);

  // The next start reads the saved setting; with nothing changed it asks
  // nothing at exit.
  Run(*shell, "clear");
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini())));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  EXPECT_TRUE(WaitForCells(*shell, 2, 1, HexColumn(first))) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  EXPECT_EQ(ReadWholeFile(ini()), saved);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveQuestionTest,
                         ::testing::Values(SaveCase{"y", true}, SaveCase{"Enter", true},
                                           SaveCase{"n", false}, SaveCase{"Escape", false}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.key) +
                                  (param_info.param.writes ? "Writes" : "Keeps");
                         });

class ToggleTwiceTest : public E2eTest {};

TEST_F(ToggleTwiceTest, ToggleBackAndForthAsksNothingAndKeepsTheFile) {
  MakeBase();
  const std::string original = ReadWholeFile(ini());
  const int first = BaseHeaders().at(0).msgnum;
  auto shell = StartOnBase();
  shell->SendKeys("C-b");
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, HexColumn(first))) << shell->Dump();
  shell->SendKeys("C-b");
  char decimal[8];
  std::snprintf(decimal, sizeof decimal, "%5d", first);
  ASSERT_TRUE(WaitForCells(*shell, 2, 1, decimal)) << shell->Dump();
  shell->SendKeys("M-x");
  // A question would keep the program waiting: it ends at once instead.
  ExpectShellRestored(*shell);
  EXPECT_EQ(ReadWholeFile(ini()), original);
  EXPECT_EQ(FindNoCase(base_dir(), "tessel.bak"), "");
}

}  // namespace
}  // namespace tessel::e2e

namespace tessel::e2e {
namespace {

class ExitKeyTest : public E2eTest, public ::testing::WithParamInterface<const char*> {};

// Alt-X ends the other tests; Alt-Q and Alt-F4 end the run the same way.
TEST_P(ExitKeyTest, EndsTheRunWithTheTerminalRestored) {
  auto shell = StartOnBase();
  shell->SendKeys(GetParam());
  ExpectShellRestored(*shell);
}

INSTANTIATE_TEST_SUITE_P(Keys, ExitKeyTest, ::testing::Values("M-q", "M-F4"),
                         [](const auto& param_info) {
                           return std::string(param_info.index == 0 ? "AltQ" : "AltF4");
                         });

}  // namespace
}  // namespace tessel::e2e
