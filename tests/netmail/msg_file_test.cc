// The *.MSG file format: the header at its offsets, the date forms, the
// file names and numbers, and writing header and text whole or not at all.
#include "netmail/msg_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/netmail/netmail_fixture.h"

namespace tessel {
namespace {

using testing::FileText;
using testing::NetmailRig;
using testing::WriteText;

// Pins down the *.MSG format from both sides: header values are encoded and checked at their byte
// offsets, hand-made bytes are decoded, and file names are turned into numbers and back. The write
// tests follow the order a message needs: WriteMsgHeader creates the file and returns the path it
// really used, then AppendMsgBody adds the text of a temporary file and a closing zero. Tests that
// touch the disk build their own NetmailRig, whose file system can be told to fail. Le16 casts
// through std::uint8_t because a plain char may be signed: the bytes 0x94 0x5D must give 23956.
std::uint16_t Le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                    (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

TEST(MsgFileHeaderTest, FieldsLieAtTheirOffsets) {
  const LocalDateTime when{2026, 12, 20, 10, 0, 7, 0, 0};
  // The numbers go in as destination net 105, destination node 42, origin net 2490, origin node 1,
  // while the bytes hold them as 42, 1, then 2490, 105. Four different values make a swapped pair
  // show up.
  MsgFileHeader h = NewMsgFileHeader("Tessel Sysop", "John Smith", "Please check", 105, 42, 2490, 1,
                                     kLetterAttribute, when);
  const MsgFileHeaderBytes raw = EncodeMsgFileHeader(h);
  const std::string b(raw.begin(), raw.end());
  // The explicit length 13 takes in the zero behind the twelve characters; without it the expected
  // string would end before the zero and the terminator would go unchecked.
  EXPECT_EQ(b.substr(0, 13), std::string("Tessel Sysop\0", 13));
  EXPECT_EQ(b.substr(36, 11), std::string("John Smith\0", 11));
  EXPECT_EQ(b.substr(72, 13), std::string("Please check\0", 13));
  EXPECT_EQ(b.substr(144, 20), std::string("20 Dec 26  10:00:07\0", 20));
  EXPECT_EQ(Le16(b, 164), 0);      // timesRead
  EXPECT_EQ(Le16(b, 166), 42);     // destNode
  EXPECT_EQ(Le16(b, 168), 1);      // origNode
  EXPECT_EQ(Le16(b, 170), 0);      // cost
  EXPECT_EQ(Le16(b, 172), 2490);   // origNet
  EXPECT_EQ(Le16(b, 174), 105);    // destNet
  EXPECT_EQ(Le16(b, 176), 23956);  // (2026 - 1980) * 512 + 12 * 32 + 20
  // Seconds are packed in steps of two, so 7 becomes 3 and the word is 20483; the odd second
  // survives only in the date text.
  EXPECT_EQ(Le16(b, 178), 10 * 2048 + 7 / 2);
  EXPECT_EQ(b.substr(180, 4), std::string(4, '\0'));
  EXPECT_EQ(Le16(b, 184), 0);
  EXPECT_EQ(Le16(b, 186), 385);
  EXPECT_EQ(Le16(b, 188), 0);

  auto back = DecodeMsgFileHeader(raw);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, h);
}

// The name fields are 36 bytes long and the subject 72, so 35 and 71 characters fit before the
// zero. Of the 40 letters N the last one kept lies at 34, of the 80 letters S at 142. Without the
// cut a long name would run into the field behind it.
TEST(MsgFileHeaderTest, NamesAndSubjectKeepATerminatingZero) {
  const std::string long_name(40, 'N');
  const std::string long_subject(80, 'S');
  MsgFileHeader h = NewMsgFileHeader(long_name, long_name, long_subject, 1, 1, 1, 1,
                                     kLetterAttribute, LocalDateTime{});
  const MsgFileHeaderBytes raw = EncodeMsgFileHeader(h);
  EXPECT_EQ(raw[35], 0);
  EXPECT_EQ(raw[71], 0);
  EXPECT_EQ(raw[143], 0);
  EXPECT_EQ(raw[34], 'N');
  EXPECT_EQ(raw[142], 'S');
}

TEST(MsgFileHeaderTest, DateTextAndPackedForms) {
  // The date is (year - 1980) * 512 + month * 32 + day, the time hour * 2048 + minute * 32 +
  // second / 2. Thus 00:47:44 gives 1504 + 22 = 1526, and the 59 seconds of the last case round
  // down to 29 while the text keeps them.
  struct Case {
    LocalDateTime when;
    const char* text;
    std::uint16_t date;
    std::uint16_t time;
  } cases[] = {
      {{2026, 12, 20, 10, 0, 0, 0, 0}, "20 Dec 26  10:00:00", 23956, 20480},
      {{2003, 1, 5, 0, 47, 44, 0, 0}, "05 Jan 03  00:47:44", (23 * 512) + 32 + 5, 47 * 32 + 22},
      {{1999, 7, 31, 23, 59, 59, 0, 0},
       "31 Jul 99  23:59:59",
       (19 * 512) + 7 * 32 + 31,
       23 * 2048 + 59 * 32 + 29},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MsgDateTimeText(c.when), c.text);
    EXPECT_EQ(DosPackedDate(c.when), c.date) << c.text;
    EXPECT_EQ(DosPackedTime(c.when), c.time) << c.text;
  }
}

// Real files carry whatever memory held behind a name's terminating zero.
TEST(MsgFileHeaderTest, ReaderStopsAtTheFirstZeroOrTakesTheWholeField) {
  MsgFileHeaderBytes raw{};
  const std::string from = std::string("John Smith\0\x12\xFE\x7F", 14);
  std::copy(from.begin(), from.end(), raw.begin());
  // A name that fills its field is taken at its full 36 characters. A reader that only looked for
  // a zero would run on into the subject and return the T's followed by "Hi".
  std::fill(raw.begin() + 36, raw.begin() + 72, 'T');  // no zero at all
  const std::string subject = "Hi";
  std::copy(subject.begin(), subject.end(), raw.begin() + 72);
  // The 19 characters and the byte 255 fill the 20-byte field, so there is no zero to stop at: 255
  // has to end the date just as a zero would.
  const std::string date = "05 Jan 93  21:07:33\xFF";
  std::copy(date.begin(), date.end(), raw.begin() + 144);
  auto h = DecodeMsgFileHeader(raw);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->from, "John Smith");
  EXPECT_EQ(h->to, std::string(36, 'T'));
  EXPECT_EQ(h->subject, "Hi");
  EXPECT_EQ(h->date_text, "05 Jan 93  21:07:33");

  raw[144] = 0xFF;  // no zero in the field, 255 in its first place
  EXPECT_EQ(DecodeMsgFileHeader(raw)->date_text, "");
}

TEST(MsgFileHeaderTest, AFileShorterThanItsHeaderIsNoMessageFile) {
  NetmailRig rig;
  const std::string path = rig.netmail_dir() + "/5.MSG";
  // The last header word lies at 188 and 189, so a header takes 190 bytes and this file is one
  // byte short.
  WriteText(path, std::string(189, 'x'));
  auto h = ReadMsgHeader(rig.fs(), path);
  EXPECT_FALSE(h.ok());
  EXPECT_EQ(h.message(), kNoMessageFileText);
  EXPECT_FALSE(ReadMsgHeader(rig.fs(), rig.netmail_dir() + "/6.MSG").ok());
}

// Only a name made of digits before the extension has a number; the others give 0, which therefore
// means "no number". The largest 32-bit value still counts, but 99999999999 must give 0 and not
// wrap round to 1215752191.
TEST(MsgFileNameTest, NumbersOfNames) {
  struct Case {
    const char* name;
    std::uint32_t number;
  } cases[] = {
      {"7.MSG", 7},
      {"0042.MSG", 42},
      {"12.msg", 12},
      {"README.MSG", 0},
      {".MSG", 0},
      {"12a.MSG", 0},
      {"-3.MSG", 0},
      {"4294967295.MSG", 4294967295u},
      {"99999999999.MSG", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MsgFileNumber(c.name), c.number) << c.name;
}

TEST(MsgFileNameTest, NextNameFollowsTheLargestNumber) {
  struct Case {
    std::vector<std::string> files;
    std::string next;
  } cases[] = {
      {{}, "2.msg"},  // 1 is the tossers' highwater mark
      {{"7.MSG", "12.MSG", "README.MSG"}, "13.MSG"},
      {{"1.msg"}, "2.msg"},
      {{"0042.MSG", "9.msg"}, "43.MSG"},
      {{"README.MSG"}, "2.msg"},
      {{"notes.txt"}, "2.msg"},
  };
  for (const Case& c : cases) {
    NetmailRig rig;
    for (const std::string& f : c.files)
      WriteText(rig.netmail_dir() + "/" + f, "x");
    // The folder is passed with a trailing slash, and the result must not contain a second one.
    EXPECT_EQ(NextMsgFileName(rig.fs(), rig.netmail_dir() + "/"), rig.netmail_dir() + "/" + c.next);
  }
  NetmailRig rig;
  EXPECT_EQ(NextMsgFileName(rig.fs(), rig.dir() + "/missing"), "");
  EXPECT_EQ(NextMsgFileName(rig.fs(), ""), "");
}

TEST(MsgFileNameTest, ListedFilesAreSortedByNumberWithTheirNamesAsFound) {
  NetmailRig rig;
  for (const char* f : {"12.MSG", "7.msg", "0042.MSG", "README.MSG", "100.MSG"})
    WriteText(rig.netmail_dir() + "/" + f, "x");
  // A directory with a message file's name must not be listed. The expected order is by value,
  // since sorting by text would put 100 before 12; README.MSG stays in the list as number 0.
  std::filesystem::create_directory(rig.netmail_dir() + "/3.MSG");
  auto files = ListMsgFiles(rig.fs(), rig.netmail_dir());
  ASSERT_TRUE(files.ok());
  std::vector<std::string> names;
  for (const MsgFileEntry& e : *files)
    names.push_back(std::to_string(e.number) + ":" + e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"0:README.MSG", "7:7.msg", "12:12.MSG", "42:0042.MSG",
                                             "100:100.MSG"}));
}

TEST(MsgFileWriteTest, ATakenNumberMovesOnToTheNext) {
  NetmailRig rig;
  const std::string name = NextMsgFileName(rig.fs(), rig.netmail_dir());
  // Another program writes 2.msg between the look and the write.
  WriteText(name, "theirs");
  // The name passed in is only a proposal: 2.msg exists by now, so the header goes to 3.msg, and
  // callers have to go on with the returned path.
  auto written = WriteMsgHeader(rig.fs(), name, MsgFileHeader{});
  ASSERT_TRUE(written.ok()) << written.message();
  EXPECT_EQ(*written, rig.netmail_dir() + "/3.msg");
  EXPECT_EQ(FileText(name), "theirs");
  EXPECT_EQ(FileText(*written).size(), kMsgFileHeaderSize);
}

TEST(MsgFileWriteTest, AFailedHeaderWriteLeavesNoFile) {
  NetmailRig rig;
  rig.fs().Fail(FileOp::kWrite);
  auto written = WriteMsgHeader(rig.fs(), rig.netmail_dir() + "/2.msg", MsgFileHeader{});
  EXPECT_FALSE(written.ok());
  EXPECT_TRUE(NetmailRig::Names(rig.netmail_dir()).empty());
  // With the faults gone, the next failure can only come from the missing directory.
  rig.fs().ClearFaults();
  EXPECT_FALSE(WriteMsgHeader(rig.fs(), rig.dir() + "/missing/2.msg", MsgFileHeader{}).ok());
}

TEST(MsgFileWriteTest, BodyIsTheTextAndExactlyOneZero) {
  NetmailRig rig;
  const std::string msg = rig.netmail_dir() + "/2.msg";
  ASSERT_TRUE(WriteMsgHeader(rig.fs(), msg, MsgFileHeader{}).ok());
  // Longer than one copy block, and ending in a way a zero-padded copy
  // would betray.
  std::string text;
  for (int i = 0; text.size() < 100000; ++i)
    text += "Line " + std::to_string(i) + "\r";
  const std::string temp = rig.dir() + "/temp/0A0B0C0D";
  WriteText(temp, text);
  ASSERT_TRUE(AppendMsgBody(rig.fs(), msg, temp).ok());
  const std::string file = FileText(msg);
  // The size is checked first: padding from a block copy would make the file longer than header,
  // text and one zero.
  ASSERT_EQ(file.size(), kMsgFileHeaderSize + text.size() + 1);
  EXPECT_EQ(file.substr(kMsgFileHeaderSize, text.size()), text);
  EXPECT_EQ(file.back(), '\0');
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST(MsgFileWriteTest, AFailedBodyWriteIsReported) {
  NetmailRig rig;
  const std::string msg = rig.netmail_dir() + "/2.msg";
  ASSERT_TRUE(WriteMsgHeader(rig.fs(), msg, MsgFileHeader{}).ok());
  const std::string temp = rig.dir() + "/temp/0A0B0C0D";
  WriteText(temp, "Hello\r");
  rig.fs().Fail(FileOp::kWrite, msg, /*after=*/1);  // the text goes, the zero does not
  EXPECT_FALSE(AppendMsgBody(rig.fs(), msg, temp).ok());
  // The temporary file is used up on failure as well as on success, so a caller cannot try again
  // with the same one.
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_FALSE(AppendMsgBody(rig.fs(), msg, rig.dir() + "/temp/none").ok());
}

}  // namespace
}  // namespace tessel
