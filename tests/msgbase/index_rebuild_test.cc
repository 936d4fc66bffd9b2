/*
 * The index files built from MSGHDR.BBS are compared, byte for byte, with images that Compute
 * derives separately from the same headers. The fixture writes nine headers and three stale index
 * files, so a test can tell replaced files from untouched ones. Failures are injected through
 * FaultyFileSystem, usually after the header file has been opened, so that they strike the rebuild
 * and not the setup. One test stops the rebuild after every possible number of file calls, and the
 * last two run the variant that also reports on the screen and in a log.
 */
#include "msgbase/index_rebuild.h"

#include <gtest/gtest.h>

#include "msgbase/list_load.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "tests/msgbase/test_base.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tessel {
namespace {

using testing::Header;
using testing::PutLe16;
using testing::FileBytes;
using testing::TempDir;

// Each vector is a whole file image: 3 bytes per header in idx, 36 per header in toidx, and a
// fixed 406 bytes in info, which is 3 totals and 200 folder counts of 2 bytes each.
struct Expected {
  std::vector<std::uint8_t> idx, toidx, info;
};

// The three files as they must come out, computed here from the headers
// (nullopt: a record that cannot be read).
Expected Compute(const std::vector<std::optional<MsgHdr>>& headers) {
  Expected e;
  int low = 0, high = 0, total = 0;
  // The extra slot lets a folder number index the vector directly; slot 0 stays unused.
  std::vector<int> perboard(201, 0);
  for (const auto& h : headers) {
    // These defaults are the entry of an unreadable record. It keeps its place in both per-record
    // files, so later entries still line up with their headers, but adds nothing to the totals.
    std::string name = "* Deleted *";
    int number = -1, board = 0;
    if (h) {
      const bool deleted = (h->msgattr & 0x01) != 0;
      // Received is tested before deleted, so attribute 0x11 gives the name "* Received *"
      // although the number still becomes -1.
      name = (h->msgattr & 0x10) ? "* Received *" : deleted ? "* Deleted *" : h->whoto;
      number = deleted ? -1 : h->msgnum;
      board = h->board;
      // low is the number of the first readable header, not the smallest number, and zero means
      // none has been found yet. Deleted headers take part in both low and high.
      if (low == 0) {
        low = h->msgnum;
      }
      high = std::max<int>(high, h->msgnum);
      if (!deleted) {
        ++total;
        // A folder outside 1 to 200 still adds to total, so total can exceed the sum of the folder
        // counts.
        if (board >= 1 && board <= 200) {
          ++perboard[static_cast<std::size_t>(board)];
        }
      }
    }
    // A name entry is a length byte and 35 characters padded with zeros, giving the fixed 36
    // bytes.
    e.toidx.push_back(static_cast<std::uint8_t>(name.size()));
    for (std::size_t i = 0; i < 35; ++i) {
      e.toidx.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
    // The number -1 is stored as FF FF, followed by the folder in one byte; folder 201 is kept
    // here as 0xC9 even though it is not counted.
    PutLe16(e.idx, number);
    e.idx.push_back(static_cast<std::uint8_t>(board));
  }
  // The order is part of the file format: low, high, total, then the counts of folders 1 to 200.
  PutLe16(e.info, low);
  PutLe16(e.info, high);
  PutLe16(e.info, total);
  for (int b = 1; b <= 200; ++b) {
    PutLe16(e.info, perboard[static_cast<std::size_t>(b)]);
  }
  return e;
}

class RebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // By the rules in Compute this set gives low 5, high 900 and total 6, the last from messages
    // 6, 8, 9, 10, 11 and 12. Changing a row means changing the figures checked in the tests
    // below.
    headers_ = {
        Header(5, 3, kMsgDeleted),       // a deleted first header gives low
        Header(6, 3, 0, "Jane Doe"),     //
        Header(7, 4, 0x11, "Jane Doe"),  // deleted and received
        Header(8, 4, kMsgReceived),      //
        Header(9, 0),                    // folder 0: counted nowhere
        Header(10, 201),                 // beyond 200: counted nowhere
        Header(11, 200),                 //
        Header(900, 2, kMsgDeleted),     // the largest number is deleted
        Header(12, 2),                   //
    };
    testing::WriteHeaders(dir_.path(), headers_);
    // Old index files that must be replaced (or kept on failure).
    testing::WriteBytes(dir_.File("MSGIDX.BBS"), std::vector<std::uint8_t>(30, 0xAA));
    // The old files hold ten records each, 30 / 3 and 360 / 36, one more than the nine headers
    // give. A rebuild that did not shorten them would leave 0xAA bytes at the end.
    testing::WriteBytes(dir_.File("MSGTOIDX.BBS"), std::vector<std::uint8_t>(360, 0xAA));
    testing::WriteBytes(dir_.File("MSGINFO.BBS"), std::vector<std::uint8_t>(406, 0xAA));
  }
  // Wrapping each header lets a test reset one element to stand for a record that could not be
  // read.
  std::vector<std::optional<MsgHdr>> Optional() const {
    return std::vector<std::optional<MsgHdr>>(headers_.begin(), headers_.end());
  }
  // Whole files are compared, so a wrong length fails as surely as a wrong byte.
  void ExpectFiles(const Expected& e) {
    EXPECT_EQ(FileBytes(dir_.File("MSGIDX.BBS")), e.idx);
    EXPECT_EQ(FileBytes(dir_.File("MSGTOIDX.BBS")), e.toidx);
    EXPECT_EQ(FileBytes(dir_.File("MSGINFO.BBS")), e.info);
  }
  // The sizes and fill bytes must stay the same as those written in SetUp.
  void ExpectOldFiles() {
    EXPECT_EQ(FileBytes(dir_.File("MSGIDX.BBS")), std::vector<std::uint8_t>(30, 0xAA));
    EXPECT_EQ(FileBytes(dir_.File("MSGTOIDX.BBS")), std::vector<std::uint8_t>(360, 0xAA));
    EXPECT_EQ(FileBytes(dir_.File("MSGINFO.BBS")), std::vector<std::uint8_t>(406, 0xAA));
  }
  TempDir dir_;
  std::vector<MsgHdr> headers_;
};

TEST_F(RebuildTest, FilesMatchTheHeadersByteForByte) {
  HeaderFile hf(RealFileSystem(), dir_.File("MSGHDR.BBS"));
  // The file is opened for reading only. The rebuild switches it to a writing mode itself and must
  // hand it back as it was, which the end of this test checks.
  ASSERT_TRUE(hf.Open(false).ok());
  RebuildResult r = RebuildIndexFiles(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(r.succeeded()) << r.fatal.message();
  EXPECT_EQ(r.processed, 9u);
  ExpectFiles(Compute(Optional()));
  // The figures the status line and peers read.
  EXPECT_EQ(r.info.low, 5);
  EXPECT_EQ(r.info.high, 900);
  EXPECT_EQ(r.info.total, 6);
  EXPECT_EQ(r.info.Count(3), 1);
  EXPECT_EQ(r.info.Count(200), 1);
  // Offset 6 is the low byte of the third 3-byte entry, which belongs to message 7.
  EXPECT_EQ(FileBytes(dir_.File("MSGIDX.BBS"))[6], 0xFF);  // 0x11: -1
  EXPECT_TRUE(hf.is_open());
  EXPECT_FALSE(hf.writable());  // back to reading
  // The same images without any file.
  EXPECT_EQ(ComputeIndexImages(Optional()).msgidx, Compute(Optional()).idx);
}

TEST_F(RebuildTest, AnUnreadableHeaderStillGetsItsEntry) {
  FaultyFileSystem fs(RealFileSystem());
  Fault f;
  f.op = FileOp::kRead;
  f.path = dir_.File("MSGHDR.BBS");
  // The fault fires once and is armed before Open, so the test depends on Open reading nothing;
  // otherwise the failure would be used up before the first header is read.
  f.times = 1;  // the first read: the first header
  fs.Add(f);
  HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  RebuildResult r = RebuildIndexFiles(fs, dir_.path(), hf);
  ASSERT_TRUE(r.succeeded());
  // An unreadable header still counts as processed, so processed includes unreadable rather than
  // adding to it.
  EXPECT_EQ(r.processed, 9u);
  EXPECT_EQ(r.unreadable, 1u);
  auto expected = Optional();
  // Without record 0 the first readable header is message 6, so the expected low moves from 5 to
  // 6.
  expected[0].reset();
  ExpectFiles(Compute(expected));
}

TEST_F(RebuildTest, AFileThatCannotBeOpenedLeavesTheOldIndex) {
  // MSGINFO.BBS is opened first, for the lock, when the session begins.
  const std::pair<const char*, const char*> cases[] = {{"MSGINFO.BBS", "Unable to open file "},
                                                       {"MSGIDX.BBS", "Unable to create file "},
                                                       {"MSGTOIDX.BBS", "Unable to create file "}};
  for (const auto& [name, text] : cases) {
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
    ASSERT_TRUE(hf.Open(false).ok());
    // The fault is armed by name after the header file is open, so only the one index file is
    // refused.
    fs.FailName(FileOp::kOpen, name);
    RebuildResult r = RebuildIndexFiles(fs, dir_.path(), hf);
    EXPECT_EQ(r.failures, (std::vector<std::string>{text + dir_.File(name)}));
    // A refused index file is listed in failures and leaves fatal clear; the failed mode switch
    // tested further down sets fatal instead.
    EXPECT_TRUE(r.fatal.ok());
    EXPECT_FALSE(hf.writable());
    ExpectOldFiles();
  }
}

TEST_F(RebuildTest, NoRoomOnTheDiskLeavesTheOldIndex) {
  for (const char* name : {"MSGINFO.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS"}) {
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
    ASSERT_TRUE(hf.Open(false).ok());
    // Whichever file runs out of room, all three must keep their old bytes, including those whose
    // space was already granted.
    fs.FailName(FileOp::kReserve, name);
    RebuildResult r = RebuildIndexFiles(fs, dir_.path(), hf);
    EXPECT_EQ(r.failures, (std::vector<std::string>{"Unable to write to file " + dir_.File(name)}));
    ExpectOldFiles();
  }
}

TEST_F(RebuildTest, ABaseAnotherProgramWritesIsLeftAlone) {
  HeaderFile writer_file(RealFileSystem(), dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(writer_file.Open(false).ok());
  WriteSession writer(RealFileSystem(), dir_.path(), writer_file);
  // The session must stay alive until the end of the test, since it holds the lock the rebuild
  // runs into. The rebuild gets its own HeaderFile, as a separate program would have.
  ASSERT_TRUE(writer.Begin().ok());
  HeaderFile hf(RealFileSystem(), dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  RebuildResult r = RebuildIndexFiles(RealFileSystem(), dir_.path(), hf, nullptr, 20);
  EXPECT_EQ(r.failures, (std::vector<std::string>{std::string(kBaseLockedText)}));
  EXPECT_TRUE(r.fatal.ok());
  EXPECT_TRUE(hf.is_open());
  ExpectOldFiles();
}

TEST_F(RebuildTest, AHeaderFileOfUnknownSizeLeavesTheOldIndex) {
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // Armed after Open, this fault shows that the rebuild asks for the size itself. Without a size
  // it cannot know how many records to index, so it must give up before changing the index files.
  fs.FailName(FileOp::kSize, "MSGHDR.BBS");
  RebuildResult r = RebuildIndexFiles(fs, dir_.path(), hf);
  EXPECT_EQ(r.failures,
            (std::vector<std::string>{"Unable to access file " + dir_.File("MSGHDR.BBS")}));
  EXPECT_TRUE(r.fatal.ok());
  EXPECT_FALSE(hf.writable());
  ExpectOldFiles();
}

TEST_F(RebuildTest, CloseFailuresAreReportedInOrder) {
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // A close fails only after the contents are written, so the new images are expected in place
  // even though two failures are reported.
  fs.FailName(FileOp::kClose, "MSGTOIDX.BBS");
  fs.FailName(FileOp::kClose, "MSGINFO.BBS");
  RebuildResult r = RebuildIndexFiles(fs, dir_.path(), hf);
  // MSGINFO.BBS holds the lock and is closed last.
  EXPECT_EQ(r.failures,
            (std::vector<std::string>{"Unable to close file " + dir_.File("MSGTOIDX.BBS"),
                                      "Unable to close file " + dir_.File("MSGINFO.BBS")}));
  ExpectFiles(Compute(Optional()));
}

// A base big enough to be opened, whose old index files are of other
// lengths than the new ones (one grows, one shrinks), killed after each
// call to the files in turn: whatever the rebuild got to, every index file
// holds whole records, the program opens the base, and a second rebuild
// makes it exactly right.
TEST(RebuildKillTest, KilledAtAnyPointLeavesABaseThatOpensAndARebuildMends) {
  TempDir dir;
  std::vector<MsgHdr> headers;
  for (int i = 0; i < 30; ++i) {
    // Messages 1, 8, 15, 22 and 29 are deleted, and the folders cycle through 1, 2 and 3.
    headers.push_back(Header(i + 1, 1 + i % 3, i % 7 == 0 ? kMsgDeleted : 0));
  }
  testing::WriteHeaders(dir.path(), headers);
  const std::vector<std::optional<MsgHdr>> all(headers.begin(), headers.end());
  const Expected expected = Compute(all);
  // Taking 25 of the 30 entries makes this the file that grows, from 75 to 90 bytes, while staying
  // above the 23 records the loader demands.
  std::vector<std::uint8_t> old_idx(expected.idx.begin(), expected.idx.begin() + 25 * 3);
  // Byte 4 is the high byte of the second entry's number, so message 2 (02 00) turns into 0x7F02,
  // or 32514.
  old_idx[4] ^= 0x7F;  // a stale entry the rebuild must mend
  std::vector<std::uint8_t> old_toidx = expected.toidx;
  // Forty entries of 36 bytes make this the file that shrinks, from 1440 to 1080 bytes.
  old_toidx.resize(40 * 36, 0xAA);
  int stops = 0;
  // The loop has no upper bound: each round allows one more call, and it ends with the first round
  // in which the rebuild completes. The old files are written anew each time so that no round
  // profits from the previous one.
  for (int calls = 0;; ++calls) {
    testing::WriteBytes(dir.File("MSGIDX.BBS"), old_idx);
    testing::WriteBytes(dir.File("MSGTOIDX.BBS"), old_toidx);
    testing::WriteBytes(dir.File("MSGINFO.BBS"), std::vector<std::uint8_t>(406, 0x55));
    {
      // The inner block destroys the file system and header file of the stopped run before the
      // results are examined.
      FaultyFileSystem fs(RealFileSystem());
      HeaderFile hf(fs, dir.File("MSGHDR.BBS"));
      ASSERT_TRUE(hf.Open(false).ok());
      // Set after Open, so the count covers the calls of the rebuild alone.
      fs.StopAfter(calls);
      RebuildResult r = RebuildIndexFiles(fs, dir.path(), hf);
      // No failures means the rebuild finished before reaching the stop, so every earlier stopping
      // point has been tried.
      if (fs.Failures() == 0) {
        ASSERT_TRUE(r.succeeded()) << calls;
        break;
      }
      ++stops;
    }
    EXPECT_EQ(FileBytes(dir.File("MSGIDX.BBS")).size() % 3, 0u) << calls;
    EXPECT_EQ(FileBytes(dir.File("MSGTOIDX.BBS")).size() % 36, 0u) << calls;
    EXPECT_EQ(FileBytes(dir.File("MSGINFO.BBS")).size(), 406u) << calls;
    MsgList list;
    // Loading uses the real file system, as a program started after the crash would.
    ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list).ok()) << calls;

    HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
    ASSERT_TRUE(hf.Open(false).ok());
    ASSERT_TRUE(RebuildIndexFiles(RealFileSystem(), dir.path(), hf).succeeded());
    ASSERT_EQ(FileBytes(dir.File("MSGIDX.BBS")), expected.idx) << calls;
    ASSERT_EQ(FileBytes(dir.File("MSGTOIDX.BBS")), expected.toidx) << calls;
    ASSERT_EQ(FileBytes(dir.File("MSGINFO.BBS")), expected.info) << calls;
  }
  EXPECT_GT(stops, 10);  // every reserve, write and cut was a stopping point
}

TEST_F(RebuildTest, AFailedSwitchEndsTheRunAndTouchesNothing) {
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  Fault f;
  f.op = FileOp::kOpen;
  f.path = dir_.File("MSGHDR.BBS");
  // Naming the mode confines the fault to the reopening for writing; an open for reading would
  // still succeed.
  f.mode = OpenMode::kReadWriteDenyWrite;
  fs.Add(f);
  RebuildResult r = RebuildIndexFiles(fs, dir_.path(), hf);
  EXPECT_EQ(r.fatal.message(), "Unable to open file " + dir_.File("MSGHDR.BBS") +
                                   " in \"Deny write/Read-write access\" mode");
  ExpectOldFiles();
}

// Keeps what the shown rebuild reports. Log text is copied into strings, so the lines stay valid
// after the views passed in are gone.
class RecordingReporter : public RebuildReporter {
 public:
  void Log(std::string_view text) override { lines.emplace_back(text); }
  void Alarm() override { ++alarms; }
  std::vector<std::string> lines;
  int alarms = 0;
};

TEST_F(RebuildTest, ShownRebuildReportsOnTheMessageLineAndInTheLog) {
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  ScriptedInput input(clock);
  Keyboard keyboard(input, screen);
  ScreenBuffer list_screen;
  // The text goes only into the image, never straight to the display. Finding it in row 5
  // afterwards proves that the rebuild put the given list screen behind its message.
  Screen::WriteIntoImage(list_screen, 1, 5, "the list", 0x1E);
  HeaderFile hf(RealFileSystem(), dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  RecordingReporter reporter;
  ASSERT_TRUE(RebuildIndexFilesShown(RealFileSystem(), dir_.path(), hf, screen, keyboard, reporter,
                                     list_screen)
                  .ok());
  const std::string done = "9 index records have been created successfully.";
  // A success is logged with the prefix ": " and a failure with "! ", and only the failure sounds
  // the alarm.
  EXPECT_EQ(reporter.lines, (std::vector<std::string>{": " + done}));
  EXPECT_EQ(reporter.alarms, 0);
  // Offset 16 counts from zero, so the message begins in column 17.
  EXPECT_EQ(display.Text(25).substr(16, done.size()), done);
  EXPECT_EQ(display.Text(5, 1, 8), "the list");
}

TEST_F(RebuildTest, ShownRebuildFailureLogsAndSoundsTheAlarm) {
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  ScriptedInput input(clock);
  Keyboard keyboard(input, screen);
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, dir_.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  fs.FailName(FileOp::kOpen, "MSGIDX.BBS");
  RecordingReporter reporter;
  // The returned status is ok although the rebuild failed: such a failure reaches the user through
  // the reporter and the message line, not the return value.
  ASSERT_TRUE(
      RebuildIndexFilesShown(fs, dir_.path(), hf, screen, keyboard, reporter, ScreenBuffer{}).ok());
  const std::string text = "Unable to create file " + dir_.File("MSGIDX.BBS");
  EXPECT_EQ(reporter.lines, (std::vector<std::string>{"! " + text}));
  EXPECT_EQ(reporter.alarms, 1);
  EXPECT_NE(display.Text(25).find(text), std::string::npos);
}

}  // namespace
}  // namespace tessel
