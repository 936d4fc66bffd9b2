// A FileSystem for tests that passes every call to another one and fails the
// chosen operations: tests run as root, where permissions never stop a write,
// so every failure case is made here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tessel {

// The operations a fault can hit. The File operations (kRead .. kClose) fail
// on files opened through the FaultyFileSystem. The helpers of files.h
// (ReadWholeFile, WriteWholeFile, ListMatching, ...) call these operations,
// so their failures are made the same way.
enum class FileOp {
  kOpen,
  kCreateExclusive,
  kRead,
  kWrite,
  kAppend,
  kSize,
  kTruncate,
  kReserve,
  kLock,
  kSync,
  kClose,
  kFileSize,
  kRemove,
  kRename,
  kMakeDirectory,
  kList,
  kFreeSpace,
  kClearAttributes,
  kMakeReadOnly,
};

// Name of an operation, as it appears in injected error messages.
const char* FileOpName(FileOp op);

// How a fault's path is compared with the path of a call.
enum class PathMatch {
  kExact,       // the whole path as given to the call; empty matches every path
  kNameNoCase,  // the file name (after the last "/"), ignoring ASCII case
};

struct Fault {
  FileOp op = FileOp::kOpen;
  std::string path;
  PathMatch match = PathMatch::kExact;
  std::optional<OpenMode> mode;  // kOpen only: fail just this sharing mode
  int after = 0;                 // matching calls that succeed before the first failure
  int times = -1;                // failures before it succeeds again; -1 for ever
  std::string message;           // error text; empty gives "<op> <path>: injected failure"
};

class FaultyFileSystem : public FileSystem {
 public:
  // inner must outlive this object; files opened here keep only the shared
  // fault table, so they may outlive it.
  explicit FaultyFileSystem(FileSystem& inner);

  // Fails op on the exact path (empty: on every path) after `after` successes.
  FaultyFileSystem& Fail(FileOp op, const std::string& path = "", int after = 0);
  // Fails op on every path whose file name equals name ignoring case.
  FaultyFileSystem& FailName(FileOp op, const std::string& name, int after = 0);
  FaultyFileSystem& Add(Fault fault);
  // Removes every fault (counts of calls are kept).
  void ClearFaults();
  // Lets the next `calls` calls through and fails every one after them, of
  // any operation on any path, as if the process had been killed there:
  // nothing after that point reaches the files. -1 lifts it.
  FaultyFileSystem& StopAfter(int calls);

  // Called with every operation before it reaches the files (and before
  // any fault): a kill test ends the process there, at the call it chose.
  using CallHook = std::function<void(FileOp op, const std::string& path)>;
  void SetCallHook(CallHook hook);

  // Makes FreeSpace answer bytes for every path (nullopt: ask the inner one).
  void SetFreeSpace(std::optional<std::uint64_t> bytes);
  // Makes IsReadOnly answer true for the exact path until ClearAttributes.
  void SetReadOnly(const std::string& path);

  // Calls of op so far (failed ones included).
  int Calls(FileOp op) const;
  // Failures injected so far.
  int Failures() const;

  Result<std::unique_ptr<File>> Open(const std::string& path, const OpenOptions& options) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  Result<std::uint64_t> FileSize(const std::string& path) override;
  Status Remove(const std::string& path) override;
  Status Rename(const std::string& from, const std::string& to) override;
  // A kRename fault hits it too.
  Status RenameNoReplace(const std::string& from, const std::string& to) override;
  Status MakeDirectory(const std::string& path) override;
  Result<std::vector<DirEntry>> List(const std::string& dir) override;
  // A kList fault hits it too.
  Result<std::vector<std::string>> ListNames(const std::string& dir) override;
  Result<std::uint64_t> FreeSpace(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  Status ClearAttributes(const std::string& path) override;
  Status MakeReadOnly(const std::string& path) override;
  Result<std::unique_ptr<File>> CreateExclusive(const std::string& path) override;

  // The fault table, shared with the files this object opened.
  struct State {
    struct Entry {
      Fault fault;
      int matched = 0;  // matching calls seen
      int failed = 0;   // failures given
    };
    std::vector<Entry> faults;
    std::map<FileOp, int> calls;
    int failures = 0;
    int total_calls = 0;
    int stop_after = -1;
    CallHook hook;
    // Counts the call and gives the injected error, if a fault hits it;
    // other is a second path of the same call (the target of a rename).
    Status Check(FileOp op, const std::string& path, std::optional<OpenMode> mode = std::nullopt,
                 const std::string* other = nullptr);
  };

 private:
  FileSystem& inner_;
  std::shared_ptr<State> state_;
  std::optional<std::uint64_t> free_space_;
  std::vector<std::string> read_only_;
};

}  // namespace tessel
