// The statistics screens as the operator meets them: the chart in numbers
// and percentages, the hint, the verbose report's names, subjects, hours
// and weekdays, and its log line.
#include "stats/folder_statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/command_fixture.h"

namespace tessel {
namespace {

using doubles::LocalHeader;
using small_base::Block;
using small_base::TestMessage;

constexpr std::uint8_t kBar = 0xFE;

std::string Bar(int length) {
  // The cast is needed because 0xFE does not fit a signed char without narrowing. The round
  // parentheses matter too: braces would ask for a list of characters instead of a repeated one.
  return std::string(static_cast<std::size_t>(length), static_cast<char>(kBar));
}

// Fixture for the Alt-S command. A test sets the folder counts, queues keys with Keep between them
// to save the screens, and then calls Run, which plays the queue. The saved images are empty until
// Run has returned.
class StatisticsTest : public doubles::CommandTest {
 protected:
  // One message is enough here because the chart takes its figures from the counts set by Counts,
  // not from the messages in the base.
  StatisticsTest() { WriteBase({TestMessage{LocalHeader(1), {Block("x\r")}}}); }

  void Counts(std::vector<std::pair<int, int>> counts) {
    MsgInfo info;
    // Folders are numbered from 1 but stored from index 0, so folder 0 must not be passed. Counts
    // have to fit 16 bits.
    for (auto [folder, count] : counts)
      info.perboard[static_cast<std::size_t>(folder - 1)] = static_cast<std::uint16_t>(count);
    // The whole record is replaced, so folders not named in this call do not keep counts from an
    // earlier one.
    list_.folder_counts = info;
  }
  void Run() { RunCommand(FolderStatisticsCommand, key::kAltS); }
  // Keeps the screen as it stands when the program next waits for a key.
  void Keep(ScreenBuffer& image) {
    // The lambda runs later, inside Run, and holds the image by reference, so the buffer must
    // outlive that call.
    input_.Then([this, &image] { image = ctx().screen.live(); });
  }
  // The order is row, column, count, as in RowText, while At wants the column first.
  static std::string Text(const ScreenBuffer& s, int row, int col, int count) {
    return s.RowText(row, col, count);
  }
};

// Bars are scaled to the biggest folder, not to the total. With 34 places for 30 messages, 10
// messages get 10 * 34 / 30 = 11, rounded down. In the percentage view the bar has 65 places, so
// the same folder gets 21. The shares do use the total of 45: 30 of 45 is 66.7%.
TEST_F(StatisticsTest, ChartShowsTheTenBiggestFoldersInNumbersAndPercentages) {
  Counts({{2, 30}, {5, 10}, {7, 5}});
  ScreenBuffer numbers, percentages, back;
  Keep(numbers);
  input_.Char('p');
  Keep(percentages);
  input_.Char('n');
  Keep(back);
  input_.Char('x');
  Run();

  const std::uint8_t dialog = ctx().colours().DialogColour;
  EXPECT_EQ(Text(numbers, 6, 11, 44), "Contents of the ten biggest echomail folders");
  EXPECT_EQ(Text(numbers, 7, 5, 71), std::string(71, '\xC4'));
  EXPECT_EQ(Text(numbers, 8, 5, 51), "   30 " + Bar(34) + " Local chat");
  EXPECT_EQ(numbers.At(11, 8).attr, 0x3C);
  EXPECT_EQ(numbers.At(5, 8).attr, dialog);
  // 11 places of bar and 24 blanks fill the 34 places and one space, so the name starts in the
  // same column as in the row above.
  EXPECT_EQ(Text(numbers, 9, 5, 65), "   10 " + Bar(11) + std::string(24, ' ') +
                                         "* Undefined folder * [5]");
  EXPECT_EQ(numbers.At(11, 9).attr, 0x3E);
  EXPECT_EQ(Text(numbers, 10, 5, 7), "    5 \xFE");
  EXPECT_EQ(Text(numbers, 11, 5, 7), "    0  ") << "no bar without messages";
  EXPECT_EQ(Text(numbers, 25, 15, 52), "Press \"P\" for percentage, any other key to continue.");
  EXPECT_EQ(numbers.At(22, 25).attr, ctx().colours().StatusHighlight);

  EXPECT_EQ(Text(percentages, 8, 5, 71), "66.7% " + Bar(65));
  EXPECT_EQ(Text(percentages, 9, 5, 71), "22.2% " + Bar(21) + std::string(44, ' '));
  EXPECT_EQ(Text(percentages, 10, 5, 10), "11.1% " + Bar(4));
  // A folder without messages shows a bare 0 with no percent sign, and the rest of the row must be
  // blank.
  EXPECT_EQ(Text(percentages, 11, 5, 71), "    0" + std::string(66, ' '));
  EXPECT_EQ(Text(percentages, 25, 13, 56),
            "Press \"N\" for actual numbers, any other key to continue.");
  EXPECT_EQ(percentages.At(20, 25).attr, ctx().colours().StatusHighlight);

  // The whole screen is compared. The 65-place bars ran over the folder names, so any remains of
  // them after "N" would fail here.
  EXPECT_EQ(back, numbers);
}

TEST_F(StatisticsTest, FolderWithAllMessagesHasTheLongestBars) {
  Counts({{2, 7}});
  ScreenBuffer numbers, percentages;
  Keep(numbers);
  input_.Char('p');
  Keep(percentages);
  input_.Char('x');
  Run();
  EXPECT_EQ(Text(numbers, 8, 5, 41), "    7 " + Bar(34) + " ");
  // "100.0%" takes the space that normally parts figure and bar, so the bar still begins in column
  // 11. The 72nd character checks that nothing is drawn beyond its end.
  EXPECT_EQ(Text(percentages, 8, 5, 72), "100.0%" + Bar(65) + " ");
}

// The verbose report needs a valid folder and at least one tag. The cases each lack one thing: no
// folder, no tag, and a folder number above 200.
TEST_F(StatisticsTest, WithoutFolderOrTagsTheHintLeadsTheWay) {
  struct Case {
    int folder;
    bool tagged;
  };
  for (const Case& c : {Case{0, true}, Case{2, false}, Case{250, true}}) {
    ctx().selected_folder = c.folder;
    // The loop keeps using one Context, so a tag from the case before would otherwise spoil the
    // untagged one.
    ctx().list.ClearTags();
    if (c.tagged)
      Tag({0});
    Counts({{2, 1}});
    ScreenBuffer hint;
    input_.Char('x');
    Keep(hint);
    Run();
    EXPECT_EQ(Text(hint, 24, 12, 58), "Hint: press \"T\" for the tag menu, select a message folder.")
        << c.folder;
    EXPECT_EQ(Text(hint, 25, 18, 53), "Then use Alt-S for a verbose overview of this folder.");
    EXPECT_EQ(hint.At(12, 24).attr, ctx().colours().StatusHighlight);
    // Column 17 is the blank right after "Hint:", where the highlight must already have ended.
    EXPECT_EQ(hint.At(17, 24).attr, ctx().colours().StatusColour);
    EXPECT_FALSE(display_.Showed("Create verbose overview"));
  }
}

// Adds a base in which three messages of folder 2 count. A deleted message and one in folder 3 are
// there to be left out, and both mention Zed, so a wrongly counted one would bring in that name.
class VerboseReportTest : public StatisticsTest {
 protected:
  VerboseReportTest() {
    // 60 letters are more than the 53 the report shows, which forces the subject to be cut.
    const std::string long_subject(60, 'S');
    std::vector<TestMessage> messages;
    auto add = [&](const char* from, const char* to, std::string subject, const char* time,
                   const char* date, int folder, bool deleted = false) {
      MsgHdr h = LocalHeader(static_cast<std::int16_t>(messages.size() + 1));
      h.whofrom = from;
      h.whoto = to;
      h.subject = std::move(subject);
      h.posttime = time;
      h.postdate = date;
      h.board = static_cast<std::uint8_t>(folder);
      if (deleted)
        h.msgattr |= kMsgDeleted;
      messages.push_back(TestMessage{h, {Block("x\r")}});
    };
    // The times 1:59 and 2:00 sit on either side of a two-hour boundary, and 23:59 falls in the
    // last interval of the day.
    add("Ann Reader", "All", "Re: Hello", "1:59", "03-09-92", 2);     // Monday
    // Differences in case, and the "Re: " of the message before, must not split entries: both
    // subjects count as "Hello" and both spellings as Ann Reader.
    add("ann reader", "Bob Brown", "HELLO", "2:00", "03-10-92", 2);   // Tuesday
    add("Bob Brown", "Ann Reader", long_subject, "23:59", "03-09-92", 2);
    add("Zed Deleted", "Zed", "Gone", "12:00", "03-11-92", 2, true);
    add("Other Folder", "Zed", "Elsewhere", "12:00", "03-11-92", 3);
    WriteBase(messages);
    // The counts are set by hand and have to agree with the messages above: three in folder 2
    // without the deleted one, and one in folder 3.
    Counts({{2, 3}, {3, 1}});
    ctx().selected_folder = 2;
    // Without a tag the command would end in the hint instead of offering the report.
    Tag({4});
  }
};

// The keys lead from the chart through the question, where Enter means yes, to names, subjects,
// hours, week and back to hours. Esc then quits. Each Keep saves the screen that the next key
// answers.
TEST_F(VerboseReportTest, NamesSubjectsHoursAndWeekdaysOfTheFolder) {
  ScreenBuffer names, subjects, hours, week, hours_again;
  input_.Char('x').Key(key::kEnter);
  Keep(names);
  input_.Char('s');
  Keep(subjects);
  input_.Char('x');
  Keep(hours);
  input_.Key(key::kAltD);
  Keep(week);
  input_.Char('x');
  Keep(hours_again);
  input_.Key(key::kEsc);
  Run();
  EXPECT_TRUE(display_.Showed("Create verbose overview for the selected folder [Y,n]?"));

  const std::uint8_t dialog = ctx().colours().DialogColour;
  EXPECT_EQ(Text(names, 5, 61, 17), "\xC4\xC4\xB4 Local chat \xC3\xBF");
  EXPECT_EQ(names.At(65, 5).attr, 0x34);
  EXPECT_EQ(names.At(74, 5).attr, 0x34);
  EXPECT_EQ(names.At(63, 5).attr, dialog);
  EXPECT_EQ(Text(names, 6, 5, 71), "    The two most frequently encountered user names" +
                                        std::string(21, ' '));
  // Names are counted as sender and as addressee: Ann Reader writes two messages and receives one,
  // so 3 of 3 messages give 100.0%. Bob Brown has 2 of 3, or 66.7%.
  EXPECT_EQ(Text(names, 8, 4, 73),
            "   3 Ann Reader " + std::string(48, '.') + " [100.0%]");
  EXPECT_EQ(names.At(9, 8).attr, 0x30);
  EXPECT_EQ(names.At(20, 8).attr, dialog);
  EXPECT_EQ(Text(names, 9, 4, 72), "   2 Bob Brown " + std::string(49, '.') + " [66.7%]");
  // "All", the addressee of the first message, gets no row of its own.
  EXPECT_EQ(Text(names, 10, 5, 71), std::string(71, ' '));
  EXPECT_EQ(Text(names, 25, 12, 58),
            "Press \"S\" for message subjects, any other key to continue.");

  EXPECT_EQ(Text(subjects, 6, 9, 45), "The two most frequently used message subjects");
  EXPECT_EQ(Text(subjects, 8, 4, 72), "   2 Hello " + std::string(53, '.') + " [66.7%]");
  // The cut subject keeps 53 letters, and " [...]" marks the missing rest. No dots are drawn, so
  // the percentage stays in line with the row above.
  EXPECT_EQ(Text(subjects, 9, 4, 72), "   1 " + std::string(53, 'S') + " [...] [33.3%]");
  EXPECT_EQ(Text(subjects, 25, 15, 52), "Press \"U\" for user names, any other key to continue.");

  // Three intervals hold one message each, so all share the highest count and get the full 53
  // places, although each is only 33.3%.
  EXPECT_EQ(Text(hours, 6, 5, 71), " 0:00- 1:59 " + Bar(53) + " 33.3%");
  EXPECT_EQ(hours.At(17, 6).attr, 0x30);
  EXPECT_EQ(hours.At(70, 6).attr, dialog);
  EXPECT_EQ(Text(hours, 7, 5, 71), " 2:00- 3:59 " + Bar(53) + " 33.3%");
  // One column more than in the rows above is read, because "[100.0%]" on the names screen reached
  // one column further right than the other percentages.
  EXPECT_EQ(Text(hours, 8, 5, 72), " 4:00- 5:59" + std::string(55, ' ') + " 0.0% ")
      << "nothing left of the name's 100.0%";
  // Twelve intervals of two hours starting in row 6 put the last one in row 17.
  EXPECT_EQ(Text(hours, 17, 5, 12), "22:00-23:59 ");
  EXPECT_EQ(Text(hours, 24, 17, 47), "Message posting frequency per day for folder #2");
  EXPECT_EQ(Text(hours, 25, 17, 48), "Press Alt-D for more information, [esc] to quit.");
  for (int col : {23, 24, 25, 27, 52, 53, 54})
    EXPECT_EQ(hours.At(col, 25).attr, ctx().colours().StatusHighlight) << col;

  // Two of the three messages are from a Monday, which gets the full 16 places. Tuesday with one
  // message gets half, 8.
  EXPECT_EQ(Text(week, 9, 25, 32), "Monday    " + Bar(16) + " 66.7%");
  EXPECT_EQ(week.At(35, 9).attr, 0x5E);
  EXPECT_EQ(week.At(25, 9).attr, 0x5F);
  EXPECT_EQ(Text(week, 10, 25, 32), "Tuesday   " + Bar(8) + std::string(8, ' ') + " 33.3%");
  EXPECT_EQ(Text(week, 15, 25, 32), "Sunday" + std::string(20, ' ') + "  0.0%");
  EXPECT_EQ(Text(week, 24, 17, 48), "Message posting frequency per week for folder #2");
  // This text is shorter than the one it replaces, so the blanks on both sides make sure that none
  // of the old line remains.
  EXPECT_EQ(Text(week, 25, 17, 64),
            std::string(5, ' ') + "Any key for last screen, [esc] to quit." +
                std::string(20, ' '));
  EXPECT_EQ(hours_again, hours);

  EXPECT_NE(LogText().find("Created verbose statistical report for folder \"Local chat\""),
            std::string::npos);
}

// Folder 9 has no messages, but a folder is chosen and the fixture's tag is set, so the report is
// still offered. With a total of zero the shares must come out as 0.0% and the bars stay empty.
TEST_F(VerboseReportTest, FolderWithoutCountedMessagesShowsEmptyCharts) {
  ctx().selected_folder = 9;
  ScreenBuffer names, hours, week;
  input_.Char('x').Char('y');
  Keep(names);
  input_.Char('x');
  Keep(hours);
  input_.Key(key::kAltD);
  Keep(week);
  input_.Key(key::kEsc);
  Run();
  EXPECT_EQ(Text(names, 6, 5, 71), std::string(71, ' ')) << "no heading";
  EXPECT_EQ(Text(names, 8, 5, 71), std::string(71, ' '));
  EXPECT_EQ(Text(hours, 6, 5, 71), " 0:00- 1:59" + std::string(55, ' ') + " 0.0%");
  EXPECT_EQ(Text(week, 9, 25, 32), "Monday" + std::string(20, ' ') + "  0.0%");
}

}  // namespace
}  // namespace tessel
