/*
 * Collects machine, process and message base figures into a Facts record, paints them as a box
 * over the current screen and waits for a key or a click. ShowProgramInformation runs these steps
 * in that order, so the drawing works from one fixed set of figures. Sizes travel as kilobytes,
 * and an empty optional is shown as "n/a". SizeField and OperatingSystemText fit their text to the
 * fixed columns of the layout, where sizes end in column 68.
 */
#include "host/program_info.h"

#include <array>
#include <optional>
#include <string_view>

#include "core/context.h"
#include "core/programmer.h"
#include "msgbase/msg_text.h"
#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/system_info.h"

namespace tessel {
namespace {

constexpr int kBoxLeft = 10, kBoxTop = 4, kBoxRight = 70, kBoxBottom = 20;
constexpr int kLabelCol = 12;
constexpr int kValueCol = 34;
constexpr int kSizeCol = 61;  // the five-column sizes
constexpr int kSizeWidth = 5;
// From column 34 eight characters reach column 41, which leaves 42 blank before the label at 43.
constexpr int kOsWidth = 8;  // a blank before the "Base memory" label
constexpr std::uint8_t kEmphasis = 0x34;
constexpr std::uint8_t kNumbers = 0x30;
constexpr char kLine = '\xC4';
constexpr std::string_view kNotAvailable = "n/a";

constexpr std::array<std::string_view, 4> kUnits = {" kb", " mb", " gb", " tb"};

struct Label {
  int col;
  int row;
  std::string_view text;
};
constexpr std::array<Label, 12> kLabels = {{
    {12, 5, "Program version"},
    {12, 6, "compilation date"},
    {12, 7, "A full-screen maintenance tool for Hudson message bases"},
    {12, 9, "Memory this program holds in RAM"},
    {12, 11, "Operating system"},
    {43, 11, "Base memory"},
    {12, 12, "EMS memory installed"},
    {43, 12, "EMS memory free"},
    {12, 13, "Address space of this program"},
    {12, 15, "Largest contiguous memory block in heap"},
    {12, 16, "Space remaining on drive"},
    {12, 17, "Total size of the QuickBBS message base"},
}};

// What the screen shows, read when the command starts.
struct Facts {
  std::string os;
  std::optional<std::uint64_t> base_kb;
  std::optional<std::uint64_t> heap_kb;
  std::optional<std::uint64_t> resident_kb;
  std::optional<std::uint64_t> virtual_kb;
  std::optional<std::uint64_t> disk_kb;
  std::uint64_t base_size_kb = 0;
  long first = 0;
  long last = 0;
  long count = 0;
  bool mouse = false;
  std::string desqview;
};

Facts GatherFacts(Context& ctx) {
  Facts f;
  f.os = OperatingSystemText(ctx.system.KernelName());
  const MemoryFigures memory = ctx.system.Memory();
  f.base_kb = memory.total_kb;
  f.heap_kb = memory.available_kb;
  f.resident_kb = memory.resident_kb;
  f.virtual_kb = memory.virtual_kb;
  // A failed query leaves disk_kb empty, not zero, so a drive that cannot be asked is not shown as
  // full.
  if (Result<std::uint64_t> free = ctx.fs.FreeSpace(ctx.settings.start_dir); free.ok())
    f.disk_kb = *free / 1024;
  f.base_size_kb = MessageBaseSize(ctx.fs, ctx.settings.base_dir) / 1024;
  const MsgList& list = ctx.list;
  // An empty list has no node to index, so first and last keep their zeros.
  if (list.first() != kNoNode) {
    f.first = list[list.first()].msgnum;
    f.last = list[list.last()].msgnum;
  }
  f.count = list.count();
  f.mouse = ctx.keyboard.MouseReset();
  f.desqview = MultitaskerVersion();
  return f;
}

std::string Number(long value, bool hex) {
  return hex ? HexWord(static_cast<std::uint16_t>(value)) : std::to_string(value);
}

// A size at col (its field `width` wide), or "n/a" ending where the unit
// would.
void WriteSize(Screen& s, int col, int row, int width, std::optional<std::uint64_t> kb, bool hex,
               std::uint8_t attr) {
  if (kb) {
    s.WriteAt(col, row, SizeField(*kb, width, hex), attr);
  } else {
    // The unit takes three columns, as does "n/a": for col 61 and width 5 it starts at 66 and ends
    // at 68.
    s.WriteAt(col + width + 3 - static_cast<int>(kNotAvailable.size()), row, kNotAvailable, attr);
  }
}

void DrawInformation(Context& ctx, const Facts& f) {
  Screen& s = ctx.screen;
  const std::uint8_t dialog = ctx.colours().DialogColour;
  const bool colour = !s.monochrome();
  const bool hex = ctx.settings.hexnumbers;
  // The box is drawn in the screen's text colour, so that is switched for DrawBox and put back for
  // later writers.
  const std::uint8_t saved_colour = s.text_colour();
  s.set_text_colour(dialog);
  s.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, true);
  s.set_text_colour(saved_colour);
  s.WriteAt(48, kBoxTop, "[Program information]", dialog);
  if (colour)
    s.SetAttributes(49, 67, kBoxTop, kEmphasis);

  for (const Label& label : kLabels)
    s.WriteAt(label.col, label.row, label.text, dialog);
  s.WriteAt(kLabelCol, 8,
            "written by " + std::string(kProgrammerName) + ", " + AddressText(kProgrammerAddress),
            dialog);
  const std::string line(57, kLine);
  s.WriteAt(kLabelCol, 10, line, dialog);
  s.WriteAt(kLabelCol, 14, line, dialog);

  s.WriteAt(kValueCol, 5, kProgramTitle, dialog);
  const Date compiled = DateOfDayNumber(kCompilationDay);
  const int weekday = WeekdayOf(compiled.year, compiled.month, compiled.day);
  s.WriteAt(kValueCol, 6,
            std::string(kWeekdayNames.substr(static_cast<std::size_t>(weekday) * 3, 3)) + ", " +
                DayNumberDisplay(kCompilationDay, ctx.country),
            dialog);
  WriteSize(s, kSizeCol, 9, kSizeWidth, f.resident_kb, hex, dialog);
  s.WriteAt(kValueCol, 11, f.os, dialog);
  // Three columns for the decimal amount; four hexadecimal digits start one
  // further left.
  WriteSize(s, hex ? 62 : 63, 11, hex ? 4 : 3, f.base_kb, hex, dialog);
  // Expanded memory is a DOS thing; Linux has none.
  s.WriteAt(36, 12, kNotAvailable, dialog);
  s.WriteAt(66, 12, kNotAvailable, dialog);
  WriteSize(s, kSizeCol, 13, kSizeWidth, f.virtual_kb, hex, dialog);
  WriteSize(s, kSizeCol, 15, kSizeWidth, f.heap_kb, hex, dialog);
  s.WriteAt(37, 16, std::string(1, CurrentDrive()) + ":", dialog);
  WriteSize(s, kSizeCol, 16, kSizeWidth, f.disk_kb, hex, dialog);
  WriteSize(s, kSizeCol, 17, kSizeWidth, f.base_size_kb, hex, dialog);

  // [first #1, highest #300, total 300], the numbers emphasised.
  int col = kLabelCol;
  // Each call moves col past what it wrote, so the pieces must be put in reading order.
  auto put = [&](const std::string& text, std::uint8_t attr) {
    s.WriteAt(col, 18, text, attr);
    col += static_cast<int>(text.size());
  };
  const std::uint8_t numbers = colour ? kNumbers : dialog;
  put("[first #", dialog);
  put(Number(f.first, hex), numbers);
  put(", highest #", dialog);
  put(Number(f.last, hex), numbers);
  put(", total ", dialog);
  put(Number(f.count, hex), numbers);
  put("]", dialog);

  std::string extras;
  if (f.mouse && !f.desqview.empty()) {
    extras = "DESQview " + f.desqview + " and Microsoft compatible mouse in use";
  } else if (f.mouse) {
    extras = "Microsoft compatible mouse found";
  } else if (!f.desqview.empty()) {
    extras = "DESQview " + f.desqview + " in use";
  }
  s.WriteAt(kLabelCol, 19, extras, dialog);

  const std::string& name = ctx.settings.user_name;
  // The name is right-aligned against the bracket in column 68: five letters fill 63 to 67 and the
  // opening bracket goes to 62.
  const int name_col = 68 - static_cast<int>(name.size());
  s.WriteAt(name_col - 1, kBoxBottom, "[", dialog);
  s.WriteAt(name_col, kBoxBottom, name, colour ? kEmphasis : dialog);
  s.WriteAt(68, kBoxBottom, "]", dialog);

  const std::string system = ctx.settings.SystemText();
  // With 79 or more characters nothing is drawn and row 1 keeps what it had. Otherwise the row is
  // cleared first, so that no old text shows beside the centred one.
  if (system.size() < 79) {
    s.FillArea(1, 1, kScreenCols, 1, ' ', ctx.colours().StatusColour);
    s.WriteAt((kScreenCols - static_cast<int>(system.size())) / 2 + 1, 1, system,
              ctx.colours().StatusColour);
  }
}

}  // namespace

std::string SizeField(std::uint64_t kb, int width, bool hex) {
  // Hexadecimal compares with 0xFFFF whatever the width, which then only sets the padding.
  std::uint64_t limit = 0xFFFF;
  if (!hex) {
    limit = 1;
    // Builds the largest number of `width` digits: width 3 gives 1000 - 1 = 999.
    for (int i = 0; i < width; ++i)
      limit *= 10;
    --limit;
  }
  std::uint64_t value = kb;
  std::size_t unit = 0;
  // Each step divides by 1024 and drops the remainder: 123456 kb in width 5 exceeds 99999 and
  // becomes 120 mb. The second test stops at the last unit, so kUnits is not indexed past its end.
  while (value > limit && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  // The clamp matters when the last unit is reached with a value still above 0xFFFF: the cast
  // alone would drop the high bits and show a wrong, smaller number.
  std::string digits = hex ? HexWord(static_cast<std::uint16_t>(std::min<std::uint64_t>(
                                 value, 0xFFFF)))
                           : std::to_string(value);
  if (digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits + std::string(kUnits[unit]);
}

// "Linux 6.1.0-13-amd64" splits into "Linux" and "6.1.0". "Linux 6.1" has nine characters, one too
// many, so "Linux6.1" is returned. With release 6.12 that form has nine as well and "Linux 6" is
// taken.
std::string OperatingSystemText(const std::string& kernel) {
  const std::size_t blank = kernel.find(' ');
  const std::string name = kernel.substr(0, blank);
  std::string release = blank == std::string::npos ? "" : kernel.substr(blank + 1);
  // Cuts the release at its first character that is neither digit nor dot. One that starts with
  // such a character becomes empty, and the name stands alone.
  release = release.substr(0, release.find_first_not_of("0123456789."));
  const std::size_t dot = release.find('.');
  const std::string major = release.substr(0, dot);
  std::string major_minor = release;
  if (dot != std::string::npos)
    major_minor = release.substr(0, release.find('.', dot + 1));
  // As "DOS 6.22" was: the first form that leaves a blank before the next
  // label.
  if (release.empty())
    return name.substr(0, kOsWidth);
  const std::string forms[] = {name + " " + major_minor, name + major_minor, name + " " + major};
  for (const std::string& form : forms) {
    if (form.size() <= static_cast<std::size_t>(kOsWidth))
      return form;
  }
  return name.substr(0, kOsWidth);
}

// Nothing here saves the cells drawn over, row 1 included; bringing them back is left to the
// caller.
void ShowProgramInformation(Context& ctx) {
  Screen& s = ctx.screen;
  Keyboard& keyboard = ctx.keyboard;
  s.ShowMessage("Please wait a few seconds...");
  s.Present();
  const Facts facts = GatherFacts(ctx);
  DrawInformation(ctx, facts);
  // Keys typed while the figures were being read would otherwise end the screen at once.
  keyboard.FlushKeyboard();
  const ColourScheme& c = ctx.colours();
  const bool mouse = keyboard.MouseReset();
  if (mouse) {
    keyboard.MouseMoveTo(66, 19);
    keyboard.MouseShow();
    s.ClearMessageLine();
    s.WriteMarked(21, kScreenRows, "Press any key or click ~here~ to continue.",
                  c.StatusHighlight, c.StatusColour);
  } else {
    s.ShowMessage("Press any key to continue.");
  }
  // The word "here" fills columns 44 to 47; the click area adds the blank on either side.
  keyboard.WaitForKeyOrClick(43, kScreenRows, 48, kScreenRows);
  // Runs after a key as well as after a click, since the outcome of the wait is not looked at. The
  // pointer shown above must be hidden again.
  if (mouse) {
    s.FlashCells(43, 48, kScreenRows);
    keyboard.MouseHide();
  }
}

void ProgramInfoCommand(CommandCall& call) { ShowProgramInformation(call.ctx); }

}  // namespace tessel
