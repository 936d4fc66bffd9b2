// LASTREAD.BBS: only the first user's record is read and written, one
// folder's entry of it; files the board did not give a first user are left
// exactly as they are.
#include "msgbase/lastread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "test_base.h"

namespace tessel::testing {
namespace {

// 50 users, user u's pointer of folder b being u * 1000 + b.
std::vector<std::uint8_t> FiftyUsers() {
  // Each user takes 200 entries of 2 bytes, so a record is 400 bytes. The largest value, 49 * 1000
  // + 200 = 49200, fits in 16 bits, and no two entries are equal, so a read from the wrong place
  // shows.
  std::vector<std::uint8_t> data;
  for (int user = 0; user < 50; ++user) {
    for (int folder = 1; folder <= 200; ++folder)
      PutLe16(data, user * 1000 + folder);
  }
  return data;
}

TEST(LastReadTest, OnlyTheFolderEntryOfTheFirstUserChanges) {
  TempDir dir;
  const std::vector<std::uint8_t> before = FiftyUsers();
  WriteBytes(dir.File("LASTREAD.BBS"), before);
  ASSERT_TRUE(WriteFirstLastRead(RealFileSystem(), dir.path(), 7, 0xBEEF).ok());
  std::vector<std::uint8_t> expected = before;
  // Folder 7 is the seventh entry, at offset 2 * (7 - 1) = 12, with the low byte first.
  expected[2 * 6] = 0xEF;
  expected[2 * 6 + 1] = 0xBE;
  EXPECT_EQ(FileBytes(dir.File("LASTREAD.BBS")), expected);
  EXPECT_EQ(ReadFirstLastRead(RealFileSystem(), dir.path(), 7), 0xBEEF);
  EXPECT_EQ(ReadFirstLastRead(RealFileSystem(), dir.path(), 200), 200);
}

TEST(LastReadTest, FilesWithoutAFirstRecordAreLeftAlone) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool present;
  };
  // A first record needs all 400 bytes, so 399 is the longest file that must be refused.
  const std::vector<Case> cases = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"short of one record", std::vector<std::uint8_t>(399, 0x11), true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("LASTREAD.BBS");
    if (c.present)
      WriteBytes(path, c.bytes);
    EXPECT_FALSE(WriteFirstLastRead(RealFileSystem(), dir.path(), 1, 5).ok()) << c.what;
    EXPECT_EQ(ReadFirstLastRead(RealFileSystem(), dir.path(), 1), std::nullopt) << c.what;
    // A failed write must not create the missing file.
    EXPECT_EQ(std::filesystem::exists(path), c.present) << c.what;
    if (c.present) {
      EXPECT_EQ(FileBytes(path), c.bytes) << c.what;
    }
  }
}

TEST(LastReadTest, FoldersOutsideTheTableHaveNoEntry) {
  TempDir dir;
  const std::vector<std::uint8_t> before = FiftyUsers();
  WriteBytes(dir.File("LASTREAD.BBS"), before);
  // Folder 201 would land at offset 400, the second user's folder 1, so an unchecked write would
  // alter another user's record.
  for (int folder : {0, 201, -1}) {
    EXPECT_FALSE(WriteFirstLastRead(RealFileSystem(), dir.path(), folder, 9).ok()) << folder;
    EXPECT_EQ(ReadFirstLastRead(RealFileSystem(), dir.path(), folder), std::nullopt) << folder;
  }
  EXPECT_EQ(FileBytes(dir.File("LASTREAD.BBS")), before);
}

TEST(LastReadTest, AFileAnotherProgramWritesIsNotTouched) {
  TempDir dir;
  const std::vector<std::uint8_t> before = FiftyUsers();
  WriteBytes(dir.File("lastread.bbs"), before);  // found whatever its case
  // The handle denies writing to others while it lives, which makes the write below fail but not
  // the read.
  auto held = RealFileSystem().Open(dir.File("lastread.bbs"),
                                    OpenOptions{OpenMode::kReadWriteDenyWrite});
  ASSERT_TRUE(held.ok());
  EXPECT_FALSE(WriteFirstLastRead(RealFileSystem(), dir.path(), 3, 1).ok());
  // Reading shares the file.
  EXPECT_EQ(ReadFirstLastRead(RealFileSystem(), dir.path(), 3), 3);
  held->reset();
  EXPECT_EQ(FileBytes(dir.File("lastread.bbs")), before);
  // The write must not have made a second file under the upper-case name.
  EXPECT_FALSE(std::filesystem::exists(dir.File("LASTREAD.BBS")));
}

}  // namespace
}  // namespace tessel::testing
