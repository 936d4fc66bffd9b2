/*
 * Runs WriteSession against a small message base in a scratch directory, on the real file system
 * or, where a step must fail, through a FaultyFileSystem around it. A typical test opens a
 * HeaderFile read-only, lends it to a session, calls Begin, writes, and calls End before it
 * compares the files on disk. The fixture lays down three headers, indexes computed from them and
 * three text blocks, so the next header record and the next text block are both number 3. Locking
 * is observed from outside the session, by a forked process that holds the lock or by a probe that
 * asks for it.
 */
#include "msgbase/write_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "msgbase/base_files.h"
#include "msgbase/msg_text.h"
#include "platform/fake_files.h"
#include "tests/support/peer_lock.h"
#include "tests/msgbase/test_base.h"

namespace tessel {
namespace {

using testing::Header;
using testing::FileBytes;
using testing::TempDir;

// Given to a session whose Begin is expected to meet a held lock, so the refusal comes after 50 ms
// and not after the default wait.
constexpr int kShortWaitMs = 50;

// Another Hudson program of this system: a process of its own that holds
// the classic record lock on byte 407 of MSGINFO.BBS until released.
class PeerProcess {
 public:
  // The constructor returns only after the child has answered with one byte, so the lock attempt
  // is settled by the time holds() is asked. A second process is needed because classic record
  // locks belong to a process and do not conflict with other classic locks of the same one.
  explicit PeerProcess(const std::string& info_path) {
    int held[2], release[2];
    if (pipe(held) != 0 || pipe(release) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(held[0]);
      // Without this close the child would keep a write end of its own release pipe open and its
      // read below would never see the end of the pipe.
      close(release[1]);
      const int fd = open(info_path.c_str(), O_RDWR);
      struct flock lock = testing::PeerLockRegion();
      const char ok = (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
      if (write(held[1], &ok, 1) != 1)
        _exit(1);
      char byte;
      // No byte is ever sent. The read blocks until the parent closes its end, then returns 0, and
      // the exit that follows drops the lock.
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    // The parent must give up its copy of the write end: if the child died without answering, the
    // read below then returns 0 and holds_ becomes false, where it would otherwise block forever.
    close(held[1]);
    close(release[0]);
    release_ = release[1];
    char ok = 'n';
    holds_ = read(held[0], &ok, 1) == 1 && ok == 'y';
    close(held[0]);
  }
  ~PeerProcess() { Release(); }
  bool holds() const { return holds_; }
  // Closing the pipe ends the child, and waiting for it guarantees that the lock is gone on
  // return. Setting pid_ to -1 turns a second call into a no-op, which the destructor relies on
  // after an explicit Release.
  void Release() {
    if (pid_ <= 0)
      return;
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool holds_ = false;
};

// Whether a peer could take its lock now (a classic record lock, which
// conflicts with the session's lock even inside this process).
bool PeerCouldLock(const std::string& info_path) {
  // A file that cannot be opened counts as not lockable, so a true result also shows that the file
  // exists.
  const int fd = open(info_path.c_str(), O_RDWR);
  if (fd < 0)
    return false;
  struct flock lock = testing::PeerLockRegion();
  // F_GETLK takes no lock. It describes a conflicting one, or sets l_type to F_UNLCK when the
  // region is free.
  const bool free = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
  close(fd);
  return free;
}

// Compared before and after a write to tell a file overwritten in place, which keeps its number,
// from one replaced by a new file. A failed stat leaves the zeroed struct and gives 0.
ino_t Inode(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_ino;
}

class WriteSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boards 1, 1 and 2 give a total of 3, a highest number of 3, and folder counts of 2 and 1.
    // The expectations of the append tests build on these numbers.
    headers_ = {Header(1, 1), Header(2, 1), Header(3, 2)};
    testing::WriteHeaders(dir_.path(), headers_);
    const IndexImages images =
        ComputeIndexImages(std::vector<std::optional<MsgHdr>>(headers_.begin(), headers_.end()));
    testing::WriteBytes(dir_.File("MSGIDX.BBS"), images.msgidx);
    testing::WriteBytes(dir_.File("MSGTOIDX.BBS"), images.msgtoidx);
    testing::WriteBytes(dir_.File("MSGINFO.BBS"),
                        std::vector<std::uint8_t>(images.msginfo.begin(), images.msginfo.end()));
    testing::WriteBlocks(dir_.path(), {"one", "two", "three"});
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  std::uint64_t Size(const std::string& name) const {
    return std::filesystem::file_size(Path(name));
  }

  TempDir dir_;
  std::vector<MsgHdr> headers_;
};

TEST_F(WriteSessionTest, BeginAndEndSwitchTheHeaderFileAndHoldTheLockBetween) {
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // Moved off record 0 so that a position lost in the switch to write access or back would show.
  hf.Seek(2);
  {
    WriteSession session(RealFileSystem(), dir_.path(), hf);
    ASSERT_TRUE(session.Begin().ok());
    EXPECT_TRUE(hf.writable());
    EXPECT_EQ(hf.position(), 2u);
    EXPECT_EQ(session.info().total, 3);
    EXPECT_FALSE(PeerCouldLock(Path("MSGINFO.BBS")));
    ASSERT_TRUE(session.End().ok());
    EXPECT_TRUE(hf.is_open());
    EXPECT_FALSE(hf.writable());
    EXPECT_EQ(hf.position(), 2u);
    EXPECT_TRUE(PeerCouldLock(Path("MSGINFO.BBS")));
  }
}

TEST_F(WriteSessionTest, TheDestructorEndsTheSessionOnEveryPath) {
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  struct Unwind {};
  try {
    WriteSession session(RealFileSystem(), dir_.path(), hf);
    ASSERT_TRUE(session.Begin().ok());
    // Leaves the scope without a call to End, so the switch back and the unlock can only come from
    // the destructor.
    throw Unwind{};
  } catch (const Unwind&) {
  }
  EXPECT_TRUE(hf.is_open());
  EXPECT_FALSE(hf.writable());
  EXPECT_TRUE(PeerCouldLock(Path("MSGINFO.BBS")));

  // The fatal-error path closes the header file; ending keeps it closed.
  {
    WriteSession session(RealFileSystem(), dir_.path(), hf);
    ASSERT_TRUE(session.Begin().ok());
    ASSERT_TRUE(hf.Close().ok());
  }
  EXPECT_FALSE(hf.is_open());
  EXPECT_TRUE(PeerCouldLock(Path("MSGINFO.BBS")));
}

TEST_F(WriteSessionTest, APeerHoldingTheLockIsWaitedForThenRefusedClearly) {
  PeerProcess peer(Path("MSGINFO.BBS"));
  ASSERT_TRUE(peer.holds());
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf, kShortWaitMs);
  // Begin gives up after the short wait. The refusal is not fatal, because the header file has not
  // been touched and the caller can carry on reading.
  SessionStatus begun = session.Begin();
  EXPECT_FALSE(begun.ok());
  EXPECT_FALSE(begun.fatal());
  EXPECT_EQ(begun.message(), kBaseLockedText);
  EXPECT_FALSE(hf.writable());  // never switched
  peer.Release();
  // The same session object can begin again after a refusal.
  EXPECT_TRUE(session.Begin().ok());
}

TEST_F(WriteSessionTest, TwoWritersWaitForEachOther) {
  HeaderFile first_file(RealFileSystem(), Path("MSGHDR.BBS"));
  HeaderFile second_file(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(first_file.Open(false).ok());
  ASSERT_TRUE(second_file.Open(false).ok());
  WriteSession first(RealFileSystem(), dir_.path(), first_file);
  ASSERT_TRUE(first.Begin().ok());
  WriteSession second(RealFileSystem(), dir_.path(), second_file, kShortWaitMs);
  // The second is held off by the lock before it touches its header file.
  EXPECT_EQ(second.Begin().message(), kBaseLockedText);
  EXPECT_TRUE(second_file.is_open());
  ASSERT_TRUE(first.End().ok());
  EXPECT_TRUE(second.Begin().ok());
}

TEST_F(WriteSessionTest, AFailedSwitchIsFatalAndReleasesTheLock) {
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // The fault matches one path and one open mode and fires once. The read-only open above has
  // already happened, so it strikes when Begin reopens the header file for writing.
  Fault f;
  f.op = FileOp::kOpen;
  f.path = Path("MSGHDR.BBS");
  f.mode = OpenMode::kReadWriteDenyWrite;
  f.times = 1;
  fs.Add(f);
  WriteSession session(fs, dir_.path(), hf);
  SessionStatus begun = session.Begin();
  EXPECT_TRUE(begun.fatal());
  EXPECT_EQ(begun.message(), "Unable to open file " + Path("MSGHDR.BBS") +
                                 " in \"Deny write/Read-write access\" mode");
  EXPECT_TRUE(PeerCouldLock(Path("MSGINFO.BBS")));

  // Switching back fails too: End reports it as fatal.
  ASSERT_TRUE(hf.Open(false).ok());
  // The single firing is used up, so this Begin gets through. The next fault is added only
  // afterwards, which leaves the reopening for reading in End as the first open it can meet.
  ASSERT_TRUE(session.Begin().ok());
  f.mode = OpenMode::kReadDenyNone;
  fs.Add(f);
  SessionStatus ended = session.End();
  EXPECT_TRUE(ended.fatal());
  EXPECT_EQ(ended.message(),
            "Unable to open file " + Path("MSGHDR.BBS") + " in \"Deny none/Read access\" mode");
  EXPECT_TRUE(PeerCouldLock(Path("MSGINFO.BBS")));
}

TEST_F(WriteSessionTest, HeaderWritesAndAppendsAreWholeRecords) {
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(fs, dir_.path(), hf);
  EXPECT_FALSE(session.WriteHeader(0, Header(9, 9)).ok());  // not begun
  ASSERT_TRUE(session.Begin().ok());
  ASSERT_TRUE(session.WriteHeader(1, Header(20, 5)).ok());
  auto appended = session.AppendHeader(Header(21, 5));
  ASSERT_TRUE(appended.ok()) << appended.message();
  // Records 0 to 2 exist, so the appended header becomes record 3.
  EXPECT_EQ(*appended, 3u);
  fs.FailName(FileOp::kWrite, "MSGHDR.BBS");
  EXPECT_EQ(session.WriteHeader(0, Header(22, 5)).message(),
            "Unable to write to file " + Path("MSGHDR.BBS"));
  EXPECT_EQ(session.AppendHeader(Header(23, 5)).message(),
            "Unable to write to file " + Path("MSGHDR.BBS"));
  ASSERT_TRUE(session.End().ok());
  // Three records plus the one good append. The failed append has left no partial record behind.
  EXPECT_EQ(Size("MSGHDR.BBS"), 4u * kMsgHdrSize);
  EXPECT_EQ(hf.Read(1)->msgnum, 20);
  EXPECT_EQ(hf.Read(3)->msgnum, 21);
}

TEST_F(WriteSessionTest, AppendHeaderStopsAtRecord65535) {
  // Growing the file gives it records 0 to 65534, so exactly one more header fits, as record
  // 65535. The second append must be refused without changing the count of 65536.
  std::filesystem::resize_file(Path("MSGHDR.BBS"), std::uintmax_t{65535} * kMsgHdrSize);
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  EXPECT_EQ(*session.AppendHeader(Header(7, 1)), 65535u);
  EXPECT_EQ(session.AppendHeader(Header(8, 1)).message(),
            "No room for more headers in MSGHDR.BBS (record 65535 reached)");
  EXPECT_EQ(*hf.RecordCount(), 65536u);
}

TEST_F(WriteSessionTest, TextIsFullBlocksWithoutZeroBytes) {
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  // Of 600 characters one is a zero byte, which is dropped. The 599 left fill blocks of 255, 255
  // and 89 bytes, so the run is three blocks long and the next text starts at 3 + 3 = 6.
  std::string text(600, 'a');
  text[10] = '\0';
  auto run = session.AppendText(text);
  ASSERT_TRUE(run.ok()) << run.message();
  EXPECT_EQ(run->startblock, 3);
  EXPECT_EQ(run->numblocks, 3);
  auto second = session.AppendText("b");
  EXPECT_EQ(second->startblock, 6);
  ASSERT_TRUE(session.End().ok());
  const auto bytes = FileBytes(Path("MSGTXT.BBS"));
  // Three blocks of the fixture, three of the long text and one for "b". The first byte of a block
  // holds its length.
  ASSERT_EQ(bytes.size(), 7u * 256u);
  EXPECT_EQ(bytes[3 * 256], 255);
  EXPECT_EQ(bytes[4 * 256], 255);
  EXPECT_EQ(bytes[5 * 256], 599 - 510);
  MsgHdr h;
  h.startblock = run->startblock;
  h.numblocks = run->numblocks;
  EXPECT_EQ(ReadMessageText(RealFileSystem(), dir_.path(), h).text, std::string(599, 'a'));
}

TEST_F(WriteSessionTest, TextNeverPassesBlock65535AndAFailedWriteLeavesNothing) {
  // Blocks 0 to 65534 are taken, leaving only number 65535. The 300 characters need two blocks
  // (255 + 45) and are refused whole, with no first block written.
  std::filesystem::resize_file(Path("MSGTXT.BBS"), std::uintmax_t{65535} * 256);
  FaultyFileSystem fs(RealFileSystem());
  HeaderFile hf(fs, Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(fs, dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  EXPECT_EQ(session.AppendText(std::string(300, 'b')).message(), kTextFileFullText);
  EXPECT_EQ(Size("MSGTXT.BBS"), std::uint64_t{65535} * 256);
  fs.FailName(FileOp::kWrite, "MSGTXT.BBS");
  EXPECT_EQ(session.AppendText("fits").message(), "Unable to write to file " + Path("MSGTXT.BBS"));
  fs.ClearFaults();
  // Landing on block 65535 after the failed write shows that the failure used up no block.
  auto last = session.AppendText("fits");
  ASSERT_TRUE(last.ok());
  EXPECT_EQ(last->startblock, 65535);
  EXPECT_EQ(session.AppendText("x").message(), kTextFileFullText);
}

TEST_F(WriteSessionTest, AnAppendedMessageKeepsEveryFileInStep) {
  struct Case {
    MsgHdr header;
    std::uint16_t high, total, folder_count;
  };
  // Starting from high 3 and total 3, message 40 raises both and makes board 2 count two messages.
  // The deleted message 50 raises high alone. Message 45 is below 50, so high stays while total
  // becomes 5.
  const Case cases[] = {
      {Header(40, 2), 40, 4, 2},
      {Header(50, 7, kMsgDeleted | kMsgReceived), 50, 4, 0},  // counted in high only
      {Header(45, 201), 50, 5, 0},                            // no folder counter
  };
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  std::uint32_t recno = 3;
  for (const Case& c : cases) {
    auto appended = session.AppendMessage(c.header, "Hello\r");
    ASSERT_TRUE(appended.ok()) << appended.message();
    EXPECT_EQ(appended->recno, recno);
    EXPECT_EQ(session.info().high, c.high);
    EXPECT_EQ(session.info().total, c.total);
    EXPECT_EQ(session.info().Count(c.header.board), c.folder_count);
    ++recno;
  }
  ASSERT_TRUE(session.End().ok());

  // Every file as a rebuild from the headers would make it.
  std::vector<std::optional<MsgHdr>> all;
  // After the three appends recno is 6, so this reads records 0 to 5, the old headers as well as
  // the new ones.
  for (std::uint32_t r = 0; r < recno; ++r)
    all.push_back(*hf.Read(r));
  const IndexImages expected = ComputeIndexImages(all);
  EXPECT_EQ(FileBytes(Path("MSGIDX.BBS")), expected.msgidx);
  EXPECT_EQ(FileBytes(Path("MSGTOIDX.BBS")), expected.msgtoidx);
  EXPECT_EQ(FileBytes(Path("MSGINFO.BBS")),
            std::vector<std::uint8_t>(expected.msginfo.begin(), expected.msginfo.end()));
  const MsgHdr last = *hf.Read(5);
  // The appends took blocks 3, 4 and 5 in turn: the message marked deleted has its text stored
  // like the others.
  EXPECT_EQ(last.startblock, 5);
  EXPECT_EQ(last.numblocks, 1);
  EXPECT_EQ(ReadMessageText(RealFileSystem(), dir_.path(), last).text, "Hello\r");
}

TEST_F(WriteSessionTest, AFailedAppendTakesBackEveryStep) {
  const auto before = std::vector<std::uint64_t>{Size("MSGHDR.BBS"), Size("MSGTXT.BBS"),
                                                 Size("MSGIDX.BBS"), Size("MSGTOIDX.BBS")};
  // Each pass makes writes to a different file fail. The sizes must match the start every time,
  // which also shows that a pass left nothing for the next one to trip over.
  for (const char* failing : {"MSGHDR.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) {
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, Path("MSGHDR.BBS"));
    ASSERT_TRUE(hf.Open(false).ok());
    WriteSession session(fs, dir_.path(), hf);
    ASSERT_TRUE(session.Begin().ok());
    fs.FailName(FileOp::kWrite, failing);
    // 400 characters take two text blocks, so there is text to take back when a write to another
    // file fails.
    EXPECT_EQ(session.AppendMessage(Header(60, 1), std::string(400, 't')).message(),
              "Unable to write to file " + Path(failing));
    ASSERT_TRUE(session.End().ok());
    EXPECT_EQ((std::vector<std::uint64_t>{Size("MSGHDR.BBS"), Size("MSGTXT.BBS"),
                                          Size("MSGIDX.BBS"), Size("MSGTOIDX.BBS")}),
              before)
        << failing;
    EXPECT_TRUE(CountBaseRecords(RealFileSystem(), dir_.path()).agree());
  }
}

TEST_F(WriteSessionTest, IndexRecordsOutOfStepAreRefused) {
  // Two records here against three in MSGIDX.BBS. An entry for record 3 would fit the end of one
  // file but not of the other, so it is refused and MSGIDX.BBS does not grow.
  testing::WriteBytes(Path("MSGTOIDX.BBS"), std::vector<std::uint8_t>(2 * kMsgToIdxSize));
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  EXPECT_EQ(session.AppendIndexEntries(3, Header(4, 1)).message(), kIndexOutOfStepText);
  EXPECT_EQ(Size("MSGIDX.BBS"), 3u * kMsgIdxSize);
}

TEST_F(WriteSessionTest, MsgInfoIsCreatedOnlyWhenWritten) {
  std::filesystem::remove(Path("MSGINFO.BBS"));
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  {
    WriteSession session(RealFileSystem(), dir_.path(), hf);
    ASSERT_TRUE(session.Begin().ok());
    // Begin works without MSGINFO.BBS, and neither it, a header write nor the destructor at the
    // end of this block may create the file.
    ASSERT_TRUE(session.WriteHeader(0, Header(1, 1)).ok());
  }
  EXPECT_FALSE(std::filesystem::exists(Path("MSGINFO.BBS")));
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  MsgInfo info;
  info.low = 1;
  info.high = 3;
  ASSERT_TRUE(session.WriteInfo(info).ok());
  // The file did not exist when the session began, yet the lock is held on it once it has been
  // written.
  EXPECT_FALSE(PeerCouldLock(Path("MSGINFO.BBS")));
  ASSERT_TRUE(session.End().ok());
  const MsgInfoBytes bytes = EncodeMsgInfo(info);
  EXPECT_EQ(FileBytes(Path("MSGINFO.BBS")), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

class ReplaceTest : public WriteSessionTest {
 protected:
  // Five messages with other numbers and another recipient, so the new images differ from the
  // fixture's files in length as well as content.
  IndexImages NewImages() const {
    std::vector<std::optional<MsgHdr>> headers;
    for (int i = 0; i < 5; ++i)
      headers.push_back(Header(100 + i, 3, 0, "Someone Else"));
    return ComputeIndexImages(headers);
  }
  std::map<std::string, std::vector<std::uint8_t>> Files() const {
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"})
      out[name] = FileBytes(Path(name));
    return out;
  }
};

TEST_F(ReplaceTest, FilesAreWrittenOverInPlace) {
  // A longer old MSGTOIDX.BBS must be cut to the new length.
  testing::WriteBytes(Path("MSGTOIDX.BBS"), std::vector<std::uint8_t>(9 * kMsgToIdxSize, 0xAA));
  const std::vector<ino_t> inodes = {Inode(Path("MSGIDX.BBS")), Inode(Path("MSGTOIDX.BBS")),
                                     Inode(Path("MSGINFO.BBS"))};
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  const IndexImages images = NewImages();
  // The result is a list of error messages; empty means that all three files were written.
  EXPECT_TRUE(session.ReplaceIndexFiles(images).empty());
  ASSERT_TRUE(session.End().ok());
  EXPECT_EQ(FileBytes(Path("MSGIDX.BBS")), images.msgidx);
  EXPECT_EQ(FileBytes(Path("MSGTOIDX.BBS")), images.msgtoidx);
  EXPECT_EQ(Files()["MSGINFO.BBS"],
            std::vector<std::uint8_t>(images.msginfo.begin(), images.msginfo.end()));
  EXPECT_EQ(inodes, (std::vector<ino_t>{Inode(Path("MSGIDX.BBS")), Inode(Path("MSGTOIDX.BBS")),
                                        Inode(Path("MSGINFO.BBS"))}));
}

TEST_F(ReplaceTest, NoRoomForAnyFileLeavesAllThreeAsTheyWere) {
  const auto before = Files();
  for (const char* name : {"MSGINFO.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS"}) {
    FaultyFileSystem fs(RealFileSystem());
    HeaderFile hf(fs, Path("MSGHDR.BBS"));
    ASSERT_TRUE(hf.Open(false).ok());
    WriteSession session(fs, dir_.path(), hf);
    ASSERT_TRUE(session.Begin().ok());
    // The fault hits the reserving of space, not the writing. Since all three files must stay
    // unchanged whichever one lacks room, space has to be secured for each before the first is
    // overwritten.
    fs.FailName(FileOp::kReserve, name);
    EXPECT_EQ(session.ReplaceIndexFiles(NewImages()),
              (std::vector<std::string>{"Unable to write to file " + Path(name)}));
    ASSERT_TRUE(session.End().ok());
    EXPECT_EQ(Files(), before) << name;
  }
}

TEST_F(ReplaceTest, ToIndexAloneIsReplacedInPlace) {
  const ino_t inode = Inode(Path("MSGTOIDX.BBS"));
  HeaderFile hf(RealFileSystem(), Path("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  WriteSession session(RealFileSystem(), dir_.path(), hf);
  ASSERT_TRUE(session.Begin().ok());
  const std::vector<std::uint8_t> contents(3 * kMsgToIdxSize, 0x11);
  // Takes the raw contents of one file, and reports errors as a list in the same way as
  // ReplaceIndexFiles.
  EXPECT_TRUE(session.ReplaceToIndex(contents).empty());
  ASSERT_TRUE(session.End().ok());
  EXPECT_EQ(FileBytes(Path("MSGTOIDX.BBS")), contents);
  EXPECT_EQ(Inode(Path("MSGTOIDX.BBS")), inode);
}

}  // namespace
}  // namespace tessel
