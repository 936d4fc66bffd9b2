// The notice batch over a small base: who gets a letter, what the file
// holds, deleting only what was answered, and the failures.
#include "netmail/notices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "msgbase/header_file.h"
#include "netmail/msg_file.h"
#include "tests/netmail/netmail_fixture.h"
#include "tests/support/crashmail.h"

namespace tessel {
namespace {

using testing::FileText;
using testing::NetmailRig;
using testing::WriteText;

// Runs SendNotices over a small message base and checks the netmails, the deletions and the
// screen. A test describes its messages with this struct; Base writes them as base files, opens
// the header file and fills the list, and must come before Send. Send queues the keys first and
// then starts the batch, which reads them from the scripted input. Written and Body read the
// netmail folder back, and Header rereads a record of the base to see whether it was deleted. All
// of it happens in the scratch directory of one rig per test.
struct Message {
  std::string from;
  std::string address;  // the MSGID address; empty: no MSGID, no origin
  bool tagged = true;
  // Board 2 is the ordinary folder and board 3 the excluded one, as SetUp names them.
  int board = 2;
  // The reply links hold message numbers, which start at 1 in these bases, so 0 means no link.
  std::uint16_t prevreply = 0;
  std::uint16_t nextreply = 0;
};

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings& s = rig_.ctx().settings;
    s.base_dir = rig_.dir();
    s.folders.Set(2, "Sysop chat");
    s.folders.Set(3, "Excluded chat", true);
    // The semaphore is written only in this mode, and the tests use its presence to tell whether a
    // rescan was signalled.
    s.frontdoor_mode = true;
    s.semaphore_dir = rig_.dir();
  }

  // Writes the base and the list (numbers from 1, all in record order).
  void Base(const std::vector<Message>& messages) {
    // One buffer for each base file. The loop adds one entry per message to each of them, so a
    // position means the same message throughout.
    std::string hdr, idx, toidx, txt;
    std::vector<MsgNode> nodes;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const Message& m = messages[i];
      std::string text;
      if (!m.address.empty())
        text = "\x01MSGID: " + m.address + " 1234abcd\r";
      text += "Hello all.\r";
      MsgHdr h;
      // Message numbers count from 1 and record numbers from 0: the first message has number 1 and
      // record 0. Header() takes the record number.
      h.msgnum = static_cast<std::int16_t>(i + 1);
      h.board = static_cast<std::uint8_t>(m.board);
      h.whofrom = m.from;
      h.whoto = "All";
      h.subject = "Subject " + std::to_string(i + 1);
      h.postdate = "03-02-92";
      h.posttime = "09:05";
      h.prevreply = m.prevreply;
      h.nextreply = m.nextreply;
      // Taken before this message's block is added, so it is the number of blocks already there:
      // the third message starts at block 2. This holds because each message is exactly one block
      // long, and a test's text has to fit into that.
      h.startblock = static_cast<std::uint16_t>(txt.size() / kMsgTxtBlockSize);
      h.numblocks = 1;
      const MsgTxtBlockBytes block = EncodeMsgTxtBlock(MakeTextBlock(text));
      txt.append(block.begin(), block.end());
      const MsgHdrBytes raw = EncodeMsgHdr(h);
      hdr.append(raw.begin(), raw.end());
      const MsgIdxBytes e = EncodeMsgIdx(IndexEntryFor(h));
      idx.append(e.begin(), e.end());
      const MsgToIdxBytes n = EncodeMsgToIdx(MsgToIdx{ToIdxName(h)});
      toidx.append(n.begin(), n.end());
      MsgNode node;
      node.tag = m.tagged ? 1 : 0;
      node.board = h.board;
      node.msgnum = h.msgnum;
      node.recno = static_cast<std::uint32_t>(i);
      nodes.push_back(node);
    }
    WriteText(rig_.dir() + "/MSGHDR.BBS", hdr);
    WriteText(rig_.dir() + "/MSGIDX.BBS", idx);
    WriteText(rig_.dir() + "/MSGTOIDX.BBS", toidx);
    WriteText(rig_.dir() + "/MSGTXT.BBS", txt);
    const MsgInfoBytes info = EncodeMsgInfo(MsgInfo{});
    WriteText(rig_.dir() + "/MSGINFO.BBS", std::string(info.begin(), info.end()));
    Context& ctx = rig_.ctx();
    // The files must be on disk before the header file is opened.
    ctx.header_file = std::make_unique<HeaderFile>(rig_.fs(), rig_.dir() + "/MSGHDR.BBS");
    bool rw = false;
    // A failed ASSERT leaves only Base, not the test that called it.
    ASSERT_TRUE(ctx.header_file->OpenForRun(&rw).ok());
    ctx.list.BuildInOrder(nodes);
    ctx.list.set_count(static_cast<std::int32_t>(nodes.size()));
  }

  // The options box's keys, then Enter.
  void Send(NoticeKind kind, std::vector<KeyCode> option_keys = {}) {
    // The keys have to wait in the queue before the batch starts, as SendNotices does not return
    // until it has finished.
    for (KeyCode k : option_keys)
      rig_.input().Key(k);
    rig_.input().Key(key::kEnter);
    SendNotices(rig_.ctx(), kind);
  }

  std::vector<MsgFileHeader> Written() {
    std::vector<MsgFileHeader> out;
    // The list is sorted by number, and numbers are given out in writing order, so the first
    // element is the first notice.
    const auto files = ListMsgFiles(rig_.fs(), rig_.netmail_dir());
    for (const MsgFileEntry& e : *files)
      out.push_back(*ReadMsgHeader(rig_.fs(), rig_.netmail_dir() + "/" + e.name));
    return out;
  }
  std::string Body(const std::string& name) {
    return FileText(rig_.netmail_dir() + "/" + name).substr(kMsgFileHeaderSize);
  }
  MsgHdr Header(std::uint32_t recno) { return *rig_.ctx().header_file->Read(recno); }

  NetmailRig rig_;
};

TEST_F(NoticesTest, OneDatedNoticePerSenderInARow) {
  // A sender is skipped only when the message just before had the same one. The second message of
  // Ann Able gets no notice, but the fourth does, since Bob Baker's came between. Cy Cole's is not
  // tagged. That makes three letters from five messages.
  Base({{"Ann Able", "2:2490/7"},
        {"Ann Able", "2:2490/7"},
        {"Bob Baker", "1:105/42.3"},
        {"Ann Able", "2:2490/7"},
        {"Cy Cole", "2:2490/9", false}});
  Send(NoticeKind::kQuestionableDate);
  const std::vector<MsgFileHeader> w = Written();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].to, "Ann Able");
  EXPECT_EQ(w[1].to, "Bob Baker");
  EXPECT_EQ(w[2].to, "Ann Able");
  EXPECT_EQ(w[1].subject, "Please check your system's date and time");
  EXPECT_EQ(w[1].dest_net, 105);
  EXPECT_EQ(w[1].dest_node, 42);
  EXPECT_EQ(w[1].attribute, kLetterAttribute);
  // The sender is in the own zone and has no point, so INTL and TOPT are absent here. The REPLY
  // line repeats the address and serial of the message's MSGID.
  EXPECT_EQ(Body("2.msg"),
            std::string("\x01MSGID: 2:2490/1@fidonet 6b27b530\r\n"
                        "\x01PID: tessel [2.25]\r\n"
                        "\x01REPLY: 2:2490/7 1234abcd\r\n"
                        "\x01"
                        "FLAGS DIR\r\n"
                        " * Reply to message in \"Sysop chat\"\r\r"
                        "       Dear Ann,\r\r"
                        "       a somewhat dubiously dated message (Monday, March 2nd, 1992, "
                        "09:05) regarding \"Subject 1\" was found.  This message originated "
                        "from your system.  Please *triple check* your computer's date and time "
                        "settings before posting any new messages in the future.  For the "
                        "smooth operation of the network (MSGID's, events and much more) "
                        "properly set system clocks are mandatory.\r\r"
                        "       Many thanks in advance for your understanding.\r\r"
                        "       Greetings,\r\r"
                        "       Tessel.\r") +
                std::string(1, '\0'));
  // To another zone with a point: INTL and TOPT; two seconds later.
  const std::string kludges =
      "\x01INTL 1:105/42 2:2490/1\r\n\x01TOPT 3\r\n\x01MSGID: 2:2490/1@fidonet 6b27b532\r\n";
  EXPECT_EQ(Body("3.msg").substr(0, kludges.size()), kludges);
  EXPECT_TRUE(std::filesystem::exists(rig_.dir() + "/FDRESCAN.NOW"));
  EXPECT_NE(rig_.display().Text(25).find("3 messages have been written."), std::string::npos);
}

TEST_F(NoticesTest, WithoutFlagsDirAndWithTheSharperParagraph) {
  Base({{"Johnny", "2:2490/7"}});
  // The first option, FLAGS DIR, is on at the start and the first Space turns it off. Down moves
  // to the sharper paragraph, which is off, and the second Space turns it on.
  Send(NoticeKind::kHandle, {key::kSpace, key::kDown, key::kSpace});
  const std::string body = Body("2.msg");
  EXPECT_EQ(body.find("FLAGS DIR"), std::string::npos);
  EXPECT_NE(body.find("       Dear \"Johnny\",\r\r"), std::string::npos);
  EXPECT_NE(body.find("If you feel the urgent need"), std::string::npos);
  EXPECT_EQ(Written()[0].subject, "No handles, please!");
}

TEST_F(NoticesTest, NoAddressOrAnExcludedFolderGetsNoNotice) {
  // Three different reasons for the same result: no MSGID to take an address from, a folder marked
  // as excluded, and an address with net 0. With no letter written there is nothing to rescan, so
  // the semaphore stays away.
  Base({{"Ann Able", ""}, {"Bob Baker", "2:2490/8", true, 3}, {"Cy Cole", "2:0/9"}});
  Send(NoticeKind::kQuestionableDate);
  EXPECT_TRUE(Written().empty());
  EXPECT_FALSE(std::filesystem::exists(rig_.dir() + "/FDRESCAN.NOW"));
}

TEST_F(NoticesTest, IllegalHeaderNoticesGoToEveryMessageInAsciiNames) {
  // Unlike the dated notices, two messages in a row from one sender give two letters, as each
  // header is faulty in itself. In the DOS character set 0x81 and 0x94 are the umlauts u and o,
  // which are spelt "ue" and "oe" so that the notice's own header stays within ASCII.
  Base({{"J\x81rgen M\x94ller", "2:2490/7"}, {"J\x81rgen M\x94ller", "2:2490/7"}});
  Send(NoticeKind::kIllegalHeader);
  const std::vector<MsgFileHeader> w = Written();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].to, "Juergen Moeller");
  EXPECT_EQ(w[0].subject, "No illegal characters in Fidonet message headers, please!");
}

TEST_F(NoticesTest, DeletesOnlyTheMessagesWhoseSenderWasTold) {
  // The three messages form one reply chain: 1 points to 2, 2 back to 1 and on to 3, 3 back to 2.
  // Both neighbours of the middle one are deleted, so both its links have to become 0.
  Base({{"Ann Able", "2:2490/7", true, 2, 0, 2},
        {"Bob Baker", "", true, 2, 1, 3},
        {"Cy Cole", "2:2490/9", true, 2, 2, 0}});
  rig_.ctx().settings.accessmode = true;
  Send(NoticeKind::kQuestionableDate);  // the third option is YES in read-write mode
  EXPECT_EQ(Written().size(), 2u);
  EXPECT_TRUE(IsDeleted(Header(0)));
  EXPECT_FALSE(IsDeleted(Header(1)));  // no address, no notice, kept
  EXPECT_TRUE(IsDeleted(Header(2)));
  // The kept message no longer links into the deleted ones.
  EXPECT_EQ(Header(1).prevreply, 0);
  EXPECT_EQ(Header(1).nextreply, 0);
  EXPECT_EQ(rig_.ctx().deleted_messages, 2);
  // The header file is opened for writing only while the batch needs it and must be read-only
  // again afterwards.
  EXPECT_FALSE(rig_.ctx().header_file->writable());
}

TEST_F(NoticesTest, AFailedNoticeIsRemovedNotCountedAndItsMessageKept) {
  Base({{"Ann Able", "2:2490/7"}, {"Bob Baker", "2:2490/8"}});
  rig_.ctx().settings.accessmode = true;
  // The first notice's text cannot be written behind its header (while
  // the message file has its unfinished name).
  Fault fault;
  fault.op = FileOp::kWrite;
  fault.path = rig_.netmail_dir() + "/2.$$$";
  // The header write passes and the text write fails. The second notice also works under 2.$$$,
  // because the first never became 2.msg; the limit of one failure lets it through.
  fault.after = 1;
  fault.times = 1;
  rig_.fs().Add(fault);
  Send(NoticeKind::kQuestionableDate);
  const std::vector<MsgFileHeader> w = Written();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].to, "Bob Baker");
  EXPECT_FALSE(IsDeleted(Header(0)));
  EXPECT_TRUE(IsDeleted(Header(1)));
  EXPECT_NE(rig_.display().Text(25).find("One message has been written."), std::string::npos);
}

TEST_F(NoticesTest, ADeleteThatCannotBeWrittenIsSaidAndTheLettersGoOn) {
  Base({{"Ann Able", "2:2490/7"}, {"Bob Baker", "2:2490/8"}});
  rig_.ctx().settings.accessmode = true;
  // Only the base's header file is hit, so writing the letters is not disturbed.
  rig_.fs().Fail(FileOp::kWrite, rig_.dir() + "/MSGHDR.BBS");
  Send(NoticeKind::kQuestionableDate);
  EXPECT_EQ(Written().size(), 2u);
  EXPECT_FALSE(IsDeleted(Header(0)));
  EXPECT_FALSE(IsDeleted(Header(1)));
  EXPECT_EQ(rig_.ctx().deleted_messages, 0);
  // Once, not for every message.
  EXPECT_EQ(rig_.display().sounds(), (std::vector<std::string>{"noise", "alarm", "noise"}));
  EXPECT_NE(rig_.display().Text(25).find("2 messages have been written."), std::string::npos);
  EXPECT_FALSE(rig_.ctx().header_file->writable());
}

TEST_F(NoticesTest, ReadOnlyNeverDeletes) {
  Base({{"Ann Able", "2:2490/7"}});
  rig_.ctx().settings.accessmode = false;
  // End moves to the last option and Space tries to switch it on; in read-only mode this must have
  // no effect.
  Send(NoticeKind::kQuestionableDate, {key::kEnd, key::kSpace});
  EXPECT_EQ(Written().size(), 1u);
  EXPECT_FALSE(IsDeleted(Header(0)));
}

TEST_F(NoticesTest, AnUnusableTemporaryDirectoryStopsBeforeAnyNotice) {
  Base({{"Ann Able", "2:2490/7"}});
  rig_.ctx().settings.temp_dir = rig_.dir() + "/missing";
  // Send is not used because it queues a single Enter, and the warning box needs one of its own.
  rig_.input().Key(key::kEnter);  // the options
  rig_.input().Key(key::kEnter);  // the warning box
  SendNotices(rig_.ctx(), NoticeKind::kQuestionableDate);
  EXPECT_TRUE(Written().empty());
  EXPECT_FALSE(IsDeleted(Header(0)));
}

TEST_F(NoticesTest, EscInTheOptionsSendsNothing) {
  Base({{"Ann Able", "2:2490/7"}});
  // Send would add an Enter behind the Esc, so the batch is started directly.
  rig_.input().Key(key::kEsc);
  SendNotices(rig_.ctx(), NoticeKind::kHandle);
  EXPECT_TRUE(Written().empty());
}

TEST_F(NoticesTest, CrashmailExportsTheNotices) {
  if (!testing::Crashmail::Installed())
    GTEST_SKIP() << "crashmail is not installed";
  Base({{"Ann Able", "2:2490/7"}, {"Bob Baker", "1:105/42.3"}});
  Send(NoticeKind::kQuestionableDate);
  testing::Crashmail crashmail(rig_.dir() + "/cm", rig_.netmail_dir(), "2:2490/1");
  ASSERT_EQ(crashmail.Scan(), 0);
  const auto out = crashmail.Outbound();
  ASSERT_EQ(out.size(), 2u) << crashmail.log();
  EXPECT_EQ(out[0].to, "Ann Able");
  EXPECT_EQ(out[1].to, "Bob Baker");
  // The header carries only 105/42. That the log shows 1:105/42.3 proves that another program
  // could read zone and point from the INTL and TOPT lines.
  EXPECT_NE(crashmail.log().find("to \"Bob Baker\" at 1:105/42.3"), std::string::npos);
}

}  // namespace
}  // namespace tessel
