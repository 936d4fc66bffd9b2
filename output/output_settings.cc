// The page layout and file export dialogs.
#include "output/output_settings.h"

#include <array>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/log.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/numbers.h"
#include "ui/ring_keys.h"

namespace tessel {
namespace {

constexpr std::uint8_t kValueColour = 0x30;
constexpr std::uint8_t kSelectedValue = 0x1E;
constexpr std::uint8_t kTitleColour = 0x34;
constexpr std::string_view kChangeQuestion = "Change anything [y,N]?";

// The stored layout's fields in dialog order.
constexpr int kLayoutNumbers = 5;
// Items 0 to 4 are the numbers and item 5 is the flag. The label and help tables, Number() and
// Row() all go by this order, so a new item must be placed alike in each.
constexpr int kLayoutItems = 6;
constexpr int kLayoutTop = 12;
constexpr int kLayoutLabelCol = 31;
constexpr int kLayoutNumberCol = 49;
// The flag starts one column before the numbers because its text is three characters wide instead
// of two. Both end at column 50, which leaves column 51 of the bar for the cursor.
constexpr int kLayoutFlagCol = 48;
constexpr int kLayoutBarFirst = 30;
constexpr int kLayoutBarLast = 51;

constexpr std::array<std::string_view, kLayoutItems> kLayoutLabels = {
    "Page length", "Page width", "Left margin", "Top margin", "Bottom margin", "Suppress ^a info",
};
constexpr std::array<std::string_view, kLayoutItems> kLayoutHelp = {
    "Number of printed text lines per page",
    "Total width of page in characters",
    "Column of the first character of a printed line",
    "Blank lines at the top of the page",
    "Blank lines at the bottom of the page",
    "Suppress lines containing extended message information",
};

constexpr int kExportTop = 11;
constexpr int kExportLabelCol = 20;
constexpr int kExportValueCol = 59;
constexpr int kExportBarFirst = 19;
constexpr int kExportBarLast = 62;
constexpr int kExportItems = 4;
constexpr std::array<std::string_view, kExportItems> kExportLabels = {
    "Format for Sprint word processor",
    "Use editor character translation table",
    "Suppress ^a info",
    "Export in reply-linked sequence",
};

// Both words are three characters wide, so drawing one over the other leaves nothing of the old
// value behind.
std::string YesNo(bool on) {
  return on ? "YES" : " NO";
}

// Right-aligns a number in its two columns: 7 becomes " 7" and 66 stays as it is. Longer numbers
// are not cut.
std::string TwoPlaces(int value) {
  std::string text = std::to_string(value);
  if (text.size() < 2)
    text.insert(0, 2 - text.size(), ' ');
  return text;
}

std::uint8_t ValueColour(const Context& ctx) {
  return ctx.monochrome() ? ctx.colours().DialogColour : kValueColour;
}

// The form terminator of a key read outside an input field, 0 for none.
KeyCode FormTerminator(const KeyRead& key) {
  if (IsKey(key, key::kTab) || IsKey(key, key::kEnter) || IsKey(key, key::kEsc))
    return key.code;
  if (IsExtended(key, key::kShiftTab) || IsExtended(key, key::kUp) ||
      IsExtended(key, key::kDown)) {
    return key.code;
  }
  // Zero tells EditFlag that the key does not leave the field, so it may change the flag or be
  // ignored.
  return 0;
}

// The form of the page layout. It changes only the settings object it is given, so keeping or
// dropping the changes is left to PageLayoutDialog.
class PageLayout {
 public:
  PageLayout(Context& ctx, PrinterSettings& working) : ctx_(ctx), working_(working) {}

  void Draw() {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    s.set_text_colour(c.DialogColour);
    s.DrawBox(29, kLayoutTop, 52, kLayoutTop + 7, true);
    s.WriteAt(kLayoutLabelCol, kLayoutTop, "[Page layout]", c.DialogColour);
    if (!ctx_.monochrome())
      s.WriteAt(kLayoutLabelCol + 1, kLayoutTop, "Page layout", kTitleColour);
    for (int i = 0; i < kLayoutItems; ++i) {
      s.WriteAt(kLayoutLabelCol, Row(i), kLayoutLabels[static_cast<std::size_t>(i)],
                c.DialogColour);
      DrawValue(i, ValueColour(ctx_));
    }
  }

  // The ring of items; true when left with Enter.
  bool Edit() {
    ShowFormHelp(ctx_.screen);
    // Each call starts at the first item again, also when the form is reopened after a refused
    // layout.
    int item = 0;
    for (;;) {
      const KeyCode end = item < kLayoutNumbers ? EditNumber(item) : EditFlag();
      // The highlight goes before the step is looked at, so accepting, aborting and moving on all
      // leave the row in its normal colours. The value is redrawn from the settings, which also
      // replaces digits typed before Esc.
      Unselect(item);
      const FormStep step = NextFormStep(end, item, kLayoutItems);
      if (step.action == FormAction::kAccept)
        return true;
      // Fields changed earlier in the form are not put back here; the caller has to discard the
      // working copy.
      if (step.action == FormAction::kAbort)
        return false;
      item = step.field;
    }
  }

 private:
  static int Row(int item) { return kLayoutTop + 1 + item; }

  // Returns a reference, so the same mapping serves for drawing and for storing. The flag's index
  // would fall through to the bottom margin, so callers pass only items below kLayoutNumbers.
  int& Number(int item) {
    switch (item) {
      case 0:
        return working_.page_length;
      case 1:
        return working_.page_width;
      case 2:
        return working_.left_margin;
      case 3:
        return working_.top_margin;
      default:
        return working_.bottom_margin;
    }
  }

  void DrawValue(int item, std::uint8_t attr) {
    if (item < kLayoutNumbers) {
      ctx_.screen.WriteAt(kLayoutNumberCol, Row(item), TwoPlaces(Number(item)), attr);
    } else {
      ctx_.screen.WriteAt(kLayoutFlagCol, Row(item), YesNo(working_.suppress_kludges), attr);
    }
  }

  void Select(int item) {
    ctx_.screen.ShowMessage(kLayoutHelp[static_cast<std::size_t>(item)]);
    ctx_.screen.SetAttributes(kLayoutBarFirst, kLayoutBarLast, Row(item),
                              ctx_.colours().WorkAreaColour);
  }

  void Unselect(int item) {
    // The bar's colour is reset first because it covers the value's columns as well; in the other
    // order the value would lose its own colour.
    ctx_.screen.SetAttributes(kLayoutBarFirst, kLayoutBarLast, Row(item),
                              ctx_.colours().DialogColour);
    DrawValue(item, ValueColour(ctx_));
  }

  KeyCode EditNumber(int item) {
    Select(item);
    const ColourScheme& c = ctx_.colours();
    EditFieldOptions field;
    field.width = 2;
    field.col = kLayoutNumberCol;
    field.row = Row(item);
    field.allowed = KeySet::Range('0', '9');
    field.terminators = FormTerminators();
    field.edit_attr = kSelectedValue;
    field.done_attr = c.WorkAreaColour;
    field.help_highlight = c.StatusHighlight;
    field.help_normal = c.StatusColour;
    std::string text = std::to_string(Number(item));
    const KeyCode end = EditField(ctx_.keyboard, ctx_.country, text, field);
    // Esc or an emptied field keeps the old number. The test for empty text is also needed because
    // std::stoi throws when there are no digits.
    if (end != key::kEsc && !text.empty())
      Number(item) = std::stoi(text);
    return end;
  }

  KeyCode EditFlag() {
    constexpr int item = kLayoutItems - 1;
    Select(item);
    Screen& s = ctx_.screen;
    for (;;) {
      // Drawn anew on each pass, so a change made by the last key shows before the next one is
      // read.
      s.WriteAt(kLayoutFlagCol, Row(item), YesNo(working_.suppress_kludges), kSelectedValue);
      s.BlockCursor(kLayoutBarLast, Row(item));
      const KeyRead key = ctx_.keyboard.ReadKeyFromSet(KeySet::All());
      // Keys that leave the field are tested first; whatever the flag holds by then stays in the
      // working settings.
      if (const KeyCode end = FormTerminator(key); end != 0) {
        s.HideCursor();
        return end;
      }
      if (IsKey(key, key::kSpace)) {
        working_.suppress_kludges = !working_.suppress_kludges;
      } else if (IsKey(key, 'N')) {
        working_.suppress_kludges = false;
      } else if (IsKey(key, 'Y')) {
        working_.suppress_kludges = true;
      }
    }
  }

  Context& ctx_;
  PrinterSettings& working_;
};

// The form of the export options. It works directly on the caller's object, with no copy to fall
// back on.
class ExportDialog {
 public:
  ExportDialog(Context& ctx, ExportOptions& options) : ctx_(ctx), options_(options) {}

  void Draw() {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    s.set_text_colour(c.DialogColour);
    s.DrawBox(18, kExportTop, 63, kExportTop + 6, true);
    s.WriteAt(kExportLabelCol, kExportTop, "[File export parameter selection]", c.DialogColour);
    // The title's 31 letters and blanks stand in columns 21 to 51; the brackets at 20 and 52 keep
    // the dialog colour.
    if (!ctx_.monochrome())
      s.SetAttributes(21, 51, kExportTop, kTitleColour);
    for (int i = 0; i < kExportItems; ++i) {
      s.WriteAt(kExportLabelCol, Row(i), kExportLabels[static_cast<std::size_t>(i)],
                c.DialogColour);
      DrawValue(i, ValueColour(ctx_));
    }
  }

  // True when left with Enter.
  bool Edit() {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    ShowToggleListHelp(s);
    const KeySet keys = {key::kEnter, key::kEsc, key::kSpace, key::kHome,
                         key::kUp,    key::kEnd, key::kDown};
    int line = 0;
    for (;;) {
      s.SetAttributes(kExportBarFirst, kExportBarLast, Row(line), c.WorkAreaColour);
      DrawValue(line, kSelectedValue);
      s.BlockCursor(kExportValueCol, Row(line));
      const KeyRead key = ctx_.keyboard.ReadKeyFromSet(keys);
      // The row is set back before the key is acted on, so no highlight stays behind on leaving or
      // moving. After a toggle the next pass draws the new value.
      s.SetAttributes(kExportBarFirst, kExportBarLast, Row(line), c.DialogColour);
      DrawValue(line, ValueColour(ctx_));
      if (IsKey(key, key::kEnter) || IsKey(key, key::kEsc)) {
        s.HideCursor();
        return IsKey(key, key::kEnter);
      }
      if (IsKey(key, key::kSpace))
        Toggle(line);
      else if (key.extended)
        StepThroughRing(key.code, kExportItems, line);
    }
  }

 private:
  static int Row(int line) { return kExportTop + 2 + line; }

  // The cases follow the order of kExportLabels; a changed order there must be matched here, or a
  // row would toggle another option.
  bool& Option(int line) {
    switch (line) {
      case 0:
        return options_.sprint;
      case 1:
        return options_.editor_table;
      case 2:
        return options_.suppress_kludges;
      default:
        return options_.reply_linked;
    }
  }
  void Toggle(int line) { Option(line) = !Option(line); }
  void DrawValue(int line, std::uint8_t attr) {
    ctx_.screen.WriteAt(kExportValueCol, Row(line), YesNo(Option(line)), attr);
  }

  Context& ctx_;
  ExportOptions& options_;
};

}  // namespace

std::optional<PrintLayout> DerivePrintLayout(const PrinterSettings& stored) {
  const PrintLayout layout = PrintLayout::From(stored);
  // MessageWriter takes 7 columns off the printable width to find where lines may wrap, so 8 is
  // the smallest width that leaves a wrap column above zero.
  if (layout.printable_lines < 1 || layout.printable_width < 8)
    return std::nullopt;
  return layout;
}

bool PageLayoutDialog(Context& ctx) {
  const ScreenBuffer before = ctx.screen.SaveScreen();
  // All editing happens on this copy. The stored settings are touched only after a layout has been
  // found printable.
  PrinterSettings working = ctx.settings.printer;
  PageLayout dialog(ctx, working);
  dialog.Draw();
  const Answer answer = ctx.keyboard.AskYesNo(kChangeQuestion, false);
  bool edit = answer == Answer::kYes;
  std::optional<PrintLayout> layout;
  // Declining the change still runs the check: a stored layout without a printable page sounds the
  // alarm and opens the form. With page length 10 and margins of 5 and 5, no line remains.
  if (answer != Answer::kEsc) {
    for (;;) {
      if (edit && !dialog.Edit())
        break;
      layout = DerivePrintLayout(working);
      if (layout)
        break;
      if (SoundsAllowed(ctx))
        AlarmSound(ctx);
      // Without this, a declined question would derive the same refused layout again and again.
      edit = true;
    }
  }
  ctx.screen.RestoreScreen(before);
  // The layout is still empty only when Esc was pressed, at the question or in the form, since the
  // loop otherwise ends with a printable one.
  if (!layout)
    return true;
  // The settings and the layout derived from them are replaced together, so that they agree for
  // the print run.
  ctx.settings.printer = working;
  ctx.print_layout = *layout;
  return false;
}

bool FileExportDialog(Context& ctx, ExportOptions& options) {
  const ScreenBuffer before = ctx.screen.SaveScreen();
  ExportDialog dialog(ctx, options);
  dialog.Draw();
  const Answer answer = ctx.keyboard.AskYesNo(kChangeQuestion, false);
  // Esc at the question cancels the export, whereas declining the change goes on with the options
  // as they stand.
  bool aborted = answer == Answer::kEsc;
  if (answer == Answer::kYes)
    aborted = !dialog.Edit();
  ctx.screen.RestoreScreen(before);
  return aborted;
}

}  // namespace tessel
