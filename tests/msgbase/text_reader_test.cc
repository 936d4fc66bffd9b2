// The read-ahead text reader gives the blocks of each request, cut at the end
// of the file, with few reads for a walk in either direction.
#include "msgbase/text_reader.h"

#include <gtest/gtest.h>

#include "msgbase/records.h"
#include "platform/fake_files.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::TempDir;

class TextReaderTest : public ::testing::Test {
 protected:
  // Blocks whose first two text bytes hold their number; a tail cut short
  // behind them.
  void Write(std::uint32_t blocks, std::size_t tail) {
    std::vector<std::uint8_t> bytes(blocks * kMsgTxtBlockSize + tail, 0x20);
    for (std::uint32_t b = 0; b < blocks; ++b) {
      bytes[b * kMsgTxtBlockSize] = 255;
      bytes[b * kMsgTxtBlockSize + 1] = static_cast<std::uint8_t>(b & 0xFF);
      bytes[b * kMsgTxtBlockSize + 2] = static_cast<std::uint8_t>(b >> 8);
    }
    testing::WriteBytes(dir_.File("MSGTXT.BBS"), bytes);
  }
  static std::vector<std::uint32_t> Numbers(std::span<const std::uint8_t> blocks) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = 0; at + kMsgTxtBlockSize <= blocks.size(); at += kMsgTxtBlockSize)
      out.push_back(blocks[at + 1] | (blocks[at + 2] << 8));
    return out;
  }
  TempDir dir_;
};

TEST_F(TextReaderTest, RequestsCutAtTheEndOfTheFile) {
  Write(10000, 100);
  FaultyFileSystem fs(RealFileSystem());
  auto reader = TextReader::Open(fs, dir_.path());
  ASSERT_TRUE(reader.ok());
  struct Case {
    std::uint32_t first, count;
    std::vector<std::uint32_t> numbers;
  };
  const Case cases[] = {
      {0, 3, {0, 1, 2}},
      {4095, 2, {4095, 4096}},  // across a window's end
      {9998, 5, {9998, 9999}},  // cut at the end; the short tail is no block
      {10000, 1, {}},           // at the end
      {60000, 2, {}},           // far past it
      {17, 1, {17}},            // back to the start
  };
  for (const Case& c : cases) {
    Result<std::span<const std::uint8_t>> got = (*reader)->Blocks(c.first, c.count);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(Numbers(*got), c.numbers) << c.first;
  }
}

TEST_F(TextReaderTest, WalksInEitherDirectionReadLargeRuns) {
  constexpr std::uint32_t kBlocks = 20000;
  Write(kBlocks, 0);
  for (const bool backwards : {false, true}) {
    FaultyFileSystem fs(RealFileSystem());
    auto reader = TextReader::Open(fs, dir_.path());
    ASSERT_TRUE(reader.ok());
    for (std::uint32_t i = 0; i + 3 <= kBlocks; i += 3) {
      const std::uint32_t first = backwards ? kBlocks - 3 - i : i;
      Result<std::span<const std::uint8_t>> got = (*reader)->Blocks(first, 3);
      ASSERT_TRUE(got.ok());
      ASSERT_EQ(Numbers(*got), (std::vector<std::uint32_t>{first, first + 1, first + 2}));
    }
    EXPECT_LE(fs.Calls(FileOp::kRead), 7) << backwards;
  }
}

TEST_F(TextReaderTest, AReadErrorIsReported) {
  Write(100, 0);
  FaultyFileSystem fs(RealFileSystem());
  auto reader = TextReader::Open(fs, dir_.path());
  ASSERT_TRUE(reader.ok());
  fs.Fail(FileOp::kRead);
  EXPECT_FALSE((*reader)->Blocks(0, 1).ok());
  fs.ClearFaults();
  Result<std::span<const std::uint8_t>> got = (*reader)->Blocks(0, 1);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(Numbers(*got), (std::vector<std::uint32_t>{0}));
}

}  // namespace
}  // namespace tessel
