// Alt-V: forwarded copies as new messages of the same base, with and
// without the netmail control lines; the dialog's rules; a copy whose
// writes fail leaves nothing behind.
#include <gtest/gtest.h>

#include "maint/forward.h"
#include "maint_fixture.h"
#include "msgbase/msg_text.h"
#include "netmail/kludges.h"
#include "netmail/notice_letters.h"
#include "tools/check/base_check.h"

namespace tessel::testing {
namespace {

// Checks the files on disk through a plain file system, not through the session's own, on which
// the tests set their faults. On failure it prints the checker's report.
void ExpectWhole(const std::string& dir) {
  const check::CheckReport report = check::CheckBase(RealFileSystem(), dir);
  EXPECT_TRUE(report.clean()) << report.Text();
}

// Gives each test a session with the own address 2:240/1, a name for folder 7 and the log switched
// on. Keys are queued first and take effect in Run, so settings, tags and faults have to be in
// place before that call.
class ForwardTest : public ::testing::Test {
 protected:
  // The default argument lets the test framework build the fixture without arguments.
  explicit ForwardTest(std::vector<MsgHdr> headers = PlainHeaders(30))
      : session_(std::move(headers)) {
    Settings& s = session_.ctx().settings;
    s.address = NetAddress{2, 240, 1, 0};
    s.folders.Set(7, "Forwarded mail");
    session_.EnableLog();
  }
  // Alt-V to folder 7 (typed after the picker's digit), the name and the
  // address typed, Enter, and the answer to the netmail question.
  void Forward(const std::string& name, const std::string& address, KeyCode netmail) {
    // The keys must follow the order of the dialogs: folder picker, name, Tab, address, Enter,
    // then the netmail question. Enter as the netmail answer takes the default, which is no.
    session_.keys().Key(key::kAltV).Char('7').Key(key::kEnter);
    session_.keys().Text(name).Key(key::kTab).Text(address).Key(key::kEnter).Key(netmail);
  }
  std::string Dir() { return session_.dir(); }
  // The serial the first MSGID of the run takes.
  std::uint32_t FirstSerial() {
    // Starts from 0, as for a run that has given out no serial yet. The result depends on the
    // session's clock, so the clock must already read what it will read during the run.
    std::uint32_t last = 0;
    return NextMsgIdSerial(session_.clock().Now(), last);
  }

  BrowserSession session_;
};

// Tag takes message numbers while the vectors count records from 0, so message 3 is originals[2]
// and the new message 31 is after[30].
TEST_F(ForwardTest, ACopyWithoutTheNetmailOption) {
  std::vector<MsgHdr> originals = HeadersIn(Dir());
  const std::uint32_t serial = FirstSerial();
  session_.Tag({3});
  Forward("Bob Brown", "42", key::kEnter);
  session_.Run();

  const std::vector<MsgHdr> after = HeadersIn(Dir());
  ASSERT_EQ(after.size(), 31u);
  // Starts from a default header, so the comparison below also proves that the fields not set here
  // keep their defaults.
  MsgHdr want;
  want.msgnum = 31;
  // Only the node was typed: 42 replaces the 1 of 2:240/1, while zone 2 and net 240 come from the
  // own address.
  want.destzone = 2;
  want.destnet = 240;
  want.destnode = 42;
  want.origzone = 2;
  want.orignet = 240;
  want.orignode = 1;
  want.board = 7;
  want.postdate = "12-20-26";
  want.posttime = "10:00";
  want.whoto = "Bob Brown";
  want.whofrom = "Tessel Sysop";
  want.subject = originals[2].subject;
  want.msgattr = kMsgLocal | kMsgEchoPendingExport;
  // The place of the text is taken over from the result; reading the text through it below shows
  // that it is right.
  want.startblock = after[30].startblock;
  want.numblocks = after[30].numblocks;
  EXPECT_EQ(after[30], want);
  const std::string text = ReadMessageText(RealFileSystem(), Dir(), after[30]).text;
  EXPECT_EQ(text, EchomailKludges(KludgeSourceOf(session_.ctx().settings), serial) +
                      " * Forwarded from \"Local chat\"\r\n"
                      " * Originally by Alice Anders\r\n"
                      " * Originally to Bob Brown\r\n"
                      " * Originally dated " +
                      LongDateText("06-15-26", false) +
                      ", 12:00\r\n"
                      "\r\n"
                      "Text of message 3\r\n");
  EXPECT_EQ(text.substr(0, 8), "\x01MSGID: ");
  EXPECT_EQ(text.find("INTL"), std::string::npos);
  ExpectWhole(Dir());
  EXPECT_TRUE(session_.Shown("One message has been forwarded to Bob Brown"));
  EXPECT_EQ(LogTexts(session_),
            std::vector<std::string>{"* One message has been forwarded to Bob Brown"});
  EXPECT_EQ(session_.ctx().forwarded_messages, 1);
  // The list in memory must grow along with the file, with the new message as its last node.
  EXPECT_EQ(session_.ctx().list.count(), 31);
  EXPECT_EQ(session_.ctx().list[session_.ctx().list.last()].msgnum, 31);
}

// The address has a point, 3, which shows up in the text as the TOPT line, while zone, net and
// node go into the header and the INTL line, destination first. Two tagged messages give two
// copies, in records 30 and 31.
TEST_F(ForwardTest, TheNetmailOptionAddsItsControlLinesAndFlags) {
  session_.Tag({4, 6});
  Forward("Ann Other", "1:105/42.3", 'Y');
  session_.Run();
  const std::vector<MsgHdr> after = HeadersIn(Dir());
  ASSERT_EQ(after.size(), 32u);
  for (int i : {30, 31}) {
    EXPECT_EQ(after[i].msgattr, kMsgLocal | kMsgNetmail | kMsgNetPendingExport);
    EXPECT_EQ(after[i].netattr, kNetKillSent | kNetCrash);
    EXPECT_EQ(after[i].destzone, 1);
    EXPECT_EQ(after[i].destnet, 105);
    EXPECT_EQ(after[i].destnode, 42);
  }
  EXPECT_EQ(after[30].msgnum, 31);
  EXPECT_EQ(after[31].msgnum, 32);
  const std::string text = ReadMessageText(RealFileSystem(), Dir(), after[30]).text;
  // Compares everything ahead of MSGID, so one control line too many would fail here as well.
  EXPECT_EQ(text.substr(0, text.find("\x01MSGID")), "\x01INTL 1:105/42 2:240/1\r\n\x01TOPT 3\r\n");
  EXPECT_NE(text.find("\r\n\x01PID: tessel [2.25]\r\n * Forwarded from"), std::string::npos);
  // The second copy takes a later identifier.
  const std::string second = ReadMessageText(RealFileSystem(), Dir(), after[31]).text;
  // INTL and TOPT are alike in both copies, so a difference ahead of PID can only come from the
  // MSGID line.
  EXPECT_NE(text.substr(0, text.find("\x01PID")), second.substr(0, second.find("\x01PID")));
  EXPECT_TRUE(session_.Shown("2 messages have been forwarded to Ann Other"));
  ExpectWhole(Dir());
}

TEST_F(ForwardTest, ADeletedMessageIsNotForwarded) {
  std::vector<MsgHdr> headers = PlainHeaders(30);
  headers[4].msgattr |= kMsgDeleted;
  // A session of its own, since the fixture's is already built from headers without a deleted one.
  // The keys are those of Forward with nothing typed in the dialog.
  BrowserSession session(headers);
  session.ctx().list.SetTag(4, true);
  session.keys().Key(key::kAltV).Char('7').Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  session.Run();
  EXPECT_EQ(HeadersIn(session.dir()).size(), 30u);
  EXPECT_FALSE(session.Shown("forwarded to"));
}

// The fault lets one index write through: the first copy is complete, the second fails after its
// text and header were written. The base must then hold 31 headers, not 32, pass the check, and
// count one forwarded message in the log, the context and the list.
TEST_F(ForwardTest, AWriteThatFailsAfterTheHeaderLeavesNothingOfTheCopy) {
  session_.Tag({1, 2});
  // The second copy's index record cannot be written: its text and header
  // are taken back.
  session_.fs().Fail(FileOp::kWrite, Dir() + "/MSGIDX.BBS", 1);
  const auto text_before = FileBytes(Dir() + "/MSGTXT.BBS");
  Forward("Bob Brown", "", key::kEnter);
  session_.Run();
  ASSERT_EQ(HeadersIn(Dir()).size(), 31u);
  ExpectWhole(Dir());
  const std::string failure = "Unable to write to file " + Dir() + "/MSGIDX.BBS";
  EXPECT_EQ(LogTexts(session_),
            (std::vector<std::string>{"? " + failure,
                                      "* One message has been forwarded to Bob Brown"}));
  EXPECT_EQ(session_.ctx().forwarded_messages, 1);
  EXPECT_EQ(session_.ctx().list.count(), 31);
  EXPECT_FALSE(session_.ended_by_fatal());
}

// With the wisdom setting, "bob brown" is stored as "Bob Brown". The second session empties the
// name field with Backspace, and Enter on the empty field ends the command without a copy.
TEST_F(ForwardTest, NamesAreNormalisedWithWisdomAndAnEmptiedFieldEnds) {
  session_.ctx().settings.wisdom = true;
  session_.Tag({1});
  Forward("bob brown", "", key::kEnter);
  session_.Run();
  EXPECT_EQ(HeadersIn(Dir()).back().whoto, "Bob Brown");

  BrowserSession emptied(PlainHeaders(30));
  emptied.Tag({1});
  emptied.keys().Key(key::kAltV).Char('7').Key(key::kEnter).Key(key::kBackspace);
  emptied.keys().Key(key::kBackspace).Key(key::kBackspace).Key(key::kEnter);
  emptied.Run();
  EXPECT_EQ(HeadersIn(emptied.dir()).size(), 30u);
}

// No keys for the picker or the dialog are queued, since the message comes in their place.
TEST_F(ForwardTest, NothingTagged) {
  session_.keys().Key(key::kAltV);
  session_.Run();
  EXPECT_TRUE(session_.Shown("There are no tagged messages which could be forwarded."));
}

// The address goes in as the own one and typed parts replace its parts. The separators tell the
// parts apart: "7/8" sets net and node and gives 2:7/8, ".9" sets the point alone, "5:" the zone
// alone. A text with a repeated separator, such as "2/3/4", is refused and must leave the address
// untouched.
TEST(ForwardAddressTest, TypedPartsOverTheOwnAddress) {
  struct Case {
    const char* typed;
    bool taken;
    NetAddress want;
  };
  const Case cases[] = {
      {"42", true, {2, 240, 42, 0}},      {"1:2:3", false, {2, 240, 1, 0}},
      {"3:4/5.6", true, {3, 4, 5, 6}},    {"7/8", true, {2, 7, 8, 0}},
      {".9", true, {2, 240, 1, 9}},       {"2/3/4", false, {2, 240, 1, 0}},
      {"1.2.3", false, {2, 240, 1, 0}},   {"5:", true, {5, 240, 1, 0}},
  };
  for (const Case& c : cases) {
    // Set anew for each case, because the call writes into it.
    NetAddress address{2, 240, 1, 0};
    EXPECT_EQ(ReadForwardAddress(c.typed, address), c.taken) << c.typed;
    EXPECT_EQ(address, c.want) << c.typed;
  }
}

// A line that starts with byte 1 is dropped up to its return, or to the end of the text if it has
// none. Line feeds, soft returns (8D) and zero bytes vanish, and each remaining return is written
// as return and line feed, so "Hello\r\nworld\r" does not end up with doubled line feeds. A text
// without a final return gets none added.
TEST(ForwardedBodyTest, ControlLinesLineFeedsAndSoftReturnsGo) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x01MSGID: 1:2/3 abc\rHello\r\nworld\r", "Hello\r\nworld\r\n"},
      {"soft\x8Dreturn\r", "softreturn\r\n"},
      {std::string("zero\0byte\r", 10), "zerobyte\r\n"},
      {"text\r\x01PATH: 2/3", "text\r\n"},
      {"no end", "no end"},
  };
  for (const auto& [text, want] : cases)
    EXPECT_EQ(ForwardedBody(text), want) << text;
}

TEST(ForwardTimeTest, AnHourBelowTenIsWrittenWithABlank) {
  BrowserSession session(PlainHeaders(30));
  session.ctx().settings.address = NetAddress{2, 240, 1, 0};
  LocalDateTime at{2026, 12, 20, 9, 5, 0, 0, 0};
  // Must come before Run, since the copy is stamped with the clock's time. The blank keeps " 9:05"
  // as wide as "10:00".
  session.clock().Set(at);
  session.Tag({1});
  session.keys().Key(key::kAltV).Char('7').Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  session.Run();
  EXPECT_EQ(HeadersIn(session.dir()).back().posttime, " 9:05");
}

}  // namespace
}  // namespace tessel::testing
