// The tag selection dialog, its criteria and the "T" command.
#include "select/tag_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_session.h"
#include "core/tag_criteria.h"

namespace tessel::testing {
namespace {

// The criteria as start-up presets them: to the system operator, the last
// 365 days.
void PresetCriteria(Context& ctx) {
  TagCriteria& c = ctx.tag_criteria;
  // Starting from a fresh TagCriteria drops any From or Subject text left behind. The selected
  // folder lives in the Context instead, so this preset does not touch it.
  c = TagCriteria{};
  c.to = ctx.settings.user_name;
  c.last_day = ctx.today;
  c.last_text = DayNumberDisplay(ctx.today, ctx.country);
  // Today is 12/20/2026 in these tests, so 365 days back is 12/20/2025. The text on the next line
  // is made from this same number, which keeps the two in step.
  c.first_day = static_cast<DayNumber>(ctx.today - 365);
  c.first_text = DayNumberDisplay(c.first_day, ctx.country);
}

// Twelve messages, numbered 1-12, each with one thing the criteria can
// find.
std::vector<MsgHdr> CriteriaHeaders() {
  // The index is one less than the message number: headers[0] is message 1. A plain header is
  // dated 06-15-26, inside the preset range, and lies in folder 2.
  std::vector<MsgHdr> headers = PlainHeaders(12);
  headers[0].whoto = "Tessel Sysop";
  headers[1].whoto = "TESSEL SYSOP";
  headers[1].postdate = "12-20-25";  // exactly 365 days back
  headers[2].whoto = "Tessel Sysop";
  headers[2].postdate = "12-19-25";  // one day too old
  headers[3].whofrom = "John SMITH";
  headers[4].whofrom = "Smithers";
  // Message 5 matches both "smith" and folder 3, while message 4 has only the name and message 7
  // only the folder. That lets a combined search be told from either criterion alone.
  headers[4].board = 3;
  headers[5].subject = "Caf\x82 au lait";  // e acute
  headers[6].board = 3;
  // Message 8 is one day past the preset last date, as message 3 is one day before the first. A
  // search by dates alone must drop exactly these two.
  headers[7].postdate = "12-21-26";  // after the last date
  return headers;
}

// Labels are placed so that their values all begin in column 25, for example "To: " at 21 and
// "Subject: " at 16. Note that RowText takes row, column and count, but At takes column before
// row.
TEST(TagDialogTest, DrawnWithThePresetCriteria) {
  BrowserSession session(CriteriaHeaders());
  PresetCriteria(session.ctx());
  ScreenBuffer dialog;
  session.keys().Char('T');
  session.keys().Then([&] { dialog = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  // The frame spans columns 11 to 70: 2 characters before the title, 31 of title, 26 of line and
  // the corner make 60.
  EXPECT_EQ(dialog.RowText(8, 11, 60),
            "\xDA\xC4[Select parameters for tagging]" + std::string(26, '\xC4') + "\xBF");
  EXPECT_EQ(dialog.RowText(10, 19, 5), "From:");
  EXPECT_EQ(dialog.RowText(11, 21, 16), "To: Tessel Sysop");
  EXPECT_EQ(dialog.RowText(12, 16, 8), "Subject:");
  EXPECT_EQ(dialog.RowText(13, 11, 60), "\xC3" + std::string(58, '\xC4') + "\xB4");
  // 365 days are 52 weeks and one day, so the first date falls one weekday before the last:
  // Saturday against Sunday.
  EXPECT_EQ(dialog.RowText(14, 13, 56),
            "First date: Sat, 12/20/2025   Last date: Sun, 12/20/2026");
  EXPECT_EQ(dialog.RowText(16, 17, 50), "Folder:" + std::string(43, ' '));
  // Set criteria stand in the entry colour; From is being edited.
  EXPECT_EQ(dialog.At(25, 11).attr, 0x1F);
  EXPECT_EQ(dialog.At(25, 14).attr, 0x1F);
  EXPECT_EQ(dialog.At(25, 10).attr, 0x1E);
  EXPECT_NE(dialog.RowText(25).find("Full name or part of the name in the \"From:\" field"),
            std::string::npos);
  EXPECT_NE(dialog.RowText(24).find("move"), std::string::npos);
  // Esc: nothing tagged, the list as it was.
  EXPECT_TRUE(session.Tagged().empty());
  EXPECT_EQ(session.RowNumber(2), 1);
}

// Message 2 proves two things at once: the name is compared without regard to case, and a message
// dated exactly on the first date is still inside. Message 3 has the right name but is a day too
// old.
TEST(TagDialogTest, DefaultCriteriaTagMailToTheOperatorOfTheLastYear) {
  BrowserSession session(CriteriaHeaders());
  PresetCriteria(session.ctx());
  session.keys().Char('T').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(session.Shown("Searching... press any key to stop"));
  EXPECT_EQ(session.Text(80, 2, 1), "\x11");
  // The status line gives the number of tagged messages right-aligned in five columns, here 2.
  EXPECT_EQ(session.Text(59, 25, 5), "    2");
}

// A fresh session for each case is needed because a scan never removes tags, so those of one case
// would otherwise show up in the next.
TEST(TagDialogTest, EachCriterionAloneAndTwoCombined) {
  struct Case {
    const char* what;
    std::string from, to, subject;
    int folder;
    std::vector<int> tagged;
  };
  const Case cases[] = {
      {"From, any case, part of the name", "smith", "", "", 0, {4, 5}},
      {"To", "", "sysop", "", 0, {1, 2}},
      {"Subject with an accented capital", "", "", "CAF\x90", 0, {6}},
      {"folder", "", "", "", 3, {5, 7}},
      {"From and folder", "smith", "", "", 3, {5}},
      {"dates only", "", "", "", 0, {1, 2, 4, 5, 6, 7, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    BrowserSession session(CriteriaHeaders());
    Context& ctx = session.ctx();
    PresetCriteria(ctx);
    ctx.tag_criteria.from = c.from;
    // The preset puts the operator's name here. Unless it is replaced, it would narrow the cases
    // that look for something else.
    ctx.tag_criteria.to = c.to;
    ctx.tag_criteria.subject = c.subject;
    ctx.selected_folder = c.folder;
    session.keys().Char('T').Key(key::kEnter);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Tagged(), c.tagged) << c.what;
  }
}

// Message 3 is too old for the criteria, so its hand-set tag survives only if the scan leaves
// messages that don't match alone. Messages 1 and 2 stand above the highlight, so the scan must
// also begin at the top of the list.
TEST(TagDialogTest, TagsAreOnlyAdded) {
  BrowserSession session(CriteriaHeaders());
  PresetCriteria(session.ctx());
  session.keys().Key(key::kDown).Key(key::kDown).Key(key::kSpace).Char('T').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{1, 2, 3}));
}

// Tab walks From, To, Subject, first date, last date. Text typed on entering a field replaces what
// was there, so "-7" is not appended to the preset date.
TEST(TagDialogTest, TypedCriteriaAndARelativeFirstDate) {
  BrowserSession session(CriteriaHeaders());
  Context& ctx = session.ctx();
  PresetCriteria(ctx);
  std::string date_row;
  session.keys().Char('T').Text("smith").Key(key::kTab);
  // Ctrl-Y empties the To field.
  session.keys().Key(key::kCtrlY).Key(key::kTab).Key(key::kTab);
  session.keys().Text("-7").Key(key::kTab);
  // The picture is taken after Tab, since leaving the field is what turns "-7" into a date:
  // 12/20/2026 less 7 days is 12/13/2026.
  session.keys().Then([&] { date_row = session.Live().RowText(14, 25, 15); });
  session.keys().Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(ctx.tag_criteria.from, "smith");
  EXPECT_EQ(ctx.tag_criteria.to, "");
  EXPECT_EQ(ctx.tag_criteria.first_day, DayNumberOf(2026, 12, 13));
  EXPECT_EQ(ctx.tag_criteria.first_text, "12/13/2026");
  EXPECT_EQ(date_row, "Sun, 12/13/2026");
  // Both of "smith" are older than a week.
  EXPECT_TRUE(session.Tagged().empty());
}

// Unusable dates are not refused: "13/45/2026" and an emptied field both become today, 12/20/2026.
// A relative date is counted back from the last date, so "-10" gives 12/10/2026.
TEST(TagDialogTest, RelativeDateCountsFromTheLastDateAndBadDatesAreToday) {
  struct Case {
    const char* what;
    std::string first, last;
    DayNumber first_day, last_day;
  };
  const Case cases[] = {
      {"relative to an edited last date", "-10", "",
       static_cast<DayNumber>(DayNumberOf(2026, 12, 20) - 10), DayNumberOf(2026, 12, 20)},
      {"an invalid first date", "13/45/2026", "", DayNumberOf(2026, 12, 20),
       DayNumberOf(2026, 12, 20)},
      {"an emptied last date", "01/01/1995", "\x19", DayNumberOf(1995, 1, 1),
       DayNumberOf(2026, 12, 20)},
      {"a typed range", "01/01/1995", "06/30/1995", DayNumberOf(1995, 1, 1),
       DayNumberOf(1995, 6, 30)},
  };
  for (const Case& c : cases) {
    BrowserSession session(CriteriaHeaders());
    Context& ctx = session.ctx();
    PresetCriteria(ctx);
    // Three Tabs lead from From over To and Subject to the first date.
    session.keys().Char('T').Key(key::kTab).Key(key::kTab).Key(key::kTab);
    session.keys().Text(c.first).Key(key::kTab);
    // In the case table "\x19" is only a marker: it asks for the Ctrl-Y key, which empties the
    // field, instead of typed text.
    if (c.last == "\x19") {
      session.keys().Key(key::kCtrlY);
    } else {
      session.keys().Text(c.last);
    }
    session.keys().Key(key::kEnter);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(ctx.tag_criteria.first_day, c.first_day) << c.what;
    EXPECT_EQ(ctx.tag_criteria.last_day, c.last_day) << c.what;
  }
}

// The valid range is 1 to 200, with 0 standing for any folder. A typed 250 is not cut to 200 but
// becomes 1, and the beep tells the user. Typed numbers need one Enter more than a folder picked
// from the list.
TEST(TagDialogTest, FolderFromThePickerAndTypedNumbers) {
  struct Case {
    const char* what;
    std::vector<KeyCode> keys;  // in the folder field
    int folder;
    int beeps;
  };
  const Case cases[] = {
      {"picked with Enter", {key::kUp, key::kUp, key::kEnter}, 7, 0},
      {"typed", {'2', key::kEnter, key::kEnter}, 2, 0},
      {"typed in three digits", {'1', '5', '0', key::kEnter, key::kEnter}, 150, 0},
      {"above 200 is 1, with a beep", {'2', '5', '0', key::kEnter, key::kEnter}, 1, 1},
      {"0 is any folder", {'0', key::kEnter, key::kEnter}, 0, 0},
  };
  for (const Case& c : cases) {
    BrowserSession session(CriteriaHeaders());
    Context& ctx = session.ctx();
    PresetCriteria(ctx);
    // Starting at 9 gives the first case its answer, as two steps up lead to 7, and none of the
    // expected folders is 9, so an ignored entry would be noticed.
    ctx.selected_folder = 9;
    // Shift-Tab from From, the first field, wraps round to the folder field at the end.
    session.keys().Char('T').Key(key::kShiftTab);
    for (KeyCode k : c.keys)
      session.keys().Key(k);
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(ctx.selected_folder, c.folder) << c.what;
    EXPECT_EQ(session.Beeps(), c.beeps) << c.what;
  }
}

TEST(TagDialogTest, PickerTitleAndTypedNumberPrompt) {
  BrowserSession session(CriteriaHeaders());
  PresetCriteria(session.ctx());
  ScreenBuffer picker, typing, after;
  // Up leaves From for the folder field, just as Shift-Tab does, and the picker opens there.
  session.keys().Char('T').Key(key::kUp);
  session.keys().Then([&] { picker = session.Live(); });
  session.keys().Char('7');
  session.keys().Then([&] { typing = session.Live(); });
  session.keys().Key(key::kTab);
  session.keys().Then([&] { after = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_NE(picker.RowText(25).find("Enter \"0\" to tag regardless of the board number"),
            std::string::npos);
  // The dialog is dimmed behind the picker.
  EXPECT_EQ(picker.At(12, 10).attr, 0x08);
  EXPECT_NE(typing.RowText(25).find("Enter the folder number (valid range: 1..200)"),
            std::string::npos);
  // The number entry is three places wide at the right end of the 44 columns. Places not yet typed
  // show as \xB0, so one digit leaves two of them.
  EXPECT_EQ(typing.RowText(16, 25, 44), std::string(41, ' ') + "7\xB0\xB0");
  // Tab took the number and went on to From; the folder line shows it.
  EXPECT_EQ(after.RowText(16, 25, 44),
            "* Undefined folder *" + std::string(21, ' ') + "  7");
  // Esc there cancels, the folder stays chosen.
  EXPECT_EQ(session.ctx().selected_folder, 7);
  EXPECT_TRUE(session.Tagged().empty());
}

// CriteriaMatch is built from the criteria and a folder, then called with a header. Each check
// builds a new one, so the changes made to the criteria in between take effect.
TEST(CriteriaMatchTest, EmptyCriteriaAndDateBounds) {
  TagCriteria criteria;
  MsgHdr h = PlainHeaders(1)[0];
  EXPECT_TRUE(CriteriaMatch(criteria, 0)(h));
  criteria.first_day = DayNumberOf(2026, 6, 15);
  criteria.last_day = DayNumberOf(2026, 6, 15);
  // With both bounds on the header's own day, 06-15-26, the match shows that the range includes
  // its first and its last day.
  EXPECT_TRUE(CriteriaMatch(criteria, 0)(h));
  criteria.first_day = DayNumberOf(2026, 6, 16);
  criteria.last_day = DayNumberOf(2026, 7, 1);
  EXPECT_FALSE(CriteriaMatch(criteria, 0)(h));
  // With either date unset the dates are no criterion.
  criteria.first_day = 0;
  // The last date is still 07-01-26. The range that refused this header a moment ago is ignored as
  // a whole once its first date is 0.
  EXPECT_TRUE(CriteriaMatch(criteria, 0)(h));
  // The header lies in folder 2, so 5 refuses it and 2 accepts it, whereas 0 above let any folder
  // pass.
  EXPECT_FALSE(CriteriaMatch(criteria, 5)(h));
  EXPECT_TRUE(CriteriaMatch(criteria, 2)(h));
}

}  // namespace
}  // namespace tessel::testing
