// The folder picker: its pages, its keys and what it leaves behind.
#include "select/folder_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/context.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace tessel {
namespace {

// Keys a test queues on input_ before calling Pick are played first; Pick then adds the capture
// and the ending key. Checks on seen_ therefore show the picker still open, while checks on ctx_
// show what it left behind.
class FolderPickerTest : public ::testing::Test {
 protected:
  FolderPickerTest() : fs_(RealFileSystem()) {
    ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
    ctx_->settings.folders.Set(1, "Netmail");
    ctx_->settings.folders.Set(2, "Local chat");
    ctx_->settings.folders.Set(195, "Far away");
    // What the picker must give back untouched.
    ctx_->screen.FillArea(1, 1, kScreenCols, kScreenRows, 'x', 0x1E);
  }

  // Runs the picker on the script; the screen as it waited for its last key
  // is kept in seen_.
  FolderChoice Pick(int start, PickerBackdrop backdrop = PickerBackdrop::kAsIs) {
    // Queued behind the test's own keys and ahead of end_key_, so the copy holds the effect of the
    // former and is taken before the picker closes.
    input_.Then([this] { seen_ = ctx_->screen.live(); });
    input_.Key(end_key_);
    return FolderPicker(*ctx_, backdrop, "Choose a folder", start);
  }

  // Rows and columns count from 1. RowText takes the row first, while At takes the column first.
  std::string Row(int row, int col = 1, int count = kScreenCols) const {
    return seen_.RowText(row, col, count);
  }
  // The folder numbers shown on the ten rows, and the highlighted one.
  std::vector<int> Shown() const {
    // The number stands right-aligned in columns 19 to 21, and stoi skips the blanks before it. A
    // row without a number makes stoi throw, which fails the test.
    std::vector<int> out;
    for (int row = 10; row <= 19; ++row)
      out.push_back(std::stoi(Row(row, 19, 3)));
    return out;
  }
  int Highlighted() const {
    // Column 40 lies inside the list, so its colour tells whether the row is highlighted. The
    // result 0 means no row was, and no case expects folder 0.
    for (int row = 10; row <= 19; ++row) {
      if (seen_.At(40, row).attr == ctx_->colours().WorkAreaColour)
        return std::stoi(Row(row, 19, 3));
    }
    return 0;
  }

  // The order matters: input_ is built from clock_, and ctx_ comes after the parts it is given, so
  // it is destroyed before them.
  VirtualClock clock_;
  HeadlessDisplay display_;
  ScriptedInput input_{clock_};
  FakeSystem system_;
  FaultyFileSystem fs_;
  std::unique_ptr<Context> ctx_;
  ScreenBuffer seen_;
  KeyCode end_key_ = key::kEnter;
};

std::vector<int> Folders(int from, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    out.push_back(from + i);
  return out;
}

TEST_F(FolderPickerTest, FrameListAndHelpAsDrawn) {
  const ScreenBuffer before = ctx_->screen.live();
  const FolderChoice choice = Pick(2);
  // A corner, 47 line characters and a corner fill columns 17 to 65. The heading is on row 8, the
  // divider on row 9, the ten folders on rows 10 to 19 and the bottom edge on row 20.
  EXPECT_EQ(Row(7, 17, 49), "\xDA" + std::string(47, '\xC4') + "\xBF");
  EXPECT_EQ(Row(8, 18, 16), "   #  Board name");
  EXPECT_EQ(Row(9, 17, 49), "\xC3" + std::string(47, '\xC4') + "\xB4");
  // The text takes 13 columns and the padding 34, together the 47 between the side borders.
  EXPECT_EQ(Row(10, 18, 47), "   1  Netmail" + std::string(34, ' '));
  EXPECT_EQ(Row(11, 19, 15), "  2  Local chat");
  EXPECT_EQ(Row(12, 19, 25), "  3  * Undefined folder *");
  EXPECT_EQ(Row(20, 17, 49), "\xC0" + std::string(47, '\xC4') + "\xD9");
  EXPECT_EQ(Highlighted(), 2);
  // Folder 2 is on row 11, and its highlight begins right at the border, in column 18; row 10
  // keeps the dialog's colour.
  EXPECT_EQ(seen_.At(18, 11).attr, ctx_->colours().WorkAreaColour);
  EXPECT_EQ(seen_.At(18, 10).attr, ctx_->colours().DialogColour);
  const std::string help =
      "\x18 \x19 [PgUp] [PgDn] move 0..9 enter board number \x11\xC4\xD9 or [tab] accept [esc]";
  EXPECT_NE(Row(24).find(help), std::string::npos);
  EXPECT_NE(Row(25).find("Choose a folder"), std::string::npos);
  // The arrows and "PgUp" are key names, in the highlight colour.
  const int help_col = static_cast<int>(Row(24).find(help)) + 1;
  // find counts from 0 and columns from 1, hence the added 1 above. Three columns on is the blank
  // after the second arrow, which has the plain colour.
  EXPECT_EQ(seen_.At(help_col, 24).attr, ctx_->colours().StatusHighlight);
  EXPECT_EQ(seen_.At(help_col + 3, 24).attr, ctx_->colours().StatusColour);
  // Chosen with Enter: stored as the run's folder, the screen put back.
  EXPECT_TRUE(choice.chosen);
  EXPECT_EQ(choice.key, key::kEnter);
  EXPECT_EQ(choice.folder, 2);
  EXPECT_EQ(ctx_->selected_folder, 2);
  EXPECT_EQ(ctx_->screen.live(), before);
}

TEST_F(FolderPickerTest, StartFolderChoosesThePage) {
  struct Case {
    int start;
    int first_shown;
    int highlighted;
  };
  // Starts up to 10 keep the first page; a later one becomes the top row, but never beyond 191, so
  // that ten folders still fit. Thus 190 shows 190 to 199, while 200 shows 191 to 200 with the
  // last row highlighted. Numbers outside 1 to 200 fall back to folder 1.
  const Case cases[] = {
      {0, 1, 1},     {7, 1, 7},     {10, 1, 10},   {11, 11, 11}, {190, 190, 190},
      {191, 191, 191}, {200, 191, 200}, {250, 1, 1}, {-3, 1, 1},
  };
  for (const Case& c : cases) {
    Pick(c.start);
    EXPECT_EQ(Shown(), Folders(c.first_shown, 10)) << c.start;
    EXPECT_EQ(Highlighted(), c.highlighted) << c.start;
  }
}

TEST_F(FolderPickerTest, KeysScrollAndPage) {
  using namespace key;
  struct Case {
    const char* what;
    int start;
    std::vector<KeyCode> keys;
    int first_shown;
    int highlighted;
  };
  // Paging moves the top by ten within 1 to 191 and keeps the highlighted row. From 15, Down
  // highlights 16 on the second row; page up then shows 5 to 14 with 6 highlighted. From 185, page
  // down would reach 195 and is held at 191.
  const std::vector<Case> cases = {
      {"down within the page", 1, {kDown, kCtrlX}, 1, 3},
      {"down at the bottom row scrolls by one", 1, {kEnd, kDown}, 2, 11},
      {"down stops at 200", 191, {kCtrlEnd, kDown, kCtrlX}, 191, 200},
      {"up at the top row scrolls by one", 50, {kUp}, 49, 49},
      {"up stops at 1", 1, {kUp, kCtrlE}, 1, 1},
      {"page down keeps the row", 1, {kDown, kPgDn}, 11, 12},
      {"page down from 181-190 shows 191-200", 181, {kPgDn}, 191, 191},
      {"page down from 185 stops at the last page", 185, {kCtrlC}, 191, 191},
      {"page up to the first page", 5, {kPgUp}, 1, 5},
      {"page up from 15", 15, {kDown, kCtrlR}, 5, 6},
      {"home and end of the page", 30, {kCtrlF, kUp, kHome}, 30, 30},
      {"end", 30, {kEnd}, 30, 39},
      {"ctrl-home", 120, {kCtrlHome}, 1, 1},
      {"ctrl-end", 20, {kCtrlEnd}, 191, 200},
      {"ctrl-a", 30, {kEnd, kCtrlA}, 30, 30},
  };
  // The cases share one input_; each Pick ends on its own Enter, after the keys queued for that
  // case.
  for (const Case& c : cases) {
    for (KeyCode k : c.keys)
      input_.Key(k);
    Pick(c.start);
    EXPECT_EQ(Shown(), Folders(c.first_shown, 10)) << c.what;
    EXPECT_EQ(Highlighted(), c.highlighted) << c.what;
  }
}

TEST_F(FolderPickerTest, EndingKeys) {
  struct Case {
    KeyCode key;
    bool chosen;
  };
  // A digit closes the picker without choosing, but it comes back in key, and digit() reports it.
  const Case cases[] = {
      {key::kEnter, true}, {key::kTab, true}, {key::kShiftTab, true},
      {key::kEsc, false},  {'0', false},      {'7', false},
  };
  for (const Case& c : cases) {
    // Set anew for each case to a folder the picker never reaches here, so that a stored choice
    // (4, one Down from 3) can be told from none.
    ctx_->selected_folder = 9;
    end_key_ = c.key;
    input_.Key(key::kDown);
    const FolderChoice choice = Pick(3);
    EXPECT_EQ(choice.key, c.key);
    EXPECT_EQ(choice.chosen, c.chosen) << int(c.key);
    EXPECT_EQ(choice.folder, 4);
    EXPECT_EQ(choice.digit(), c.key >= '0' && c.key <= '9');
    EXPECT_EQ(ctx_->selected_folder, c.chosen ? 4 : 9) << int(c.key);
  }
}

TEST_F(FolderPickerTest, OtherKeysBeepAndAreIgnored) {
  input_.Char('A').Key(key::kF1).Key(key::kDown);
  const FolderChoice choice = Pick(1);
  EXPECT_EQ(choice.folder, 2);
  // One beep each for A and F1; Down makes no sound and still moves from 1 to 2, so the refused
  // keys neither moved nor closed the picker.
  EXPECT_EQ(std::count(display_.sounds().begin(), display_.sounds().end(), "beep"), 2);
}

TEST_F(FolderPickerTest, DimmedBackdropDarkensTheDialogArea) {
  Pick(1, PickerBackdrop::kDimmed);
  // The first two points are opposite corners of the dimmed area, columns 10 to 71 and rows 8 to
  // 17. The next two lie one column left of it and one row below, and keep the fixture's colour.
  EXPECT_EQ(seen_.At(10, 8).attr, 0x08);
  EXPECT_EQ(seen_.At(71, 17).attr, 0x08);
  EXPECT_EQ(seen_.At(9, 8).attr, 0x1E);
  EXPECT_EQ(seen_.At(10, 18).attr, 0x1E);
  // The letters behind stay; only their colour goes.
  EXPECT_EQ(seen_.At(12, 12).ch, 'x');
  // The second run also relies on the first having put the old colours back, since both use the
  // same screen.
  Pick(1, PickerBackdrop::kAsIs);
  EXPECT_EQ(seen_.At(10, 8).attr, 0x1E);
}

}  // namespace
}  // namespace tessel
