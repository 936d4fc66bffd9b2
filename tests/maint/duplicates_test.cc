// Alt-U: which messages the duplicate check tags, its question, its stop
// key, its counts and log lines.
#include <gtest/gtest.h>

#include <functional>

#include "maint_fixture.h"

namespace tessel::testing {
namespace {

// Headers 1..30 differ in their subjects; the cases copy header 3.
std::vector<MsgHdr> Base() { return PlainHeaders(30); }

// The copy goes into record 20 while its original stays in record 2, so the pair is the only one
// the base can hold and the later record is the one to be tagged. The expected results show which
// fields count: names and subject are compared without regard to case, folder, date, time and
// addressee must agree, and the message number and block count play no part.
TEST(DuplicatesTest, WhichCopiesAreDuplicates) {
  struct Case {
    const char* name;
    std::function<void(MsgHdr&)> change;  // applied to the copy of message 3
    bool duplicate;
  };
  const Case cases[] = {
      {"the same header", [](MsgHdr&) {}, true},
      {"capitals of the subject", [](MsgHdr& h) { h.subject = "SUBJECT 3"; }, true},
      {"capitals of the names", [](MsgHdr& h) { h.whofrom = "alice ANDERS"; }, true},
      {"another number and text", [](MsgHdr& h) { h.msgnum = 999; h.numblocks = 0; }, true},
      {"another folder", [](MsgHdr& h) { h.board = 3; }, false},
      {"another time", [](MsgHdr& h) { h.posttime = "12:01"; }, false},
      {"the time written otherwise", [](MsgHdr& h) { h.posttime = "12.00"; }, false},
      {"another date", [](MsgHdr& h) { h.postdate = "06-16-26"; }, false},
      {"another addressee", [](MsgHdr& h) { h.whoto = "Bob Browne"; }, false},
      {"a deleted copy", [](MsgHdr& h) { h.msgattr |= kMsgDeleted; }, false},
  };
  for (const Case& c : cases) {
    std::vector<MsgHdr> headers = Base();
    MsgHdr copy = headers[2];
    c.change(copy);
    // Overwrites message 21 instead of appending, so the base keeps 30 headers and the copy comes
    // after its original.
    headers[20] = copy;
    BrowserSession session(headers);
    session.keys().Key(key::kAltU).Key(key::kEnter);
    session.Run();
    EXPECT_EQ(TaggedRecords(session), c.duplicate ? std::vector<std::uint32_t>{20}
                                                  : std::vector<std::uint32_t>{})
        << c.name;
  }
}

// Records 4, 10 and 25 hold one header. The first in order is kept, the other two are tagged,
// hence the count of 2 on the screen and in the log.
TEST(DuplicatesTest, OfThreeCopiesTheLaterTwoAreTaggedAndCounted) {
  std::vector<MsgHdr> headers = Base();
  headers[10] = headers[4];
  headers[25] = headers[4];
  BrowserSession session(headers);
  session.EnableLog();
  session.keys().Key(key::kAltU).Key(key::kEnter);
  session.Run();
  EXPECT_EQ(TaggedRecords(session), (std::vector<std::uint32_t>{10, 25}));
  EXPECT_TRUE(session.Shown("This may take 00:01 minutes.  Continue anyway [Y,n]?"));
  EXPECT_TRUE(session.Shown("Found 2 duplicate messages"));
  EXPECT_EQ(LogTexts(session), (std::vector<std::string>{": Checking for duplicate messages",
                                                         "* Found 2 duplicate messages"}));
  EXPECT_EQ(session.Text(59, 25, 5), "    2");  // the tagged count
}

// Record 0 is deleted and still counts as seen, so its live copy in record 7 is tagged. Record 12
// is deleted too but leaves no key, so its live copy in record 16 goes untagged.
TEST(DuplicatesTest, DeletedMessagesAddNoKeyButTheFirstMessageAlwaysDoes) {
  std::vector<MsgHdr> headers = Base();
  headers[0].msgattr |= kMsgDeleted;
  headers[7] = headers[0];  // a live copy of the deleted first message
  headers[7].msgattr &= static_cast<std::uint8_t>(~kMsgDeleted);
  // The copy must be taken before record 5 changes its folder below; record 12 then keeps the old
  // folder and matches nothing but record 16.
  headers[12] = headers[5];
  headers[12].msgattr |= kMsgDeleted;
  headers[5].board = 9;  // so 12 is no copy of 5, and 16 none of the deleted 12
  headers[16] = headers[12];
  headers[16].msgattr &= static_cast<std::uint8_t>(~kMsgDeleted);
  BrowserSession session(headers);
  session.EnableLog();
  session.keys().Key(key::kAltU).Key(key::kEnter);
  session.Run();
  EXPECT_EQ(TaggedRecords(session), std::vector<std::uint32_t>{7});
  // One duplicate: the page is redrawn without a message.
  EXPECT_FALSE(session.Shown("duplicate messages"));
  EXPECT_EQ(LogTexts(session), std::vector<std::string>{": Checking for duplicate messages"});
}

// The copy lies far down, in record 90 of 100, and the key arrives after the first poll, so the
// check meets the key before it gets to the copy. With X it goes on and tags 90, with Esc nothing
// is tagged.
TEST(DuplicatesTest, OtherKeysDoNotStopItEscDoes) {
  std::vector<MsgHdr> headers = PlainHeaders(100);
  headers[90] = headers[1];
  BrowserSession goes_on(headers);
  goes_on.keys().Key(key::kAltU).Key(key::kEnter).TypeaheadAfterPolls('X', 1);
  goes_on.Run();
  EXPECT_EQ(TaggedRecords(goes_on), std::vector<std::uint32_t>{90});

  BrowserSession stopped(headers);
  stopped.keys().Key(key::kAltU).Key(key::kEnter).TypeaheadAfterPolls(key::kEsc, 1);
  stopped.Run();
  EXPECT_TRUE(TaggedRecords(stopped).empty());
}

TEST(DuplicatesTest, NoGivesTheAdviceToFilterFirst) {
  // Both answers are spelled as KeyCode because a braced list in a range-for needs one element
  // type.
  for (KeyCode answer : {KeyCode{'N'}, KeyCode{key::kEsc}}) {
    std::vector<MsgHdr> headers = Base();
    // Gives the check something to find, so the empty tag list below proves that it did not run.
    headers[9] = headers[3];
    BrowserSession session(headers);
    session.keys().Key(key::kAltU).Key(answer);
    session.Run();
    EXPECT_TRUE(
        session.Shown("Try Alt-F to filter and then Alt-U to dupe-check only selected messages."));
    EXPECT_TRUE(TaggedRecords(session).empty());
  }
}

TEST(DuplicatesTest, AnUnreadableHeaderEndsTheCheckWithItsMessage) {
  BrowserSession session(Base());
  session.EnableLog();
  // Three reads of the file succeed before the fault strikes.
  session.fs().Fail(FileOp::kRead, session.dir() + "/MSGHDR.BBS", 3);
  session.keys().Key(key::kAltU).Key(key::kEnter);
  session.Run();
  const auto logs = LogTexts(session);
  ASSERT_FALSE(logs.empty());
  // The 24 characters are the fixed part of the line; what follows them is not compared. The
  // assertion before it keeps back() off an empty vector.
  EXPECT_EQ(logs.back().substr(0, 24), "? Unable to read header ");
  EXPECT_FALSE(session.ended_by_fatal());
}

}  // namespace
}  // namespace tessel::testing
