/*
 * Exercises HeaderFile on a small MSGHDR.BBS: opening with a fallback to read-only, switching
 * between reading and writing, and reading, writing and appending records. The fixture writes five
 * records to a temporary directory before each test. Where an open or close has to fail, the file
 * goes through a FaultyFileSystem that refuses the chosen operation and passes the others to the
 * real one. Faults are mostly added after the first open, so that they hit the later switch.
 */
#include "msgbase/header_file.h"

#include <gtest/gtest.h>

#include "platform/fake_files.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::Header;
using testing::TempDir;

class HeaderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<MsgHdr> headers;
    // Record i holds message number i + 1, which is how the tests tell the records apart.
    for (int i = 0; i < 5; ++i) {
      headers.push_back(Header(i + 1, 2));
    }
    testing::WriteHeaders(dir_.path(), headers);
    path_ = dir_.File("MSGHDR.BBS");
  }
  // Refuses opening path_ in the one mode given. Opens in the other mode still work, which is what
  // the fallback tests need.
  Fault OpenFault(OpenMode mode) {
    Fault f;
    f.op = FileOp::kOpen;
    f.path = path_;
    f.mode = mode;
    return f;
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(HeaderFileTest, FindsTheFileIgnoringCase) {
  TempDir other;
  testing::WriteHeaders(other.path(), {Header(1, 1)});
  std::filesystem::rename(other.File("MSGHDR.BBS"), other.File("msghdr.bbs"));
  // The path returned carries the name as it is on disk, not the upper-case one asked for.
  EXPECT_EQ(HeaderFilePath(RealFileSystem(), other.path()), other.File("msghdr.bbs"));
}

TEST_F(HeaderFileTest, OpenForRunFallsBackToReadOnly) {
  FaultyFileSystem fs(RealFileSystem());
  fs.Add(OpenFault(OpenMode::kReadWriteDenyWrite));
  HeaderFile hf(fs, path_);
  bool read_write = true;
  ASSERT_TRUE(hf.OpenForRun(&read_write).ok());
  EXPECT_FALSE(read_write);
  EXPECT_TRUE(hf.is_open());
  EXPECT_FALSE(hf.writable());

  // The earlier fault still holds, so both modes are refused now and nothing is left to fall back
  // to.
  fs.Add(OpenFault(OpenMode::kReadDenyNone));
  HeaderFile none(fs, path_);
  read_write = true;
  EXPECT_EQ(none.OpenForRun(&read_write).message(), "Unable to open file " + path_);
}

TEST_F(HeaderFileTest, ASecondWriterIsRefusedByTheLock) {
  HeaderFile first(RealFileSystem(), path_);
  bool rw = true;
  ASSERT_TRUE(first.OpenForRun(&rw).ok());
  ASSERT_TRUE(rw);
  // first stays open until the end of the test, and its lock with it.
  HeaderFile second(RealFileSystem(), path_);
  bool rw2 = true;
  ASSERT_TRUE(second.OpenForRun(&rw2).ok());
  EXPECT_FALSE(rw2);  // "deny write" held by the first
  EXPECT_TRUE(second.Read(0).ok());
}

TEST_F(HeaderFileTest, SwitchFailuresGiveTheFatalTexts) {
  const std::string to_write =
      "Unable to open file " + path_ + " in \"Deny write/Read-write access\" mode";
  const std::string to_read = "Unable to open file " + path_ + " in \"Deny none/Read access\" mode";
  {
    // Each block has its own file system, so a fault from one does not reach the next.
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, path_);
    ASSERT_TRUE(hf.Open(false).ok());
    fs.Add(OpenFault(OpenMode::kReadWriteDenyWrite));
    EXPECT_EQ(hf.SwitchToWriting().message(), to_write);
  }
  {
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, path_);
    ASSERT_TRUE(hf.Open(true).ok());
    fs.Add(OpenFault(OpenMode::kReadDenyNone));
    EXPECT_EQ(hf.SwitchToReading().message(), to_read);
  }
  {
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, path_);
    ASSERT_TRUE(hf.Open(false).ok());
    // A switch closes the file before opening it in the other mode, so a failing close ends it
    // with a text of its own.
    fs.Fail(FileOp::kClose, path_);
    EXPECT_EQ(hf.SwitchToWriting().message(), "Unable to close file " + path_);
  }
}

TEST_F(HeaderFileTest, SwitchesKeepThePositionAndWritesNeedWriting) {
  HeaderFile hf(RealFileSystem(), path_);
  ASSERT_TRUE(hf.Open(false).ok());
  ASSERT_TRUE(hf.Read(3).ok());
  // Reading record 3 leaves the position at the next record, 4. The refused write below must not
  // move it, and the switch must restore it in the newly opened file.
  EXPECT_EQ(hf.position(), 4u);
  MsgHdr h = Header(99, 9);
  EXPECT_FALSE(hf.Write(1, h).ok());
  ASSERT_TRUE(hf.SwitchToWriting().ok());
  EXPECT_TRUE(hf.writable());
  EXPECT_EQ(hf.position(), 4u);
  ASSERT_TRUE(hf.Write(1, h).ok());
  ASSERT_TRUE(hf.SwitchToReading().ok());
  EXPECT_FALSE(hf.writable());
  // Writing record 1 moved the position to 2, and the switch back keeps that.
  EXPECT_EQ(hf.position(), 2u);
  EXPECT_EQ(*hf.Read(1), h);
  EXPECT_EQ(hf.Read(0)->msgnum, 1);
}

TEST_F(HeaderFileTest, ToggleAccessFallsBackAndEndsWhenNothingOpens) {
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, path_);
  ASSERT_TRUE(hf.Open(false).ok());
  // rw goes in as the access wanted and comes back as the access obtained.
  bool rw = true;
  ASSERT_TRUE(hf.ToggleAccess(&rw).ok());
  EXPECT_TRUE(rw);
  EXPECT_TRUE(hf.writable());
  rw = false;
  ASSERT_TRUE(hf.ToggleAccess(&rw).ok());
  EXPECT_FALSE(hf.writable());

  // Writing is refused from here on, so the call succeeds with read access and sets rw to false.
  fs.Add(OpenFault(OpenMode::kReadWriteDenyWrite));
  rw = true;
  ASSERT_TRUE(hf.ToggleAccess(&rw).ok());
  EXPECT_FALSE(rw);
  EXPECT_TRUE(hf.is_open());

  fs.Add(OpenFault(OpenMode::kReadDenyNone));
  rw = true;
  EXPECT_EQ(hf.ToggleAccess(&rw).message(), "Unable to re-open file " + path_);
}

TEST_F(HeaderFileTest, CloseOfAClosedFileFails) {
  HeaderFile hf(RealFileSystem(), path_);
  EXPECT_EQ(hf.Close().message(), "Unable to close file " + path_);
  ASSERT_TRUE(hf.Open(false).ok());
  EXPECT_TRUE(hf.Close().ok());
  EXPECT_FALSE(hf.is_open());
}

TEST_F(HeaderFileTest, RecordsPastTheEndOrCutShortCannotBeRead) {
  auto bytes = testing::FileBytes(path_);
  // 10 bytes less leave 925 of 935, which is four whole records of 187 and a fifth cut short.
  bytes.resize(bytes.size() - 10);
  testing::WriteBytes(path_, bytes);
  HeaderFile hf(RealFileSystem(), path_);
  ASSERT_TRUE(hf.Open(false).ok());
  EXPECT_EQ(*hf.RecordCount(), 4u);
  EXPECT_TRUE(hf.Read(3).ok());
  EXPECT_FALSE(hf.Read(4).ok());
  EXPECT_FALSE(hf.Read(70000).ok());
  EXPECT_FALSE(hf.ReadRaw(4).ok());
  // The first byte of a record is the low byte of its message number, 1 in record 0.
  EXPECT_EQ(hf.ReadRaw(0)->at(0), 1);
}

TEST_F(HeaderFileTest, AppendStopsAtRecord65535) {
  {
    // A sparse file of 65535 records: the next record is 65535, the last one.
    std::filesystem::resize_file(path_, std::uintmax_t{65535} * kMsgHdrSize);
  }
  HeaderFile hf(RealFileSystem(), path_);
  ASSERT_TRUE(hf.Open(true).ok());
  auto rec = hf.Append(Header(7, 1));
  ASSERT_TRUE(rec.ok()) << rec.message();
  // Records 0 to 65534 exist already, so the new one gets 65535, the highest 16-bit record number.
  EXPECT_EQ(*rec, 65535u);
  auto refused = hf.Append(Header(8, 1));
  EXPECT_FALSE(refused.ok());
  // The refused append left the file as it was.
  EXPECT_EQ(*hf.RecordCount(), 65536u);
}

}  // namespace
}  // namespace tessel
