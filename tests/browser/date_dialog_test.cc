// The date range dialog of the questionable-date scan.
#include <gtest/gtest.h>

#include "browser/main_screen.h"
#include "browser_session.h"

namespace tessel::testing {
namespace {

// Returns a copy of the range in force. The tests call it from script callbacks, after the dialog
// has handled the keys before them.
std::pair<DayNumber, DayNumber> Range(BrowserSession& s) {
  return *s.ctx().list_control->ValidDates();
}

TEST(DateDialogTest, BoxFieldsAndHintAsDrawn) {
  BrowserSession session(PlainHeaders(30));
  ScreenBuffer dialog;
  session.keys().Char('D');
  // The callback runs when the dialog waits for its first key, so the copy shows the box before
  // Esc removes it.
  session.keys().Then([&] { dialog = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  // RowText takes the row first and then the column, while At takes the column first. The border
  // fills columns 21 to 60: a corner, 38 line characters and a corner.
  EXPECT_EQ(dialog.RowText(14, 21, 40), "\xDA" + std::string(38, '\xC4') + "\xBF");
  EXPECT_EQ(dialog.RowText(15, 23, 36), "First valid message date: 01/01/1991");
  EXPECT_EQ(dialog.RowText(16, 23, 36), " Last valid message date: 12/20/2026");
  EXPECT_EQ(dialog.RowText(17, 23, 36), std::string(36, '\xC4'));
  EXPECT_EQ(dialog.RowText(18, 36, 21), "date format: mm/dd/yy");
  // The 13 characters of "date format: " start at column 36, so the format itself starts at column
  // 49, in its own colour and right below the two dates.
  EXPECT_EQ(dialog.At(49, 18).attr, 0x34);
  EXPECT_EQ(dialog.At(36, 18).attr, 0x31);
  // The first field is being edited: its row lit, its hint on row 25.
  EXPECT_EQ(dialog.At(22, 15).attr, 0x1F);
  EXPECT_EQ(dialog.At(49, 15).attr, 0x1E);
  EXPECT_EQ(dialog.At(22, 16).attr, 0x31);
  EXPECT_NE(dialog.RowText(25).find("Messages before this date will be considered questionable"),
            std::string::npos);
  EXPECT_NE(dialog.RowText(24).find("move"), std::string::npos);
  // Esc leaves the list as it was.
  EXPECT_EQ(session.RowNumber(2), 1);
  EXPECT_EQ(session.BarRow(), 2);
}

TEST(DateDialogTest, AcceptedRangeIsKept) {
  BrowserSession session(PlainHeaders(30));
  std::pair<DayNumber, DayNumber> range;
  // Typing replaces the date shown in the field, and Tab moves on to the second one. The new last
  // date is later than the 12/20/2026 in force, so it does not meet the refusal tested next.
  session.keys().Char('D').Text("01/01/1995").Key(key::kTab).Text("12/31/2026");
  session.keys().Key(key::kEnter);
  session.keys().Then([&] { range = Range(session); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(range.first, DayNumberOf(1995, 1, 1));
  EXPECT_EQ(range.second, DayNumberOf(2026, 12, 31));
  EXPECT_EQ(session.Alarms(), 0);
}

TEST(DateDialogTest, RefusesALastDateBeforeTheOneInForceAndAnEmptyRange) {
  struct Case {
    const char* what;
    std::string first, last;
  };
  // Each case breaks one rule only. 12/19/2026 is a day before the last date in force but well
  // after the first date typed; 12/25/2026 is late enough, but the same day as both first and last
  // leaves no range.
  const Case cases[] = {
      {"last date earlier than the last valid date", "01/01/1991", "12/19/2026"},
      {"first date not before the last", "12/25/2026", "12/25/2026"},
  };
  for (const Case& c : cases) {
    BrowserSession session(PlainHeaders(30));
    std::pair<DayNumber, DayNumber> range;
    std::string second_round;
    session.keys().Char('D').Text(c.first).Key(key::kDown).Text(c.last).Key(key::kEnter);
    // The dialog starts again with the first field, showing the dates typed.
    session.keys().Then([&] {
      // Both date fields joined into 20 characters, so one comparison shows that the refused dates
      // are still there to be corrected.
      second_round = session.Live().RowText(15, 49, 10) + session.Live().RowText(16, 49, 10);
    });
    // Leaves the second round, so that the next callback reads the range after the dialog has
    // closed. It must still be the range from before.
    session.keys().Key(key::kEsc);
    session.keys().Then([&] { range = Range(session); });
    EXPECT_FALSE(session.Run());
    EXPECT_EQ(session.Alarms(), 1) << c.what;
    EXPECT_EQ(second_round, c.first + c.last) << c.what;
    EXPECT_EQ(range.first, DayNumberOf(1991, 1, 1)) << c.what;
    EXPECT_EQ(range.second, DayNumberOf(2026, 12, 20)) << c.what;
  }
}

TEST(DateDialogTest, InvalidDateShowsTheLastValidDateAndIsEditedAgain) {
  BrowserSession session(PlainHeaders(30));
  std::string field;
  int row_edited = 0;
  session.keys().Char('D').Text("13/45/2026").Key(key::kTab);
  session.keys().Then([&] {
    field = session.Live().RowText(15, 49, 10);
    // The row being edited is the one lit with 1Fh. Row 15 here means that Tab did not move on
    // from the invalid date.
    row_edited = session.Live().At(22, 15).attr == 0x1F ? 15 : 16;
  });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  // The field falls back to the last date of the range, 12/20/2026, although it is the first date
  // that was being edited.
  EXPECT_EQ(field, "12/20/2026");
  EXPECT_EQ(row_edited, 15);
}

TEST(DateDialogTest, DayMonthYearCountryShowsItsOrder) {
  BrowserSession session(PlainHeaders(30));
  // Set before Run, so the dialog is drawn with this format from the start. The hint has a
  // two-digit year, while the fields show four digits.
  session.ctx().country.date_format = 1;
  session.ctx().country.date_separator = '.';
  ScreenBuffer dialog;
  session.keys().Char('D');
  session.keys().Then([&] { dialog = session.Live(); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(dialog.RowText(18, 49, 8), "dd.mm.yy");
  EXPECT_EQ(dialog.RowText(16, 49, 10), "20.12.2026");
}

}  // namespace
}  // namespace tessel::testing
