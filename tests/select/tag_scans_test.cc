// The tag scans "D", "H", "A" and "U" through the main screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser_session.h"
#include "select/list_scan.h"

namespace tessel::testing {
namespace {

TEST(DateScanTest, TagsFromTheHighlightedMessageAroundTheWindow) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  const struct {
    int msgnum;
    const char* date;
  } dates[] = {
      {1, "12-31-90"},   // before the start: keeps its flag (untagged)
      {2, "06-15-26"},   // before the start: keeps its tag
      {4, "12-31-79"},   // 2079: after today
      {5, "01-01-80"},   // 1980: before 1991
      {6, "12-31-99"},   // 1999: valid
      {7, "01-01-00"},   // 2000: valid
      {8, "12-20-26"},   // today
      {9, "12-21-26"},   // the day after the last valid date is still valid
      {10, "12-22-26"},  // two days after is not
      {11, "12-31-90"},  // deleted: never tagged
      {12, "1x-0y-zz"},  // damaged: questionable
  };
  for (const auto& d : dates)
    headers[static_cast<std::size_t>(d.msgnum - 1)].postdate = d.date;
  headers[10].msgattr |= kMsgDeleted;
  BrowserSession session(headers);
  session.Tag({2, 11, 20});
  session.keys().Key(key::kDown).Key(key::kDown).Char('D').Key(key::kEnter).Char('N');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{2, 4, 5, 10, 12}));
  EXPECT_TRUE(session.Shown("Found 5 questionably dated messages.  Send netmail [Y,n]?"));
  // The page shows the new tags; the list is bright again.
  EXPECT_EQ(session.Text(80, 5, 1), "\x11");
  EXPECT_EQ(session.Text(80, 21, 1), " ");
  EXPECT_EQ(session.Attr(7, 10), 0x1E);
  EXPECT_EQ(session.Text(59, 25, 5), "    5");
}

TEST(DateScanTest, OneFoundIsSaidInTheSingularAndNoneAsksNothing) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[3].postdate = "07-04-85";
  {
    BrowserSession session(headers);
    session.keys().Char('D').Key(key::kEnter).Key(key::kEnter);
    EXPECT_FALSE(session.Run());
    EXPECT_TRUE(session.Shown("Found one questionably dated message.  Send netmail [Y,n]?"));
    EXPECT_EQ(session.Tagged(), (std::vector<int>{4}));
  }
  {
    BrowserSession session(PlainHeaders(30));
    session.keys().Char('D').Key(key::kEnter);
    EXPECT_FALSE(session.Run());
    EXPECT_FALSE(session.Shown("Send netmail"));
    EXPECT_TRUE(session.Tagged().empty());
  }
}

TEST(DateScanTest, EscInTheDialogScansNothing) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[3].postdate = "07-04-85";
  BrowserSession session(headers);
  session.keys().Char('D').Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Tagged().empty());
  EXPECT_FALSE(session.Shown("Searching..."));
}

TEST(DateScanTest, ANewerRangeMakesOldMessagesQuestionable) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[3].postdate = "06-15-95";
  BrowserSession session(headers);
  session.keys().Char('D').Text("01/01/1996").Key(key::kEnter).Char('N');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{4}));
}

TEST(DateScanTest, DateFlagRunsTheScanAtStart) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[6].postdate = "07-04-85";
  SessionOptions options;
  options.date_flag = true;
  BrowserSession session(headers, options);
  ScreenBuffer dialog;
  session.keys().Then([&] { dialog = session.Live(); });
  session.keys().Key(key::kEnter).Char('N');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(dialog.RowText(15, 23, 25), "First valid message date:");
  EXPECT_EQ(session.Tagged(), (std::vector<int>{7}));
}

TEST(ScanTest, SearchingLineBoxAndNumberWhileScanning) {
  BrowserSession session(PlainHeaders(30));
  ScreenBuffer during;
  session.keys().Char('H');
  // Runs at the scan's first look for a key, before any header.
  session.keys().Then([&] { during = session.Live(); });
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(during.RowText(25, 2, 34), "Searching... press any key to stop");
  EXPECT_EQ(during.At(21, 25).attr, 0x74);  // "any key" in the highlight
  const std::string box = "Tagging all messages written by handle users";
  const int col = (80 - static_cast<int>(box.size())) / 2 + 1;
  EXPECT_EQ(during.RowText(17, col, static_cast<int>(box.size())), box);
  // The list is dimmed behind the box.
  EXPECT_EQ(during.At(7, 3).attr, 0x17);
  // At the end the last header's number stands at column 66.
  EXPECT_TRUE(session.Shown("   30"));
}

TEST(ScanTest, AKeyStopsTheScanAndKeepsTheTagsSoFar) {
  std::vector<MsgHdr> headers = PlainHeaders(100);
  for (MsgHdr& h : headers)
    h.postdate = "07-04-85";
  BrowserSession session(headers);
  // The second look for a key comes after the first kScanKeyInterval headers.
  session.keys().Char('D').Key(key::kEnter).TypeaheadAfterPolls('X', 1).Char('N');
  EXPECT_FALSE(session.Run());
  std::vector<int> expected;
  for (int n = 1; n <= kScanKeyInterval; ++n)
    expected.push_back(n);
  EXPECT_EQ(session.Tagged(), expected);
  EXPECT_TRUE(session.Shown("Found 32 questionably dated messages."));
}

TEST(ScanTest, UnreadableHeaderIsPassedOverWithItsFlag) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[4].whofrom = "Johnny";
  headers[5].whofrom = "Johnny";
  BrowserSession session(headers);
  // The sixth node names a record past the end of MSGHDR.BBS.
  session.ctx().list.SetRecno(5, 900);
  session.keys().Char('H').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{5}));
}

TEST(HandleScanTest, TagsHandlesAddsToOtherTagsAndLogs) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[0].whofrom = "Johnny";
  headers[1].whofrom = "Johnny B.";
  headers[2].whofrom = "Johnny Be";
  headers[3].whofrom = "J. Smith";
  headers[4].whofrom = "";
  headers[5].whofrom = "Johnny B";
  headers[5].msgattr |= kMsgDeleted;
  headers[29].whofrom = "Zed";
  BrowserSession session(headers);
  session.Tag({10});
  session.keys().Key(key::kCtrlEnd).Char('H').Char('N');
  EXPECT_FALSE(session.Run());
  // The scan starts at the first message wherever the highlight stands.
  EXPECT_EQ(session.Tagged(), (std::vector<int>{1, 2, 5, 10, 30}));
  EXPECT_TRUE(session.Shown("Found 4 messages from handle users.  Send netmail [Y,n]?"));
}

TEST(IllegalHeaderScanTest, TagsControlAndHighCharactersInTheNameFields) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[2].subject = "Tab\there";
  headers[7].whoto = "J\x81rgen";
  headers[8].whoto = "";
  headers[9].whofrom = "Bell\x07";
  headers[9].msgattr |= kMsgDeleted;
  BrowserSession session(headers);
  session.keys().Char('A').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{3, 8}));
  EXPECT_TRUE(session.Shown("Found 2 illegal message headers.  Send netmail [Y,n]?"));
}

TEST(UndefinedFolderScanTest, TagsUndefinedFoldersAndUntagsTheRest) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[3].board = 77;  // not configured
  headers[4].board = 0;   // outside 1-200
  headers[5].board = 1;   // Netmail
  BrowserSession session(headers);
  session.Tag({1, 6});
  session.keys().Char('U');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Tagged(), (std::vector<int>{4, 5}));
  EXPECT_FALSE(session.Shown("Send netmail"));
}

}  // namespace
}  // namespace tessel::testing
