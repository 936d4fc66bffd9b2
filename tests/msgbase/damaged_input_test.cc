// Damaged base files: a small base with one mutated byte per case. None may
// crash, read out of bounds or change a file; each gives the behaviour of an
// unreadable record or a missing text.
#include <gtest/gtest.h>

#include <functional>

#include "msgbase/index_rebuild.h"
#include "msgbase/list_load.h"
#include "msgbase/msg_text.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::FileBytes;
using testing::TempDir;

// Record 24 is the last one, and its text block is also the last block of MSGTXT.BBS. The cases
// below that need a run to leave the file rely on that.
constexpr int kRecords = 25;

// 25 messages of one block each; message n has the text "text n" and an
// MSGID of 1:2/n.
void MakeBase(const std::string& dir) {
  std::vector<MsgHdr> headers;
  std::vector<std::string> blocks;
  std::vector<std::pair<int, int>> entries;
  for (int n = 0; n < kRecords; ++n) {
    MsgHdr h = testing::Header(n + 1, 1 + n % 3);
    // Block n belongs to record n, so byte n * 256 of MSGTXT.BBS is the length byte of that
    // record's text.
    h.startblock = static_cast<std::uint16_t>(n);
    h.numblocks = 1;
    headers.push_back(h);
    blocks.push_back("\x01MSGID: 1:2/" + std::to_string(n + 1) + " 1\rtext " + std::to_string(n));
    entries.emplace_back(n + 1, h.board);
  }
  testing::WriteHeaders(dir, headers);
  testing::WriteBlocks(dir, blocks);
  testing::WriteIndex(dir, entries);
}

// The defaulted comparison goes byte by byte through the vectors, so a file that was rewritten
// with equal content still counts as unchanged.
struct Files {
  std::vector<std::uint8_t> hdr, idx, txt;
  bool operator==(const Files&) const = default;
};
Files Snapshot(const TempDir& dir) {
  return {FileBytes(dir.File("MSGHDR.BBS")), FileBytes(dir.File("MSGIDX.BBS")),
          FileBytes(dir.File("MSGTXT.BBS"))};
}

// Holds references to the directory and the open header file of the running case. Header
// dereferences the read result unchecked, so recno must name a whole record.
struct Context {
  const TempDir& dir;
  HeaderFile& hf;
  MsgHdr Header(std::uint32_t recno) { return *hf.Read(recno); }
};

// Wraps the headers in optionals, the form ComputeIndexImages takes, and keeps just the counters
// of its result. A check can so count one or two chosen records instead of the whole base.
MsgInfo InfoOf(const std::vector<MsgHdr>& headers) {
  const std::vector<std::optional<MsgHdr>> all(headers.begin(), headers.end());
  return ComputeIndexImages(all).info;
}

struct Case {
  const char* name;
  const char* file;
  std::size_t offset;
  std::uint8_t value;
  std::function<void(Context&)> check;
};

// Offsets are record * record size + field offset: 187 bytes for a header, 3 for an index entry,
// 256 for a text block. Numbers are stored low byte first, so 0x80 in the second byte of a message
// number makes it negative: number 6 (0x0006) becomes 0x8006, which is -32762.
const Case kCases[] = {
    {"numblocks past the end of MSGTXT.BBS", "MSGHDR.BBS", 24 * 187 + 10, 0xFF,
     [](Context& c) {
       // numblocks grows from 1 to 255, but the file ends after block 24. The one block that
       // exists is still returned, and the fault reports the cut.
       const MessageText t = ReadMessageText(RealFileSystem(), c.dir.path(), c.Header(24));
       EXPECT_EQ(t.fault, TextFault::kCut);
       EXPECT_EQ(t.text, "\x01MSGID: 1:2/25 1\rtext 24");
     }},
    {"startblock past the end of MSGTXT.BBS", "MSGHDR.BBS", 3 * 187 + 9, 0xFF,
     [](Context& c) {
       // startblock 3 becomes 0xFF03, that is 65283, in a file of 25 blocks.
       EXPECT_EQ(ReadMessageText(RealFileSystem(), c.dir.path(), c.Header(3)).fault,
                 TextFault::kCannotLocate);
       EXPECT_EQ(ReplyKludgeFor(RealFileSystem(), c.dir.path(), c.hf, 3), "");
       EXPECT_EQ(AuthorAddress(RealFileSystem(), c.dir.path(), c.hf, 3, nullptr).zone, 0);
       // This call is given 4, the number of the message in record 3, where the calls above are
       // given the record number 3.
       EXPECT_EQ(HeaderAddressTexts(RealFileSystem(), c.dir.path(), 4).destination, "0:0/0");
     }},
    {"posttime length byte beyond its field", "MSGHDR.BBS", 27, 0xFF,
     [](Context& c) { EXPECT_EQ(c.Header(0).posttime, std::string("12:34")); }},
    {"subject length byte beyond its field", "MSGHDR.BBS", 187 + 114, 200,
     [](Context& c) { EXPECT_EQ(c.Header(1).subject.size(), 72u); }},
    {"folder 0", "MSGHDR.BBS", 2 * 187 + 26, 0,
     [](Context& c) {
       const MsgInfo info = InfoOf({c.Header(2)});
       EXPECT_EQ(info.total, 1);
       EXPECT_EQ(info.high, 3);
       // 200 zeros mean that no folder's counter was raised, although total and high took the
       // message in.
       EXPECT_EQ(std::count(info.perboard.begin(), info.perboard.end(), 0), 200);
     }},
    {"folder above 200", "MSGHDR.BBS", 2 * 187 + 26, 201,
     [](Context& c) {
       const MsgInfo info = InfoOf({c.Header(2)});
       EXPECT_EQ(info.total, 1);
       EXPECT_EQ(std::count(info.perboard.begin(), info.perboard.end(), 0), 200);
     }},
    {"negative header number", "MSGHDR.BBS", 5 * 187 + 1, 0x80,
     [](Context& c) {
       // Record 4 holds number 5 and record 5 the damaged number, so the highest must come from
       // record 4.
       const MsgInfo info = InfoOf({c.Header(4), c.Header(5)});
       EXPECT_EQ(info.high, 5);  // a negative number is never the highest
     }},
    {"negative index number", "MSGIDX.BBS", 7 * 3 + 1, 0x80,
     [](Context& c) {
       MsgList list;
       // A failed ASSERT leaves just this lambda; the comparison of the files after the check
       // still runs.
       ASSERT_TRUE(LoadMsgList(RealFileSystem(), c.dir.path(), false, list).ok());
       EXPECT_EQ(list[7].msgnum, 0);
       EXPECT_TRUE(list.deleted_entries());
       CheckDeletedEntries(list, c.hf);  // the header is not deleted: stays 0
       EXPECT_EQ(list[7].msgnum, 0);
     }},
    {"text block length byte 0", "MSGTXT.BBS", 6 * 256, 0,
     [](Context& c) {
       // A length of 0 is an empty text and no fault.
       const MessageText t = ReadMessageText(RealFileSystem(), c.dir.path(), c.Header(6));
       EXPECT_EQ(t.text, "");
       EXPECT_EQ(t.fault, TextFault::kNone);
     }},
    {"text block length byte 255 over zero bytes", "MSGTXT.BBS", 6 * 256, 255,
     [](Context& c) {
       // The zero padding behind the short text is returned as well: reading goes by the length
       // byte and does not stop at a zero.
       EXPECT_EQ(ReadMessageText(RealFileSystem(), c.dir.path(), c.Header(6)).text.size(), 255u);
       // The MSGID ends at its carriage return, ahead of the padding, so the kludge comes out
       // whole.
       EXPECT_EQ(ReplyKludgeFor(RealFileSystem(), c.dir.path(), c.hf, 6), "\x01REPLY: 1:2/7 1");
     }},
};

TEST(DamagedInputTest, OneMutatedByte) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MakeBase(dir.path());
    auto bytes = FileBytes(dir.File(c.file));
    ASSERT_LT(c.offset, bytes.size());
    bytes[c.offset] = c.value;
    testing::WriteBytes(dir.File(c.file), bytes);
    // Taken after the mutation, so the comparison shows what the readers did and not the byte
    // changed above.
    const Files before = Snapshot(dir);
    HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
    ASSERT_TRUE(hf.Open(false).ok());
    Context context{dir, hf};
    c.check(context);
    // Readers never change a file.
    EXPECT_TRUE(Snapshot(dir) == before);
  }
}

TEST(DamagedInputTest, CutShortFilesAreReadUpToTheirLastWholeRecord) {
  TempDir dir;
  MakeBase(dir.path());
  for (const char* name : {"MSGHDR.BBS", "MSGIDX.BBS", "MSGTXT.BBS"}) {
    auto bytes = FileBytes(dir.File(name));
    // Two bytes less leave 24 whole records in each file: 4673 of 4675 header bytes, 73 of 75
    // index bytes, 6398 of 6400 text bytes.
    bytes.resize(bytes.size() - 2);
    testing::WriteBytes(dir.File(name), bytes);
  }
  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list).ok());
  EXPECT_EQ(list.count(), kRecords - 1);
  HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  EXPECT_FALSE(hf.Read(kRecords - 1).ok());
  // Record 23 is the last whole one. Its startblock is changed in memory alone, to point at block
  // 24, which now lacks two bytes.
  MsgHdr last = *hf.Read(kRecords - 2);
  last.startblock = kRecords - 1;  // the block cut short
  EXPECT_EQ(ReadMessageText(RealFileSystem(), dir.path(), last).fault, TextFault::kCannotLocate);
  // The rebuild writes one entry per whole header record.
  RebuildResult r = RebuildIndexFiles(RealFileSystem(), dir.path(), hf);
  EXPECT_TRUE(r.succeeded());
  EXPECT_EQ(r.processed, static_cast<std::uint32_t>(kRecords - 1));
  // 24 entries make 72 bytes, so the odd 73rd byte of the cut index must be gone too.
  EXPECT_EQ(FileBytes(dir.File("MSGIDX.BBS")).size(), (kRecords - 1) * 3u);
}

}  // namespace
}  // namespace tessel
