// The figures of the statistics: folder ranks, the name and subject tables,
// the hour and weekday counters, the percentages.
#include "stats/folder_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessel {
namespace {

// Time and date are fixed, valid values, month before day, so a test varies just the fields it is
// about and overwrites posttime or postdate itself when those matter.
MsgHdr Header(std::string from, std::string to, std::string subject) {
  MsgHdr h;
  h.board = 2;
  h.posttime = "12:00";
  h.postdate = "03-09-92";
  h.whofrom = std::move(from);
  h.whoto = std::move(to);
  h.subject = std::move(subject);
  return h;
}

// Keeps the order of the entries, so a single vector comparison checks text, count and rank
// together, as in "Hello=3".
std::vector<std::string> Texts(const std::vector<CountTable::Entry>& entries) {
  std::vector<std::string> texts;
  for (const CountTable::Entry& e : entries)
    texts.push_back(e.text + "=" + std::to_string(e.count));
  return texts;
}

// perboard counts from 0 and folders from 1, so folders 1, 2 and 3 hold 1, 1 and 2 messages.
// Exchanging the first and third places gives 3, 2, 1, which leaves the equal folders 2 and 1
// reversed; a stable sort would give 3, 1, 2 and fail here. The long name is cut to 30 characters,
// and folder 3, which was given no name, shows the placeholder.
TEST(RankFoldersTest, EqualCountsAreExchangedLikeTheChartAlwaysDid) {
  MsgInfo info;
  info.perboard[0] = 1;
  info.perboard[1] = 1;
  info.perboard[2] = 2;
  FolderNames names;
  names.Set(2, "Second folder of the base, with a long name");
  const FolderRanking ranking = RankFolders(info, names);
  EXPECT_EQ(ranking[0].folder, 3);
  EXPECT_EQ(ranking[1].folder, 2);
  EXPECT_EQ(ranking[2].folder, 1);
  EXPECT_EQ(ranking[3].count, 0);
  EXPECT_EQ(ranking[1].name, "Second folder of the base, wit");
  EXPECT_EQ(ranking[0].name, "* Undefined folder *");
}

// The empty text leaves no entry behind.
TEST(CountTableTest, UpperCaseFormsMatchAndTheFirstFormIsShown) {
  CountTable table;
  for (const char* text : {"Hello", "HELLO", "hello", "Bye", ""})
    table.Count(text);
  EXPECT_EQ(Texts(table.Ranked()), (std::vector<std::string>{"Hello=3", "Bye=1"}));
}

// The count decides first and bytes break the tie. They compare as unsigned values: \x81 ranks
// after Z (0x5A), whereas a comparison of signed chars would put it in front.
TEST(CountTableTest, EqualCountsRankInByteOrder) {
  CountTable table;
  for (const char* text : {"b", "\x81mlaut", "a", "b", "a", "Z"})
    table.Count(text);
  EXPECT_EQ(Texts(table.Ranked()),
            (std::vector<std::string>{"a=2", "b=2", "Z=1", "\x81mlaut=1"}));
}

TEST(CountTableTest, FullTableReplacesItsLastEntry) {
  CountTable table;
  for (int i = 0; i < 200; ++i)
    table.Count("name " + std::to_string(i));
  // A name already in the full table is still counted and displaces nothing. The two new names
  // that follow both take the last place: "newcomer" pushes out "name 199", then "later one"
  // pushes out "newcomer", so the size stays at 200.
  table.Count("name 0");
  table.Count("newcomer");
  table.Count("later one");
  EXPECT_EQ(table.size(), 200u);
  const std::vector<CountTable::Entry> ranked = table.Ranked();
  EXPECT_EQ(ranked[0].text, "name 0");
  EXPECT_EQ(ranked[0].count, 2);
  bool newcomer = false, later = false, last_old = false;
  for (const CountTable::Entry& e : ranked) {
    newcomer = newcomer || e.text == "newcomer";
    later = later || e.text == "later one";
    last_old = last_old || e.text == "name 199";
  }
  EXPECT_FALSE(newcomer) << "replaced in turn by the next new name";
  EXPECT_TRUE(later);
  EXPECT_FALSE(last_old);
  table.Count("later one");
  EXPECT_EQ(table.Ranked()[0].text, "later one") << "2 like name 0, and first in byte order";
  EXPECT_EQ(table.Ranked()[1].text, "name 0");
}

// Ann sends three times in two spellings, and Bob is once addressee and once sender. "All" counts
// as a sender but not as an addressee, and neither "Allen Key" nor "1234" is counted as one. Names
// are shown in upper case, including the byte \x94, which becomes \x99.
TEST(FolderTallyTest, NamesCountSendersAlwaysAndAddresseesUnlessAll) {
  FolderTally tally;
  tally.Add(Header("Ann", "All", "x"));
  tally.Add(Header("Ann", "Allen Key", "x"));
  tally.Add(Header("All", "Bob", "x"));
  tally.Add(Header("ann", "1234", "x"));
  tally.Add(Header("Bob", "J\x94rg", "x"));
  EXPECT_EQ(Texts(tally.names.Ranked()),
            (std::vector<std::string>{"ANN=3", "BOB=2", "ALL=1", "J\x99RG=1"}));
}

// The reply prefix goes before counting, so "Re: Hello" and "HELLO" share one entry shown in the
// first form. A bare "Re:" leaves nothing to count.
TEST(FolderTallyTest, SubjectsCountWithoutReplyJunk) {
  FolderTally tally;
  tally.Add(Header("a", "b", "Re: Hello"));
  tally.Add(Header("a", "b", "HELLO"));
  tally.Add(Header("a", "b", "Re:"));
  EXPECT_EQ(Texts(tally.subjects.Ranked()), (std::vector<std::string>{"Hello=2"}));
}

// The slot is the hour divided by two, so 23:59 falls into 23 / 2 = 11. The hours 24 and 99 are
// counted nowhere, which comparing the whole array proves.
TEST(FolderTallyTest, PostingTimesFallIntoTheirTwoHours) {
  FolderTally tally;
  for (const char* time : {"0:00", "1:59", "2:00", "23:59", "24:00", "99:99", "junk"}) {
    MsgHdr h = Header("a", "b", "s");
    h.posttime = time;
    tally.Add(h);
  }
  std::array<long, kPeriods> expected{};
  expected[0] = 3;  // 0:00, 1:59 and "junk" (read as 0:00)
  expected[1] = 1;
  expected[11] = 1;
  EXPECT_EQ(tally.periods, expected);
}

// Slot 0 is Sunday. The two-digit year 00 is read as 2000 and 99 as 1999; month 13 and the
// unreadable year add to no weekday.
TEST(FolderTallyTest, WeekdaysOfFullYears) {
  FolderTally tally;
  for (const char* date : {"01-01-00", "12-31-99", "03-09-92", "13-01-92", "01-01-x1"}) {
    MsgHdr h = Header("a", "b", "s");
    h.postdate = date;
    tally.Add(h);
  }
  std::array<long, kWeekdays> expected{};
  expected[6] = 1;  // Saturday 1 January 2000
  expected[5] = 1;  // Friday 31 December 1999
  expected[1] = 1;  // Monday 9 March 1992
  EXPECT_EQ(tally.weekdays, expected);
}

// The third argument is a minimum width: 0.5 is padded to four characters, while 100.0 needs five
// and is not cut. A total of zero gives 0.0 instead of a division by zero.
TEST(PercentTextTest, OneDecimalRightAligned) {
  EXPECT_EQ(PercentText(1, 3, 4), "33.3");
  EXPECT_EQ(PercentText(2, 3, 4), "66.7");
  EXPECT_EQ(PercentText(1, 200, 4), " 0.5");
  EXPECT_EQ(PercentText(3, 3, 4), "100.0");
  EXPECT_EQ(PercentText(3, 3, 5), "100.0");
  EXPECT_EQ(PercentText(5, 0, 5), "  0.0");
}

}  // namespace
}  // namespace tessel
