/*
 * Wraps another file system so that tests can make chosen operations fail at chosen moments. An
 * operation that can fail first goes through State::Check, which counts the call and either
 * returns an injected error or lets the method hand the call to the inner file system. Opened and
 * created files come back wrapped as well and share the same State, so a fault added or cleared
 * later also acts on files that are already open. Plain queries such as Exists skip the check and
 * are not counted.
 */
#include "platform/fake_files.h"

#include <algorithm>

namespace tessel {

namespace {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The sizes are compared first because std::equal takes the length from a alone and would read
// past the end of a shorter b.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

// A name fault looks only at the last component: "users.dat" hits "data/USERS.DAT". An exact fault
// compares the strings as given, so "a.txt" does not hit "./a.txt".
bool PathMatches(const Fault& fault, const std::string& path) {
  if (fault.match == PathMatch::kNameNoCase)
    return EqualsNoCase(BaseName(path), fault.path);
  return fault.path.empty() || fault.path == path;
}

// A file of the inner file system whose operations pass the fault table first.
class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner, std::shared_ptr<FaultyFileSystem::State> state)
      : inner_(std::move(inner)), state_(std::move(state)) {}

  Result<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (Status s = state_->Check(FileOp::kRead, path()); !s)
      return s;
    return inner_->ReadAt(offset, out);
  }
  // An injected write failure is all or nothing: it returns before the inner file is touched, so
  // no part of data is written.
  Status WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (Status s = state_->Check(FileOp::kWrite, path()); !s)
      return s;
    return inner_->WriteAt(offset, data);
  }
  Status Append(std::span<const std::uint8_t> data) override {
    if (Status s = state_->Check(FileOp::kAppend, path()); !s)
      return s;
    return inner_->Append(data);
  }
  Result<std::uint64_t> Size() override {
    if (Status s = state_->Check(FileOp::kSize, path()); !s)
      return s;
    return inner_->Size();
  }
  Status Truncate(std::uint64_t size) override {
    if (Status s = state_->Check(FileOp::kTruncate, path()); !s)
      return s;
    return inner_->Truncate(size);
  }
  Status Reserve(std::uint64_t size) override {
    if (Status s = state_->Check(FileOp::kReserve, path()); !s)
      return s;
    return inner_->Reserve(size);
  }
  Status LockBytes(std::uint64_t offset, std::uint64_t length, int wait_ms) override {
    if (Status s = state_->Check(FileOp::kLock, path()); !s)
      return s;
    return inner_->LockBytes(offset, length, wait_ms);
  }
  Status Sync() override {
    if (Status s = state_->Check(FileOp::kSync, path()); !s)
      return s;
    return inner_->Sync();
  }
  // A failed close still closes the inner file, as a real close does: the
  // descriptor (and its lock) is gone whatever close reports.
  Status Close() override {
    Status s = state_->Check(FileOp::kClose, path());
    Status closed = inner_->Close();
    // An injected error wins over the inner result; without one the caller sees what the inner
    // close reported.
    return s ? closed : s;
  }
  // File faults are matched against the path the inner file reports, not the string passed to
  // Open, so an exact fault needs the inner file's spelling.
  const std::string& path() const override { return inner_->path(); }

 private:
  std::unique_ptr<File> inner_;
  std::shared_ptr<FaultyFileSystem::State> state_;
};

}  // namespace

// The words are chosen to read well before a path, as in "append to x". kSize and kFileSize share
// one text, so a message alone does not tell them apart.
const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kOpen:
      return "open";
    case FileOp::kCreateExclusive:
      return "create";
    case FileOp::kRead:
      return "read";
    case FileOp::kWrite:
      return "write";
    case FileOp::kAppend:
      return "append to";
    case FileOp::kSize:
      return "size of";
    case FileOp::kTruncate:
      return "truncate";
    case FileOp::kReserve:
      return "reserve space for";
    case FileOp::kLock:
      return "lock";
    case FileOp::kSync:
      return "sync";
    case FileOp::kClose:
      return "close";
    case FileOp::kFileSize:
      return "size of";
    case FileOp::kRemove:
      return "remove";
    case FileOp::kRename:
      return "rename";
    case FileOp::kMakeDirectory:
      return "make directory";
    case FileOp::kList:
      return "list";
    case FileOp::kFreeSpace:
      return "free space of";
    case FileOp::kClearAttributes:
      return "clear attributes of";
    case FileOp::kMakeReadOnly:
      return "make read-only";
  }
  return "?";
}

// Runs in a fixed order: hook, counters, stop limit, then the faults in the order they were added.
// The first fault that fires ends the search, so faults behind it do not count that call as
// matched.
Status FaultyFileSystem::State::Check(FileOp op, const std::string& path,
                                      std::optional<OpenMode> mode, const std::string* other) {
  // The hook runs before the counters move, so a hook that asks for Calls does not yet see the
  // present call.
  if (hook)
    hook(op, path);
  ++calls[op];
  ++total_calls;
  // With stop_after 3, calls 1 to 3 pass and the fourth fails; 0 fails the very first one. Stopped
  // calls return before the table is searched, so they use up no fault's after or times.
  if (stop_after >= 0 && total_calls > stop_after) {
    ++failures;
    return Status::Error(std::string(FileOpName(op)) + " " + path + ": stopped");
  }
  for (Entry& entry : faults) {
    const Fault& fault = entry.fault;
    if (fault.op != op)
      continue;
    // For a rename either name may match, but the default message below still names path, the
    // source.
    if (!PathMatches(fault, path) && (other == nullptr || !PathMatches(fault, *other)))
      continue;
    // The mode filters only when both the fault and the call carry one; a call without a mode is
    // hit whatever mode the fault asks for.
    if (fault.mode && mode && *fault.mode != *mode)
      continue;
    // Counted before the comparison with after: with after 2, matching calls 1 and 2 pass and call
    // 3 is the first that can fail.
    ++entry.matched;
    if (entry.matched <= fault.after)
      continue;
    // With after 1 and times 2, call 1 passes, calls 2 and 3 fail, and call 4 and later pass
    // again. A spent fault is skipped, so a later entry for the same call can still fire.
    if (fault.times >= 0 && entry.failed >= fault.times)
      continue;
    ++entry.failed;
    ++failures;
    if (!fault.message.empty())
      return Status::Error(fault.message);
    return Status::Error(std::string(FileOpName(op)) + " " + path + ": injected failure");
  }
  return Status::Ok();
}

FaultyFileSystem::FaultyFileSystem(FileSystem& inner)
    : inner_(inner), state_(std::make_shared<State>()) {}

// The fault's times stays -1, so Fail(op, "a", 2) lets two calls on "a" through and fails the
// later ones until ClearFaults.
FaultyFileSystem& FaultyFileSystem::Fail(FileOp op, const std::string& path, int after) {
  Fault fault;
  fault.op = op;
  fault.path = path;
  fault.after = after;
  return Add(std::move(fault));
}

FaultyFileSystem& FaultyFileSystem::FailName(FileOp op, const std::string& name, int after) {
  Fault fault;
  fault.op = op;
  fault.path = name;
  fault.match = PathMatch::kNameNoCase;
  fault.after = after;
  return Add(std::move(fault));
}

// A new entry starts with zero counts, so calls made before Add do not use up its after. Returning
// the object lets several faults be set in one chain.
FaultyFileSystem& FaultyFileSystem::Add(Fault fault) {
  state_->faults.push_back(State::Entry{std::move(fault)});
  return *this;
}

// The matched and failed counts go with their entries. The hook and the limit set by StopAfter
// stay in force.
void FaultyFileSystem::ClearFaults() {
  state_->faults.clear();
}

// An empty hook switches the calls off again, since Check tests it first.
void FaultyFileSystem::SetCallHook(CallHook hook) {
  state_->hook = std::move(hook);
}

// Only the total is reset, so the limit counts from here; the counts behind Calls run on.
FaultyFileSystem& FaultyFileSystem::StopAfter(int calls) {
  state_->total_calls = 0;
  state_->stop_after = calls;
  return *this;
}

void FaultyFileSystem::SetFreeSpace(std::optional<std::uint64_t> bytes) {
  free_space_ = bytes;
}

// Only IsReadOnly consults this list. Opening and writing the path are not affected; a test that
// wants those to fail adds a fault.
void FaultyFileSystem::SetReadOnly(const std::string& path) {
  read_only_.push_back(path);
}

// Uses find because operator[] would insert an entry and cannot be used in a const method.
int FaultyFileSystem::Calls(FileOp op) const {
  auto it = state_->calls.find(op);
  return it == state_->calls.end() ? 0 : it->second;
}

int FaultyFileSystem::Failures() const {
  return state_->failures;
}

// An error of the inner file system is passed on as it is: the call is counted, but it does not
// add to Failures.
Result<std::unique_ptr<File>> FaultyFileSystem::Open(const std::string& path,
                                                     const OpenOptions& options) {
  if (Status s = state_->Check(FileOp::kOpen, path, options.mode); !s)
    return s;
  auto file = inner_.Open(path, options);
  if (!file)
    return file.status();
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(std::move(*file), state_));
}

bool FaultyFileSystem::Exists(const std::string& path) {
  return inner_.Exists(path);
}

bool FaultyFileSystem::IsDirectory(const std::string& path) {
  return inner_.IsDirectory(path);
}

bool FaultyFileSystem::SameFile(const std::string& a, const std::string& b) {
  return inner_.SameFile(a, b);
}

Result<std::uint64_t> FaultyFileSystem::FileSize(const std::string& path) {
  if (Status s = state_->Check(FileOp::kFileSize, path); !s)
    return s;
  return inner_.FileSize(path);
}

Status FaultyFileSystem::Remove(const std::string& path) {
  if (Status s = state_->Check(FileOp::kRemove, path); !s)
    return s;
  return inner_.Remove(path);
}

// A rename fault hits when either name matches.
Status FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (Status s = state_->Check(FileOp::kRename, from, std::nullopt, &to); !s)
    return s;
  return inner_.Rename(from, to);
}

// Shares kRename with Rename, so Calls(FileOp::kRename) is the sum of both.
Status FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (Status s = state_->Check(FileOp::kRename, from, std::nullopt, &to); !s)
    return s;
  return inner_.RenameNoReplace(from, to);
}

Status FaultyFileSystem::MakeDirectory(const std::string& path) {
  if (Status s = state_->Check(FileOp::kMakeDirectory, path); !s)
    return s;
  return inner_.MakeDirectory(path);
}

Result<std::vector<DirEntry>> FaultyFileSystem::List(const std::string& dir) {
  if (Status s = state_->Check(FileOp::kList, dir); !s)
    return s;
  return inner_.List(dir);
}

Result<std::vector<std::string>> FaultyFileSystem::ListNames(const std::string& dir) {
  if (Status s = state_->Check(FileOp::kList, dir); !s)
    return s;
  return inner_.ListNames(dir);
}

Result<std::uint64_t> FaultyFileSystem::FreeSpace(const std::string& path) {
  if (Status s = state_->Check(FileOp::kFreeSpace, path); !s)
    return s;
  // The fault check has already run, so a kFreeSpace fault wins over the fixed answer.
  if (free_space_)
    return *free_space_;
  return inner_.FreeSpace(path);
}

bool FaultyFileSystem::IsReadOnly(const std::string& path) {
  if (std::find(read_only_.begin(), read_only_.end(), path) != read_only_.end())
    return true;
  return inner_.IsReadOnly(path);
}

Status FaultyFileSystem::ClearAttributes(const std::string& path) {
  if (Status s = state_->Check(FileOp::kClearAttributes, path); !s)
    return s;
  // Reached only when the check passes, so an injected failure leaves the path read-only. The
  // erase takes out all copies, as SetReadOnly may have added the same path twice.
  read_only_.erase(std::remove(read_only_.begin(), read_only_.end(), path), read_only_.end());
  return inner_.ClearAttributes(path);
}

Status FaultyFileSystem::MakeReadOnly(const std::string& path) {
  if (Status s = state_->Check(FileOp::kMakeReadOnly, path); !s)
    return s;
  return inner_.MakeReadOnly(path);
}

Result<std::unique_ptr<File>> FaultyFileSystem::CreateExclusive(const std::string& path) {
  if (Status s = state_->Check(FileOp::kCreateExclusive, path); !s)
    return s;
  auto file = inner_.CreateExclusive(path);
  if (!file)
    return file.status();
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(std::move(*file), state_));
}

}  // namespace tessel
