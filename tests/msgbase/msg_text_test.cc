#include "msgbase/msg_text.h"

#include <gtest/gtest.h>

#include "platform/fake_files.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::Header;
using testing::TempDir;
using testing::WriteBlocks;

MsgHdr TextRunHeader(int startblock, int numblocks) {
  MsgHdr h = Header(1, 1);
  h.startblock = static_cast<std::uint16_t>(startblock);
  h.numblocks = static_cast<std::uint16_t>(numblocks);
  return h;
}

TEST(ReadTextTest, BlockRunsAndTheirLimits) {
  TempDir dir;
  WriteBlocks(dir.path(), {"Hello ", "", "World\r", "next message"});
  const struct {
    int start;
    int count;
    const char* text;
    TextFault fault;
  } kCases[] = {
      {0, 0, "", TextFault::kNone},
      {0, 3, "Hello World\r", TextFault::kNone},  // an empty block adds nothing
      {0, 1, "Hello ", TextFault::kNone},         // never past its own blocks
      {2, 5, "World\rnext message", TextFault::kCut},
      {4, 1, "", TextFault::kCannotLocate},  // at the end of the file
      {65535, 2, "", TextFault::kCannotLocate},
  };
  auto file = TextFile::Open(RealFileSystem(), dir.path());
  ASSERT_TRUE(file.ok());
  std::string into = "left from before";
  for (const auto& c : kCases) {
    MessageText t = ReadMessageText(RealFileSystem(), dir.path(), TextRunHeader(c.start, c.count));
    EXPECT_EQ(t.text, c.text) << c.start << "+" << c.count;
    EXPECT_EQ(t.fault, c.fault) << c.start << "+" << c.count;
    // One file and one string for a walk give the same texts.
    EXPECT_EQ((*file)->ReadTextInto(TextRunHeader(c.start, c.count), into), c.fault);
    EXPECT_EQ(into, c.text) << c.start << "+" << c.count;
  }
}

TEST(ReadTextTest, AShortTailIsNoBlockAndFailuresAreReported) {
  TempDir dir;
  WriteBlocks(dir.path(), {"one", "two"});
  auto bytes = testing::FileBytes(dir.File("MSGTXT.BBS"));
  bytes.resize(bytes.size() - 1);
  testing::WriteBytes(dir.File("MSGTXT.BBS"), bytes);
  MessageText t = ReadMessageText(RealFileSystem(), dir.path(), TextRunHeader(0, 2));
  EXPECT_EQ(t.text, "one");
  EXPECT_EQ(t.fault, TextFault::kCut);
  EXPECT_EQ(ReadMessageText(RealFileSystem(), dir.path(), TextRunHeader(1, 1)).fault,
            TextFault::kCannotLocate);

  WriteBlocks(dir.path(), {"one", "two"});
  FaultyFileSystem fs(RealFileSystem());
  // The run read whole fails, then block by block the second block fails.
  for (int after : {0, 1}) {  // the second counts from the first one it sees
    Fault f;
    f.op = FileOp::kRead;
    f.path = "MSGTXT.BBS";
    f.match = PathMatch::kNameNoCase;
    f.after = after;
    f.times = 1;
    fs.Add(f);
  }
  t = ReadMessageText(fs, dir.path(), TextRunHeader(0, 2));
  EXPECT_EQ(t.text, "one");
  EXPECT_EQ(t.fault, TextFault::kReadError);
  // The same failures read into a string: the text up to the failing block
  // (the careful way reads the run whole once more before going block by
  // block).
  for (const auto& [after, times] : {std::pair{0, 2}, std::pair{1, 1}}) {
    Fault f;
    f.op = FileOp::kRead;
    f.path = "MSGTXT.BBS";
    f.match = PathMatch::kNameNoCase;
    f.after = after;
    f.times = times;
    fs.Add(f);
  }
  auto file = TextFile::Open(fs, dir.path());
  ASSERT_TRUE(file.ok());
  std::string into;
  EXPECT_EQ((*file)->ReadTextInto(TextRunHeader(0, 2), into), TextFault::kReadError);
  EXPECT_EQ(into, "one");

  TempDir empty;
  EXPECT_EQ(ReadMessageText(RealFileSystem(), empty.path(), TextRunHeader(0, 1)).fault,
            TextFault::kNoTextFile);
}

// A base of one header per case over the given blocks.
class TextHelpersTest : public ::testing::Test {
 protected:
  void Make(const std::vector<std::string>& blocks, const std::vector<MsgHdr>& headers) {
    WriteBlocks(dir_.path(), blocks);
    testing::WriteHeaders(dir_.path(), headers);
    hf_ = std::make_unique<HeaderFile>(RealFileSystem(), dir_.File("MSGHDR.BBS"));
    ASSERT_TRUE(hf_->Open(false).ok());
  }
  std::string Reply(std::uint32_t recno) {
    hf_->Seek(7);
    std::string r = ReplyKludgeFor(RealFileSystem(), dir_.path(), *hf_, recno);
    EXPECT_EQ(hf_->position(), 7u);
    return r;
  }
  AuthorInfo Author(std::uint32_t recno) {
    hf_->Seek(3);
    AuthorInfo a = AuthorAddress(RealFileSystem(), dir_.path(), *hf_, recno,
                                 [](std::string_view n) { return "<" + std::string(n) + ">"; });
    EXPECT_EQ(hf_->position(), 3u);
    return a;
  }
  TempDir dir_;
  std::unique_ptr<HeaderFile> hf_;
};

TEST_F(TextHelpersTest, ReplyKludgeForTakesTheMsgIdValue) {
  Make({"\x01PID: x\r\x01MSGID:    1:234/56 12345678\r\x01REPLY: 9:9/9 1\rtext",  // 0
        "no kludge here\r",                                                       // 1
        "body\r\x01MSG", "ID: 1:2/3 4\r",         // 2, 3: the marker split by the boundary
        "\x01MSGID: 2:345/6.7@fidonet 0000abcd",  // 4: the value ends with the block
        "\x01MSGID: not reached\r"},              // 5
       {TextRunHeader(0, 1), TextRunHeader(1, 1), TextRunHeader(2, 2), TextRunHeader(4, 1),
        TextRunHeader(0, 0), TextRunHeader(1, 2)});
  EXPECT_EQ(Reply(0), "\x01REPLY: 1:234/56 12345678");
  EXPECT_EQ(Reply(1), "");
  EXPECT_EQ(Reply(2), "");
  EXPECT_EQ(Reply(3), "\x01REPLY: 2:345/6.7@fidonet 0000abcd");
  EXPECT_EQ(Reply(4), "");   // numblocks 0
  EXPECT_EQ(Reply(5), "");   // block 2 holds no whole marker
  EXPECT_EQ(Reply(99), "");  // no such header
}

TEST_F(TextHelpersTest, AuthorAddressFromMsgIdOrOrigin) {
  const std::vector<std::string> blocks = {
      "\x01MSGID: 1:234/56 12345678\r",                                   // 0
      "\x01MSGID: 1:234/56.7@fidonet 12345678\r",                         // 1
      "\x01MSGID: somewhere 1234\rtext\r * Origin: My BBS (2:111/22)\r",  // 2
      "more\r * Origin: Far away (2:345/67)\r",                           // 3
      "hello\r * Origin: Net (fidonet #1:234/56.7)\r",                    // 4
      "x\r * Origin: Box (1:234/56)\rSEEN-BY: 234/56 57\r",               // 5
      "x\n * Origin: None (no digits)\r",                                 // 6
      "x\r * Origin: Later (3:3/3)\r",                                    // 7
      "text ending\r * Origin: X (1:2",                                   // 8
      "34/56)\rSEEN-BY: 1/2\r",                                           // 9
      "\x01MSGID: 1:2/3 1\x01REPLY: 5:5/5 2\r",                           // 10
      "\x01MSGID: 2:240/8@fidonet 1a2b3c4d\r",                            // 11
  };
  Make(blocks, {TextRunHeader(0, 1), TextRunHeader(1, 1), TextRunHeader(2, 2), TextRunHeader(4, 1),
                TextRunHeader(5, 1), TextRunHeader(6, 2), TextRunHeader(8, 2), TextRunHeader(8, 1),
                TextRunHeader(0, 0), TextRunHeader(10, 1), TextRunHeader(11, 1)});
  const struct {
    std::uint32_t recno;
    NetAddressParts expected;
  } kCases[] = {
      {0, {1, 234, 56, 0}},  // blank at position 9: the address ends there
      {1, {1, 234, 56, 7}},  // blank beyond 16: the address ends at "@"
      {2, {2, 345, 67, 0}},  // the MSGID block's origin line is not examined
      {3, {1, 234, 56, 7}},  // leading non-digits dropped
      {4, {1, 234, 56, 0}},  // a later line without parentheses
      {5, {0, 0, 0, 0}},     // no digit: the search ends before block 7
      {6, {1, 234, 56, 0}},  // a short origin line goes on in the next block
      {7, {0, 0, 0, 0}},     // ... unless its block is the message's last
      {8, {0, 0, 0, 0}},     // numblocks 0
      {9, {1, 2, 3, 0}},     // the REPLY kludge behind is cut off
      {10, {2, 240, 8, 0}},  // a short address keeps its node before "@"
  };
  for (const auto& c : kCases) {
    const AuthorInfo a = Author(c.recno);
    EXPECT_EQ((NetAddressParts{a.zone, a.net, a.node, a.point}), c.expected) << c.recno;
    EXPECT_EQ(a.name, "<Peter Brandt>");
  }
  EXPECT_EQ(Author(50), AuthorInfo{});  // no header: zeros and no name
}

TEST(ParseKludgeAddressTest, Forms) {
  const struct {
    const char* text;
    bool strip;
    NetAddressParts expected;
  } kCases[] = {
      {"1:234/56", false, {1, 234, 56, 0}},
      {"1:234/56.7", false, {1, 234, 56, 7}},
      {" 2: 345/ 6", false, {2, 345, 6, 0}},
      {"1:234/56x", false, {1, 234, 0, 0}},
      {"1:234/56x", true, {1, 234, 56, 0}},
      {"1:234/56.7 ", true, {1, 234, 56, 7}},
      {"234/56", false, {0, 234, 56, 0}},  // no ":": zone from the whole text
      {"56", false, {56, 56, 56, 0}},      // nothing removed: each part reads it all
      {"1:99999/1", false, {1, 0, 1, 0}},  // beyond 16 bits
      {"", false, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseKludgeAddress(c.text, c.strip), c.expected) << c.text;
  }
}

TEST(HeaderAddressTextsTest, PointsFromTheFirstBlock) {
  TempDir dir;
  WriteBlocks(dir.path(), {"\x01INTL 1:234/0 2:2/2\r\x01TOPT 7\r\x01"
                           "FMPT 12\rHi",
                           "text TOPT 9\r", "\x01TOPT 123456789\r", "\x01TOPT \r"});
  std::vector<MsgHdr> headers;
  auto add = [&headers](int num, int start, int blocks) {
    MsgHdr h = TextRunHeader(start, blocks);
    h.msgnum = static_cast<std::int16_t>(num);
    h.destzone = 1;
    h.destnet = 234;
    h.destnode = 0;
    h.origzone = 2;
    h.orignet = 2;
    h.orignode = 2;
    headers.push_back(h);
  };
  add(10, 0, 2);
  add(11, 0, 0);   // no text: no points
  add(12, 2, 1);   // point cut to 5 characters
  add(10, 1, 1);   // a second header with number 10 is never used
  add(13, 3, 1);   // empty point
  add(14, 60, 1);  // first block beyond the file
  testing::WriteHeaders(dir.path(), headers);
  const struct {
    int msgnum;
    AddressTexts expected;
  } kCases[] = {
      {10, {"2:2/2.12", "1:234/0.7"}}, {11, {"2:2/2", "1:234/0"}}, {12, {"2:2/2", "1:234/0.12345"}},
      {13, {"2:2/2", "1:234/0"}},      {14, {"2:2/2", "1:234/0"}}, {15, {"", ""}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(HeaderAddressTexts(RealFileSystem(), dir.path(), static_cast<std::int16_t>(c.msgnum)),
              c.expected)
        << c.msgnum;
  }
}

TEST(MessageBaseSizeTest, SumsTheMsgFilesOnly) {
  TempDir dir;
  testing::WriteBytes(dir.File("MSGHDR.BBS"), std::vector<std::uint8_t>(187));
  testing::WriteBytes(dir.File("msgtxt.bbs"), std::vector<std::uint8_t>(512));
  testing::WriteBytes(dir.File("MSGINFO.BBS"), std::vector<std::uint8_t>(406));
  testing::WriteBytes(dir.File("LASTREAD.BBS"), std::vector<std::uint8_t>(400));
  testing::WriteBytes(dir.File("MSGHDR.BAK"), std::vector<std::uint8_t>(1000));
  EXPECT_EQ(MessageBaseSize(RealFileSystem(), dir.path()), 187u + 512u + 406u);
}

}  // namespace
}  // namespace tessel
