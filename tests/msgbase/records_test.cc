/*
 * Pins the byte layout of the message base records and the rules applied to their contents. Most
 * tests encode a filled struct, compare chosen bytes with fixed offsets, then decode the bytes and
 * expect an equal struct. Others damage or shorten the encoded bytes first, to show that oversized
 * length bytes are limited while records that are too short fail to decode. The last tests cover
 * folder ranges, flag texts and the index entries derived from a header.
 */
#include "msgbase/records.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessel {
namespace {

// The numeric fields get differing byte values, so swapped fields or a wrong byte order show up in
// the offset table. The strings fill their fields except whofrom, whose 12 characters leave unused
// room behind them for the tests below.
MsgHdr FullHeader() {
  MsgHdr h;
  h.msgnum = 0x1234;
  h.prevreply = 0x0102;
  h.nextreply = 0x0304;
  h.timesread = 0x0506;
  h.startblock = 0xFFEE;
  h.numblocks = 0x0708;
  h.destnet = 0x090A;
  h.destnode = 0x0B0C;
  h.orignet = 0x0D0E;
  h.orignode = 0x0F10;
  h.destzone = 0x11;
  h.origzone = 0x12;
  h.cost = 0x1314;
  h.msgattr = 0x15;
  h.netattr = 0x16;
  h.board = 200;
  h.posttime = "23:59";
  h.postdate = "12-31-99";
  h.whoto = std::string(35, 'T');
  h.whofrom = "Peter Brandt";
  h.subject = std::string(72, 'S');
  return h;
}

TEST(MsgHdrTest, RoundTripAndFieldOffsets) {
  const MsgHdr h = FullHeader();
  const MsgHdrBytes b = EncodeMsgHdr(h);
  // Offsets and byte order as the other Hudson programs read them.
  const struct {
    // Numbers are stored low byte first, and strings as a length byte followed by a fixed field.
    // For whofrom the length is at 78 and the text starts at 79, so 12 characters end at 90 and
    // byte 91 must be zero. The subject's length at 114 plus 72 characters ends at 186, the last
    // byte of the record.
    std::size_t offset;
    std::uint8_t value;
  } kBytes[] = {{0, 0x34},  {1, 0x12},  {2, 0x02},  {4, 0x04},  {6, 0x06},  {8, 0xEE},
                {9, 0xFF},  {10, 0x08}, {12, 0x0A}, {14, 0x0C}, {16, 0x0E}, {18, 0x10},
                {20, 0x11}, {21, 0x12}, {22, 0x14}, {23, 0x13}, {24, 0x15}, {25, 0x16},
                {26, 200},  {27, 5},    {28, '2'},  {33, 8},    {34, '1'},  {42, 35},
                {43, 'T'},  {78, 12},   {79, 'P'},  {91, 0},    {114, 72},  {186, 'S'}};
  for (const auto& e : kBytes) {
    EXPECT_EQ(b[e.offset], e.value) << "offset " << e.offset;
  }
  auto back = DecodeMsgHdr(b);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, h);
}

TEST(MsgHdrTest, ShortRecordIsUnreadable) {
  const MsgHdrBytes b = EncodeMsgHdr(FullHeader());
  // A full record has 187 bytes, so this one lacks just its last byte.
  EXPECT_FALSE(DecodeMsgHdr(std::span(b).first(186)).ok());
}

TEST(MsgHdrTest, BytesBehindTheLengthAreNotRead) {
  MsgHdr h = FullHeader();
  h.whofrom = "ab";
  MsgHdrBytes b = EncodeMsgHdr(h);
  // "ab" takes bytes 79 and 80; 81 to 113 are the rest of the field, up to the subject's length
  // byte.
  for (std::size_t i = 81; i < 114; ++i) {
    b[i] = 'x';
  }
  EXPECT_EQ(DecodeMsgHdr(b)->whofrom, "ab");
}

TEST(MsgHdrTest, LengthByteLargerThanItsFieldReadsAsTheMaximum) {
  const struct {
    std::size_t offset;
    std::uint8_t length;
    // The member pointer lets one loop check every string field by its size.
    std::string MsgHdr::*field;
    std::size_t expected;
  } kCases[] = {
      {27, 0xFF, &MsgHdr::posttime, 5}, {33, 9, &MsgHdr::postdate, 8},
      {42, 36, &MsgHdr::whoto, 35},     {78, 255, &MsgHdr::whofrom, 35},
      {114, 73, &MsgHdr::subject, 72},
  };
  for (const auto& c : kCases) {
    // Each case starts from a fresh encoding, so only one length byte is wrong at a time.
    MsgHdrBytes b = EncodeMsgHdr(FullHeader());
    b[c.offset] = c.length;
    auto h = DecodeMsgHdr(b);
    ASSERT_TRUE(h.ok());
    EXPECT_EQ(((*h).*c.field).size(), c.expected) << "offset " << c.offset;
  }
}

TEST(MsgHdrTest, OverlongStringsAreCutWhenWritten) {
  MsgHdr h = FullHeader();
  h.whoto = std::string(50, 'w');
  const MsgHdrBytes b = EncodeMsgHdr(h);
  EXPECT_EQ(b[42], 35);
  EXPECT_EQ(b[78], 12);  // the next field is untouched
}

TEST(SmallRecordsTest, RoundTrips) {
  const MsgIdx idx{-1, 7};
  const MsgIdxBytes ib = EncodeMsgIdx(idx);
  // The number -1 is stored as FF FF, followed by the folder byte.
  EXPECT_EQ(std::vector<std::uint8_t>(ib.begin(), ib.end()),
            (std::vector<std::uint8_t>{0xFF, 0xFF, 7}));
  EXPECT_EQ(*DecodeMsgIdx(ib), idx);

  const MsgToIdx to{"* Received *"};
  const MsgToIdxBytes tb = EncodeMsgToIdx(to);
  // The text has 12 characters in bytes 1 to 12, so the padding checked below starts at 13.
  EXPECT_EQ(tb[0], 12);
  for (std::size_t i = 13; i < tb.size(); ++i) {
    EXPECT_EQ(tb[i], 0) << i;
  }
  EXPECT_EQ(*DecodeMsgToIdx(tb), to);
  MsgToIdxBytes long_name = tb;
  long_name[0] = 99;
  EXPECT_EQ(DecodeMsgToIdx(long_name)->name.size(), 35u);

  MsgInfo info;
  info.low = 1;
  info.high = 0x1234;
  info.total = 3;
  info.perboard[0] = 0x0102;    // folder 1
  info.perboard[199] = 0xABCD;  // folder 200
  const MsgInfoBytes nb = EncodeMsgInfo(info);
  // The three leading counters take two bytes each, which puts high at 2 and the counter of folder
  // 1 at 6.
  EXPECT_EQ(nb[2], 0x34);
  EXPECT_EQ(nb[3], 0x12);
  EXPECT_EQ(nb[4 + 2 * 1], 0x02);  // counter of folder b at 4 + 2b
  EXPECT_EQ(nb[4 + 2 * 200], 0xCD);
  EXPECT_EQ(nb[405], 0xAB);
  EXPECT_EQ(*DecodeMsgInfo(nb), info);

  MsgTxtBlock block = MakeTextBlock("Hello\r");
  const MsgTxtBlockBytes xb = EncodeMsgTxtBlock(block);
  EXPECT_EQ(xb[0], 6);
  EXPECT_EQ(xb[1], 'H');
  EXPECT_EQ(DecodeMsgTxtBlock(xb)->Text(), "Hello\r");
  // The count is a single byte, so a block holds at most 255 characters and longer text is cut.
  EXPECT_EQ(MakeTextBlock(std::string(300, 'a')).count, 255);

  LastRead lr;
  lr.Set(1, 17);
  lr.Set(200, 0x4321);
  const LastReadBytes lb = EncodeLastRead(lr);
  // This table has no leading counters: folder b is at 2(b - 1), which puts folder 200 at 398.
  EXPECT_EQ(lb[0], 17);
  EXPECT_EQ(lb[398], 0x21);
  EXPECT_EQ(lb[399], 0x43);
  EXPECT_EQ(*DecodeLastRead(lb), lr);

  // Each of these spans is one byte short of its record, and decoding must fail instead of
  // returning a partly filled struct.
  EXPECT_FALSE(DecodeMsgIdx(std::span(ib).first(2)).ok());
  EXPECT_FALSE(DecodeMsgInfo(std::span(nb).first(405)).ok());
  EXPECT_FALSE(DecodeMsgTxtBlock(std::span(xb).first(255)).ok());
  EXPECT_FALSE(DecodeLastRead(std::span(lb).first(399)).ok());
}

TEST(FolderTablesTest, FoldersOutsideTheRangeHaveNoEntry) {
  MsgInfo info;
  info.Raise(0);
  info.Raise(201);
  info.Raise(255);
  // Comparing the whole struct shows that the refused folders changed nothing else either.
  EXPECT_EQ(info, MsgInfo{});
  info.Raise(200);
  EXPECT_EQ(info.Count(200), 1);
  EXPECT_EQ(info.Count(0), 0);
  EXPECT_EQ(info.Count(201), 0);
  info.Lower(200);
  info.Lower(200);
  EXPECT_EQ(info.Count(200), 0);  // never below 0

  LastRead lr;
  lr.Set(0, 5);
  lr.Set(201, 5);
  EXPECT_EQ(lr, LastRead{});
  EXPECT_EQ(lr.Get(0), 0);
}

TEST(FlagsTest, NamesAndShortTexts) {
  EXPECT_EQ(kMsgAttrNames[6].name, "Locally generated message");
  EXPECT_EQ(kNetAttrNames[0].name, "Kill/Sent");
  // A bit test needs every bit of the mask.
  EXPECT_FALSE(HasFlag(0x01, 0x03));
  EXPECT_TRUE(HasFlag(0x13, 0x03));

  // Names are joined by two blanks, netmail flags first. Bit 0x04 of msgattr makes the netattr
  // names appear: 0x0D gives three names with it and none without it. Bit 0x40 alone reads as
  // sent, but adding 0x20 replaces that with the pending export.
  const struct {
    std::uint8_t msgattr;
    std::uint8_t netattr;
    const char* expected;
  } kCases[] = {
      {0x00, 0x00, ""},
      {0x40, 0x00, "Local  Sent"},
      {0x60, 0x00, "Local  Echomail pending export"},
      {0x04, 0x0D, "Kill/Sent  File attach  Crash"},
      {0x00, 0x0D, ""},  // netmail flags only on netmail
      {0x1D, 0x01, "Kill/Sent  Deleted  Private  Received"},
      {0x20, 0x00, "Echomail pending export"},
  };
  for (const auto& c : kCases) {
    MsgHdr h;
    h.msgattr = c.msgattr;
    h.netattr = c.netattr;
    EXPECT_EQ(ShortFlagText(h), c.expected) << int(c.msgattr) << "/" << int(c.netattr);
  }
}

TEST(ToIdxNameTest, ReceivedWinsOverDeleted) {
  const struct {
    std::uint8_t msgattr;
    const char* expected;
  } kCases[] = {
      {0x00, "Jane Doe"}, {0x01, "* Deleted *"}, {0x10, "* Received *"}, {0x11, "* Received *"}};
  for (const auto& c : kCases) {
    MsgHdr h;
    h.whoto = "Jane Doe";
    h.msgattr = c.msgattr;
    EXPECT_EQ(ToIdxName(h), c.expected);
  }
  MsgHdr deleted;
  deleted.msgnum = 44;
  deleted.board = 3;
  deleted.msgattr = 0x11;
  // With both bits set, the name index says received, yet the entry here still shows the deletion:
  // number 44 becomes -1 and folder 3 is kept.
  EXPECT_EQ(IndexEntryFor(deleted), (MsgIdx{-1, 3}));
}

}  // namespace
}  // namespace tessel
