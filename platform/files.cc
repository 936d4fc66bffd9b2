// The real file system: POSIX calls behind the FileSystem seam, with the DOS
// sharing modes mapped onto open-file-description locks.
#include "platform/files.h"

#include "platform/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tessel {

namespace {

// "<what> <path>: <reason of errno>", the form of every error this file reports.
Status ErrnoStatus(const std::string& what, const std::string& path, int err) {
  // The error number is a parameter because building the strings may itself change errno.
  return Status::Error(what + " " + path + ": " + std::strerror(err));
}

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
      return false;
  }
  return true;
}

// Lock errors that mean the file system keeps no locks: the file is used
// unlocked, as DOS files were without the sharing module.
bool NoLockSupport(int err) {
  // EINVAL is included because a kernel that does not know the F_OFD commands answers with it.
  return err == ENOLCK || err == EINVAL || err == ENOTSUP || err == ENOSYS;
}

// Takes the exclusive whole-file lock that stands for "deny write". A held
// lock fails the open; a file system without lock support opens unlocked, as
// DOS did without its sharing module loaded.
Status LockDenyWrite(int fd, const std::string& path) {
  // The zeroed struct matters: open-file-description locks demand that l_pid is 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  // The lock belongs to this open, not to the process. A second open in the same program therefore
  // conflicts too, and closing another descriptor of the same file does not drop it, as it would
  // with classic POSIX locks. F_OFD_SETLK does not wait, so a conflict comes back at once.
  if (fcntl(fd, F_OFD_SETLK, &lock) == 0)
    return Status::Ok();
  const int err = errno;
  if (err == EAGAIN || err == EACCES) {
    return Status::Error("open " + path + ": in use by another program (deny write)");
  }
  if (NoLockSupport(err))
    return Status::Ok();
  return ErrnoStatus("lock", path, err);
}

// The monotonic clock keeps a wait the right length when the system time is set. For example, 2 s
// and 500000000 ns give 2500.
std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// The split keeps the nanoseconds below one second, as nanosleep demands: 1020 ms becomes 1 s and
// 20000000 ns. nanosleep writes the rest of an interrupted pause back into the same variable, so
// the loop sleeps on for what is left and does not start over.
void PauseMs(int ms) {
  timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// Owns one descriptor; fd_ is -1 once the file is closed, and operations on a closed file then
// give an error of their own without reaching the kernel. Copying is disabled because two owners
// would close the same descriptor twice.
class RealFile : public File {
 public:
  RealFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  // Closes a file that was dropped without Close, for instance on an early error return. The
  // result is lost here, so a caller that must know whether closing worked calls Close itself.
  ~RealFile() override {
    if (fd_ >= 0)
      ::close(fd_);
  }
  RealFile(const RealFile&) = delete;
  RealFile& operator=(const RealFile&) = delete;

  // Keeps reading until out is full or the file ends, so a short count means end of file and 0
  // means offset is at or past it. In a 10-byte file, a read of 16 bytes at offset 4 gets 6 bytes,
  // then 0, and returns 6.
  Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (fd_ < 0)
      return Closed("read");
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n =
          ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR)
          continue;
        return ErrnoStatus("read", path_, errno);
      }
      if (n == 0)
        break;  // end of file
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  // Repeats short writes until all of data is out. After an error the parts already written stay
  // in the file, and the caller is not told how many there were.
  Status WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (fd_ < 0)
      return Closed("write");
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n =
          ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR)
          continue;
        return ErrnoStatus("write", path_, errno);
      }
      // A zero result for a non-empty request would make this loop run for ever, so it is turned
      // into an I/O error.
      if (n == 0)
        return ErrnoStatus("write", path_, EIO);
      done += static_cast<std::size_t>(n);
    }
    return Status::Ok();
  }

  // Works in two ways, depending on how the file was opened. With O_APPEND the kernel finds the
  // end at each write, so programs appending to one file do not overwrite each other. Without it
  // the end is looked up once and the data goes through WriteAt.
  Status Append(std::span<const std::uint8_t> data) override {
    if (fd_ < 0)
      return Closed("append to");
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND) == 0) {
      // Opened for read-write: the end is where the file ends now.
      auto size = Size();
      if (!size)
        return size.status();
      return WriteAt(*size, data);
    }
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n < 0) {
        if (errno == EINTR)
          continue;
        return ErrnoStatus("append to", path_, errno);
      }
      if (n == 0)
        return ErrnoStatus("append to", path_, EIO);
      done += static_cast<std::size_t>(n);
    }
    return Status::Ok();
  }

  // Asks the descriptor and not the path, so the answer stays right after the file has been
  // renamed or removed.
  Result<std::uint64_t> Size() override {
    if (fd_ < 0)
      return Closed("size of");
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
      return ErrnoStatus("size of", path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  // Works in both directions: a size beyond the present end extends the file with zero bytes.
  Status Truncate(std::uint64_t size) override {
    if (fd_ < 0)
      return Closed("truncate");
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      return ErrnoStatus("truncate", path_, errno);
    }
    return Status::Ok();
  }

  // Makes sure the disk has room for the first size bytes. The size is a total length, not an
  // amount to add, and a file that is already longer is not cut.
  Status Reserve(std::uint64_t size) override {
    if (fd_ < 0)
      return Closed("reserve space for");
    // Writes that pass the limit are cut short (or raise SIGXFSZ) even
    // inside the file's present length, so a new size over it is refused
    // before the first byte is written.
    rlimit limit{};
    // The limit itself is still allowed: with a limit of 1000, a size of 1000 goes on and 1001 is
    // refused.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
      return ErrnoStatus("reserve space for", path_, EFBIG);
    }
    // posix_fallocate rejects a length of 0, so nothing to reserve counts as success.
    if (size == 0)
      return Status::Ok();
    auto before = Size();
    if (!before)
      return before.status();
    int err;
    do {
      // posix_fallocate returns its error number and does not set errno, hence the separate err.
      // It also keeps the true reason intact while the clean-up below makes further calls.
      err = ::posix_fallocate(fd_, 0, static_cast<off_t>(size));
    } while (err == EINTR);
    if (err == 0)
      return Status::Ok();
    // A failed reservation may have grown the file part of the way.
    if (Result<std::uint64_t> after = Size(); after && *after > *before)
      static_cast<void>(::ftruncate(fd_, static_cast<off_t>(*before)));
    return ErrnoStatus("reserve space for", path_, err);
  }

  // Tries for the range, then again every 20 ms until wait_ms has passed. With a wait of 50 the
  // tries fall at about 0, 20, 40 and 60 ms, so the wait can run over by one pause. A length of 0
  // reaches to the end of the file, however far it grows. Nothing here unlocks a range; it is held
  // until the file is closed. A whole-file lock from LockDenyWrite on another open conflicts with
  // any range.
  Status LockBytes(std::uint64_t offset, std::uint64_t length, int wait_ms) override {
    if (fd_ < 0)
      return Closed("lock");
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(offset);
    lock.l_len = static_cast<off_t>(length);
    constexpr int kRetryMs = 20;
    // A negative wait counts as 0, which gives a single try.
    const std::int64_t deadline = MonotonicMs() + std::max(wait_ms, 0);
    for (;;) {
      if (fcntl(fd_, F_OFD_SETLK, &lock) == 0)
        return Status::Ok();
      const int err = errno;
      if (err == EINTR)
        continue;
      if (NoLockSupport(err))
        return Status::Ok();
      if (err != EAGAIN && err != EACCES)
        return ErrnoStatus("lock", path_, err);
      // Checked after the attempt and not before it, so even a wait of 0 tries once.
      if (MonotonicMs() >= deadline)
        return Status::Error("lock " + path_ + ": held by another program");
      PauseMs(kRetryMs);
    }
  }

  Status Sync() override {
    if (fd_ < 0)
      return Closed("sync");
    if (::fsync(fd_) != 0)
      return ErrnoStatus("sync", path_, errno);
    return Status::Ok();
  }

  // Closing the descriptor also releases its lock.
  Status Close() override {
    // Closing twice is allowed and succeeds the second time.
    if (fd_ < 0)
      return Status::Ok();
    const int fd = fd_;
    // Cleared before the call so that the destructor cannot close the number again; by then it may
    // belong to another open file.
    fd_ = -1;
    // On Linux the descriptor is already released when close reports EINTR, so this counts as
    // closed and must not be retried.
    if (::close(fd) != 0 && errno != EINTR)
      return ErrnoStatus("close", path_, errno);
    return Status::Ok();
  }

  const std::string& path() const override { return path_; }

 private:
  Status Closed(const std::string& what) const {
    return Status::Error(what + " " + path_ + ": file is closed");
  }

  int fd_;
  std::string path_;
};

class PosixFileSystem : public FileSystem {
 public:
  Result<std::unique_ptr<File>> Open(const std::string& path, const OpenOptions& options) override {
    // Child programs must not inherit the descriptor: their copy would keep the lock held after
    // this program closes its own.
    int flags = O_CLOEXEC;
    switch (options.mode) {
      case OpenMode::kReadDenyNone:
        flags |= O_RDONLY;
        break;
      case OpenMode::kReadWriteDenyWrite:
      case OpenMode::kReadWriteDenyNone:
        flags |= O_RDWR;
        break;
      case OpenMode::kAppendDenyNone:
        flags |= O_WRONLY | O_APPEND;
        break;
    }
    // In read mode the create, exclusive and truncate options are ignored, so opening for reading
    // never makes or empties a file.
    const bool writing = options.mode != OpenMode::kReadDenyNone;
    // Asking for exclusive implies create, because O_EXCL has no defined meaning without O_CREAT.
    if (writing && (options.create || options.exclusive))
      flags |= O_CREAT;
    if (writing && options.exclusive)
      flags |= O_EXCL;
    // Truncation waits for the lock, so a file another program holds is
    // never emptied behind its back.
    const bool locked = options.mode == OpenMode::kReadWriteDenyWrite;
    const bool truncate = writing && options.truncate;
    if (truncate && !locked)
      flags |= O_TRUNC;

    int fd;
    do {
      // The umask of the process narrows 0666 for a new file.
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
      return ErrnoStatus("open", path, errno);
    // The descriptor gets its owner before the checks below, so each early return closes it.
    auto file = std::make_unique<RealFile>(fd, path);
    // A directory opens read-only on POSIX; refuse it here, where the
    // caller expects "cannot open", rather than at the first read.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
      return ErrnoStatus("open", path, EISDIR);
    if (locked) {
      if (Status lock = LockDenyWrite(fd, path); !lock)
        return lock;
      if (truncate) {
        if (Status emptied = file->Truncate(0); !emptied)
          return emptied;
      }
    }
    return std::unique_ptr<File>(std::move(file));
  }

  // Follows links, so a dangling link does not exist by this test. Other stat failures, such as a
  // directory that may not be searched, also give false.
  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  // Device and inode together identify a file, so hard links, symbolic links and different
  // spellings of one path compare equal. If either path cannot be looked up the answer is false,
  // even when both strings are the same.
  bool SameFile(const std::string& a, const std::string& b) override {
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
  }

  Result<std::uint64_t> FileSize(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      return ErrnoStatus("size of", path, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  // Linux answers EISDIR when unlink is given a directory, and only then is rmdir tried, which
  // takes empty directories only. If rmdir fails, the error shown is its own, such as "directory
  // not empty". UnlistTemporaryFile is called only once the name is really gone.
  Status Remove(const std::string& path) override {
    if (::unlink(path.c_str()) == 0) {
      UnlistTemporaryFile(path);
      return Status::Ok();
    }
    if (errno == EISDIR && ::rmdir(path.c_str()) == 0)
      return Status::Ok();
    return ErrnoStatus("remove", path, errno);
  }

  // Replaces an existing target, as POSIX rename does.
  Status Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return ErrnoStatus("rename", from + " to " + to, errno);
    }
    // Only the old name is unlisted, since it is the one that no longer exists.
    UnlistTemporaryFile(from);
    return Status::Ok();
  }

  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    // The kernel tests for the target and renames in one step, leaving no gap in which another
    // program could create it, as Exists followed by Rename would. An existing target gives
    // EEXIST, which is not among the fallback codes and is returned as the error.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
      // File systems without the flag: a second name is just as exclusive,
      // and the first one goes once the second is there.
      if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return ErrnoStatus("rename", from + " to " + to, errno);
      if (::link(from.c_str(), to.c_str()) != 0)
        return ErrnoStatus("rename", from + " to " + to, errno);
      // If this step fails, the file is left under both names and the error names the old one.
      if (::unlink(from.c_str()) != 0)
        return ErrnoStatus("remove", from, errno);
    }
    UnlistTemporaryFile(from);
    return Status::Ok();
  }

  Status MakeDirectory(const std::string& path) override {
    // Makes one level only: the parent must exist, and a directory that is already there is an
    // error.
    if (::mkdir(path.c_str(), 0777) != 0)
      return ErrnoStatus("make directory", path, errno);
    return Status::Ok();
  }

  Result<std::vector<DirEntry>> List(const std::string& dir) override {
    const std::string where = dir.empty() ? "." : dir;
    DIR* d = ::opendir(where.c_str());
    if (d == nullptr)
      return ErrnoStatus("list", where, errno);
    std::vector<DirEntry> entries;
    const int dfd = ::dirfd(d);
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // therefore zeroed here and again after the calls in the loop that may set it.
    errno = 0;
    while (struct dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..")
        continue;
      DirEntry entry;
      entry.name = name;
      struct stat st {};
      // A link reports what it points to; a dangling one reports itself.
      if (::fstatat(dfd, e->d_name, &st, 0) == 0 ||
          ::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        entry.size = static_cast<std::uint64_t>(st.st_size);
        entry.directory = S_ISDIR(st.st_mode);
        // Read-only means that the owner's write bit is missing, whoever asks; a test of actual
        // access would call nearly everything writable for root.
        entry.read_only = (st.st_mode & S_IWUSR) == 0;
      }
      // An entry that could not be examined is still listed, with its name alone filled in. The
      // order is that of readdir; ListMatching sorts its own result.
      entries.push_back(std::move(entry));
      errno = 0;
    }
    // Saved before closedir, which may change errno.
    const int err = errno;
    ::closedir(d);
    if (err != 0)
      return ErrnoStatus("list", where, err);
    return entries;
  }

  // Gives the names without a stat call for each entry, which the base version pays for by going
  // through List.
  Result<std::vector<std::string>> ListNames(const std::string& dir) override {
    const std::string where = dir.empty() ? "." : dir;
    DIR* d = ::opendir(where.c_str());
    if (d == nullptr)
      return ErrnoStatus("list", where, errno);
    std::vector<std::string> names;
    errno = 0;
    while (struct dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        names.emplace_back(e->d_name);
      errno = 0;
    }
    const int err = errno;
    ::closedir(d);
    if (err != 0)
      return ErrnoStatus("list", where, err);
    return names;
  }

  Result<std::uint64_t> FreeSpace(const std::string& path) override {
    struct statvfs vfs {};
    const std::string where = path.empty() ? "." : path;
    if (::statvfs(where.c_str(), &vfs) != 0)
      return ErrnoStatus("free space of", where, errno);
    // f_bavail counts the blocks open to ordinary users, leaving out those reserved for root, in
    // units of f_frsize: 1000 blocks of 4096 bytes give 4096000. Both are widened first so that
    // the product is computed in 64 bits.
    return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
  }

  // A path that cannot be looked up counts as not read-only.
  bool IsReadOnly(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
  }

  Status ClearAttributes(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      return ErrnoStatus("clear attributes of", path, errno);
    if ((st.st_mode & S_IWUSR) != 0)
      return Status::Ok();
    // The mask drops the file type and keeps the permission and special bits, so 0444 becomes
    // 0644. A file its owner can already write was left alone above.
    if (::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
      return ErrnoStatus("clear attributes of", path, errno);
    }
    return Status::Ok();
  }

  Status MakeReadOnly(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      return ErrnoStatus("make read-only", path, errno);
    // Takes away write permission for owner, group and others, so 0664 becomes 0444.
    // ClearAttributes gives back the owner's bit only.
    const mode_t mode = (st.st_mode & 07777) & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    if (::chmod(path.c_str(), mode) != 0)
      return ErrnoStatus("make read-only", path, errno);
    return Status::Ok();
  }

  Result<std::unique_ptr<File>> CreateExclusive(const std::string& path) override {
    int fd;
    do {
      // Fails if the name exists at all, even as a dangling link. The new file can be read and
      // written by its owner alone, and unlike kReadWriteDenyWrite in Open no lock is taken.
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
      return ErrnoStatus("create", path, errno);
    return std::unique_ptr<File>(std::make_unique<RealFile>(fd, path));
  }
};

}  // namespace

// The default for file systems that have no cheaper way to list names; a failed List is passed on.
Result<std::vector<std::string>> FileSystem::ListNames(const std::string& dir) {
  Result<std::vector<DirEntry>> entries = List(dir);
  if (!entries)
    return entries.status();
  std::vector<std::string> names;
  names.reserve(entries->size());
  for (DirEntry& entry : *entries)
    names.push_back(std::move(entry.name));
  return names;
}

// Built at the first call and shared by all callers, who must not delete it.
FileSystem& RealFileSystem() {
  static PosixFileSystem file_system;  // stateless: every call goes to the kernel
  return file_system;
}

std::optional<std::string> MatchNoCase(const std::vector<std::string>& names,
                                       const std::string& name) {
  // Readdir order is arbitrary; the smallest matching name keeps the answer
  // the same from run to run when several spellings exist.
  const std::string* best = nullptr;
  for (const std::string& entry : names) {
    // Names compare by byte value, so capitals come first: of "Readme.txt" and "README.TXT" the
    // second is chosen.
    if (EqualsNoCase(entry, name) && (best == nullptr || entry < *best)) {
      best = &entry;
    }
  }
  if (best == nullptr)
    return std::nullopt;
  return *best;
}

// The exact spelling wins and saves reading the directory. If nothing matches, or the directory
// cannot be listed, the exact path comes back, so a result does not prove that the file exists; it
// can still be used to create the file or to report the name.
std::string FindNoCase(FileSystem& fs, const std::string& dir, const std::string& name) {
  std::string exact = JoinPath(dir, name);
  if (fs.Exists(exact))
    return exact;
  auto names = fs.ListNames(dir);
  if (!names)
    return exact;
  std::optional<std::string> match = MatchNoCase(*names, name);
  return match ? JoinPath(dir, *match) : exact;
}

bool FileExistsNoCase(FileSystem& fs, const std::string& dir, const std::string& name) {
  const std::string path = FindNoCase(fs, dir, name);
  // The path must be tested again because FindNoCase also returns one when it found nothing.
  return fs.Exists(path) && !fs.IsDirectory(path);
}

// Only the last component is matched without regard to case; the directories before it must be
// spelled as they are on disk.
std::string FindPathNoCase(FileSystem& fs, const std::string& path) {
  return FindNoCase(fs, DirName(path), BaseName(path));
}

bool FileExists(FileSystem& fs, const std::string& path) {
  return FileExistsNoCase(fs, DirName(path), BaseName(path));
}

namespace {

// Glob match of '*' (any run, also empty) and '?' (one character), ignoring
// ASCII case; backtracks only to the last '*', so it runs in linear passes.
bool GlobNoCase(const std::string& pattern, const std::string& name) {
  // p and n walk through pattern and name; star is the last '*' seen and resume the place in name
  // where the text after it is being tried. For "*ab" and "aab", the 'a' fits at 0, 'b' fails at
  // 1, and the search resumes at 1, where "ab" fits.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      // Lets the last '*' swallow one more character and tries the rest of the pattern again from
      // there.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  // The name is used up, so whatever is left of the pattern must be able to match nothing: "a*"
  // takes "a", but "a?" does not.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (GlobNoCase(pattern, name))
    return true;
  // As in DOS, a final ".*" also takes names without an extension, which
  // makes "*.*" match every name.
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos) {
    // For "READ*.*" and "README" the first try fails for want of a dot; without the ".*" the
    // pattern "READ*" matches.
    return GlobNoCase(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

// Directories are left out. A directory that cannot be listed gives an empty result, the same as
// one without matches. Sorting by name makes the order independent of the file system.
std::vector<DirEntry> ListMatching(FileSystem& fs, const std::string& dir,
                                   const std::string& pattern) {
  std::vector<DirEntry> out;
  auto entries = fs.List(dir);
  if (!entries)
    return out;
  for (DirEntry& entry : *entries) {
    if (!entry.directory && WildcardMatch(pattern, entry.name))
      out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

// Wildcards work in the last component only; the part before it is taken literally as the
// directory.
std::size_t FileCount(FileSystem& fs, const std::string& wildcard_path) {
  return ListMatching(fs, DirName(wildcard_path), BaseName(wildcard_path)).size();
}

std::uint64_t FilesSize(FileSystem& fs, const std::string& wildcard_path) {
  std::uint64_t total = 0;
  for (const DirEntry& entry : ListMatching(fs, DirName(wildcard_path), BaseName(wildcard_path))) {
    total += entry.size;
  }
  return total;
}

// An empty dir must not add a slash, or the relative name "x" would turn into "/x" in the root
// directory.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty())
    return name;
  if (name.empty())
    return dir;
  if (dir.back() == '/')
    return dir + name;
  return dir + "/" + name;
}

// "a/b/c" gives "a/b", "/x" gives "/", and a name without a slash gives an empty string, which
// List and JoinPath treat as the current directory.
std::string DirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return "";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

// A path ending in a slash has an empty base name.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads until ReadAt returns 0 and does not ask for the size first, so a file that grows
// meanwhile, or reports no size, is still read to its end. A file of 100000 bytes arrives as
// 65536, then 34464, then 0.
Result<std::vector<std::uint8_t>> ReadWholeFile(FileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, OpenOptions{});
  if (!file)
    return file.status();
  std::vector<std::uint8_t> data;
  constexpr std::size_t kChunk = std::size_t{64} * 1024;
  for (;;) {
    const std::size_t used = data.size();
    data.resize(used + kChunk);
    // The span is made afresh in each round because resize may have moved the buffer.
    auto got = (*file)->ReadAt(used, std::span<std::uint8_t>(data).subspan(used));
    if (!got)
      return got.status();
    data.resize(used + *got);
    if (*got == 0)
      break;
  }
  if (Status closed = (*file)->Close(); !closed)
    return closed;
  return data;
}

// The deny-write mode makes Open take the lock before emptying the file, so a file held by another
// program keeps its contents. After that the old contents are gone, and a failed write leaves only
// what was written so far.
Status WriteWholeFile(FileSystem& fs, const std::string& path, std::span<const std::uint8_t> data) {
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  options.truncate = true;
  auto file = fs.Open(path, options);
  if (!file)
    return file.status();
  if (Status written = (*file)->WriteAt(0, data); !written)
    return written;
  // The result of Close is passed on because some file systems report a failed write only then.
  return (*file)->Close();
}

}  // namespace tessel
