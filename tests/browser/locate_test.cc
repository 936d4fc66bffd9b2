// Locating messages by number and along the reply chain.
#include <gtest/gtest.h>

#include "browser_session.h"

namespace tessel::testing {
namespace {

// The highlighted message and the first one of the page, as presented.
struct Where {
  long highlighted = 0;
  long top = 0;
  int bar = 0;
};
Where WhereOf(const BrowserSession& s) {
  const int bar = s.BarRow();
  return Where{bar == 0 ? 0 : s.RowNumber(bar), s.RowNumber(2), bar};
}

std::vector<MsgHdr> Renumbered(int count, int from) {
  std::vector<MsgHdr> headers = PlainHeaders(count);
  for (MsgHdr& h : headers)
    h.msgnum = static_cast<std::int16_t>(h.msgnum + from - 1);
  return headers;
}

TEST(LocateTest, NumberOffThePageShowsOnRow12) {
  BrowserSession session(PlainHeaders(60));
  session.keys().Char('3').Char('0').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  const Where w = WhereOf(session);
  EXPECT_EQ(w.highlighted, 30);
  EXPECT_EQ(w.bar, 12);
  EXPECT_EQ(w.top, 20);
  EXPECT_EQ(session.Alarms(), 0);
}

TEST(LocateTest, NumberOnThePageOnlyMovesTheBar) {
  BrowserSession session(PlainHeaders(60));
  session.keys().Char('5').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  const Where w = WhereOf(session);
  EXPECT_EQ(w.highlighted, 5);
  EXPECT_EQ(w.bar, 6);
  EXPECT_EQ(w.top, 1);
}

TEST(LocateTest, PromptOnRow25StartsWithTheTypedDigit) {
  BrowserSession session(PlainHeaders(60));
  std::string prompt;
  session.keys().Char('4');
  session.keys().Then([&] { prompt = session.Live().RowText(25); });
  session.keys().Key(key::kEsc);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(prompt.substr(17, 31), "Enter message number to locate ");
  EXPECT_EQ(prompt.substr(48, 2), "4\xB0");  // width 2: the highest number has two digits
  EXPECT_EQ(prompt.substr(54, 11), "[esc] abort");
  // Esc changes nothing; the status line is back.
  EXPECT_EQ(WhereOf(session).bar, 2);
  EXPECT_EQ(session.Text(66, 25, 5), "   60");
}

TEST(LocateTest, NumberAboveTheHighestIsCorrectedInTheField) {
  BrowserSession session(PlainHeaders(60));
  std::string field;
  session.keys().Char('9').Char('9').Key(key::kEnter);
  session.keys().Then([&] { field = session.Live().RowText(25, 49, 2); });
  session.keys().Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(field, "60");
  EXPECT_EQ(session.Alarms(), 1);
  const Where w = WhereOf(session);
  EXPECT_EQ(w.highlighted, 60);
  EXPECT_EQ(w.bar, 24);
}

TEST(LocateTest, NumberBelowTheLowestIsCorrectedInTheField) {
  BrowserSession session(Renumbered(60, 5));  // numbers 5 .. 64
  std::string field;
  session.keys().Char('1').Key(key::kEnter);
  session.keys().Then([&] { field = session.Live().RowText(25, 49, 2); });
  session.keys().Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(field, "5\xB0");
  EXPECT_EQ(WhereOf(session).highlighted, 5);
}

TEST(LocateTest, MissingNumberIsReportedAndTheBarStays) {
  std::vector<MsgHdr> headers = PlainHeaders(60);
  for (MsgHdr& h : headers) {
    if (h.msgnum >= 30)
      ++h.msgnum;  // no message 30
  }
  BrowserSession session(headers);
  session.keys().Key(key::kDown).Char('3').Char('0').Key(key::kEnter);
  const std::uint64_t before = session.clock().MonotonicMs();
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Unable to locate message #30"));
  EXPECT_EQ(session.Beeps(), 1);
  EXPECT_GE(session.clock().MonotonicMs() - before, 2000u);
  EXPECT_EQ(WhereOf(session).bar, 3);
  EXPECT_EQ(session.Text(66, 25, 5), "   60");
}

TEST(LocateTest, RangeComesFromTheNumbersNotFromTheEndsOfTheList) {
  // Read in file order, the list may start with 40 and end with 39; every
  // number from 1 to 60 can still be located.
  std::vector<MsgHdr> headers = PlainHeaders(60);
  std::rotate(headers.begin(), headers.begin() + 39, headers.end());
  BrowserSession session(headers, SessionOptions{.load_from_index = true});
  session.keys().Char('1').Char('0').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Alarms(), 0);
  const Where w = WhereOf(session);
  EXPECT_EQ(w.highlighted, 10);
  EXPECT_EQ(w.bar, 12);
  EXPECT_EQ(w.top, 60);
}

TEST(LocateTest, HexadecimalPromptTakesFourDigits) {
  SessionOptions options;
  options.hexnumbers = true;
  BrowserSession session(PlainHeaders(60), options);
  session.keys().Char('0').Text("02a").Key(key::kEnter);  // 2Ah = 42
  EXPECT_FALSE(session.Run());
  const int bar = session.BarRow();
  EXPECT_EQ(session.Text(1, bar, 5), " 002A");
}

TEST(ReplyChainTest, PlusAndMinusFollowTheLinks) {
  std::vector<MsgHdr> headers = PlainHeaders(60);
  headers[1].nextreply = 40;
  headers[39].prevreply = 2;
  BrowserSession session(headers);
  Where at_reply;
  session.keys().Key(key::kDown).Char('+');
  session.keys().Then([&] {
    const int bar = BarRowOf(session.Live());
    at_reply = Where{RowNumberOf(session.Live(), bar), RowNumberOf(session.Live(), 2), bar};
  });
  session.keys().Char('-');
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(at_reply.highlighted, 40);
  EXPECT_EQ(at_reply.bar, 12);
  const Where back = WhereOf(session);
  EXPECT_EQ(back.highlighted, 2);
  EXPECT_EQ(back.top, 1);
  EXPECT_EQ(back.bar, 3);
}

TEST(ReplyChainTest, LinkToAMissingMessageIsReported) {
  std::vector<MsgHdr> headers = PlainHeaders(60);
  headers[0].nextreply = 99;
  BrowserSession session(headers);
  session.keys().Char('+').Char('-');  // no previous link: nothing happens
  EXPECT_FALSE(session.Run());
  EXPECT_TRUE(session.Shown("Unable to locate message #99"));
  EXPECT_EQ(session.Beeps(), 1);
  EXPECT_EQ(WhereOf(session).bar, 2);
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

TEST(LocateTest, PromptWithATextThatIsNoNumberGivesNone) {
  BrowserSession session(PlainHeaders(60));
  std::optional<long> from_letter = 1;
  std::optional<long> from_zero;
  session.keys().Then([&] {
    from_letter = session.ctx().list_control->PromptMessageNumber("x");
    from_zero = session.ctx().list_control->PromptMessageNumber("0");
  });
  session.keys().Key(key::kEnter);  // the "x" prompt
  session.keys().Key(key::kEnter);  // "0": corrected to the lowest number
  session.keys().Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(from_letter, std::nullopt);
  EXPECT_EQ(from_zero, 1);
  EXPECT_EQ(session.Alarms(), 1);
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

// Headers another program appended are found by number once the access
// switch has taken them in, and they widen the prompt's range.
TEST(LocateTest, HeadersAppendedByTheAccessSwitchCanBeLocated) {
  SessionOptions options;
  options.read_write = false;
  BrowserSession session(PlainHeaders(30), options);
  std::vector<MsgHdr> more = PlainHeaders(33);
  more.erase(more.begin(), more.begin() + 30);  // numbers 31 .. 33
  session.AppendRecords(more);
  session.keys().Key(key::kEnter).Key(key::kCtrlR);
  session.keys().Char('3').Char('2').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.Shown("Unable to locate message #"));
  EXPECT_EQ(session.RowNumber(2), 11);
  EXPECT_EQ(session.RowNumber(24), 33);
  EXPECT_EQ(session.BarRow(), 23);
  EXPECT_EQ(session.RowNumber(23), 32);
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

// A deleted message gets its number back from its header when the main
// screen opens; the prompt's range must include it, also when it is the
// highest number of the base.
TEST(LocateTest, RangeIncludesNumbersGivenBackToDeletedEntries) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[29].msgattr |= kMsgDeleted;  // its index entry reads -1
  BrowserSession session(headers, SessionOptions{.load_from_index = true});
  session.keys().Char('3').Char('0').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_EQ(session.Alarms(), 0);
  EXPECT_EQ(session.BarRow(), 24);
  EXPECT_EQ(session.RowNumber(24), 30);
}

}  // namespace
}  // namespace tessel::testing

namespace tessel::testing {
namespace {

// Off the page a number is found through the list's number map, which must
// know the numbers the deleted check gave back.
TEST(LocateTest, DeletedMessageOffThePageIsFoundByItsNumber) {
  std::vector<MsgHdr> headers = PlainHeaders(60);
  headers[39].msgattr |= kMsgDeleted;  // its index entry reads -1
  BrowserSession session(headers, SessionOptions{.load_from_index = true});
  session.keys().Char('4').Char('0').Key(key::kEnter);
  EXPECT_FALSE(session.Run());
  EXPECT_FALSE(session.Shown("Unable to locate message #"));
  EXPECT_EQ(session.BarRow(), 12);
  EXPECT_EQ(session.RowNumber(12), 40);
}

}  // namespace
}  // namespace tessel::testing
