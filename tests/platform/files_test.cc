/*
 * Tests file access on a real temporary directory, and then the wrapper that makes chosen calls
 * fail. The first group works on the real file system directly: sharing modes, reading and
 * writing, directories, and the path and name helpers. The second group sends its calls through
 * the wrapper, while its starting files are made behind the wrapper's back so that they neither
 * count nor fail. Calls hand back a result that has to be tested with ok() before its value is
 * used.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/fake_files.h"

namespace tessel {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A fresh directory under the system's temporary directory, removed after the test.
class TempDir {
 public:
  TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "tessel-files-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs a writable buffer and not a literal.
    path_ = mkdtemp(templ.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name, const std::string& content = "") const {
    const std::string p = JoinPath(path_, name);
    // Goes to the real file system even in the injector's tests. EXPECT is used because ASSERT
    // returns without a value, which a function returning a string does not allow.
    EXPECT_TRUE(WriteWholeFile(RealFileSystem(), p, Bytes(content)).ok());
    return p;
  }

 private:
  std::string path_;
};

OpenOptions Mode(OpenMode mode) {
  OpenOptions options;
  options.mode = mode;
  return options;
}

// GoogleTest builds a new fixture for each test, so each gets its own empty directory.
class RealFilesTest : public ::testing::Test {
 protected:
  FileSystem& fs_ = RealFileSystem();
  TempDir dir_;
};

TEST_F(RealFilesTest, DenyWriteExcludesASecondDenyWriteUntilClosed) {
  const std::string path = dir_.File("MSGHDR.BBS", "headers");
  auto first = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
  ASSERT_TRUE(first.ok()) << first.message();

  // Both opens come from one process, so the lock must belong to the open file and not to the
  // process; classic POSIX record locks would let this one through.
  auto second = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
  ASSERT_FALSE(second.ok());
  EXPECT_NE(second.message().find(path), std::string::npos) << second.message();

  // Readers are not shut out by a writer that denies writing.
  auto reader = fs_.Open(path, Mode(OpenMode::kReadDenyNone));
  ASSERT_TRUE(reader.ok()) << reader.message();
  std::vector<std::uint8_t> buf(7);
  auto got = (*reader)->ReadAt(0, buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(Text(buf), "headers");

  // Close gives up the lock at once, although the file object is still alive.
  ASSERT_TRUE((*first)->Close().ok());
  auto third = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
  EXPECT_TRUE(third.ok()) << third.message();
}

TEST_F(RealFilesTest, LockIsReleasedWhenTheFileObjectIsDestroyed) {
  const std::string path = dir_.File("LASTREAD.BBS");
  {
    auto first = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
    ASSERT_TRUE(first.ok());
  }
  // Leaving the block destroyed the object without a Close, and that alone must free the lock.
  EXPECT_TRUE(fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite)).ok());
}

TEST_F(RealFilesTest, TruncatingOpenLeavesALockedFileIntact) {
  const std::string path = dir_.File("MSGHDR.BBS", "precious");
  auto holder = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
  ASSERT_TRUE(holder.ok());
  OpenOptions options = Mode(OpenMode::kReadWriteDenyWrite);
  // The file may be emptied only once the lock is held. Truncating as part of the open itself
  // would wipe the eight bytes before the refusal.
  options.truncate = true;
  EXPECT_FALSE(fs_.Open(path, options).ok());
  EXPECT_EQ(*fs_.FileSize(path), 8u);
}

TEST_F(RealFilesTest, ReadWriteAppendAndSize) {
  const std::string path = JoinPath(dir_.path(), "DATA");
  OpenOptions create = Mode(OpenMode::kReadWriteDenyWrite);
  create.create = true;
  auto file = fs_.Open(path, create);
  ASSERT_TRUE(file.ok()) << file.message();
  // Writing at offset 4 of an empty file leaves four zero bytes in front. The append then lands at
  // 8, which makes the size 10.
  ASSERT_TRUE((*file)->WriteAt(4, Bytes("abcd")).ok());
  ASSERT_TRUE((*file)->Append(Bytes("ef")).ok());
  EXPECT_EQ(*(*file)->Size(), 10u);

  std::vector<std::uint8_t> buf(16);
  auto got = (*file)->ReadAt(4, buf);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, 6u);  // short read at the end of the file
  // Reading beyond the end succeeds with a count of 0; it is not an error.
  auto past = (*file)->ReadAt(100, buf);
  ASSERT_TRUE(past.ok());
  EXPECT_EQ(*past, 0u);

  // Five bytes remain: the four zeros and the a.
  ASSERT_TRUE((*file)->Truncate(5).ok());
  EXPECT_EQ(*(*file)->Size(), 5u);
  ASSERT_TRUE((*file)->Close().ok());
  EXPECT_FALSE((*file)->ReadAt(0, buf).ok());  // closed

  auto log = fs_.Open(path, Mode(OpenMode::kAppendDenyNone));
  ASSERT_TRUE(log.ok());
  ASSERT_TRUE((*log)->Append(Bytes("XY")).ok());
  ASSERT_TRUE((*log)->Close().ok());
  // The appended XY follows those five bytes. The length 7 is given because the string would
  // otherwise end at its first zero.
  EXPECT_EQ(Text(*ReadWholeFile(fs_, path)), std::string("\0\0\0\0aXY", 7));
}

TEST_F(RealFilesTest, OpenOptionsCreateTruncateExclusive) {
  const std::string path = JoinPath(dir_.path(), "NEW.TXT");
  EXPECT_FALSE(fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite)).ok());  // missing, no create
  EXPECT_FALSE(fs_.Open(path, Mode(OpenMode::kReadDenyNone)).ok());
  OpenOptions exclusive = Mode(OpenMode::kReadWriteDenyWrite);
  // Exclusive is enough to create the file; the create option stays off.
  exclusive.exclusive = true;
  {
    // The block closes the file at its end, so the next exclusive open fails because the file
    // exists and not because it is locked.
    auto made = fs_.Open(path, exclusive);
    ASSERT_TRUE(made.ok()) << made.message();
    ASSERT_TRUE((*made)->WriteAt(0, Bytes("old text")).ok());
  }
  EXPECT_FALSE(fs_.Open(path, exclusive).ok());  // exists now
  OpenOptions truncate = Mode(OpenMode::kReadWriteDenyWrite);
  truncate.truncate = true;
  ASSERT_TRUE(fs_.Open(path, truncate).ok());
  EXPECT_EQ(*fs_.FileSize(path), 0u);
}

TEST_F(RealFilesTest, ErrorsNameThePathAndTheReason) {
  const std::string missing = JoinPath(dir_.path(), "NOPE.BBS");
  auto file = fs_.Open(missing, OpenOptions{});
  ASSERT_FALSE(file.ok());
  // Callers and logs see a fixed form: operation, path, then the system's text for the error.
  EXPECT_EQ(file.message(), "open " + missing + ": " + std::strerror(ENOENT));
  EXPECT_FALSE(fs_.Remove(missing).ok());
  EXPECT_FALSE(fs_.FileSize(missing).ok());
  EXPECT_FALSE(fs_.List(missing).ok());
  EXPECT_FALSE(fs_.Rename(missing, missing + ".BAK").ok());
  // On POSIX a plain read-only open of a directory succeeds, so the refusal has to be made on
  // purpose, with the matching system error.
  auto directory = fs_.Open(dir_.path(), OpenOptions{});
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.message(), "open " + dir_.path() + ": " + std::strerror(EISDIR));
}

TEST_F(RealFilesTest, CreateExclusiveMakesAPrivateNewFileAndRefusesLinks) {
  const std::string path = JoinPath(dir_.path(), "1234ABCD.SWP");
  auto made = fs_.CreateExclusive(path);
  ASSERT_TRUE(made.ok()) << made.message();
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask strips the file type bits; what is left must let the owner alone read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs_.CreateExclusive(path).ok());

  // A planted link is never followed, even to a file that does not exist yet.
  const std::string target = JoinPath(dir_.path(), "victim");
  const std::string link = JoinPath(dir_.path(), "LINK.SWP");
  // The link dangles, so an open that followed it would create the target. Both the refusal and
  // the absence of the target are checked.
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_FALSE(fs_.CreateExclusive(link).ok());
  EXPECT_FALSE(fs_.Exists(target));
}

TEST_F(RealFilesTest, SameFileComparesWhatThePathsName) {
  const std::string sub = JoinPath(dir_.path(), "sub");
  ASSERT_TRUE(fs_.MakeDirectory(sub).ok());
  const std::string link = JoinPath(dir_.path(), "link");
  ASSERT_EQ(symlink(sub.c_str(), link.c_str()), 0);
  EXPECT_TRUE(fs_.SameFile(sub, link));
  // The strings differ but lead to the same directory, so comparing text would not do.
  EXPECT_TRUE(fs_.SameFile(sub, sub + "/../sub/"));
  EXPECT_FALSE(fs_.SameFile(sub, dir_.path()));
  // A path that names nothing is the same as no other, and the answer is false rather than an
  // error.
  EXPECT_FALSE(fs_.SameFile(sub, JoinPath(dir_.path(), "missing")));
}

TEST_F(RealFilesTest, DirectoryOperations) {
  dir_.File("A.MSG", "12345");
  const std::string sub = JoinPath(dir_.path(), "sub");
  ASSERT_TRUE(fs_.MakeDirectory(sub).ok());
  EXPECT_TRUE(fs_.IsDirectory(sub));
  EXPECT_FALSE(fs_.MakeDirectory(sub).ok());

  auto entries = fs_.List(dir_.path());
  ASSERT_TRUE(entries.ok());
  // Just the file and the subdirectory: the entries . and .. are not listed.
  ASSERT_EQ(entries->size(), 2u);
  for (const DirEntry& e : *entries) {
    if (e.name == "A.MSG") {
      EXPECT_EQ(e.size, 5u);
      EXPECT_FALSE(e.directory);
    } else {
      EXPECT_EQ(e.name, "sub");
      EXPECT_TRUE(e.directory);
    }
  }
  auto names = fs_.ListNames(dir_.path());
  ASSERT_TRUE(names.ok());
  // Sorted first, so that the test does not depend on the order in which names are returned.
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"A.MSG", "sub"}));

  const std::string a = JoinPath(dir_.path(), "A.MSG");
  const std::string b = JoinPath(dir_.path(), "B.MSG");
  ASSERT_TRUE(fs_.Rename(a, b).ok());
  EXPECT_FALSE(fs_.Exists(a));
  EXPECT_TRUE(fs_.Exists(b));
  ASSERT_TRUE(fs_.Remove(b).ok());
  // Remove takes an empty directory as well as a file.
  ASSERT_TRUE(fs_.Remove(sub).ok());
  EXPECT_FALSE(fs_.Exists(sub));

  auto free_space = fs_.FreeSpace(dir_.path());
  ASSERT_TRUE(free_space.ok());
  EXPECT_GT(*free_space, 0u);
}

TEST_F(RealFilesTest, ReadOnlyMeansNoOwnerWritePermission) {
  const std::string path = dir_.File("SETUP.FD");
  EXPECT_FALSE(fs_.IsReadOnly(path));
  // The answer comes from the mode bits. Asking whether the file can be opened for writing would
  // give another result for root, who may write regardless.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);  // the attribute itself, not a failure case
  EXPECT_TRUE(fs_.IsReadOnly(path));
  ASSERT_TRUE(fs_.ClearAttributes(path).ok());
  EXPECT_FALSE(fs_.IsReadOnly(path));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // From 0444 only the owner's write bit is added; group and others stay read-only.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(RealFilesTest, FindNoCasePrefersTheExactNameThenAnyCase) {
  dir_.File("msghdr.bbs");
  dir_.File("MsgIdx.Bbs");
  dir_.File("MSGIDX.BBS");
  const std::string d = dir_.path();
  // Two names here differ only in case, so the test needs a case-sensitive file system, and the
  // exact spelling must win over the other.
  EXPECT_EQ(FindNoCase(fs_, d, "MsgIdx.Bbs"), d + "/MsgIdx.Bbs");
  EXPECT_EQ(FindNoCase(fs_, d, "MSGHDR.BBS"), d + "/msghdr.bbs");
  EXPECT_EQ(FindNoCase(fs_, d, "MSGTXT.BBS"), d + "/MSGTXT.BBS");  // missing: exact join
  // A directory that cannot be listed also falls back to the plain join, so the caller gets a path
  // in any case and meets the error when opening it.
  EXPECT_EQ(FindNoCase(fs_, d + "/none", "X"), d + "/none/X");
  EXPECT_TRUE(FileExistsNoCase(fs_, d, "MsgHdr.Bbs"));
  EXPECT_FALSE(FileExistsNoCase(fs_, d, "MSGTXT.BBS"));
  ASSERT_TRUE(fs_.MakeDirectory(d + "/Sub").ok());
  EXPECT_FALSE(FileExistsNoCase(fs_, d, "SUB"));  // a directory is not a file
  EXPECT_EQ(FindPathNoCase(fs_, d + "/MSGHDR.BBS"), d + "/msghdr.bbs");
  EXPECT_TRUE(FileExists(fs_, d + "/MSGHDR.BBS"));
  EXPECT_FALSE(FileExists(fs_, d + "/Sub"));
  EXPECT_FALSE(FileExists(fs_, d + "/LASTREAD"));
}

TEST(WildcardMatchTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Case is ignored and a pattern must cover the whole name. An ending of .* also accepts a name
  // without a dot, so LASTREAD.* takes lastread, while *.MSG still wants its dot and refuses MSG.
  // A star may match nothing, as in MSG*.BBS on MSG.BBS. In AxxCxxB no C follows the B, so A*B*C
  // fails.
  const Case kCases[] = {
      {"*.MSG", "1.MSG", true},
      {"*.MSG", "17.msg", true},
      {"*.MSG", "1.MSGX", false},
      {"*.MSG", "MSG", false},
      {"MSG*.BBS", "MSGHDR.BBS", true},
      {"MSG*.BBS", "msgtoidx.bbs", true},
      {"MSG*.BBS", "LASTREAD.BBS", false},
      {"MSG*.BBS", "MSG.BBS", true},
      {"*.*", "LASTREAD", true},
      {"*.*", "a.b.c", true},
      {"*.*", "", true},
      {"*", "anything.at.all", true},
      {"LASTREAD.*", "lastread", true},
      {"LASTREAD.*", "LASTREAD.BBS", true},
      {"?.MSG", "1.MSG", true},
      {"?.MSG", "12.MSG", false},
      {"??.MSG", "1.MSG", false},
      {"A*B*C", "AxxBxxC", true},
      {"A*B*C", "AxxCxxB", false},
      {"*A", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false},
      {"FDRESCAN.NOW", "fdrescan.now", true},
      {"", "", true},
      {"", "x", false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

TEST_F(RealFilesTest, ListMatchingCountAndSizeTakeFilesOnly) {
  dir_.File("2.MSG", "abc");
  dir_.File("10.msg", "defgh");
  dir_.File("NOTE.TXT", "x");
  ASSERT_TRUE(fs_.MakeDirectory(JoinPath(dir_.path(), "OLD.MSG")).ok());
  const auto found = ListMatching(fs_, dir_.path(), "*.MSG");
  ASSERT_EQ(found.size(), 2u);
  // Names are in text order, not by number: 10 comes before 2 because '1' sorts before '2'.
  EXPECT_EQ(found[0].name, "10.msg");
  EXPECT_EQ(found[1].name, "2.MSG");
  EXPECT_EQ(FileCount(fs_, dir_.path() + "/*.MSG"), 2u);
  // Three bytes and five bytes; the directory OLD.MSG fits the pattern but adds nothing.
  EXPECT_EQ(FilesSize(fs_, dir_.path() + "/*.MSG"), 8u);
  EXPECT_EQ(FileCount(fs_, dir_.path() + "/*.*"), 3u);
  // A missing directory counts as no files, so callers cannot tell it from an empty one.
  EXPECT_EQ(FileCount(fs_, dir_.path() + "/missing/*.MSG"), 0u);
}

TEST(PathPartsTest, JoinDirNameBaseName) {
  EXPECT_EQ(JoinPath("/fd", "SETUP.FD"), "/fd/SETUP.FD");
  EXPECT_EQ(JoinPath("/fd/", "SETUP.FD"), "/fd/SETUP.FD");
  EXPECT_EQ(JoinPath("", "SETUP.FD"), "SETUP.FD");
  EXPECT_EQ(JoinPath("/", "tmp"), "/tmp");
  EXPECT_EQ(DirName("/fd/SETUP.FD"), "/fd");
  // The root keeps its slash, where other directories lose theirs. A bare name gives an empty
  // directory, which JoinPath accepts without putting a slash in front.
  EXPECT_EQ(DirName("/SETUP.FD"), "/");
  EXPECT_EQ(DirName("SETUP.FD"), "");
  EXPECT_EQ(BaseName("/fd/SETUP.FD"), "SETUP.FD");
  EXPECT_EQ(BaseName("SETUP.FD"), "SETUP.FD");
  EXPECT_EQ(BaseName("/fd/"), "");
}

TEST_F(RealFilesTest, WholeFileRoundTrip) {
  const std::string path = JoinPath(dir_.path(), "TESSEL.INI");
  // As 7 is odd, i * 7 runs through all 256 byte values in each stretch of 256, zeros and line
  // ends included, so a change to any kind of byte would show.
  std::vector<std::uint8_t> big(200000);
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(WriteWholeFile(fs_, path, big).ok());
  EXPECT_EQ(*ReadWholeFile(fs_, path), big);
  ASSERT_TRUE(WriteWholeFile(fs_, path, Bytes("short")).ok());  // replaces, not overlays
  EXPECT_EQ(Text(*ReadWholeFile(fs_, path)), "short");
  EXPECT_FALSE(ReadWholeFile(fs_, path + ".none").ok());
}

// The fault injector itself: later tests rely on it hitting exactly the
// chosen calls.
class FaultyFilesTest : public ::testing::Test {
 protected:
  TempDir dir_;
  // Wraps the real file system; calls made through fs_ can be counted and failed, those of dir_
  // cannot.
  FaultyFileSystem fs_{RealFileSystem()};
};

TEST_F(FaultyFilesTest, PassesThroughWithoutFaults) {
  const std::string path = dir_.File("MSGTXT.BBS", "text");
  EXPECT_EQ(Text(*ReadWholeFile(fs_, path)), "text");
  // One open, from the read: the one that created the file did not pass through the wrapper.
  EXPECT_EQ(fs_.Calls(FileOp::kOpen), 1);
  EXPECT_EQ(fs_.Failures(), 0);
}

TEST_F(FaultyFilesTest, FailsByOperationAndExactPath) {
  const std::string hdr = dir_.File("MSGHDR.BBS", "h");
  const std::string txt = dir_.File("MSGTXT.BBS", "t");
  fs_.Fail(FileOp::kOpen, hdr);
  auto failed = fs_.Open(hdr, OpenOptions{});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.message(), "open " + hdr + ": injected failure");
  EXPECT_TRUE(fs_.Open(txt, OpenOptions{}).ok());
  EXPECT_TRUE(fs_.Remove(hdr).ok());  // other operations on the path still work
}

TEST_F(FaultyFilesTest, FailsByNameIgnoringCaseInAnyDirectory) {
  const std::string hdr = dir_.File("msghdr.bbs", "h");
  fs_.FailName(FileOp::kRead, "MSGHDR.BBS");
  // The open succeeds since only reading is faulted; the fault must reach the file object that the
  // wrapper hands out.
  auto file = fs_.Open(hdr, OpenOptions{});
  ASSERT_TRUE(file.ok());
  std::vector<std::uint8_t> buf(1);
  EXPECT_FALSE((*file)->ReadAt(0, buf).ok());
}

TEST_F(FaultyFilesTest, FailsAfterSuccessesAndForAChosenNumberOfTimes) {
  const std::string path = dir_.File("MSGHDR.BBS", "0123456789");
  Fault fault;
  fault.op = FileOp::kWrite;
  // Two writes pass, the third fails, and the fourth passes again because the fault is used up
  // after one time. The failed write counts as a call too, hence four calls and one failure.
  fault.after = 2;
  fault.times = 1;
  fault.message = "disk full";
  fs_.Add(fault);
  auto file = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
  ASSERT_TRUE(file.ok());
  std::vector<bool> results;
  for (int i = 0; i < 4; ++i)
    results.push_back((*file)->WriteAt(i, Bytes("x")).ok());
  EXPECT_EQ(results, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(fs_.Calls(FileOp::kWrite), 4);
  EXPECT_EQ(fs_.Failures(), 1);
}

TEST_F(FaultyFilesTest, OpenFaultCanHitOneSharingModeOnly) {
  const std::string path = dir_.File("MSGHDR.BBS");
  Fault fault;
  fault.op = FileOp::kOpen;
  // With a mode set, the fault leaves opens in other sharing modes alone, as the read-only open of
  // the same path shows.
  fault.mode = OpenMode::kReadWriteDenyWrite;
  fs_.Add(fault);
  EXPECT_FALSE(fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite)).ok());
  EXPECT_TRUE(fs_.Open(path, Mode(OpenMode::kReadDenyNone)).ok());
}

TEST_F(FaultyFilesTest, FailedCloseStillReleasesTheLock) {
  const std::string path = dir_.File("LASTREAD.BBS");
  // Without a path the fault applies to any file.
  fs_.Fail(FileOp::kClose);
  auto file = fs_.Open(path, Mode(OpenMode::kReadWriteDenyWrite));
  ASSERT_TRUE(file.ok());
  EXPECT_FALSE((*file)->Close().ok());
  // Opened past the wrapper while the first object still exists, so only the failed Close can have
  // freed the lock.
  EXPECT_TRUE(RealFileSystem().Open(path, Mode(OpenMode::kReadWriteDenyWrite)).ok());
}

TEST_F(FaultyFilesTest, RenameFaultMatchesEitherName) {
  const std::string ini = dir_.File("TESSEL.INI");
  // The last argument is the number of matching calls let through first. The name is the target in
  // the first rename and the source in the second, and both must match.
  fs_.FailName(FileOp::kRename, "tessel.bak", 1);
  const std::string bak = JoinPath(dir_.path(), "TESSEL.BAK");
  ASSERT_TRUE(fs_.Rename(ini, bak).ok());  // the one allowed success
  EXPECT_FALSE(fs_.Rename(bak, ini).ok());
  EXPECT_TRUE(fs_.Exists(bak));
}

TEST_F(FaultyFilesTest, WholeFileHelpersSeeFileFaults) {
  const std::string path = JoinPath(dir_.path(), "OUT.TXT");
  fs_.Fail(FileOp::kWrite, path);
  EXPECT_FALSE(WriteWholeFile(fs_, path, Bytes("abc")).ok());
  fs_.ClearFaults();
  fs_.Fail(FileOp::kList);
  // A listing that fails is reported as a count of 0, not as an error.
  EXPECT_EQ(FileCount(fs_, dir_.path() + "/*.*"), 0u);
}

TEST_F(FaultyFilesTest, ChosenFreeSpaceAndReadOnly) {
  const std::string path = dir_.File("SETUP.FD");
  fs_.SetFreeSpace(1234);
  EXPECT_EQ(*fs_.FreeSpace(dir_.path()), 1234u);
  // An empty value takes the chosen figure away and lets the real one through again.
  fs_.SetFreeSpace(std::nullopt);
  // Passed through: other tests write to the same disk meanwhile, so the two
  // readings need only be close.
  const std::uint64_t faked = *fs_.FreeSpace(dir_.path());
  const std::uint64_t real = *RealFileSystem().FreeSpace(dir_.path());
  EXPECT_NE(faked, 1234u);
  // The values are unsigned, so the smaller is taken from the larger to avoid wrapping round. The
  // allowed gap is 1 GiB.
  EXPECT_LT(faked > real ? faked - real : real - faked, 1ull << 30);
  fs_.SetReadOnly(path);
  // The file was created writable, so this answer comes from the mark set in the wrapper, and
  // ClearAttributes has to remove that mark.
  EXPECT_TRUE(fs_.IsReadOnly(path));
  ASSERT_TRUE(fs_.ClearAttributes(path).ok());
  EXPECT_FALSE(fs_.IsReadOnly(path));
  fs_.Fail(FileOp::kFreeSpace);
  EXPECT_FALSE(fs_.FreeSpace(dir_.path()).ok());
}

}  // namespace
}  // namespace tessel
