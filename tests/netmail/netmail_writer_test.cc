// Writing a whole netmail into the netmail folder: what lands on disk, and
// that a netmail that cannot be written whole leaves nothing behind.
#include "netmail/netmail_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "tests/netmail/netmail_fixture.h"

namespace tessel {
namespace {

using testing::NetmailRig;

NetmailLetter Letter(Context& ctx) {
  NetmailLetter letter;
  letter.to = "John Smith";
  letter.subject = "No handles, please!";
  letter.dest = NetAddress{1, 105, 42, 3};
  letter.text = NetmailKludges(ctx, letter.dest) + "       Dear John,\r\r";
  return letter;
}

TEST(NetmailWriterTest, WritesHeaderKludgesLetterAndZero) {
  NetmailRig rig;
  NetmailWritten w = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  ASSERT_TRUE(w.ok()) << w.message;
  EXPECT_EQ(w.path, rig.netmail_dir() + "/2.msg");
  EXPECT_EQ(NetmailRig::Names(rig.netmail_dir()), std::vector<std::string>{"2.msg"});
  EXPECT_TRUE(NetmailRig::Names(rig.dir() + "/temp").empty());

  auto h = ReadMsgHeader(rig.fs(), w.path);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->from, "Tessel Sysop");
  EXPECT_EQ(h->to, "John Smith");
  EXPECT_EQ(h->subject, "No handles, please!");
  EXPECT_EQ(h->date_text, "20 Dec 26  10:00:00");
  EXPECT_EQ(h->dest_net, 105);
  EXPECT_EQ(h->dest_node, 42);
  EXPECT_EQ(h->orig_net, 2490);
  EXPECT_EQ(h->orig_node, 1);
  EXPECT_EQ(h->attribute, kLetterAttribute);
  const std::string file = NetmailRig::Read(w.path);
  std::string expected =
      "\x01INTL 1:105/42 2:2490/1\r\n"
      "\x01TOPT 3\r\n"
      "\x01MSGID: 2:2490/1@fidonet 6b27b530\r\n"
      "\x01PID: tessel [2.25]\r\n"
      "       Dear John,\r\r";
  expected.push_back('\0');
  EXPECT_EQ(file.substr(kMsgFileHeaderSize), expected);
}

TEST(NetmailWriterTest, TwoNetmailsInOneSecondGetTheirOwnFilesAndIdentifiers) {
  NetmailRig rig;
  NetmailWritten a = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  NetmailWritten b = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(b.path, rig.netmail_dir() + "/3.msg");
  EXPECT_NE(NetmailRig::Read(a.path).find("6b27b530"), std::string::npos);
  EXPECT_NE(NetmailRig::Read(b.path).find("6b27b531"), std::string::npos);
}

TEST(NetmailWriterTest, FailuresLeaveNoMessageFile) {
  // The message file's first write is its header, the second its text.
  struct Case {
    const char* what;
    FileOp op;
    const char* path;  // below the rig's directory; "" for every path
    int after;
    NetmailFault fault;
  } cases[] = {
      {"header", FileOp::kOpen, "/netmail/2.msg", 0, NetmailFault::kHeader},
      {"temporary file", FileOp::kCreateExclusive, "", 0, NetmailFault::kTempFile},
      {"text into the temporary file", FileOp::kWrite, "", 1, NetmailFault::kBody},
      {"text into the message", FileOp::kWrite, "/netmail/2.msg", 1, NetmailFault::kBody},
      {"closing the message", FileOp::kClose, "/netmail/2.msg", 1, NetmailFault::kBody},
  };
  for (const Case& c : cases) {
    NetmailRig rig;
    rig.fs().Fail(c.op, *c.path ? rig.dir() + c.path : "", c.after);
    NetmailWritten w = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
    EXPECT_EQ(w.fault, c.fault) << c.what;
    EXPECT_TRUE(w.path.empty()) << c.what;
    EXPECT_FALSE(w.cleanup_failed) << c.what;
    EXPECT_TRUE(NetmailRig::Names(rig.netmail_dir()).empty()) << c.what;
    EXPECT_TRUE(NetmailRig::Names(rig.dir() + "/temp").empty()) << c.what;
  }
}

TEST(NetmailWriterTest, MissingNetmailFolder) {
  NetmailRig rig;
  rig.ctx().settings.netmail_dir = rig.dir() + "/nowhere";
  EXPECT_EQ(WriteNetmail(rig.ctx(), Letter(rig.ctx())).fault, NetmailFault::kNoDirectory);
  rig.ctx().settings.netmail_dir.clear();
  EXPECT_EQ(WriteNetmail(rig.ctx(), Letter(rig.ctx())).fault, NetmailFault::kNoDirectory);
}

TEST(NetmailWriterTest, RescanSemaphoreOnlyForTheMailersSetup) {
  NetmailRig rig;
  Settings& s = rig.ctx().settings;
  s.semaphore_dir = rig.dir();
  SignalRescan(rig.ctx());
  EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/FDRESCAN.NOW"));
  s.frontdoor_mode = true;
  NetmailRig::Write(rig.dir() + "/fdrescan.now", "old");
  SignalRescan(rig.ctx());
  EXPECT_EQ(NetmailRig::Read(rig.dir() + "/fdrescan.now"), "");
  EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/FDRESCAN.NOW"));
  s.semaphore_dir = rig.dir() + "/missing";
  SignalRescan(rig.ctx());  // ignored
}

}  // namespace
}  // namespace tessel
