// Alt-A: the flags of the tagged messages set to one combination.
#include <gtest/gtest.h>

#include "header_session.h"
#include "platform/fake_files.h"

namespace tessel::testing {
namespace {

// Runs a scripted browser session over generated headers and compares all header records with a
// copy taken before the script starts.
class FlagChangesTest : public ::testing::Test {
 protected:
  explicit FlagChangesTest(SessionOptions options = {})
      : session_(ViewHeaders(), options), log_(session_.EnableLog()), before_(HeaderRecords(session_)) {}

  void Tag(std::initializer_list<NodeId> nodes) {
    for (NodeId node : nodes)
      session_.ctx().list.SetTag(node, true);
  }
  // The records before, with these ones given the two flag bytes.
  std::vector<MsgHdrBytes> Flagged(std::initializer_list<std::size_t> recnos, std::uint8_t msgattr,
                                   std::uint8_t netattr) const {
    // Works on a copy of before_ and changes two fields, so comparing the result with the stored
    // records also proves that no other field or record was touched.
    std::vector<MsgHdrBytes> records = before_;
    for (std::size_t recno : recnos) {
      MsgHdr h = DecodeMsgHdr(records[recno]).value();
      h.msgattr = msgattr;
      h.netattr = netattr;
      records[recno] = EncodeMsgHdr(h);
    }
    return records;
  }

  // Must be declared before log_ and before_, whose initialisers use it.
  BrowserSession session_;
  std::string log_;
  std::vector<MsgHdrBytes> before_;
};

TEST_F(FlagChangesTest, ThreeTaggedMessagesGetTheChosenFlagsAndNoOtherChanges) {
  Tag({1, 4, 9});
  ScreenBuffer box;
  // Keys and callbacks are only queued here. The callback fires inside Run, once Alt-A has been
  // handled, so box must still exist then.
  session_.keys().Key(key::kAltA).Then([&] { box = session_.Live(); });
  for (int i = 0; i < 4; ++i)
    session_.keys().Key(key::kDown);
  session_.keys().Key(key::kSpace);  // Received
  for (int i = 0; i < 3; ++i)
    session_.keys().Key(key::kDown);
  session_.keys().Key(key::kSpace).Key(key::kEnter);  // Kill/Sent
  EXPECT_FALSE(session_.Run());
  // Node numbers given to Tag and record numbers given to Flagged name the same messages in this
  // base.
  EXPECT_EQ(HeaderRecords(session_), Flagged({1, 4, 9}, kMsgReceived, kNetKillSent));
  EXPECT_TRUE(session_.Shown("Changed the message flags for 3 messages"));
  EXPECT_NE(FileText(log_).find(": 10:00:00  Changed the message flags for 3 messages\r\n"),
            std::string::npos)
      << FileText(log_);
  // The box opens at column 25, row 4 with every flag clear.
  EXPECT_EQ(box.RowText(5, 29, 13), "Message flags");
  EXPECT_EQ(box.At(27, 7).ch, ' ');
  EXPECT_EQ(session_.ctx().list.CountTags(), 3);  // tags stay
}

TEST_F(FlagChangesTest, AcceptingWithNothingSwitchedOnClearsEveryBit) {
  Tag({4});
  // Tab accepts the box with no flag switched on. The choice replaces the old flags instead of
  // adding to them, so both bytes end as 0.
  session_.keys().Key(key::kAltA).Key(key::kTab);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(HeaderRecords(session_), Flagged({4}, 0, 0));
  EXPECT_TRUE(session_.Shown("Changed the message flags for one message."));
  EXPECT_NE(FileText(log_).find("Changed the message flags for one message\r\n"), std::string::npos);
}

TEST_F(FlagChangesTest, EscAndNoTagsChangeNothing) {
  // With nothing tagged, Alt-A shows a message, which Enter dismisses.
  session_.keys().Key(key::kAltA).Key(key::kEnter);
  // The first Space tags a message so that Alt-A opens the box; the second switches a flag on,
  // which Esc then discards.
  session_.keys().Key(key::kSpace).Key(key::kAltA).Key(key::kSpace).Key(key::kEsc);
  EXPECT_FALSE(session_.Run());
  EXPECT_TRUE(
      session_.Shown("No tagged messages.  Please tag some messages before changing the flags."));
  EXPECT_EQ(HeaderRecords(session_), before_);
  EXPECT_EQ(FileText(log_), "");
}

TEST_F(FlagChangesTest, AHeaderThatCannotBeWrittenIsSkippedAndNotCounted) {
  Tag({1, 4, 9});
  Fault fault;
  fault.op = FileOp::kWrite;
  fault.path = "MSGHDR.BBS";
  fault.match = PathMatch::kNameNoCase;
  // One matching write passes, then one fails, then writes work again. With one write per header,
  // message 1 is changed, 4 fails and 9 is changed, hence the count of 2.
  fault.after = 1;
  fault.times = 1;
  session_.fs().Add(fault);
  session_.keys().Key(key::kAltA).Key(key::kSpace).Key(key::kEnter);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(HeaderRecords(session_), Flagged({1, 9}, kMsgDeleted, 0));
  const std::string failure = "Unable to write to file " + session_.dir() + "/MSGHDR.BBS";
  EXPECT_TRUE(session_.Shown(failure));
  // Failures are logged with "!" in front of the time, where the summary line has ":".
  EXPECT_NE(FileText(log_).find("! 10:00:00  " + failure), std::string::npos) << FileText(log_);
  EXPECT_TRUE(session_.Shown("Changed the message flags for 2 messages"));
}

TEST_F(FlagChangesTest, WritesThatAllFailAreReportedNotPassedOverInSilence) {
  Tag({1, 4});
  Fault fault;
  fault.op = FileOp::kWrite;
  fault.path = "MSGHDR.BBS";
  fault.match = PathMatch::kNameNoCase;
  // With after and times left at their defaults, both writes fail.
  session_.fs().Add(fault);
  session_.keys().Key(key::kAltA).Key(key::kSpace).Key(key::kEnter);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(HeaderRecords(session_), before_);
  EXPECT_TRUE(session_.Shown("Unable to write to file " + session_.dir() + "/MSGHDR.BBS"));
  // With no header changed there is no summary, so the failure message stands alone.
  EXPECT_FALSE(session_.Shown("Changed the message flags"));
}

TEST_F(FlagChangesTest, AKeyPressedDuringTheWalkStopsIt) {
  Tag({1, 4, 9});
  // The x is already waiting when the walk begins. The keyboard is checked before the first header
  // is written, so not even message 1 changes.
  session_.keys().Key(key::kAltA).Key(key::kSpace).Key(key::kEnter).Typeahead('x');
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(HeaderRecords(session_), before_);
}

class ReadOnlyFlagChangesTest : public FlagChangesTest {
 protected:
  // Static, because it is called to build the argument for the base constructor, before the base
  // and its members exist.
  static SessionOptions ReadOnly() {
    SessionOptions options;
    options.read_write = false;
    return options;
  }
  ReadOnlyFlagChangesTest() : FlagChangesTest(ReadOnly()) {}
};

TEST_F(ReadOnlyFlagChangesTest, AltAIsRefusedInReadOnlyMode) {
  // A message is tagged so that the refusal cannot come from a lack of tags.
  Tag({1});
  session_.keys().Key(key::kEnter).Key(key::kAltA).Key(key::kEnter);
  EXPECT_FALSE(session_.Run());
  EXPECT_EQ(session_.Beeps(), 1);
  EXPECT_EQ(HeaderRecords(session_), before_);
}

}  // namespace
}  // namespace tessel::testing
