/*
 * Lets the user edit the tag criteria in a form and turns them into a test that can be run over
 * the message list. Dialog paints all fields, then hands one field after another to its editor;
 * the key that ends an edit decides whether the form moves on or closes. Edits go into
 * ctx.tag_criteria and ctx.selected_folder, the state that CriteriaOf later copies into a
 * CriteriaMatch. The tag command therefore runs the dialog first, takes the copy next and then
 * scans the list with it.
 */
#include "select/tag_dialog.h"

#include <array>

#include "core/context.h"
#include "msgbase/header_tests.h"
#include "select/folder_picker.h"
#include "select/list_scan.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

// The first three values index kTextFields in Edit, so they must stay in front and in the table's
// order; kFieldCount must stay last, as it gives NextFormStep the number of fields.
enum Field { kFrom, kTo, kSubject, kFirstDate, kLastDate, kFolder, kFieldCount };

constexpr int kLeft = 11;
constexpr int kTop = 8;
constexpr int kRight = 70;
constexpr int kBottom = 17;
constexpr int kValueCol = 25;
// The last date's 5 weekday and 10 date columns fill 54 to 69, right up to the frame at kRight =
// 70.
constexpr int kLastDateCol = 54;
constexpr int kWeekdayWidth = 5;  // "Sun, " in front of a date
constexpr int kDateWidth = 10;
constexpr int kDateRow = 14;
constexpr int kFolderRow = 16;
constexpr int kFolderNumberCol = 66;
constexpr std::uint8_t kFieldEditAttr = 0x1E;

struct TextField {
  int row;
  int width;
  std::string_view help;
  // Names the criterion by a pointer to member, so one drawing and one editing method serve all
  // three texts.
  std::string TagCriteria::*text;
};
constexpr std::array<TextField, 3> kTextFields = {{
    {10, 35, "Full name or part of the name in the \"From:\" field", &TagCriteria::from},
    {11, 35, "Full name or part of the name in the \"To:\" field", &TagCriteria::to},
    {12, 44, "Part of the message subject string", &TagCriteria::subject},
}};

// A first date of "-n": n days before the last date.
bool IsRelativeDate(std::string_view text) {
  // A further "-" rules the text out, since "-" may also be the country's date separator: "-7" is
  // relative, "-7-3" is not.
  return !text.empty() && text[0] == '-' && text.find('-', 1) == std::string_view::npos;
}

// Counts back from last and never goes below day 1: with last = 100, "30" gives 70 and "250" gives
// 1. No digits count as zero days.
DayNumber DaysBefore(DayNumber last, std::string_view digits) {
  long days = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9')
      break;
    days = days * 10 + (ch - '0');
    // Stopping once last is reached keeps a long row of digits from overflowing days.
    if (days >= last)
      break;
  }
  // Day 0 would switch the date criterion off.
  return days >= last ? DayNumber{1} : static_cast<DayNumber>(last - days);
}

std::string WeekdayText(DayNumber day) {
  const Date d = DateOfDayNumber(day);
  // kWeekdayNames holds three letters per day without gaps, so weekday 2 starts at offset 6.
  const auto weekday = static_cast<std::size_t>(WeekdayOf(d.year, d.month, d.day));
  return std::string(kWeekdayNames.substr(weekday * 3, 3)) + ", ";
}

class Dialog {
 public:
  Dialog(Context& ctx, std::string_view title)
      : ctx_(ctx), c_(ctx.colours()), title_(title), criteria_(ctx.tag_criteria) {}

  // The screen under the dialog is saved first and put back on either way out; only Esc yields
  // false.
  bool Run() {
    const ScreenBuffer behind = ctx_.screen.SaveScreen();
    DrawFrame();
    ShowFormHelp(ctx_.screen);
    for (const TextField& f : kTextFields)
      ShowText(f);
    ShowDate(true);
    ShowDate(false);
    ShowFolder();
    int current = kFrom;
    KeyCode end = 0;
    for (;;) {
      end = Edit(current);
      const FormStep step = NextFormStep(end, current, kFieldCount);
      if (step.action != FormAction::kMove)
        break;
      current = step.field;
    }
    ctx_.screen.RestoreScreen(behind);
    return end != key::kEsc;
  }

 private:
  void DrawFrame() {
    Screen& screen = ctx_.screen;
    screen.DrawDialogBox(kLeft, kTop, kRight, kBottom, c_.DialogColour);
    screen.WriteAt(13, kTop, "[" + std::string(title_) + "]", c_.DialogColour);
    screen.WriteAt(19, 10, "From:", c_.DialogColour);
    screen.WriteAt(21, 11, "To:", c_.DialogColour);
    screen.WriteAt(16, 12, "Subject:", c_.DialogColour);
    const std::string rule = "\xC3" + Repeat('\xC4', kRight - kLeft - 1) + "\xB4";
    screen.WriteAt(kLeft, 13, rule, c_.DialogColour);
    screen.WriteAt(13, kDateRow, "First date:", c_.DialogColour);
    screen.WriteAt(43, kDateRow, "Last date:", c_.DialogColour);
    screen.WriteAt(kLeft, 15, rule, c_.DialogColour);
    screen.WriteAt(17, kFolderRow, "Folder:", c_.DialogColour);
  }

  // A criterion that is set stands in the entry colour; an empty one leaves
  // the dialog's ground.
  void ShowText(const TextField& f) {
    Screen& screen = ctx_.screen;
    // The whole width is cleared first, so a shortened text leaves no remains of the longer one.
    screen.FillArea(kValueCol, f.row, kValueCol + f.width - 1, f.row, ' ', c_.DialogColour);
    screen.WriteAt(kValueCol, f.row, criteria_.*f.text, c_.WorkAreaColour);
  }

  void ShowDate(bool first) {
    const int col = first ? kValueCol : kLastDateCol;
    const DayNumber day = first ? criteria_.first_day : criteria_.last_day;
    const std::string& text = first ? criteria_.first_text : criteria_.last_text;
    ctx_.screen.FillArea(col, kDateRow, col + kWeekdayWidth + kDateWidth - 1, kDateRow, ' ',
                         c_.DialogColour);
    if (day != 0)
      ctx_.screen.WriteAt(col, kDateRow, WeekdayText(day) + text, c_.WorkAreaColour);
  }

  void ShowFolder() {
    Screen& screen = ctx_.screen;
    screen.FillArea(kValueCol, kFolderRow, kRight - 1, kFolderRow, ' ', c_.DialogColour);
    const int folder = ctx_.selected_folder;
    if (folder == 0)
      return;
    screen.WriteAt(kValueCol, kFolderRow, ctx_.settings.folders.Name(folder), c_.WorkAreaColour);
    std::string number = std::to_string(folder);
    // Pads to three columns so that the digits line up on the right: 7 becomes "  7". The size
    // test keeps the subtraction from wrapping around.
    number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
    screen.WriteAt(kFolderNumberCol, kFolderRow, number, c_.WorkAreaColour);
  }

  EditFieldOptions FieldAt(int col, int row, int width, KeySet allowed) const {
    EditFieldOptions field;
    field.width = width;
    field.col = col;
    field.row = row;
    field.allowed = allowed;
    field.terminators = FormTerminators();
    field.edit_attr = kFieldEditAttr;
    field.done_attr = c_.DialogColour;
    field.help_highlight = c_.StatusHighlight;
    field.help_normal = c_.StatusColour;
    return field;
  }

  KeyCode Edit(int field) {
    switch (field) {
      case kFirstDate:
        return EditDate(true);
      case kLastDate:
        return EditDate(false);
      case kFolder:
        return EditFolder();
      default:
        return EditText(kTextFields[static_cast<std::size_t>(field)]);
    }
  }

  KeyCode EditText(const TextField& f) {
    ctx_.screen.ShowMessage(f.help);
    const EditFieldOptions field =
        FieldAt(kValueCol, f.row, f.width, NameCharacterSet(ctx_.settings.wisdom));
    // The editor gets the criterion itself here and not a copy, unlike in EditDate.
    const KeyCode end = EditField(ctx_.keyboard, ctx_.country, criteria_.*f.text, field);
    ShowText(f);
    return end;
  }

  KeyCode EditDate(bool first) {
    const CountryInfo& country = ctx_.country;
    const std::string hint = DateOrderHint(country);
    ctx_.screen.ShowMessage(first ? "First date to be included in the selected range (" + hint +
                                        " or -<days>)"
                                  : "Last date to be included in the selected range (format: " +
                                        hint + ")");
    // The separator depends on the country; "-" is added only for the first date, the one field
    // that takes a relative "-n".
    KeySet allowed = KeySet::Range('0', '9').Add(static_cast<KeyCode>(country.date_separator));
    if (first)
      allowed.Add('-');
    const int col = (first ? kValueCol : kLastDateCol) + kWeekdayWidth;
    // Edited as a copy: on Esc the typed text is dropped, and ShowDate paints the stored date
    // again.
    std::string text = first ? criteria_.first_text : criteria_.last_text;
    const KeyCode end =
        EditField(ctx_.keyboard, country, text, FieldAt(col, kDateRow, kDateWidth, allowed));
    if (end != key::kEsc) {
      DayNumber& day = first ? criteria_.first_day : criteria_.last_day;
      if (first && IsRelativeDate(text)) {
        // Counts from the last date as it stands now. The text is replaced by the resulting date
        // below, so a later change of the last date does not move the first one.
        day = DaysBefore(criteria_.last_day, std::string_view(text).substr(1));
      } else {
        // An emptied or unreadable date is the system date: the date range
        // is always in force.
        day = ParseDisplayDate(text, country, ctx_.today).day;
      }
      (first ? criteria_.first_text : criteria_.last_text) = DayNumberDisplay(day, country);
    }
    ShowDate(first);
    return end;
  }

  KeyCode EditFolder() {
    const FolderChoice choice = FolderPicker(ctx_, PickerBackdrop::kDimmed,
                                             "Enter \"0\" to tag regardless of the board number",
                                             ctx_.selected_folder);
    if (!choice.digit()) {
      ShowFolder();
      return choice.key;
    }
    Screen& screen = ctx_.screen;
    screen.FillArea(kValueCol, kFolderRow, kRight - 1, kFolderRow, ' ', c_.DialogColour);
    screen.ShowMessage("Enter the folder number (valid range: 1..200)");
    // The digit typed in the picker starts the number, so the user need not type it again in the
    // field.
    std::string text(1, static_cast<char>(choice.key));
    EditFieldOptions field = FieldAt(kFolderNumberCol, kFolderRow, 3, KeySet::Range('0', '9'));
    field.continue_edit = true;
    const KeyCode end = EditField(ctx_.keyboard, ctx_.country, text, field);
    if (end != key::kEsc) {
      // An emptied field leaves 0, which means no folder criterion; a number above kFolderCount
      // becomes folder 1 with a beep.
      int folder = 0;
      for (char ch : text)
        folder = folder * 10 + (ch - '0');
      if (folder > kFolderCount) {
        folder = 1;
        ctx_.keyboard.Beep();
      }
      ctx_.selected_folder = folder;
    }
    ShowFolder();
    return end;
  }

  Context& ctx_;
  const ColourScheme& c_;
  std::string_view title_;
  TagCriteria& criteria_;
};

}  // namespace

bool TagSelectionDialog(Context& ctx, std::string_view title) {
  return Dialog(ctx, title).Run();
}

CriteriaMatch::CriteriaMatch(const TagCriteria& criteria, int folder)
    : from_(UpperText(criteria.from)),
      to_(UpperText(criteria.to)),
      subject_(UpperText(criteria.subject)),
      first_(criteria.first_day),
      last_(criteria.last_day),
      folder_(folder) {}

// The number comparisons come first, so a header that fails them costs no upper-casing.
bool CriteriaMatch::operator()(const MsgHdr& header) const {
  auto contains = [](std::string_view field, const std::string& upper) {
    return upper.empty() || UpperText(field).find(upper) != std::string::npos;
  };
  if (folder_ != 0 && header.board != folder_)
    return false;
  // The range counts only when both ends are set, and both are inclusive: 100 to 107 admits eight
  // days.
  if (first_ != 0 && last_ != 0) {
    const DayNumber day = HeaderDateToDayNumber(header.postdate);
    if (day < first_ || day > last_)
      return false;
  }
  return contains(header.whofrom, from_) && contains(header.whoto, to_) &&
         contains(header.subject, subject_);
}

// Takes a copy, so call it after the dialog: later changes to ctx do not reach the returned test.
CriteriaMatch CriteriaOf(const Context& ctx) {
  return CriteriaMatch(ctx.tag_criteria, ctx.selected_folder);
}

void TagByCriteriaCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (!TagSelectionDialog(ctx, "Select parameters for tagging"))
    return;
  const CriteriaMatch matches = CriteriaOf(ctx);
  MsgList& list = ctx.list;
  ScanList(ctx, "Checking messagebase for matching headers", list.first(),
           [&](NodeId n, const MsgHdr& h) {
             // Tags are only added; those set before the command stay.
             if (matches(h))
               list.SetTag(n, true);
           });
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
}

}  // namespace tessel
