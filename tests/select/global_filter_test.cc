// The global access filter: setting it by tags and by criteria, its
// refusals, the swap file, and the way back to the full list.
#include "select/global_filter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "browser_session.h"
#include "core/tag_criteria.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {
namespace {

// Walks the links in list order, so comparing the result with a vector checks the order and any
// duplicates as well as the membership.
std::vector<int> Numbers(const MsgList& list, bool tagged_only) {
  std::vector<int> out;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (!tagged_only || list[n].tag)
      out.push_back(list[n].msgnum);
  }
  return out;
}

// Both ends are included: Range(1, 3) gives 1, 2, 3. If from is greater than to, the result is
// empty.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int n = from; n <= to; ++n)
    out.push_back(n);
  return out;
}

// The ".SWP" files in the session's temporary directory.
std::vector<std::string> SwapFiles(const BrowserSession& s) {
  std::vector<std::string> out;
  // The directory is iterated in no specified order, so callers should rely on the number of files
  // or on a single entry, not on the position of several.
  for (const auto& entry : std::filesystem::directory_iterator(s.dir())) {
    if (entry.path().extension() == ".SWP")
      out.push_back(entry.path().string());
  }
  return out;
}

// Holds a session with date criteria already filled in, so a test need only set the sender to
// filter by criteria. Tests that loop over cases build a fresh session per case from the same
// Headers() instead, so that screens, beeps and files do not carry over.
class FilterTest : public ::testing::Test {
 protected:
  // Forty messages: 1-30 from Alice in folder 2, 31-40 from Carol in 3.
  static std::vector<MsgHdr> Headers() {
    std::vector<MsgHdr> headers = PlainHeaders(40);
    // The index is zero-based and message numbers start at 1: indexes 30 to 39 are messages 31 to
    // 40.
    for (int i = 30; i < 40; ++i) {
      headers[static_cast<std::size_t>(i)].whofrom = "Carol Clark";
      headers[static_cast<std::size_t>(i)].board = 3;
    }
    return headers;
  }

  // Headers() is static, so it can supply the argument for session_ before any member exists. Each
  // end of the date range is set twice, as a day number and as text, and the two forms have to be
  // kept in step.
  explicit FilterTest() : session_(Headers()) {
    Context& ctx = session_.ctx();
    session_.EnableLog();
    TagCriteria& c = ctx.tag_criteria;
    c.first_day = DayNumberOf(2026, 1, 1);
    c.first_text = "01/01/2026";
    c.last_day = ctx.today;
    c.last_text = "12/20/2026";
  }

  BrowserSession session_;
};

TEST_F(FilterTest, ByTagsNarrowsTheBrowserAndReturnRestoresIt) {
  Context& ctx = session_.ctx();
  std::vector<int> tagged;
  // 5 to 40 are 36 numbers, 12 of them multiples of 3 (6 to 39), which leaves 24. The gaps make
  // the subset's order and numbers differ from the full list's.
  for (int n = 5; n <= 40; n += 1)
    if (n % 3 != 0)
      tagged.push_back(n);  // 24 messages
  session_.Tag(tagged);
  std::vector<int> shown_list, tags_in_filter;
  std::string row1, row25, swap_path;
  std::vector<std::uint8_t> swap_bytes, expected_bytes;
  bool read_only = false;
  // Enter takes the default of the [Y,n] question, so the tagged messages become the subset.
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  // The callback runs in the middle of the script, while the filter is on. What it sees is copied
  // into locals and checked after Run(), because returning to the full list replaces the list and
  // removes the swap file.
  session_.keys().Then([&] {
    shown_list = Numbers(ctx.list, false);
    tags_in_filter = Numbers(ctx.list, true);
    row1 = session_.Live().RowText(1);
    row25 = session_.Live().RowText(25);
    const std::vector<std::string> swaps = SwapFiles(session_);
    // Inside a lambda a failed ASSERT leaves just the lambda. It still protects swaps[0] from an
    // empty vector.
    ASSERT_EQ(swaps.size(), 1u);
    swap_path = swaps[0];
    swap_bytes = FileBytes(swap_path);
    // While the filter is on, ctx.list is the subset and ctx.full_list holds the whole list, so
    // the expected file contents are encoded from the latter.
    expected_bytes = EncodeSwapFile(ctx.full_list);
    struct stat st {};
    ::stat(swap_path.c_str(), &st);
    // 0222 masks the write bits of owner, group and others; the file counts as read-only if none
    // of them is set.
    read_only = (st.st_mode & 0222) == 0;
  });
  // Inside the filter: every tag inverted, the page ends with the subset.
  session_.keys().Char('I').Key(key::kCtrlEnd);
  std::vector<int> tags_before_return;
  // The subset starts without tags, so inverting tags all 24 messages, and the tagged numbers have
  // to equal the ones that were chosen.
  session_.keys().Then([&] { tags_before_return = Numbers(ctx.list, true); });
  session_.keys().Key(key::kAltF);
  EXPECT_FALSE(session_.Run());

  EXPECT_TRUE(session_.Shown("Display only the 24 selected messages [Y,n]?"));
  EXPECT_EQ(shown_list, tagged);
  // Tags that served to choose the subset are cleared inside it; compare
  // ByCriteriaKeepsTheTagsOfTheChosen, where they stay.
  EXPECT_TRUE(tags_in_filter.empty());
  // substr counts from 0 and Text from 1. The asterisk at index 1 is therefore the cell at column
  // 2 that is checked for a blank after the return.
  EXPECT_EQ(row1.substr(0, 5), " *  #");
  // Index 65 is column 66, the number of messages listed, and index 58 below is column 59, the
  // number tagged. After the return the same cells show 40 and 24.
  EXPECT_EQ(row25.substr(65, 5), "   24");
  EXPECT_EQ(row25.substr(58, 5), "    0");
  // The swap file: a private, read-only copy of the full list's nodes.
  EXPECT_EQ(swap_path.size(), session_.dir().size() + 1 + 8 + 4);
  // A record has 14 bytes, so 40 messages give the 560 bytes that the log line names. The file
  // covers the full list, not the 24 messages of the subset.
  EXPECT_EQ(swap_bytes.size(), 40u * kSwapRecordSize);
  EXPECT_EQ(swap_bytes, expected_bytes);
  EXPECT_TRUE(read_only);
  EXPECT_EQ(tags_before_return, tagged);

  // Back: the full list with the tags it had, no swap file, no mark.
  EXPECT_EQ(Numbers(ctx.list, false), Range(1, 40));
  // The tags of the full list are restored with it, although the subset began with none.
  EXPECT_EQ(Numbers(ctx.list, true), tagged);
  EXPECT_TRUE(SwapFiles(session_).empty());
  EXPECT_TRUE(ctx.filter_file.empty());
  EXPECT_EQ(session_.Text(2, 1, 1), " ");
  EXPECT_EQ(session_.Text(66, 25, 5), "   40");
  EXPECT_EQ(session_.Text(59, 25, 5), "   24");
  // The message highlighted in the subset (its last, 40) is highlighted.
  EXPECT_EQ(session_.RowNumber(session_.BarRow()), 40);
  EXPECT_TRUE(session_.Logged(":", "Global access filters have been selected"));
  EXPECT_TRUE(session_.Logged(":", "Swapped 560 bytes to file " + swap_path));
  EXPECT_TRUE(session_.Logged(":", "Returned to the full, unfiltered message base"));
}

// The bar has to be carried over by message, not by its position in the list: message 8 is the
// third entry of the subset but the eighth of the full list.
TEST_F(FilterTest, ReturnHighlightsTheMessageHighlightedInTheSubset) {
  std::vector<int> tagged;
  for (int n = 5; n <= 40; ++n)
    if (n % 3 != 0)
      tagged.push_back(n);  // 24 messages: 5, 7, 8, ...
  session_.Tag(tagged);
  long in_subset = 0;
  // From the first entry, two steps down lead from 5 over 7 to 8, since 6 is not in the subset.
  session_.keys().Key(key::kAltF).Key(key::kEnter).Key(key::kDown).Key(key::kDown);
  session_.keys().Then([&] {
    const MsgList& list = session_.ctx().list;
    in_subset = list[list.current()].msgnum;
  });
  session_.keys().Key(key::kAltF);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(in_subset, 8);
  EXPECT_EQ(session_.RowNumber(session_.BarRow()), 8);
}

// The criteria match the sender regardless of case and by part of the name: "alice" finds messages
// 1 to 30. Tag 3 lies inside that range and has to survive, while 35 belongs to Carol and drops
// out of the subset along with its message.
TEST_F(FilterTest, ByCriteriaKeepsTheTagsOfTheChosen) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";
  session_.Tag({3, 35});
  std::vector<int> listed, tags;
  // Two tags: no question, the dialog at once.
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  session_.keys().Then([&] {
    listed = Numbers(ctx.list, false);
    tags = Numbers(ctx.list, true);
  });
  EXPECT_FALSE(session_.Run());
  // With two tags the question about the selected messages must not appear. Otherwise Enter would
  // answer it rather than confirm the dialog.
  EXPECT_FALSE(session_.Shown("Display only"));
  EXPECT_EQ(listed, Range(1, 30));
  EXPECT_EQ(tags, (std::vector<int>{3}));
  EXPECT_TRUE(ctx.filter_active());
  EXPECT_EQ(session_.Text(66, 25, 5), "   30");
}

// With 23 messages tagged, the question is asked. Answering No must lead to the criteria dialog,
// and Esc there must leave the list unfiltered and no swap file behind.
TEST_F(FilterTest, NoAtTheQuestionOpensTheDialog) {
  Context& ctx = session_.ctx();
  session_.Tag(Range(1, 23));
  ScreenBuffer dialog;
  session_.keys().Key(key::kAltF).Char('N');
  // The dialog is gone by the time Run() returns, so the screen is copied while it is still open.
  session_.keys().Then([&] { dialog = session_.Live(); });
  session_.keys().Key(key::kEsc);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(dialog.RowText(8, 13, 27), "[Set global access filters]");
  EXPECT_FALSE(ctx.filter_active());
  EXPECT_TRUE(SwapFiles(session_).empty());
}

TEST_F(FilterTest, RefusedSelectionsLeaveTheListAndNoFile) {
  struct Case {
    const char* what;
    std::string from;
    std::string message;
  };
  // The three refusals by number of matches among the 40 messages: "nobody" finds 0, an empty
  // sender finds all 40, so nothing would be filtered out, and "carol" finds 10, which is too few.
  const Case cases[] = {
      {"none", "nobody", "* No matching messages were found. *"},
      {"all", "", "* Sorry, that really was useless, Tessel. *"},
      {"ten", "carol", "Found an insufficent number of messages. Try again using an other "
                       "selection."},
  };
  for (const Case& c : cases) {
    // A new session for each case, so that the messages shown and the single beep expected below
    // belong to this refusal alone.
    BrowserSession session(Headers());
    Context& ctx = session.ctx();
    ctx.tag_criteria.from = c.from;
    session.keys().Key(key::kAltF).Key(key::kEnter);
    EXPECT_FALSE(session.Run());
    EXPECT_TRUE(session.Shown(c.message)) << c.what;
    EXPECT_FALSE(ctx.filter_active()) << c.what;
    EXPECT_EQ(Numbers(ctx.list, false), Range(1, 40)) << c.what;
    EXPECT_TRUE(SwapFiles(session).empty()) << c.what;
    EXPECT_EQ(session.Beeps(), 1) << c.what;
    EXPECT_EQ(session.Text(2, 1, 1), " ");
  }
}

TEST_F(FilterTest, MessagesThatArriveMeanwhileAppearAfterReturn) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";
  std::vector<MsgHdr> arrivals = PlainHeaders(42);
  // PlainHeaders numbers its messages from 1. Building 42 and dropping the first 40 leaves two
  // headers whose numbers continue the base.
  arrivals.erase(arrivals.begin(), arrivals.begin() + 40);  // numbers 41, 42
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  // The records have to be appended after the filter is on; appended earlier, they could be part
  // of the list from which the subset is taken.
  session_.keys().Then([&] { session_.AppendRecords(arrivals); });
  session_.keys().Key(key::kAltF);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(Numbers(ctx.list, false), Range(1, 42));
  // Record numbers count from 0, so message 42 is record 41.
  EXPECT_EQ(session_.ctx().list.HighestRecno(), 41);
}

// Here the arrival enters the subset before the return, so both the merge of the subset's news and
// the look for new records could bring it into the full list. It must end up there once.
TEST_F(FilterTest, ArrivalsTakenInDuringTheFilterComeBackOnce) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";
  std::vector<MsgHdr> arrivals = PlainHeaders(41);
  arrivals.erase(arrivals.begin(), arrivals.begin() + 40);  // number 41
  std::vector<int> in_filter;
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  session_.keys().Then([&] { session_.AppendRecords(arrivals); });
  // Ctrl-R twice: read-only and back, which takes the new message in.
  session_.keys().Key(key::kCtrlR).Key(key::kCtrlR);
  session_.keys().Then([&] { in_filter = Numbers(ctx.list, false); });
  session_.keys().Key(key::kAltF);
  EXPECT_FALSE(session_.Run());
  // The subset is 1 to 30 followed directly by 41, as Carol's 31 to 40 stay outside.
  std::vector<int> expected = Range(1, 30);
  expected.push_back(41);
  EXPECT_EQ(in_filter, expected);
  // The exact comparison fails if 41 is missing, doubled or placed before the messages that were
  // hidden.
  EXPECT_EQ(Numbers(ctx.list, false), Range(1, 41));
}

// What a command changes in the subset's nodes besides the tags is what it
// changed in the headers: the full list must come back with it, or it shows
// (and the next commands act on) folders and messages that are gone.
TEST_F(FilterTest, AMoveAndAForwardInsideTheFilterReachTheFullList) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";  // the subset: 1-30, folder 2
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  // Tag has to run as a step of the script: called before Run(), it would tag the full list and
  // not the subset that the filter puts in its place.
  session_.keys().Then([&] { session_.Tag({4, 5}); });
  session_.keys().Char('M').Char('7').Key(key::kEnter).Key(key::kEnter);
  // Message 4 forwarded to folder 9 as message 41.
  session_.keys().Char('C').Then([&] { session_.Tag({4}); });
  session_.keys().Key(key::kAltV).Char('9').Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  session_.keys().Key(key::kEnter);
  session_.keys().Key(key::kAltF);
  EXPECT_FALSE(session_.Run());
  // The checks below take ctx.list for the full list, so they make sense only once the filter is
  // off.
  ASSERT_FALSE(ctx.filter_active());
  EXPECT_TRUE(session_.Shown("2 messages have been moved to board #7"));
  EXPECT_TRUE(session_.Shown("One message has been forwarded to All"));

  std::vector<int> boards;
  // Compares each node's folder with the header on disk at the node's record number. Agreement
  // between the two is the rule; the vector below then checks that the folders are also the right
  // ones.
  for (NodeId n = ctx.list.first(); n != kNoNode; n = ctx.list.Next(n)) {
    boards.push_back(ctx.list[n].board);
    Result<MsgHdr> header = ctx.header_file->Read(ctx.list[n].recno);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(ctx.list[n].board, header->board) << "message " << ctx.list[n].msgnum;
  }
  // Thirty messages in folder 2, with indexes 3 and 4 (messages 4 and 5) moved to 7, then ten in
  // folder 3 and the forwarded copy in 9: 41 entries in list order.
  std::vector<int> expected(30, 2);
  expected[3] = expected[4] = 7;
  expected.insert(expected.end(), 10, 3);
  expected.push_back(9);
  EXPECT_EQ(boards, expected);
  EXPECT_EQ(Numbers(ctx.list, false).back(), 41);
  EXPECT_EQ(ctx.list.count(), 41);
  EXPECT_EQ(session_.Text(66, 25, 5), "   41");
  // Appended once, though both lists hold it now.
  EXPECT_EQ(ctx.list.NodesWithNumber(41).size(), 1u);
}

// A reply link leads out of the subset as often as not: the neighbour that
// names the deleted message must lose its link all the same.
TEST(FilterDeleteTest, TheNeighboursOutsideTheSubsetAreUnlinked) {
  std::vector<MsgHdr> headers = PlainHeaders(40);
  // The reply chain runs 10, 12, 15, and each header sits at its number less one. Message 12
  // points both ways, message 10 forward to it and message 15 back to it.
  headers[11].prevreply = 10;
  headers[11].nextreply = 15;
  headers[9].nextreply = 12;
  headers[14].prevreply = 12;
  BrowserSession session(headers);
  Context& ctx = session.ctx();
  // 11 to 35 are 25 numbers, and taking out 15 leaves 24. Message 12 is in the subset while both
  // of its neighbours are outside.
  std::vector<int> chosen = Range(11, 35);  // 24 without 10 and 15
  chosen.erase(std::find(chosen.begin(), chosen.end(), 15));
  session.Tag(chosen);
  session.keys().Key(key::kAltF).Key(key::kEnter);
  // Filtering by tags has cleared the tags, so message 12 is the only one tagged when Del is
  // pressed.
  session.keys().Then([&] { session.Tag({12}); });
  session.keys().Key(key::kDel).Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  // The script never leaves the filter, which shows that the neighbours were unlinked while the
  // list held just the subset.
  ASSERT_TRUE(ctx.filter_active());
  // Reads the header back from the file, by zero-based record: 11 is message 12, 9 is message 10
  // and 14 is message 15. A link of 0 means there is none.
  auto header = [&](std::uint32_t recno) { return ctx.header_file->Read(recno).value(); };
  EXPECT_TRUE(IsDeleted(header(11)));
  EXPECT_EQ(header(9).nextreply, 0);
  EXPECT_EQ(header(14).prevreply, 0);
}

TEST_F(FilterTest, NoSwapFileAfterAnExitOrAFatalEnd) {
  for (bool fatal : {false, true}) {
    BrowserSession session(Headers());
    session.ctx().tag_criteria.from = "alice";
    session.keys().Key(key::kAltF).Key(key::kEnter);
    if (fatal) {
      session.keys().Break().Key(key::kDown);
    } else {
      session.keys().Key(key::kAltX);
    }
    session.Run();
    // Confirms that the session ended in the way this pass is meant to cover, before the leftover
    // files are judged.
    EXPECT_EQ(session.ended_by_fatal(), fatal);
    EXPECT_TRUE(SwapFiles(session).empty()) << fatal;
  }
}

TEST_F(FilterTest, SwapFileThatCannotBeCreatedIsReported) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";
  // The swap file is created exclusively, so failing that one operation is enough to stop the
  // filter from being set.
  session_.fs().Fail(FileOp::kCreateExclusive);
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  EXPECT_FALSE(session_.Run());
  // The file's name is not known beforehand, so the test compares the text up to the directory and
  // its slash.
  EXPECT_TRUE(session_.Shown("Unable to create temporary file " + session_.dir() + "/"));
  EXPECT_TRUE(session_.Logged("!", "Unable to create temporary file " + session_.dir() + "/"));
  // Without a swap file the command gives up entirely: no filter is set and the list stays whole.
  EXPECT_FALSE(ctx.filter_active());
  EXPECT_EQ(Numbers(ctx.list, false), Range(1, 40));
}

TEST_F(FilterTest, UnreadableHeaderEndsTheCommandNotTheRun) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";
  // Every read of MSGHDR.BBS fails from the first page on.
  const std::string header_path = session_.dir() + "/MSGHDR.BBS";
  // Set from within the script so that start-up can still read the headers. Giving the path
  // confines the failure to this one file.
  session_.keys().Then([&] { session_.fs().Fail(FileOp::kRead, header_path); });
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  EXPECT_FALSE(session_.Run());
  // A read error during the selection is reported and logged, but it ends the command and not the
  // program, and it leaves neither a filter nor a swap file.
  EXPECT_FALSE(session_.ended_by_fatal());
  EXPECT_TRUE(session_.Shown("Unable to read from " + header_path));
  EXPECT_FALSE(ctx.filter_active());
  EXPECT_TRUE(SwapFiles(session_).empty());
  EXPECT_TRUE(session_.Logged("!", "Unable to read from " + header_path));
}

// The return must not depend on the swap file: once it is gone, the failure to open it is shown
// and the 40 messages are still listed.
TEST_F(FilterTest, AVanishedSwapFileIsReportedAndTheListStillComesBack) {
  Context& ctx = session_.ctx();
  ctx.tag_criteria.from = "alice";
  session_.keys().Key(key::kAltF).Key(key::kEnter);
  session_.keys().Then([&] {
    // SwapFiles returns finished paths, so deleting the files does not disturb a directory
    // iteration in progress.
    for (const std::string& path : SwapFiles(session_))
      std::filesystem::remove(path);
  });
  session_.keys().Key(key::kAltF);
  EXPECT_FALSE(session_.Run());
  EXPECT_TRUE(session_.Shown("Unable to open file " + session_.dir() + "/"));
  EXPECT_FALSE(ctx.filter_active());
  EXPECT_EQ(Numbers(ctx.list, false), Range(1, 40));
}

// Pins the byte layout whatever the machine's own byte order: 0x1234 becomes 34 12 and 0xABCD
// becomes CD AB. The links 7 and 9 do not appear in the record, whose last eight bytes are zero.
TEST(SwapRecordTest, FixedLittleEndianFields) {
  MsgNode node;
  node.tag = 1;
  node.board = 200;
  node.msgnum = 0x1234;
  node.recno = 0xABCD;
  node.next = 7;
  node.prev = 9;
  const SwapRecord r = EncodeSwapRecord(node);
  const SwapRecord expected = {1, 200, 0x34, 0x12, 0xCD, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace tessel::testing
