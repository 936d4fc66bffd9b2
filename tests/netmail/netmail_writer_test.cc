// Writing a whole netmail into the netmail folder: what lands on disk, and
// that a netmail that cannot be written whole leaves nothing behind.
#include "netmail/netmail_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "tests/netmail/netmail_fixture.h"

namespace tessel {
namespace {

using testing::FileText;
using testing::NetmailRig;
using testing::WriteText;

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

  // The header has room for net and node only. Zone 1 and point 3 of the destination 1:105/42.3
  // travel in the INTL and TOPT lines of the text.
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
  const std::string file = FileText(w.path);
  std::string expected =
      "\x01INTL 1:105/42 2:2490/1\r\n"
      "\x01TOPT 3\r\n"
      "\x01MSGID: 2:2490/1@fidonet 6b27b530\r\n"
      "\x01PID: tessel [2.25]\r\n"
      "       Dear John,\r\r";
  // The closing zero is added by hand because a string built from a literal stops before its
  // terminator.
  expected.push_back('\0');
  EXPECT_EQ(file.substr(kMsgFileHeaderSize), expected);
}

TEST(NetmailWriterTest, TwoNetmailsInOneSecondGetTheirOwnFilesAndIdentifiers) {
  NetmailRig rig;
  NetmailWritten a = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  NetmailWritten b = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(b.path, rig.netmail_dir() + "/3.msg");
  EXPECT_NE(FileText(a.path).find("6b27b530"), std::string::npos);
  EXPECT_NE(FileText(b.path).find("6b27b531"), std::string::npos);
}

// A mailer looking at the folder at any moment of the write, as one does
// when this program is killed there, finds no message or the whole one.
TEST(NetmailWriterTest, AMessageFileIsNeverSeenHalfWritten) {
  NetmailRig rig;
  // Counts the hook's calls, so that an empty list of findings cannot come from a hook that never
  // ran.
  int looks = 0;
  std::vector<std::string> seen;
  // The hook reads the folder directly and not through rig.fs(), so looking does not set off the
  // hook again.
  rig.fs().SetCallHook([&](FileOp, const std::string&) {
    ++looks;
    for (const std::string& name : NetmailRig::Names(rig.netmail_dir())) {
      // The unfinished 2.$$$ may be incomplete; only a name ending in .msg promises a whole
      // message.
      if (!name.ends_with(".msg"))
        continue;
      const std::string file = FileText(rig.netmail_dir() + "/" + name);
      // A bare header counts as half written too. The size test has to come first, because back()
      // must not be called on an empty string.
      if (file.size() <= kMsgFileHeaderSize || file.back() != '\0')
        seen.push_back(name + " of " + std::to_string(file.size()) + " bytes");
    }
  });
  const NetmailWritten w = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  rig.fs().SetCallHook(nullptr);
  ASSERT_TRUE(w.ok()) << w.message;
  EXPECT_GT(looks, 5);
  // The message is only evaluated when the check fails, so front() is not reached with an empty
  // list.
  EXPECT_TRUE(seen.empty()) << seen.front();
  EXPECT_EQ(NetmailRig::Names(rig.netmail_dir()), std::vector<std::string>{"2.msg"});
}

// Another program writes 2.msg while this one writes its letter: the
// letter takes the next number and leaves the other's file alone.
TEST(NetmailWriterTest, ANumberTakenMeanwhileIsLeftToItsWriter) {
  NetmailRig rig;
  const std::string theirs = rig.netmail_dir() + "/2.msg";
  rig.fs().SetCallHook([&](FileOp op, const std::string&) {
    // The rival file appears just as the letter is about to take its name, the latest moment at
    // which 2.msg can be lost. The exists test makes this happen once, so the rename to 3.msg
    // meets no new rival.
    if (op == FileOp::kRename && !std::filesystem::exists(theirs))
      std::ofstream(theirs) << "another program's letter";
  });
  const NetmailWritten w = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
  rig.fs().SetCallHook(nullptr);
  ASSERT_TRUE(w.ok()) << w.message;
  EXPECT_EQ(w.path, rig.netmail_dir() + "/3.msg");
  EXPECT_EQ(FileText(theirs), "another program's letter");
  EXPECT_EQ(NetmailRig::Names(rig.netmail_dir()), (std::vector<std::string>{"2.msg", "3.msg"}));
}

TEST(NetmailWriterTest, FailuresLeaveNoMessageFile) {
  // The message file, under its unfinished name: its first write is its
  // header, the second its text; then it takes its own name.
  struct Case {
    const char* what;
    FileOp op;
    const char* path;  // below the rig's directory; "" for every path
    // Matching calls that still succeed before the failing one. With 1 and the message's path, the
    // header write goes through and the text write fails, giving kBody. With 1 and every path, the
    // header is again the first write and the temporary file's text the second. The message is
    // closed once after its header and once after its text, so 1 hits the second close.
    int after;
    NetmailFault fault;
  } cases[] = {
      {"header", FileOp::kOpen, "/netmail/2.$$$", 0, NetmailFault::kHeader},
      {"temporary file", FileOp::kCreateExclusive, "", 0, NetmailFault::kTempFile},
      {"text into the temporary file", FileOp::kWrite, "", 1, NetmailFault::kBody},
      {"text into the message", FileOp::kWrite, "/netmail/2.$$$", 1, NetmailFault::kBody},
      {"closing the message", FileOp::kClose, "/netmail/2.$$$", 1, NetmailFault::kBody},
      {"its own name", FileOp::kRename, "/netmail/2.msg", 0, NetmailFault::kHeader},
  };
  for (const Case& c : cases) {
    NetmailRig rig;
    rig.fs().Fail(c.op, *c.path ? rig.dir() + c.path : "", c.after);
    NetmailWritten w = WriteNetmail(rig.ctx(), Letter(rig.ctx()));
    EXPECT_EQ(w.fault, c.fault) << c.what;
    EXPECT_TRUE(w.path.empty()) << c.what;
    // The fault hits one step only; removing the unfinished file and the temporary file must still
    // work and be reported as done.
    EXPECT_FALSE(w.cleanup_failed) << c.what;
    EXPECT_TRUE(NetmailRig::Names(rig.netmail_dir()).empty()) << c.what;
    EXPECT_TRUE(NetmailRig::Names(rig.dir() + "/temp").empty()) << c.what;
  }
}

TEST(NetmailWriterTest, MissingNetmailFolder) {
  NetmailRig rig;
  rig.ctx().settings.netmail_dir = rig.dir() + "/nowhere";
  EXPECT_EQ(WriteNetmail(rig.ctx(), Letter(rig.ctx())).fault, NetmailFault::kNoDirectory);
  // An empty setting is treated like a folder that does not exist, not as the current directory.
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
  // The file is there in lower case already. It has to be found regardless of case and emptied,
  // since a second file in upper case would appear beside it on a case-sensitive file system.
  WriteText(rig.dir() + "/fdrescan.now", "old");
  SignalRescan(rig.ctx());
  EXPECT_EQ(FileText(rig.dir() + "/fdrescan.now"), "");
  EXPECT_FALSE(std::filesystem::exists(rig.dir() + "/FDRESCAN.NOW"));
  s.semaphore_dir = rig.dir() + "/missing";
  SignalRescan(rig.ctx());  // ignored
}

}  // namespace
}  // namespace tessel
