// The base checker: generated bases are clean, and each kind of damage,
// made alone in a small base, is named.
#include "tools/check/base_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "msgbase/list_load.h"
#include "platform/files.h"
#include "tests/msgbase/test_base.h"
#include "tools/mkbase/generator.h"

namespace tessel::check {
namespace {

using tessel::testing::FileBytes;
using tessel::testing::TempDir;
using tessel::testing::WriteBytes;

// The expected texts below spell this number out, as in "59 records for 60 headers" and "the
// largest number is 60", so changing it means changing them too.
constexpr int kMessages = 60;

// A small generated base and ways to damage it byte by byte.
struct Sample {
  // A void function rather than a constructor, because ASSERT_TRUE returns from the function it
  // stands in. The fixed seed keeps the base the same from run to run, and the summary is kept so
  // that tests can find start blocks and deleted records without parsing the files.
  void Make() {
    mkbase::Options options;
    options.messages = kMessages;
    options.seed = 7;
    auto made = mkbase::WriteSampleBase(RealFileSystem(), dir_.path(), options);
    ASSERT_TRUE(made.ok()) << made.message();
    summary_ = std::move(made.value());
  }
  std::string File(const char* name) const { return dir_.File(name); }
  // Rewrites the whole file with one byte changed. The offset must lie inside the file, so a patch
  // cannot change its length; Resize is there for that.
  void Patch(const char* name, std::size_t offset, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = FileBytes(File(name));
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = value;
    WriteBytes(File(name), bytes);
  }
  // Cuts the tail off or fills up with zero bytes. Growing the 36-byte name index to kMessages + 2
  // records therefore adds two records of zeros.
  void Resize(const char* name, std::size_t size) {
    std::vector<std::uint8_t> bytes = FileBytes(File(name));
    bytes.resize(size, 0);
    WriteBytes(File(name), bytes);
  }
  // Byte offset of a field of header record r.
  static std::size_t At(std::uint32_t r, std::size_t field) { return r * kMsgHdrSize + field; }
  // A header record whose text has at least two blocks.
  std::uint32_t LongText() const {
    for (std::uint32_t r = 0; r < summary_.headers.size(); ++r) {
      // Two blocks are needed because a length below the full one is a fault only in a block that
      // is not the text's last.
      if (summary_.headers[r].numblocks >= 2)
        return r;
    }
    return 0;
  }
  // Words are stored low byte first: 9999 is 0x270F, so 0x0F goes to the offset and 0x27 to the
  // byte after it.
  void PatchWord(const char* name, std::size_t offset, std::uint16_t value) {
    Patch(name, offset, static_cast<std::uint8_t>(value & 0xFF));
    Patch(name, offset + 1, static_cast<std::uint8_t>(value >> 8));
  }

  TempDir dir_;
  mkbase::Summary summary_;
};

// Deriving from Sample lets the test bodies call File and Patch directly. SetUp runs before each
// test, so damage done in one does not reach the next.
class BaseCheckTest : public ::testing::Test, public Sample {
 protected:
  void SetUp() override { Make(); }
};

// The damage tests rest on this one: only if an untouched base gives no report can a problem found
// later be put down to the damage.
TEST_F(BaseCheckTest, GeneratedBasesAreClean) {
  const CheckReport report = CheckBase(RealFileSystem(), dir_.path());
  EXPECT_TRUE(report.clean()) << report.Text();
  EXPECT_EQ(report.headers, static_cast<std::uint32_t>(kMessages));
  EXPECT_FALSE(report.NeedsRebuild());
  // A larger one with every scan case, as the demo and the e2e tests use.
  TempDir big;
  mkbase::Options options;
  options.messages = 3000;
  ASSERT_TRUE(mkbase::WriteSampleBase(RealFileSystem(), big.path(), options).ok());
  const CheckReport big_report = CheckBase(RealFileSystem(), big.path());
  EXPECT_TRUE(big_report.clean()) << big_report.Text();
}

// One way to damage a base and what the checker must make of it. The kind alone would not do,
// since several entries share one; the text also pins down the file, the record and the values.
struct Damage {
  const char* name;
  std::function<void(Sample&)> make;
  ProblemKind kind;
  const char* says;  // part of the line that names it
  // Whether the index files must follow (a changed folder or number makes
  // them stale too).
  bool rebuild_mends;
};

// Offsets follow the record layouts. An index entry is 3 bytes, a number word and a folder byte; a
// name entry is 36 bytes, a length byte and the name. In MSGINFO.BBS the high number is at 2, the
// total at 4 and folder n at 4 + 2n, so folder 3 is at 10 and folder 200 ends the 406 bytes.
// Records count from 0 and messages from 1, hence "record 3 (#4)". Patching only the low byte is
// enough for numbers and totals up to 60, whose high byte is 0.
const Damage kDamages[] = {
    {"IndexEntryNumber", [](Sample& t) { t.Patch("MSGIDX.BBS", 5 * 3, 99); },
     ProblemKind::kIndexEntry, "MSGIDX.BBS record 5: #99", true},
    {"IndexEntryFolder", [](Sample& t) { t.Patch("MSGIDX.BBS", 6 * 3 + 2, 150); },
     ProblemKind::kIndexEntry, "MSGIDX.BBS record 6", true},
    {"IndexShort", [](Sample& t) { t.Resize("MSGIDX.BBS", (kMessages - 1) * 3); },
     ProblemKind::kRecordCount, "MSGIDX.BBS: 59 records for 60 headers", true},
    {"IndexPartial", [](Sample& t) { t.Resize("MSGIDX.BBS", kMessages * 3 + 1); },
     ProblemKind::kPartialRecord, "not a whole number of 3-byte records", true},
    {"IndexEmpty", [](Sample& t) { t.Resize("MSGIDX.BBS", 0); }, ProblemKind::kRecordCount,
     "MSGIDX.BBS: 0 records", true},
    {"IndexMissing", [](Sample& t) { std::filesystem::remove(t.File("MSGIDX.BBS")); },
     ProblemKind::kFileMissing, "MSGIDX.BBS: missing", true},
    {"ToIndexName", [](Sample& t) { t.Patch("MSGTOIDX.BBS", 3 * 36 + 1, '#'); },
     ProblemKind::kToIndexName, "MSGTOIDX.BBS record 3: \"#", true},
    {"ToIndexLength", [](Sample& t) { t.Patch("MSGTOIDX.BBS", 4 * 36, 40); },
     ProblemKind::kLengthOverField, "MSGTOIDX.BBS record 4: name length 40", true},
    {"ToIndexLong", [](Sample& t) { t.Resize("MSGTOIDX.BBS", (kMessages + 2) * 36); },
     ProblemKind::kRecordCount, "MSGTOIDX.BBS: 62 records for 60 headers", true},
    {"InfoTotal", [](Sample& t) { t.Patch("MSGINFO.BBS", 4, 1); }, ProblemKind::kInfoCounter,
     "MSGINFO.BBS: total 1, but the messages not deleted are", true},
    {"InfoHigh", [](Sample& t) { t.PatchWord("MSGINFO.BBS", 2, 5); }, ProblemKind::kInfoCounter,
     "MSGINFO.BBS: high 5, but the largest number is 60", true},
    {"InfoFolder", [](Sample& t) { t.PatchWord("MSGINFO.BBS", 4 + 2 * 3, 999); },
     ProblemKind::kInfoCounter, "MSGINFO.BBS: folder 3 999", true},
    {"InfoShort", [](Sample& t) { t.Resize("MSGINFO.BBS", 400); }, ProblemKind::kPartialRecord,
     "MSGINFO.BBS: 400 bytes, not one 406-byte record", true},
    {"TextOutside",
     [](Sample& t) {
       // 60000 still fits the 16-bit field but lies far past the end of this small text file. The
       // expected text stops at the hyphen because the last block depends on the length of the
       // text.
       t.PatchWord("MSGHDR.BBS", Sample::At(kMessages - 1, hdr::kStartblock), 60000);
     },
     ProblemKind::kTextOutside, "text blocks 60000-", false},
    {"TextOverlap",
     [](Sample& t) {
       // Records 8 and 9 now start at the same block; the later of the two is the one reported.
       t.PatchWord("MSGHDR.BBS", Sample::At(9, hdr::kStartblock), t.summary_.headers[8].startblock);
     },
     ProblemKind::kTextOverlap, "MSGHDR.BBS record 9 (#10): text blocks", false},
    {"ShortBlock",
     [](Sample& t) {
       // A text block is 256 bytes and begins with its length. The first block of a longer text
       // should be full, so 200 there leaves a gap in the middle of the text.
       t.Patch("MSGTXT.BBS", std::size_t{t.summary_.headers[t.LongText()].startblock} * 256, 200);
     },
     ProblemKind::kShortBlock, "holds 200 bytes but is not the text's last", false},
    {"SubjectLength", [](Sample& t) { t.Patch("MSGHDR.BBS", Sample::At(2, hdr::kSubject), 80); },
     ProblemKind::kLengthOverField, "MSGHDR.BBS record 2 (#3): subject length 80 over its 72",
     false},
    {"DateLength", [](Sample& t) { t.Patch("MSGHDR.BBS", Sample::At(2, hdr::kPostdate), 9); },
     ProblemKind::kLengthOverField, "postdate length 9 over its 8", false},
    {"FolderZero", [](Sample& t) { t.Patch("MSGHDR.BBS", Sample::At(4, hdr::kBoard), 0); },
     ProblemKind::kFolderRange, "MSGHDR.BBS record 4 (#5): folder 0 outside 1-200", true},
    {"Folder201", [](Sample& t) { t.Patch("MSGHDR.BBS", Sample::At(4, hdr::kBoard), 201); },
     ProblemKind::kFolderRange, "folder 201 outside 1-200", true},
    {"NumberZero", [](Sample& t) { t.PatchWord("MSGHDR.BBS", Sample::At(7, hdr::kMsgnum), 0); },
     ProblemKind::kNumberRange, "MSGHDR.BBS record 7 (#0): number 0 outside 1-32767", true},
    {"MissingReply",
     [](Sample& t) { t.PatchWord("MSGHDR.BBS", Sample::At(3, hdr::kNextreply), 9999); },
     ProblemKind::kMissingReply, "MSGHDR.BBS record 3 (#4): nextreply #9999 names no message",
     false},
    {"DuplicateNumber",
     [](Sample& t) { t.PatchWord("MSGHDR.BBS", Sample::At(11, hdr::kMsgnum), 11); },
     ProblemKind::kDuplicateNumber, "MSGHDR.BBS record 11 (#11): number also used by record 10",
     true},
    {"HeaderTail", [](Sample& t) { t.Resize("MSGHDR.BBS", kMessages * kMsgHdrSize + 10); },
     ProblemKind::kPartialRecord, "not a whole number of 187-byte records", false},
    {"TextMissing", [](Sample& t) { std::filesystem::remove(t.File("MSGTXT.BBS")); },
     ProblemKind::kFileMissing, "MSGTXT.BBS: missing", false},
};

// Every entry gets its own new base, so damages do not add up. Other problems may be reported
// beside the expected one, because a changed folder or number also disagrees with the indexes. The
// entry's name is printed on failure, as all entries share this one test.
TEST(BaseCheckDamageTest, EachFaultIsNamed) {
  for (const Damage& damage : kDamages) {
    Sample t;
    t.Make();
    damage.make(t);
    const CheckReport report = CheckBase(RealFileSystem(), t.dir_.path());
    ASSERT_TRUE(report.readable) << damage.name;
    EXPECT_TRUE(report.Has(damage.kind)) << damage.name << "\n" << report.Text();
    EXPECT_NE(report.Text().find(damage.says), std::string::npos) << damage.name << "\n"
                                                                  << report.Text();
    EXPECT_EQ(report.NeedsRebuild(), damage.rebuild_mends) << damage.name << "\n" << report.Text();
  }
}

// The header file is the one the check cannot do without: with the index or text file missing, the
// report stays readable. The exact comparison also shows that no follow-up complaints about the
// other files are added.
TEST_F(BaseCheckTest, ABaseWithoutHeadersCannotBeRead) {
  std::filesystem::remove(File("MSGHDR.BBS"));
  const CheckReport report = CheckBase(RealFileSystem(), dir_.path());
  EXPECT_FALSE(report.readable);
  EXPECT_EQ(report.Text(), "MSGHDR.BBS: missing\n");
  EXPECT_FALSE(CheckBase(RealFileSystem(), dir_.File("nowhere")).readable);
}

TEST_F(BaseCheckTest, ADeletedHeaderMayHaveAnyNumberOfZeroOrBelowInTheIndex) {
  // The empty case is handled here because front() on an empty vector is undefined; the assertion
  // after it then stops the test if the base has no deleted message to work on.
  const std::uint32_t r = summary_.deleted.empty() ? 0 : summary_.deleted.front();
  ASSERT_FALSE(summary_.deleted.empty());
  // Only the number word is replaced; the folder byte behind it keeps its value. Zero is accepted
  // for a deleted message, while the header's own number, written next, would present it as a live
  // one.
  PatchWord("MSGIDX.BBS", r * 3, 0);
  EXPECT_TRUE(CheckBase(RealFileSystem(), dir_.path()).clean());
  PatchWord("MSGIDX.BBS", r * 3, summary_.headers[r].msgnum);
  const CheckReport report = CheckBase(RealFileSystem(), dir_.path());
  EXPECT_TRUE(report.Has(ProblemKind::kIndexEntry)) << report.Text();
  EXPECT_NE(report.Text().find("but its header is deleted"), std::string::npos);
}

// The program itself.
struct Output {
  // Stays -1 when the program could not be started or did not exit by itself, so it cannot be
  // confused with a real exit status.
  int status = -1;
  std::string text;
};

// Runs the built tool through the shell. The arguments are pasted in as they are, so one string
// can hold an option and a path, split at the space. Error output is joined to standard output
// because popen reads only the latter.
Output RunCheck(const std::string& arguments) {
  const std::string command =
      std::string(TESSEL_BINARY_DIR) + "/tools/check/tessel-check " + arguments + " 2>&1";
  Output out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr)
    return out;
  char buffer[4096];
  std::size_t got = 0;
  // The pipe is read to its end before pclose, which waits for the program; closing earlier could
  // cut off a program that is still writing.
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.text.append(buffer, got);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit status itself, so the value must be unpacked before
  // it is compared with 0, 1 or 2.
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Pins the contract for scripts: 0 and no output for a sound base, 1 when problems are found, 2
// when the base cannot be read or the arguments are wrong. Asking for help counts as success.
TEST_F(BaseCheckTest, ToolExitStatusAndOutput) {
  Output clean = RunCheck(dir_.path());
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.text, "");

  Patch("MSGINFO.BBS", 4, 1);
  // Damage in a second file shows that the tool goes on after its first finding and lists both.
  Patch("MSGHDR.BBS", At(4, hdr::kBoard), 0);
  Output damaged = RunCheck(dir_.path());
  EXPECT_EQ(damaged.status, 1);
  EXPECT_NE(damaged.text.find("MSGHDR.BBS record 4 (#5): folder 0 outside 1-200\n"),
            std::string::npos)
      << damaged.text;
  EXPECT_NE(damaged.text.find("MSGINFO.BBS: total 1"), std::string::npos) << damaged.text;

  EXPECT_EQ(RunCheck(dir_.File("nowhere")).status, 2);
  EXPECT_EQ(RunCheck("").status, 2);
  EXPECT_EQ(RunCheck("--bogus " + dir_.path()).status, 2);
  Output help = RunCheck("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.text.find("--repair"), std::string::npos);
}

// The program refuses a base with an empty index at start; the repair
// mends it from the shell, and changes neither headers nor texts.
TEST_F(BaseCheckTest, RepairRebuildsAnEmptyIndex) {
  Resize("MSGIDX.BBS", 0);
  MsgList list;
  // Proves that the empty index really stops the program from loading the base, so the successful
  // load after the repair means something.
  EXPECT_EQ(LoadMsgList(RealFileSystem(), dir_.path(), false, list).message(), kBaseEmptyText);
  // Copies taken before the repair, to compare byte for byte afterwards.
  const auto headers = FileBytes(File("MSGHDR.BBS"));
  const auto texts = FileBytes(File("MSGTXT.BBS"));

  Output repaired = RunCheck("--repair " + dir_.path());
  // The status describes the base after the repair: it is 0 although the output still lists the
  // problem that was found first.
  EXPECT_EQ(repaired.status, 0) << repaired.text;
  EXPECT_NE(repaired.text.find("MSGIDX.BBS: 0 records for 60 headers\n"), std::string::npos)
      << repaired.text;
  EXPECT_NE(repaired.text.find("Repaired: 60 index records have been created successfully.\n"),
            std::string::npos)
      << repaired.text;
  EXPECT_TRUE(CheckBase(RealFileSystem(), dir_.path()).clean());
  EXPECT_TRUE(LoadMsgList(RealFileSystem(), dir_.path(), false, list).ok());
  EXPECT_EQ(FileBytes(File("MSGHDR.BBS")), headers);
  EXPECT_EQ(FileBytes(File("MSGTXT.BBS")), texts);
}

// What a rebuild cannot mend stays, and the tool says so.
TEST_F(BaseCheckTest, RepairLeavesWhatOnlyTheHeadersCanMend) {
  // One fault of each sort: the index entry can be rebuilt from the headers, but the reply link is
  // wrong in the header itself. The first must be gone afterwards and the second must keep the
  // status at 1.
  Patch("MSGIDX.BBS", 5 * 3, 99);
  PatchWord("MSGHDR.BBS", At(3, hdr::kNextreply), 9999);
  Output repaired = RunCheck("--repair " + dir_.path());
  EXPECT_EQ(repaired.status, 1) << repaired.text;
  EXPECT_NE(repaired.text.find("Left after the repair:\nMSGHDR.BBS record 3 (#4): nextreply"),
            std::string::npos)
      << repaired.text;
  const CheckReport left = CheckBase(RealFileSystem(), dir_.path());
  EXPECT_FALSE(left.Has(ProblemKind::kIndexEntry));
  // A base that needs no rebuild is not written.
  const auto index = std::filesystem::last_write_time(File("MSGIDX.BBS"));
  // With the index mended, only the reply link is left, which calls for no rebuild. The status is
  // still 1, but the index file must keep its time stamp.
  EXPECT_EQ(RunCheck("--repair " + dir_.path()).status, 1);
  EXPECT_EQ(std::filesystem::last_write_time(File("MSGIDX.BBS")), index);
}

}  // namespace
}  // namespace tessel::check
