// Netmail against a real tosser: crashmail's scan exports the *.MSG files
// this program writes exactly as written, and the *.MSG files crashmail
// tosses read back as crashmail wrote them.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "netmail/msg_file.h"
#include "netmail/netmail_writer.h"
#include "tests/netmail/netmail_fixture.h"
#include "tests/support/crashmail.h"

namespace tessel {
namespace {

using testing::Crashmail;
using testing::FileText;
using testing::NetmailRig;
using testing::PacketMessage;

// Skipping in SetUp keeps the test body from running, so a machine without the tool reports these
// tests as skipped and not as failed.
class CrashmailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Crashmail::Installed())
      GTEST_SKIP() << "crashmail is not installed (scripts/install-deps.sh installs it)";
  }
};

// Letters go out through WriteNetmail, crashmail packs them, and the packets are compared field by
// field with what was sent.
TEST_F(CrashmailTest, ScanExportsWhatWasWritten) {
  NetmailRig rig;
  Crashmail crashmail(rig.dir(), rig.netmail_dir(), "2:2490/1");
  struct Sent {
    NetAddress dest;
    std::string to;
    std::string subject;
    std::string letter;
  } sent[] = {
      {{1, 105, 42, 3},
       "John Smith",
       "Please check your system's date and time",
       "       Dear John,\r\r       a somewhat dubiously dated message was found.\r\r"},
      {{2, 2490, 7, 0}, "Johnny", "No handles, please!", "       Dear \"Johnny\",\r\r"},
  };
  std::vector<std::string> texts;
  for (const Sent& s : sent) {
    NetmailLetter letter{s.to, s.subject, s.dest, kLetterAttribute, ""};
    // The control lines go in front of the letter and are part of the expected text, so the
    // comparison below covers them too.
    letter.text = NetmailKludges(rig.ctx(), s.dest) + s.letter;
    NetmailWritten w = WriteNetmail(rig.ctx(), letter);
    ASSERT_TRUE(w.ok()) << w.message;
    texts.push_back(letter.text);
  }
  ASSERT_EQ(crashmail.Scan(), 0) << crashmail.log();
  const std::vector<PacketMessage> out = crashmail.Outbound();
  ASSERT_EQ(out.size(), 2u) << crashmail.log();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const PacketMessage& m = out[i];
    const Sent& s = sent[i];
    EXPECT_EQ(m.from, "Tessel Sysop");
    EXPECT_EQ(m.to, s.to);
    EXPECT_EQ(m.subject, s.subject);
    EXPECT_EQ(m.date_time, "20 Dec 26  10:00:00");
    EXPECT_EQ(m.orig_net, 2490);
    EXPECT_EQ(m.orig_node, 1);
    EXPECT_EQ(m.dest_net, s.dest.net);
    EXPECT_EQ(m.dest_node, s.dest.node);
    EXPECT_TRUE(m.attribute & kMsgFilePrivate);
    // The text as written; crashmail adds its Via line behind it.
    EXPECT_EQ(m.text.substr(0, texts[i].size()), texts[i]);
    // The search starts behind the written text, so a Via line placed inside or before it would
    // not count.
    EXPECT_NE(m.text.find("\x01Via 2:2490/1", texts[i].size()), std::string::npos);
  }
  // The zone and point came through the control lines.
  EXPECT_NE(crashmail.log().find("to \"John Smith\" at 1:105/42.3"), std::string::npos)
      << crashmail.log();
  // A destination with point 0 is logged without a point.
  EXPECT_NE(crashmail.log().find("to \"Johnny\" at 2:2490/7"), std::string::npos);
  // And crashmail marked both files sent.
  auto files = ListMsgFiles(rig.fs(), rig.netmail_dir());
  ASSERT_TRUE(files.ok());
  for (const MsgFileEntry& e : *files) {
    // Read again from disk, because crashmail sets the flag in the file itself.
    auto h = ReadMsgHeader(rig.fs(), rig.netmail_dir() + "/" + e.name);
    ASSERT_TRUE(h.ok());
    EXPECT_TRUE(h->attribute & kMsgFileSent) << e.name;
  }
}

TEST_F(CrashmailTest, TossedMessagesReadBackAsWritten) {
  NetmailRig rig;
  Crashmail crashmail(rig.dir(), rig.netmail_dir(), "2:2490/1");
  // The opposite direction: crashmail receives a message from another system and creates the *.MSG
  // file that this program then reads.
  ASSERT_EQ(crashmail.WriteAndToss("John Smith", "1:105/42", "Tessel Sysop", "2:2490/1",
                                   "Hello from afar", "First line\r\nSecond line\r\n"),
            0)
      << crashmail.log();
  auto files = ListMsgFiles(rig.fs(), rig.netmail_dir());
  ASSERT_TRUE(files.ok());
  ASSERT_EQ(files->size(), 1u) << crashmail.log();
  const std::string path = rig.netmail_dir() + "/" + files->front().name;
  auto h = ReadMsgHeader(rig.fs(), path);
  ASSERT_TRUE(h.ok()) << h.message();
  EXPECT_EQ(h->from, "John Smith");
  EXPECT_EQ(h->to, "Tessel Sysop");
  EXPECT_EQ(h->subject, "Hello from afar");
  EXPECT_EQ(h->orig_net, 105);
  EXPECT_EQ(h->orig_node, 42);
  EXPECT_EQ(h->dest_net, 2490);
  EXPECT_EQ(h->dest_node, 1);
  // The same length as a stamp such as "20 Dec 26  10:00:00".
  EXPECT_EQ(h->date_text.size(), 19u) << h->date_text;
  // The fixed header is cut off so that the searches below see only the message text.
  const std::string text = FileText(path).substr(kMsgFileHeaderSize);
  // INTL names the destination first and the origin second.
  EXPECT_NE(text.find("\x01INTL 2:2490/1 1:105/42\r"), std::string::npos);
  // The CR LF pairs handed to crashmail are stored as a bare CR.
  EXPECT_NE(text.find("First line\rSecond line\r"), std::string::npos);
  // The stored text ends with a zero byte, which FileText keeps.
  EXPECT_EQ(text.back(), '\0');
}

}  // namespace
}  // namespace tessel
