/*
 * Keeps the parameter summary as constant text and gives it out in two ways: drawn in a box on the
 * screen, or returned as plain lines. Both take the option, terms and credit lines from the same
 * place, so a changed wording reaches both. The highlight table is tied by hand to the option text
 * and to the rows used in drawing, so these must change together.
 */
#include "app/help_screen.h"

#include <array>
#include <string>

#include "core/context.h"
#include "core/programmer.h"
#include "ui/numbers.h"
#include "ui/screen.h"

namespace tessel {
namespace {

constexpr std::array<std::string_view, 9> kOptionLines = {
    "-? or -help  display this help screen",
    "-date        check messagebase for dubiously dated messages",
    "-log         log the program's activity to FrontDoor's logfile",
    "-nomouse     disable mouse support in pulldown menu",
    "-quiet       suppress sounds; override audio settings of FD's setup",
    "-ro          open messagebase files in \"read only/deny none\" mode",
    "-slow        slow reading of index if messagebase > 21.000 messages",
    "-p<path>     open alternate Msg*.Bbs files in subdirectory <path>",
    "             if <path> is empty the current subdirectory will be used",
};

constexpr std::array<std::string_view, 3> kTermsLines = {
    "This program is free to use. You use it entirely at your own risk:",
    "no warranty of any kind is given, and nobody is liable for damage",
    "to your message base or for any other loss of data.",
};

struct Highlight {
  int col;
  int row;
  std::string_view word;
};

// Screen positions of the words. Option lines start at column 6 with their "-", so most words
// begin at 7; in "-? or -help" the word "help" begins seven characters in, at 13. Drawing uses
// only the length of a word, not its letters.
constexpr std::array<Highlight, 10> kHighlights = {{
    {7, 4, "Summary of commandline parameters"},
    {7, 6, "?"},
    {13, 6, "help"},
    {7, 7, "date"},
    {7, 8, "log"},
    {7, 9, "nomouse"},
    {7, 10, "quiet"},
    {7, 11, "ro"},
    {7, 12, "slow"},
    {7, 13, "p"},
}};

constexpr std::string_view kHelpTitle = "[Summary of commandline parameters]";

std::string CreditLine() {
  return "Netmail is always welcome." + std::string(10, ' ') + std::string(kProgrammerName) + ", " +
         AddressText(kProgrammerAddress);
}

}  // namespace

std::vector<std::string> HelpScreenLines() {
  std::vector<std::string> lines = {std::string(kProgramTitle), "",
                                    std::string(kHelpTitle.substr(1, kHelpTitle.size() - 2)), ""};
  for (std::string_view line : kOptionLines)
    lines.emplace_back(line);
  lines.emplace_back("");
  for (std::string_view line : kTermsLines)
    lines.emplace_back(line);
  lines.emplace_back("");
  lines.push_back(CreditLine());
  return lines;
}

void DrawHelpScreen(Screen& screen) {
  const std::uint8_t dialog = screen.colours().DialogColour;
  // The dialog colour is set only around DrawBox and the caller's text colour put back; the
  // WriteAt calls name their colour themselves.
  const std::uint8_t saved_colour = screen.text_colour();
  screen.set_text_colour(dialog);
  screen.DrawBox(4, 4, 76, 21, false);
  screen.set_text_colour(saved_colour);
  screen.WriteAt(6, 4, kHelpTitle, dialog);
  int row = 6;
  for (std::string_view line : kOptionLines)
    screen.WriteAt(6, row++, line, dialog);
  row = 16;
  for (std::string_view line : kTermsLines)
    screen.WriteAt(6, row++, line, dialog);
  screen.WriteAt(6, 20, CreditLine(), dialog);
  if (screen.monochrome())
    return;
  // The words are highlighted in the emphasis attribute the help box has
  // always used (the status highlight on the dialog's cyan).
  for (const Highlight& h : kHighlights) {
    // The end column is inclusive, hence the minus one: "help" runs from 13 to 16.
    screen.SetAttributes(h.col, h.col + static_cast<int>(h.word.size()) - 1, h.row,
                         attr::kEmphasis);
  }
}

}  // namespace tessel
