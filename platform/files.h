// The file seam: every file the program touches is opened through a
// FileSystem, so tests can put a failing fake in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/status.h"

namespace tessel {

// The DOS sharing modes the program uses:
//   kReadDenyNone       read-only, no lock (reading a base other programs use)
//   kReadWriteDenyWrite read-write with an exclusive open-file-description
//                       lock on the whole file; fails when another holds it
//   kReadWriteDenyNone  read-write without a lock; the caller locks the
//                       bytes it needs (LockBytes)
//   kAppendDenyNone     appends without a lock (the log)
enum class OpenMode { kReadDenyNone, kReadWriteDenyWrite, kReadWriteDenyNone, kAppendDenyNone };

struct OpenOptions {
  OpenMode mode = OpenMode::kReadDenyNone;
  bool create = false;     // create when missing (not for kReadDenyNone)
  bool truncate = false;   // empty the file after opening
  bool exclusive = false;  // fail when the file exists (O_EXCL)
};

class File {
 public:
  virtual ~File() = default;
  // Reads up to out.size() bytes at offset; fewer at the end of the file.
  virtual Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
  // Writes all bytes at offset (or at the end in append mode).
  virtual Status WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
  virtual Status Append(std::span<const std::uint8_t> data) = 0;
  virtual Result<std::uint64_t> Size() = 0;
  virtual Status Truncate(std::uint64_t size) = 0;
  // Makes sure the file can hold size bytes before anything is written: the
  // disk space is allocated (a shorter file grows to size, zero-filled) and
  // a size over the process's file-size limit is refused. So a full disk or
  // a limit fails here, while the old contents are still whole, and not in
  // the middle of writing over them.
  virtual Status Reserve(std::uint64_t size) = 0;
  // Takes a write lock on length bytes at offset (an open-file-description
  // lock, which also conflicts with the classic record locks of other
  // programs), trying again for up to wait_ms while another holder has
  // them. Needs a file opened for writing; released on close.
  virtual Status LockBytes(std::uint64_t offset, std::uint64_t length, int wait_ms) = 0;
  virtual Status Sync() = 0;
  // Closes now (reporting the failure); the destructor closes silently.
  virtual Status Close() = 0;
  virtual const std::string& path() const = 0;
};

struct DirEntry {
  std::string name;
  std::uint64_t size = 0;
  bool directory = false;
  bool read_only = false;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Result<std::unique_ptr<File>> Open(const std::string& path,
                                             const OpenOptions& options) = 0;
  virtual bool Exists(const std::string& path) = 0;  // a file or directory
  virtual bool IsDirectory(const std::string& path) = 0;
  // True when both paths name one file or directory (the same device and
  // inode, links followed), however differently they are written.
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  virtual Result<std::uint64_t> FileSize(const std::string& path) = 0;
  virtual Status Remove(const std::string& path) = 0;
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Renames only when `to` does not exist yet (and fails when it does): a
  // file made whole under another name appears under its own at once, and
  // never over a file another program wrote meanwhile.
  virtual Status RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual Status MakeDirectory(const std::string& path) = 0;
  // Entries of a directory, "." and ".." left out, in no particular order.
  virtual Result<std::vector<DirEntry>> List(const std::string& dir) = 0;
  // Only the names of the entries, without looking at each one (the
  // case-insensitive name search runs over whole PATH directories).
  virtual Result<std::vector<std::string>> ListNames(const std::string& dir);
  // Free bytes on the file system that holds path.
  virtual Result<std::uint64_t> FreeSpace(const std::string& path) = 0;
  // Read-only means: no write permission for the owner.
  virtual bool IsReadOnly(const std::string& path) = 0;
  // Makes the file writable by its owner ("clear the attributes").
  virtual Status ClearAttributes(const std::string& path) = 0;
  // Takes the write permission away ("set the read-only attribute").
  virtual Status MakeReadOnly(const std::string& path) = 0;
  // Creates a new file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600).
  virtual Result<std::unique_ptr<File>> CreateExclusive(const std::string& path) = 0;
};

// The real file system of the machine.
FileSystem& RealFileSystem();

// Helpers built on any FileSystem.

// dir joined with name; name found case-insensitively when the exact name
// does not exist (the exact name first, else the first entry that equals it
// ignoring ASCII case). Without a match the exact join is returned, so new
// files get the given name.
std::string FindNoCase(FileSystem& fs, const std::string& dir, const std::string& name);
// The entry of a directory's names that equals name ignoring ASCII case,
// the smallest when several do; nullopt when none does.
std::optional<std::string> MatchNoCase(const std::vector<std::string>& names,
                                       const std::string& name);
// True when the joined name (found case-insensitively) exists as a file.
bool FileExistsNoCase(FileSystem& fs, const std::string& dir, const std::string& name);
// DOS wildcard match ('*' and '?', case-insensitive; "*.*" matches all).
bool WildcardMatch(const std::string& pattern, const std::string& name);
// Names of the directory's files that match the pattern.
std::vector<DirEntry> ListMatching(FileSystem& fs, const std::string& dir,
                                   const std::string& pattern);
std::string JoinPath(const std::string& dir, const std::string& name);
std::string DirName(const std::string& path);
std::string BaseName(const std::string& path);
// Reads a whole (small) file.
Result<std::vector<std::uint8_t>> ReadWholeFile(FileSystem& fs, const std::string& path);
// Writes a whole file anew (created or truncated, deny write).
Status WriteWholeFile(FileSystem& fs, const std::string& path, std::span<const std::uint8_t> data);

// Number of files matching a wildcard path such as "/base/*.MSG"
// (directories are not counted).
std::size_t FileCount(FileSystem& fs, const std::string& wildcard_path);
// Sum of the sizes of the files matching a wildcard path.
std::uint64_t FilesSize(FileSystem& fs, const std::string& wildcard_path);

// A whole path with its file name found case-insensitively in its directory
// (the directories themselves as given).
std::string FindPathNoCase(FileSystem& fs, const std::string& path);
// True when a file (not a directory) matches the path, its name found
// case-insensitively.
bool FileExists(FileSystem& fs, const std::string& path);

}  // namespace tessel
