// The read-ahead header reader gives what HeaderFile::Read gives, record for
// record, in any order, with few reads for a walk in file order.
#include "msgbase/header_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/fake_files.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::Header;
using testing::TempDir;

class HeaderReaderTest : public ::testing::Test {
 protected:
  void Write(int count, std::size_t extra_bytes) {
    std::vector<MsgHdr> headers;
    for (int i = 0; i < count; ++i)
      headers.push_back(Header(i + 1, 1 + i % 7));
    std::vector<std::uint8_t> bytes = testing::HeaderBytes(headers);
    // A last record cut short, as a peer killed mid-append leaves it.
    bytes.resize(bytes.size() + extra_bytes, 0x41);
    testing::WriteBytes(dir_.File("MSGHDR.BBS"), bytes);
  }
  TempDir dir_;
};

TEST_F(HeaderReaderTest, AgreesWithSingleReadsInFileAndShuffledOrder) {
  constexpr int kCount = 3000;
  Write(kCount, 100);
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile file(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(file.Open(false).ok());
  std::vector<std::uint32_t> order(kCount + 2);
  for (std::uint32_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::vector<std::uint32_t> shuffled = order;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  for (const auto& walk : {order, shuffled}) {
    HeaderReader reader(file);
    for (std::uint32_t recno : walk) {
      Result<MsgHdrBytes> one = file.ReadRaw(recno);
      Result<MsgHdrBytes> many = reader.ReadRaw(recno);
      ASSERT_EQ(one.ok(), many.ok()) << recno;
      if (one.ok())
        EXPECT_EQ(*one, *many) << recno;
      else
        EXPECT_EQ(one.message(), many.message());
    }
  }
  // The short last record and the one behind it are missing either way.
  HeaderReader reader(file);
  EXPECT_TRUE(reader.Read(kCount - 1).ok());
  EXPECT_FALSE(reader.Read(kCount).ok());
}

TEST_F(HeaderReaderTest, AWalkInFileOrderReadsLargeRuns) {
  constexpr int kCount = 20000;
  Write(kCount, 0);
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile file(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(file.Open(false).ok());
  HeaderReader reader(file);
  const int before = fs.Calls(FileOp::kRead);
  for (std::uint32_t r = 0; r < kCount; ++r)
    ASSERT_TRUE(reader.Read(r).ok()) << r;
  EXPECT_LT(fs.Calls(FileOp::kRead) - before, kCount / 500);
}

// A damaged base whose index is far longer than MSGHDR.BBS: the records
// past the end are refused without a read each, until Invalidate.
TEST_F(HeaderReaderTest, RecordsPastTheEndAreRefusedWithoutReadingAgain) {
  Write(10, 0);
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile file(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(file.Open(true).ok());
  HeaderReader reader(file);
  ASSERT_TRUE(reader.Read(9).ok());
  EXPECT_EQ(reader.Read(10).message(), file.Read(10).message());
  const int before = fs.Calls(FileOp::kRead);
  for (std::uint32_t r = 11; r < 5000; ++r)
    ASSERT_FALSE(reader.Read(r).ok());
  EXPECT_EQ(fs.Calls(FileOp::kRead), before);
  EXPECT_TRUE(reader.Read(3).ok());
  ASSERT_TRUE(file.Write(10, Header(77, 2)).ok());
  reader.Invalidate();
  Result<MsgHdr> appended = reader.Read(10);
  ASSERT_TRUE(appended.ok());
  EXPECT_EQ(appended->msgnum, 77);
}

TEST_F(HeaderReaderTest, AReadErrorComesBackAndTheNextReadTriesAgain) {
  Write(50, 0);
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile file(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(file.Open(false).ok());
  HeaderReader reader(file);
  Fault fault;
  fault.op = FileOp::kRead;
  fault.times = 1;
  fs.Add(fault);
  EXPECT_FALSE(reader.Read(3).ok());
  Result<MsgHdr> again = reader.Read(3);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->msgnum, 4);
}

TEST_F(HeaderReaderTest, InvalidateShowsRecordsWrittenMeanwhile) {
  Write(20, 0);
  HeaderFile file(RealFileSystem(), dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(file.Open(true).ok());
  HeaderReader reader(file);
  ASSERT_EQ(reader.Read(5)->msgnum, 6);
  ASSERT_TRUE(file.Write(6, Header(99, 3)).ok());
  reader.Invalidate();
  EXPECT_EQ(reader.Read(6)->msgnum, 99);
}

}  // namespace
}  // namespace tessel
