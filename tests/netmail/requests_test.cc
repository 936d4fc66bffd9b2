// Alt-C's file request and F1's help request: names, the table's first
// row, what is written, once per run.
#include "netmail/requests.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command.h"
#include "core/context.h"
#include "netmail/msg_file.h"
#include "tests/netmail/netmail_fixture.h"

namespace tessel {
namespace {

using testing::FileText;
using testing::NetmailRig;

// The version in brackets goes up by one hundredth and loses its dot, so a request asks for the
// release after the running one: 2.25 gives 226, 2.99 carries over to 300, and 1.05 keeps its zero
// as 106. With true the bare name is asked for, with neither number nor wildcard.
TEST(RequestsTest, RequestNames) {
  EXPECT_EQ(RequestName("Tessel [2.25]", false), "TESSEL226.*");
  EXPECT_EQ(RequestName("Tessel [2.99]", false), "TESSEL300.*");
  EXPECT_EQ(RequestName("Tessel [1.05]", false), "TESSEL106.*");
  EXPECT_EQ(RequestName("Tessel [2.25]", true), "TESSEL");
}

// A row whose range holds the net wins; otherwise the zone's fallback row serves. 2:2490 lies in
// row 0's range 2400-2499, while 2:999 reaches the same row only through its "*". A zone without
// any row also gives 0, so the result is always a usable index and 0 does not prove a match.
TEST(RequestsTest, FirstRowServesTheOwnAddress) {
  const DistributionTable table = DefaultDistribution();
  struct Case {
    NetAddress own;
    std::size_t row;
  } cases[] = {
      {{2, 2490, 1, 0}, 0}, {{2, 205, 1, 0}, 1},  {{2, 999, 1, 0}, 0},  // the zone's fallback
      {{1, 150, 1, 0}, 5},  {{1, 350, 1, 0}, 6},  {{1, 5000, 1, 0}, 5},
      {{3, 1, 1, 0}, 7},    {{6, 900, 9, 0}, 10}, {{7, 1, 1, 0}, 0},  // no row for the zone
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultDistributionRow(table, c.own), c.row) << AddressText(c.own);
}

// Each built-in row must survive being written as text and parsed again, so a new row has to keep
// to what the parser accepts.
TEST(RequestsTest, DistributionRowsAsTheIniFileHoldsThem) {
  for (const DistributionRow& row : DefaultDistribution()) {
    auto back = ParseDistributionRow(DistributionRowText(row));
    ASSERT_TRUE(back.has_value()) << DistributionRowText(row);
    EXPECT_EQ(*back, row);
  }
  EXPECT_EQ(DistributionRowText(DefaultDistribution()[0]), "2:2/0, Tessel, Germany, 2:2400-2499 *");
  // Blanks around the fields are trimmed, a point number is accepted, and "*" without a net range
  // is enough to make the row its zone's fallback.
  auto row = ParseDistributionRow(" 1:234/5.6 ,  Some Sysop , Canada , 1:* ");
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->address, (NetAddress{1, 234, 5, 6}));
  EXPECT_EQ(row->name, "Some Sysop");
  EXPECT_TRUE(row->zone_fallback);
  // Among the refused rows are ones with too few or too many fields, an address without a node, an
  // empty name, a range that runs backwards (9-3) and a net of 70000, which does not fit in 16
  // bits.
  for (const char* bad : {"", "1:234/5, Name, Country", "1:234, Name, X, 1:*", "1:234/5, , X, 1:*",
                          "1:234/5, Name, Switzerland, 1:*", "1:234/5, Name, X, 1:9-3",
                          "1:70000/5, Name, X, 1:*", "1:234/5, Name, X, 1:2-3, more"})
    EXPECT_FALSE(ParseDistributionRow(bad).has_value()) << bad;
}

class RequestCommandTest : public ::testing::Test {
 protected:
  std::vector<std::string> Files() { return NetmailRig::Names(rig_.netmail_dir()); }
  MsgFileHeader Header(const std::string& name) {
    // The result is dereferenced unchecked, so the message must exist; the request tests assert
    // the folder's contents first.
    return *ReadMsgHeader(rig_.fs(), rig_.netmail_dir() + "/" + name);
  }
  std::string Body(const std::string& name) {
    // Skips the fixed-size binary header, leaving the control lines, the text and the closing NUL.
    return FileText(rig_.netmail_dir() + "/" + name).substr(kMsgFileHeaderSize);
  }
  // The keys are queued before the command starts, because it takes them from the scripted input
  // while it runs.
  void CheckForNew(std::vector<KeyCode> keys) {
    for (KeyCode k : keys)
      rig_.input().Key(k);
    CommandCall call{rig_.ctx()};
    CheckForNewVersionCommand(call);
  }
  NetmailRig rig_;
};

// Down leaves the row preselected for the rig's own address, 2:2490/1, and picks another system.
// Two messages follow in this order: the file request to that system, then an ordinary letter
// telling the programmer about it.
TEST_F(RequestCommandTest, RequestFromAnotherSystemAlsoTellsTheProgrammer) {
  CheckForNew({key::kDown, key::kEnter});
  ASSERT_EQ(Files(), (std::vector<std::string>{"2.msg", "3.msg"}));
  const MsgFileHeader request = Header("2.msg");
  EXPECT_EQ(request.to, "Tessel North");
  EXPECT_EQ(request.subject, "TESSEL226.*");
  EXPECT_EQ(request.attribute, kFileRequestAttribute);
  EXPECT_EQ(request.dest_net, 200);
  EXPECT_EQ(request.dest_node, 1);
  // A file request has no text of its own, only control lines. The NUL is added as a separate
  // string because building a std::string from a literal stops at the first NUL.
  EXPECT_EQ(Body("2.msg"), std::string("\x01MSGID: 2:2490/1@fidonet 6b27b530\r\n"
                                       "\x01PID: tessel [2.25]\r\n") +
                               std::string(1, '\0'));
  const MsgFileHeader info = Header("3.msg");
  EXPECT_EQ(info.to, "Tessel");
  EXPECT_EQ(info.subject, "File request information");
  EXPECT_EQ(info.attribute, kLetterAttribute);
  EXPECT_EQ(info.dest_net, 2);
  EXPECT_EQ(info.dest_node, 0);
  // Paragraphs of the letter end in a bare CR, unlike the control lines, which end in CR LF.
  EXPECT_NE(Body("3.msg").find("       Hello, Tessel.\r\r       FYI: TESSEL226.* just has been "
                               "file requested using your program's built-in request facility "
                               "from Tessel North, 2:200/1.\r\r       Greetings,\r\r"),
            std::string::npos);
  EXPECT_NE(rig_.display().Text(25).find("TESSEL226.* has been file requested from Tessel "
                                         "North, 2:200/1"),
            std::string::npos);
}

// The first row is the programmer's own system, so no letter goes along, and the subject is the
// bare name that RequestName gives for true.
TEST_F(RequestCommandTest, RequestFromTheProgrammersOwnSystemIsOneMessage) {
  CheckForNew({key::kEnd, key::kDown, key::kEnter});  // round to the first row
  ASSERT_EQ(Files(), std::vector<std::string>{"2.msg"});
  EXPECT_EQ(Header("2.msg").subject, "TESSEL");
  EXPECT_EQ(Header("2.msg").to, "Tessel");
}

TEST_F(RequestCommandTest, EscAndAMissingNetmailFolderWriteNothing) {
  CheckForNew({key::kEsc});
  EXPECT_TRUE(Files().empty());
  // A folder that does not exist is noticed only after Enter, and the status line then names it.
  // Files() still lists the rig's real folder, which must stay empty.
  rig_.ctx().settings.netmail_dir = rig_.dir() + "/gone";
  CheckForNew({key::kEnter});
  EXPECT_TRUE(Files().empty());
  EXPECT_NE(
      rig_.display().Text(25).find("Unable to create new file attach in " + rig_.dir() + "/gone"),
      std::string::npos);
}

TEST_F(RequestCommandTest, ANetmailFolderThatCannotBeWrittenIsSaidSo) {
  // The message is written as 2.$$$ before it appears as 2.msg, so the fault has to be set on the
  // temporary name. Failing to open it gives the same text as a missing folder.
  rig_.fs().Fail(FileOp::kOpen, rig_.netmail_dir() + "/2.$$$");
  CheckForNew({key::kEnter});
  EXPECT_TRUE(Files().empty());
  EXPECT_NE(rig_.display().Text(25).find("Unable to create new file attach in " +
                                         rig_.netmail_dir()),
            std::string::npos);
  EXPECT_EQ(rig_.display().sounds(), std::vector<std::string>{"beep"});
  // A text that cannot be written whole: the request is gone again.
  rig_.fs().ClearFaults();
  // Now the file opens and the failure comes while writing, so the status line names the request
  // and its addressee instead of the folder. Neither 2.msg nor a partial message may remain.
  rig_.fs().Fail(FileOp::kWrite, rig_.netmail_dir() + "/2.$$$", 1);
  CheckForNew({key::kEnter});
  EXPECT_TRUE(Files().empty());
  EXPECT_NE(rig_.display().Text(25).find("Unable to file request TESSEL from Tessel, 2:2/0"),
            std::string::npos);
}

// The first call sets help_request_sent in the context, and the second one finds it set and writes
// nothing.
TEST_F(RequestCommandTest, HelpRequestOncePerRun) {
  rig_.ctx().settings.user_name_lower_first = true;
  SendHelpRequest(rig_.ctx(), true);
  SendHelpRequest(rig_.ctx(), true);
  ASSERT_EQ(Files(), std::vector<std::string>{"2.msg"});
  EXPECT_TRUE(rig_.ctx().help_request_sent);
  const MsgFileHeader h = Header("2.msg");
  EXPECT_EQ(h.subject, "Help with Tessel [2.25]");
  EXPECT_EQ(h.to, "Tessel");
  const std::string body = Body("2.msg");
  // The YAKD line stands between the PID line and the greeting. The header screen test, which
  // passes false and leaves the lower-case setting alone, expects no such line.
  EXPECT_NE(body.find("\x01PID: tessel [2.25]\r\n\x01YAKD\r\n       Hello, Tessel.\r\r"),
            std::string::npos);
  EXPECT_NE(body.find("press the F1 key from the main menu.  I have read"), std::string::npos);
  // Without a mouse the sentence about its driver is left out, and the text runs straight from
  // Windows to the coprocessor.
  EXPECT_EQ(body.find("mouse driver"), std::string::npos);
  EXPECT_NE(body.find("without Windows.  Maybe I also should remove the numeric coprocessor, "
                      "who knows?\r\r       But still no chance: is there really no online help "
                      "available in this program?  Why?  What else are you doing instead of "
                      "writing a help system?  What a pity!\r\r"),
            std::string::npos);
  EXPECT_NE(rig_.display().Text(25).find("Your request for help has been sent to the programmer "
                                         ":-)"),
            std::string::npos);
}

// False leaves out the words "from the main menu", and a present mouse adds the sentence about its
// driver in front of "Maybe".
TEST_F(RequestCommandTest, HelpRequestFromTheHeaderScreenWithAMouse) {
  rig_.input().SetMousePresent(true);
  SendHelpRequest(rig_.ctx(), false);
  const std::string body = Body("2.msg");
  EXPECT_EQ(body.find("YAKD"), std::string::npos);
  EXPECT_NE(body.find("press the F1 key.  I have read"), std::string::npos);
  EXPECT_NE(body.find("Windows.  Being completely desparated I even disabled my computer's mouse "
                      "driver to check if the main menu works faster.  Maybe"),
            std::string::npos);
}

TEST_F(RequestCommandTest, ProgrammerFromTheSettings) {
  Settings& s = rig_.ctx().settings;
  s.programmer.name = "Tessel Team";
  s.programmer.first_name = "Team";
  s.programmer.address = NetAddress{1, 234, 5, 6};
  SendHelpRequest(rig_.ctx(), true);
  const MsgFileHeader h = Header("2.msg");
  EXPECT_EQ(h.to, "Tessel Team");
  // The header checks cover net and node only; zone and point are checked in the control lines
  // below.
  EXPECT_EQ(h.dest_net, 234);
  EXPECT_EQ(h.dest_node, 5);
  const std::string body = Body("2.msg");
  // A destination in another zone needs INTL, which names destination and origin, and its point 6
  // needs TOPT. Together they take 24 + 9 = 33 characters. The request within zone 2 above has
  // neither line.
  EXPECT_EQ(body.substr(0, 33), "\x01INTL 1:234/5 2:2490/1\r\n\x01TOPT 6\r\n");
  // The greeting uses first_name, while the addressee in the header is the full name.
  EXPECT_NE(body.find("Hello, Team."), std::string::npos);
}

}  // namespace
}  // namespace tessel
