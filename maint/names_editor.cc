/*
 * Runs the names list in a box of ten rows, where names are browsed, edited, normalised, added and
 * deleted. Run repeats one cycle: clamp the page, draw it, read a key, offer it to
 * NamesPage::Move, and handle it itself if Move declines. Edits go straight into the caller's
 * NamesList, which is sorted again after each accepted change, so the highlight is found again by
 * name. NamesPage holds only the top and selected indexes and is given the list's length on each
 * call.
 */
#include "maint/names_editor.h"

#include <algorithm>

#include "core/context.h"
#include "msgbase/name_rules.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr std::size_t kPageRows = 10;
constexpr int kBoxLeft = 19;
constexpr int kBoxTop = 6;
constexpr int kBoxRight = 62;
constexpr int kBoxBottom = 19;
// Ten rows from 9 reach row 18, the last one above the bottom border. A name of 35 characters from
// column 26 ends at column 60, inside the right border.
constexpr int kFirstRow = 9;
constexpr int kNumberCol = 21;
constexpr int kNameCol = 26;
// With its brackets the longest title takes 40 columns, 21 to 60; a longer path is not shown.
constexpr std::size_t kTitlePathMax = 38;
constexpr std::uint8_t kFieldEditAttr = 0x1E;

constexpr std::string_view kKeyHelp =
    "~\x18 \x19~ browse ~Alt~-~E~ edit ~Alt~-~U~ unkool [~ins~] new [~del~] delete "
    "~\x11\xC4\xD9~ done [~esc~] abort";

// Covers each key that Move and Run handle; a key added to either has to be added here too.
KeySet EditorKeys() {
  using namespace key;
  return KeySet{kDown,     kTab,     kUp,   kShiftTab, kPgUp, kPgDn,  kHome, kEnd,
                kCtrlHome, kCtrlEnd, kAltE, kAltU,     kIns,  kDel,   kEnter, kEsc};
}

// Serves one Run. It keeps references to the list and the path, so both must outlive it.
class NamesEditor {
 public:
  NamesEditor(Context& ctx, NamesList& list, const std::string& path)
      : ctx_(ctx), c_(ctx.colours()), list_(list), path_(path) {}

  NamesEditorEnd Run();

 private:
  void DrawFrame();
  void DrawPage();
  void DrawTotal();
  int RowOf(std::size_t index) const {
    // The index must not lie above the page, as the unsigned difference would wrap. With top 5,
    // index 7 stands on row 11.
    return kFirstRow + static_cast<int>(index - page_.top);
  }
  // Edits text in the name field of a row; false when left with Esc.
  bool EditAt(int row, std::string& text);
  void EditSelected();
  void NormaliseSelected();
  void Insert();
  // The list was sorted: the highlight follows the entry that holds name.
  void Follow(const std::string& name);

  Context& ctx_;
  const ColourScheme& c_;
  NamesList& list_;
  const std::string& path_;
  NamesPage page_;
};

void NamesEditor::DrawFrame() {
  Screen& screen = ctx_.screen;
  const std::uint8_t old = screen.text_colour();
  screen.set_text_colour(c_.DialogColour);
  screen.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, true);
  screen.set_text_colour(old);
  if (!path_.empty() && path_.size() <= kTitlePathMax)
    screen.WriteAt(21, kBoxTop, "[" + path_ + "]", c_.DialogColour);
  screen.WriteAt(23, 7, "#  name        (maximum 35 characters)", c_.DialogColour);
  screen.WriteAt(kBoxLeft, 8, "\xC3" + Repeat('\xC4', kBoxRight - kBoxLeft - 1) + "\xB4",
                 c_.DialogColour);
  screen.ClearMessageLine();
  screen.WriteMarkedCentred(kScreenRows, kKeyHelp, c_.StatusHighlight, c_.StatusColour);
}

void NamesEditor::DrawTotal() {
  Screen& screen = ctx_.screen;
  // The border is drawn anew first, so a shorter total leaves no remains of a longer one, as when
  // 10 names become 9.
  screen.WriteAt(kBoxLeft + 1, kBoxBottom, Repeat('\xC4', kBoxRight - kBoxLeft - 1),
                 c_.DialogColour);
  const std::string total = list_.size() == 1
                                ? std::string("[1 name]")
                                : "[" + std::to_string(list_.size()) + " names total]";
  screen.WriteAt(21, kBoxBottom, total, c_.DialogColour);
}

void NamesEditor::DrawPage() {
  Screen& screen = ctx_.screen;
  for (std::size_t i = 0; i < kPageRows; ++i) {
    const std::size_t index = page_.top + i;
    const int row = kFirstRow + static_cast<int>(i);
    const std::uint8_t a = index == page_.selected ? c_.WorkAreaColour : c_.DialogColour;
    screen.FillArea(kBoxLeft + 1, row, kBoxRight - 1, row, ' ', a);
    // Rows behind the last entry are still blanked above, which clears a deleted name and leaves
    // room for Insert's field.
    if (index >= list_.size())
      continue;
    std::string number = std::to_string(index + 1);
    // Right-aligns the number in three characters, 7 becoming two blanks and the digit. This needs
    // a list of at most 999 entries.
    number.insert(0, 3 - number.size(), ' ');
    screen.WriteAt(kNumberCol, row, number, a);
    screen.WriteAt(kNameCol, row, list_.names()[index], a);
  }
  DrawTotal();
}

bool NamesEditor::EditAt(int row, std::string& text) {
  EditFieldOptions field;
  field.width = static_cast<int>(kListNameMax);
  field.col = kNameCol;
  field.row = row;
  field.allowed = NameCharacterSet(ctx_.settings.wisdom);
  field.terminators = KeySet{key::kEnter, key::kEsc};
  field.edit_attr = kFieldEditAttr;
  field.done_attr = c_.WorkAreaColour;
  field.help_highlight = c_.StatusHighlight;
  field.help_normal = c_.StatusColour;
  field.continue_edit = true;
  const KeyCode end = EditField(ctx_.keyboard, ctx_.country, text, field);
  ctx_.screen.HideCursor();
  // The text is trimmed and handed back after Esc as well, so callers must look at the result
  // before using it.
  text = TrimChar(text, ' ');
  return end != key::kEsc;
}

void NamesEditor::Follow(const std::string& name) {
  // Sorting comes first: an index looked up before it could point at another name afterwards.
  list_.Sort();
  page_.Show(list_.IndexOf(name), list_.size());
}

void NamesEditor::EditSelected() {
  // A copy is edited, so Esc or a refused name leaves the entry as it was.
  std::string text = list_.names()[page_.selected];
  // A text equal to any entry apart from case, this one included, is no
  // new name: capitals are put right with Alt-U.
  if (EditAt(RowOf(page_.selected), text) && list_.IsNewName(text) &&
      list_.Replace(page_.selected, text))
    Follow(text);
}

void NamesEditor::NormaliseSelected() {
  const std::string name = NormalisedName(list_.names()[page_.selected]);
  // IsNewName is not asked here: it would refuse a name that differs from its own entry only in
  // capitals.
  if (list_.Replace(page_.selected, name))
    Follow(name);
}

void NamesEditor::Insert() {
  if (list_.full())
    return;
  // The new field stands on the row below the last entry.
  page_.Show(list_.size(), list_.size() + 1);
  DrawPage();
  std::string text;
  const int row = RowOf(page_.selected);
  const bool accepted = EditAt(row, text) && list_.Add(text);
  if (accepted)
    Follow(text);
  // After Esc or a refused name the highlight is one past the end; this brings it back to the last
  // entry.
  page_.Clamp(list_.size());
}

NamesEditorEnd NamesEditor::Run() {
  DrawFrame();
  static const KeySet keys = EditorKeys();
  for (;;) {
    // Needed on each turn, since a deletion can leave the highlight behind the end of the list.
    page_.Clamp(list_.size());
    DrawPage();
    const KeyCode code = ctx_.keyboard.ReadCommandFromSet(keys);
    if (page_.Move(code, list_.size()))
      continue;
    switch (code) {
      case key::kEnter:
        return NamesEditorEnd::kEnter;
      case key::kEsc:
        return NamesEditorEnd::kEsc;
      case key::kAltE:
        if (!list_.empty())
          EditSelected();
        break;
      case key::kAltU:
        if (!list_.empty())
          NormaliseSelected();
        break;
      case key::kIns:
        Insert();
        break;
      case key::kDel:
        if (list_.empty())
          break;
        // The index stays, so the highlight falls on the name that followed, or on the new last
        // one. Only deleting the last name ends the editor; a list empty from the start stays open
        // for Ins.
        list_.Remove(page_.selected);
        if (list_.empty())
          return NamesEditorEnd::kEmptied;
        break;
      default:
        break;
    }
  }
}

}  // namespace

// Afterwards selected is below count and within the ten rows from top, or both are 0 for an empty
// list. With 12 names, selected 11 and top 0 give top 2; if one name is then deleted, selected
// becomes 10 and top 1.
void NamesPage::Clamp(std::size_t count) {
  if (count == 0) {
    top = selected = 0;
    return;
  }
  selected = std::min(selected, count - 1);
  if (selected < top)
    top = selected;
  if (selected >= top + kPageRows)
    top = selected - kPageRows + 1;
  // A page is filled from the end when it can be.
  if (count >= kPageRows)
    top = std::min(top, count - kPageRows);
  else
    top = 0;
}

void NamesPage::Show(std::size_t index, std::size_t count) {
  selected = index;
  Clamp(count);
}

// False means the key is not a movement or the list is empty, and Run then tries its own keys. A
// movement that changes nothing, such as Up on the first name, still returns true.
bool NamesPage::Move(int code, std::size_t count) {
  using namespace key;
  if (count == 0)
    return false;
  const std::size_t last = count - 1;
  const std::size_t offset = selected - top;
  const std::size_t last_top = count > kPageRows ? count - kPageRows : 0;
  switch (code) {
    case kDown:
    case kTab:
      if (selected < last)
        ++selected;
      break;
    case kUp:
    case kShiftTab:
      if (selected > 0)
        --selected;
      break;
    case kPgUp:
      // Tested before subtracting because the indexes are unsigned: top 7 goes to 0, top 12 to 2.
      top = top > kPageRows ? top - kPageRows : 0;
      selected = top + offset;
      break;
    case kPgDn:
      // The highlight keeps its row on the page. With 25 names, top 12 and selected 15 become 15
      // and 18, as the last full page starts at 15.
      top = std::min(last_top, top + kPageRows);
      selected = top + offset;
      break;
    case kHome:
      selected = top;
      break;
    case kEnd:
      // The last row of the page, or the last name on a shorter page: with 4 names it is index 3.
      selected = std::min(top + kPageRows - 1, last);
      break;
    case kCtrlHome:
      top = selected = 0;
      break;
    case kCtrlEnd:
      top = last_top;
      selected = last;
      break;
    default:
      return false;
  }
  // Up and Down move only the highlight; the page scrolls here. Going down from index 9 with top 0
  // gives top 1.
  Clamp(count);
  return true;
}

// Only the screen is put back. Changes to the list remain whichever way the editor ends, Esc
// included.
NamesEditorEnd EditNamesList(Context& ctx, NamesList& list, const std::string& path) {
  const ScreenBuffer behind = ctx.screen.SaveScreen();
  const NamesEditorEnd end = NamesEditor(ctx, list, path).Run();
  ctx.screen.RestoreScreen(behind);
  return end;
}

}  // namespace tessel
