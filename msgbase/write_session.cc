// The write session of a base: the peers' lock, the header file in "deny
// write" mode, and every write to the base files.
#include "msgbase/write_session.h"

#include <array>

#include "msgbase/list_load.h"

namespace tessel {

std::string UnableToCreateText(const std::string& path) {
  return "Unable to create file " + path;
}
std::string UnableToWriteText(const std::string& path) {
  return "Unable to write to file " + path;
}

namespace {

constexpr std::string_view kHeaderFileFullText =
    "No room for more headers in MSGHDR.BBS (record 65535 reached)";
constexpr std::string_view kNotBegunText = "The write session has not begun.";

}  // namespace

// One file of a replacement: where it is, the bytes it must hold, and its
// length before.
struct WriteSession::Target {
  // The path serves only for failure texts. The file and the data are borrowed, so both must stay
  // alive until Replace returns; old_size is filled in there, and callers leave it 0.
  std::string path;
  File* file = nullptr;
  std::span<const std::uint8_t> data;
  std::uint64_t old_size = 0;
};

WriteSession::WriteSession(FileSystem& fs, std::string base_dir, HeaderFile& header_file,
                           int lock_wait_ms)
    : fs_(fs),
      base_dir_(std::move(base_dir)),
      header_file_(header_file),
      lock_wait_ms_(lock_wait_ms) {}

WriteSession::~WriteSession() {
  if (active_) {
    static_cast<void>(End());
  }
}

// Opens MSGINFO.BBS and takes the lock in one step. info_file_ is set only once the lock is held,
// so a non-null info_file_ means this session has it. Callers tell a busy base from a file that
// would not open by comparing the message with kBaseLockedText.
Status WriteSession::OpenInfo() {
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyNone;
  options.create = true;
  auto opened = fs_.Open(info_path_, options);
  if (!opened) {
    return opened.status();
  }
  if (!(*opened)->LockBytes(kPeerLockOffset, 1, lock_wait_ms_)) {
    return Status::Error(std::string(kBaseLockedText));
  }
  info_file_ = std::move(opened.value());
  return Status::Ok();
}

// A second call while the session is active does nothing. The counters are read after the lock is
// taken, so another program that respects the lock cannot change them between this read and the
// session's own writes.
SessionStatus WriteSession::Begin() {
  if (active_) {
    return SessionStatus::Ok();
  }
  info_path_ = BaseFilePath(fs_, base_dir_, kMsgInfoName);
  // Clears the counters of an earlier session on the same object; they must not be carried over
  // when the file is missing or unreadable.
  info_ = MsgInfo{};
  if (fs_.Exists(info_path_)) {
    if (Status locked = OpenInfo(); !locked) {
      if (locked.message() == kBaseLockedText) {
        return SessionStatus::Failed(locked.message());
      }
      return SessionStatus::Failed(UnableToOpenText(info_path_));
    }
    // Counters that cannot be read whole are counted again from zero; the
    // index rebuild puts them right.
    MsgInfoBytes bytes{};
    Result<std::size_t> got = info_file_->ReadAt(0, bytes);
    if (got && *got == bytes.size()) {
      if (Result<MsgInfo> info = DecodeMsgInfo(bytes)) {
        info_ = *info;
      }
    }
  }
  // On failure the info file is dropped at once. The session never becomes active, so neither End
  // nor the destructor would release the lock until the object itself goes.
  if (Status switched = header_file_.SwitchToWriting(); !switched) {
    info_file_.reset();
    return SessionStatus::Fatal(switched.message());
  }
  active_ = true;
  return SessionStatus::Ok();
}

// Only the header record is written. When a changed field also stands in the index files or the
// counters, the caller has to bring those up to date.
Status WriteSession::WriteHeader(std::uint32_t recno, const MsgHdr& header) {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  if (!header_file_.Write(recno, header)) {
    return Status::Error(UnableToWriteText(header_file_.path()));
  }
  return Status::Ok();
}

Result<std::uint32_t> WriteSession::AppendHeader(const MsgHdr& header) {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  // Records are numbered from 0, so the count before the append is the new record's number: with
  // 10 records in the file the new one is 10.
  Result<std::uint32_t> count = header_file_.RecordCount();
  if (!count) {
    return Status::Error(UnableToAccessText(header_file_.path()));
  }
  // Record numbers are 16-bit in the index files and in the peers' lists.
  if (*count > kMaxRecordNumber) {
    return Status::Error(std::string(kHeaderFileFullText));
  }
  if (!header_file_.Append(header)) {
    return Status::Error(UnableToWriteText(header_file_.path()));
  }
  return *count;
}

Status WriteSession::OpenTextFile(const std::string& path) {
  // The handle stays open until End, so repeated appends share it. The path is not compared, as a
  // session has just one text file.
  if (text_file_) {
    return Status::Ok();
  }
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  auto opened = fs_.Open(path, options);
  if (!opened) {
    return opened.status();
  }
  text_file_ = std::move(opened.value());
  return Status::Ok();
}

// Returns the run of blocks the text took up, which the caller must store in the header. With a
// file of 1000 bytes the run starts at block 3 (byte 768), over the 232 bytes of tail; 512 bytes
// of encoded text then make it blocks 3 and 4.
Result<TextRun> WriteSession::AppendText(std::string_view text) {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  const std::string path = BaseFilePath(fs_, base_dir_, kMsgTxtName);
  if (Status opened = OpenTextFile(path); !opened) {
    return Status::Error(UnableToAccessText(path));
  }
  Result<std::uint64_t> size = text_file_->Size();
  if (!size) {
    return Status::Error(UnableToAccessText(path));
  }
  const std::vector<std::uint8_t> data = EncodeTextBlocks(text);
  const std::uint64_t blocks = data.size() / kMsgTxtBlockSize;
  // A short tail behind the last whole block is no block: the new text
  // starts over it.
  const std::uint64_t start = *size / kMsgTxtBlockSize;
  // startblock and every block of the run must stay addressable in 16 bits.
  if (start > kMaxBlockNumber || (blocks > 0 && start + blocks - 1 > kMaxBlockNumber)) {
    return Status::Error(std::string(kTextFileFullText));
  }
  if (!data.empty() && !text_file_->WriteAt(start * kMsgTxtBlockSize, data)) {
    // A full disk or a file-size limit may have let part of it through.
    static_cast<void>(text_file_->Truncate(*size));
    return Status::Error(UnableToWriteText(path));
  }
  return TextRun{static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(blocks)};
}

Status WriteSession::OpenTextFile() {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  const std::string path = BaseFilePath(fs_, base_dir_, kMsgTxtName);
  if (Status opened = OpenTextFile(path); !opened) {
    return Status::Error(UnableToAccessText(path));
  }
  return Status::Ok();
}

// Opens the file into the member passed as file, or hands back the one already there. The returned
// pointer is borrowed and ends with CloseIndexFiles.
Result<File*> WriteSession::OpenIndexFile(std::unique_ptr<File>& file, std::string_view name) {
  if (file) {
    return file.get();
  }
  const std::string path = BaseFilePath(fs_, base_dir_, name);
  OpenOptions options;
  options.mode = OpenMode::kReadWriteDenyWrite;
  options.create = true;
  auto opened = fs_.Open(path, options);
  if (!opened) {
    return Status::Error(UnableToCreateText(path));
  }
  file = std::move(opened.value());
  return file.get();
}

// When the second file fails, the first stays open. ReplaceIndexFiles closes it at once; otherwise
// it waits for End.
Status WriteSession::OpenIndexFiles() {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  if (auto idx = OpenIndexFile(idx_file_, kMsgIdxName); !idx) {
    return idx.status();
  }
  if (auto toidx = OpenIndexFile(toidx_file_, kMsgToIdxName); !toidx) {
    return toidx.status();
  }
  return Status::Ok();
}

// Writes MSGIDX.BBS, then MSGTOIDX.BBS, then the counters. The check for an active session is made
// by OpenIndexFiles.
Status WriteSession::AppendIndexEntries(std::uint32_t recno, const MsgHdr& header) {
  if (Status opened = OpenIndexFiles(); !opened) {
    return opened;
  }
  const std::array<std::pair<File*, std::size_t>, 2> files{
      {{idx_file_.get(), kMsgIdxSize}, {toidx_file_.get(), kMsgToIdxSize}}};
  for (const auto& [file, record] : files) {
    Result<std::uint64_t> size = file->Size();
    if (!size) {
      return Status::Error(UnableToAccessText(file->path()));
    }
    // Entries are found by position, so entry recno must land exactly at the end of both files.
    // For record 10 each must hold 10 entries; one more or less would tie every later entry to the
    // wrong header. Both files are checked before either is written.
    if (*size != std::uint64_t{recno} * record) {
      return Status::Error(std::string(kIndexOutOfStepText));
    }
  }
  const MsgIdxBytes entry = EncodeMsgIdx(IndexEntryFor(header));
  const MsgToIdxBytes name = EncodeMsgToIdx(MsgToIdx{ToIdxName(header)});
  // Both records or neither: a failure takes back what was written.
  auto undo = [&] {
    for (const auto& [file, record] : files) {
      static_cast<void>(file->Truncate(std::uint64_t{recno} * record));
    }
  };
  if (!idx_file_->WriteAt(std::uint64_t{recno} * kMsgIdxSize, entry)) {
    undo();
    return Status::Error(UnableToWriteText(idx_file_->path()));
  }
  if (!toidx_file_->WriteAt(std::uint64_t{recno} * kMsgToIdxSize, name)) {
    undo();
    return Status::Error(UnableToWriteText(toidx_file_->path()));
  }
  // Counts on a copy. info_ changes only when WriteInfo succeeds, so a failed append leaves the
  // session's counters as they were.
  MsgInfo counted = info_;
  CountHeader(counted, header);
  if (Status written = WriteInfo(counted); !written) {
    undo();
    return written;
  }
  return Status::Ok();
}

// The text goes first because the header needs its block numbers, and the index records come after
// the header because they are placed by its record number. The header is taken by value: the
// caller's copy does not get startblock and numblocks, which come back in the result.
Result<AppendedMessage> WriteSession::AppendMessage(MsgHdr header, std::string_view text) {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  // The old ends, to take back the steps that succeeded when a later one
  // fails.
  Result<std::uint32_t> headers = header_file_.RecordCount();
  if (!headers) {
    return Status::Error(UnableToAccessText(header_file_.path()));
  }
  Result<TextRun> run = AppendText(text);
  if (!run) {
    return run.status();
  }
  // Cuts at the first block of the new run, which is where the whole blocks ended before. A short
  // tail that stood behind them is not brought back.
  auto undo_text = [&] {
    static_cast<void>(text_file_->Truncate(std::uint64_t{run->startblock} * kMsgTxtBlockSize));
  };
  header.startblock = run->startblock;
  header.numblocks = run->numblocks;
  // AppendHeader and AppendIndexEntries clean up after themselves, so each failure branch here
  // takes back only the steps before its own.
  Result<std::uint32_t> recno = AppendHeader(header);
  if (!recno) {
    undo_text();
    return recno.status();
  }
  if (Status indexed = AppendIndexEntries(*recno, header); !indexed) {
    // Cut to the count taken before the append, so exactly the new record goes. The text follows,
    // in the reverse order of writing.
    static_cast<void>(header_file_.Cut(*headers));
    undo_text();
    return indexed;
  }
  return AppendedMessage{*recno, *run};
}

Status WriteSession::EmptyBase() {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  // The headers go first: if a later step fails, no header is left pointing at text that has been
  // cut away. Nothing is restored after a failure.
  if (Status cut = header_file_.Cut(0); !cut) {
    return Status::Error(UnableToWriteText(header_file_.path()));
  }
  const std::string text_path = BaseFilePath(fs_, base_dir_, kMsgTxtName);
  if (Status opened = OpenTextFile(text_path); !opened) {
    return Status::Error(UnableToCreateText(text_path));
  }
  if (!text_file_->Truncate(0)) {
    return Status::Error(UnableToWriteText(text_path));
  }
  // The two index images stay empty, which makes Replace cut those files to length 0. The counters
  // need real bytes, because their file keeps its one record even in an empty base.
  IndexImages empty;
  empty.msginfo = EncodeMsgInfo(MsgInfo{});
  if (std::vector<std::string> failures = ReplaceIndexFiles(empty); !failures.empty()) {
    return Status::Error(failures.front());
  }
  return Status::Ok();
}

Status WriteSession::WriteInfo(const MsgInfo& info) {
  if (!active_) {
    return Status::Error(std::string(kNotBegunText));
  }
  // Happens when MSGINFO.BBS was missing at Begin. Opening it now creates it and takes the lock,
  // so this write can also fail because another program holds the base.
  if (!info_file_) {
    if (Status opened = OpenInfo(); !opened) {
      return Status::Error(opened.message() == kBaseLockedText ? opened.message()
                                                               : UnableToCreateText(info_path_));
    }
  }
  // Kept in a local because the target only refers to the bytes; they have to last through
  // Replace.
  const MsgInfoBytes bytes = EncodeMsgInfo(info);
  std::array<Target, 1> target{{{info_path_, info_file_.get(), bytes}}};
  std::vector<std::string> failures = Replace(target);
  if (!failures.empty()) {
    return Status::Error(failures.front());
  }
  info_ = info;
  return Status::Ok();
}

// Works in passes over all targets: note the old lengths, secure the room, write the contents, cut
// the surplus. No contents change before room for every file is secured. The result is empty on
// success.
std::vector<std::string> WriteSession::Replace(std::span<Target> targets) {
  for (Target& t : targets) {
    Result<std::uint64_t> size = t.file->Size();
    if (!size) {
      return {UnableToWriteText(t.path)};
    }
    t.old_size = *size;
  }
  // Room for every file first: a full disk or a file-size limit fails here
  // and the files are cut back to what they were.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i].file->Reserve(targets[i].data.size())) {
      // The file that failed is included, since it may have grown in part before the failure.
      // Files whose new contents are no longer than the old are left alone: they had no need to
      // grow.
      for (std::size_t j = 0; j <= i; ++j) {
        if (targets[j].data.size() > targets[j].old_size) {
          static_cast<void>(targets[j].file->Truncate(targets[j].old_size));
        }
      }
      return {UnableToWriteText(targets[i].path)};
    }
  }
  // Written over from the start, never emptied first: a file the program
  // still opens at every moment.
  for (Target& t : targets) {
    // An empty image has nothing to write; the cut below empties its file. The first failed write
    // ends the pass, before any file is shortened.
    if (!t.data.empty() && !t.file->WriteAt(0, t.data)) {
      return {UnableToWriteText(t.path)};
    }
  }
  std::vector<std::string> failures;
  for (Target& t : targets) {
    // Removes what is left of longer old contents: 1000 bytes replaced by 600 leave 400 to cut. A
    // failure is noted and the loop goes on, so the other files still get their right length.
    if (t.old_size > t.data.size() && !t.file->Truncate(t.data.size())) {
      failures.push_back(UnableToWriteText(t.path));
    }
  }
  return failures;
}

// Reports in two ways: each failure is added to the list when one is given, and the first is
// returned. Files not open are passed over, so it can be called in any state.
Status WriteSession::CloseIndexFiles(std::vector<std::string>* failures) {
  Status first;
  for (std::unique_ptr<File>* file : {&idx_file_, &toidx_file_}) {
    if (!*file) {
      continue;
    }
    // Copied before the close, since the text of a failure needs the path.
    const std::string path = (*file)->path();
    if (!(*file)->Close()) {
      if (failures) {
        failures->push_back(UnableToCloseText(path));
      }
      if (first.ok()) {
        first = Status::Error(UnableToCloseText(path));
      }
    }
    // Dropped even when the close failed, so the next OpenIndexFile opens the file anew and does
    // not hand back a dead handle.
    file->reset();
  }
  return first;
}

std::vector<std::string> WriteSession::ReplaceIndexFiles(const IndexImages& images) {
  if (!active_) {
    return {std::string(kNotBegunText)};
  }
  if (!info_file_) {
    if (Status opened = OpenInfo(); !opened) {
      return {opened.message() == kBaseLockedText ? opened.message()
                                                  : UnableToCreateText(info_path_)};
    }
  }
  // One of the two may have opened before the other failed, so both are closed before returning.
  // No contents have been changed at this point.
  if (Status opened = OpenIndexFiles(); !opened) {
    CloseIndexFiles(nullptr);
    return {opened.message()};
  }
  // The order here is the order of writing and of the failure texts: counters, MSGIDX.BBS,
  // MSGTOIDX.BBS.
  std::array<Target, 3> targets{{
      {info_path_, info_file_.get(), images.msginfo},
      {idx_file_->path(), idx_file_.get(), images.msgidx},
      {toidx_file_->path(), toidx_file_.get(), images.msgtoidx},
  }};
  std::vector<std::string> failures = Replace(targets);
  if (failures.empty()) {
    // The bytes written come from images.msginfo, while the session's counters are taken from
    // images.info. The two must describe the same values, or the next append counts on from wrong
    // numbers.
    info_ = images.info;
  }
  CloseIndexFiles(&failures);
  return failures;
}

// Leaves MSGIDX.BBS and the counters as they are, so the contents must have one entry for each
// header record. With any other number, the next AppendIndexEntries refuses with
// kIndexOutOfStepText.
std::vector<std::string> WriteSession::ReplaceToIndex(std::span<const std::uint8_t> contents) {
  if (!active_) {
    return {std::string(kNotBegunText)};
  }
  Result<File*> file = OpenIndexFile(toidx_file_, kMsgToIdxName);
  if (!file) {
    return {file.message()};
  }
  std::array<Target, 1> target{{{(*file)->path(), *file, contents}}};
  std::vector<std::string> failures = Replace(target);
  CloseIndexFiles(&failures);
  return failures;
}

// Goes through all the steps even when one fails, so no file stays open and the lock is not kept.
// Of several close failures the first is reported.
SessionStatus WriteSession::End() {
  if (!active_) {
    return SessionStatus::Ok();
  }
  // Cleared before the work starts, so a second End, or the destructor after it, finds nothing to
  // do.
  active_ = false;
  std::string failure;
  if (text_file_) {
    const std::string path = text_file_->path();
    if (!text_file_->Close()) {
      failure = UnableToCloseText(path);
    }
    text_file_.reset();
  }
  if (Status closed = CloseIndexFiles(nullptr); !closed && failure.empty()) {
    failure = closed.message();
  }
  SessionStatus result;
  // The fatal-error path closes the header file; it stays closed.
  if (header_file_.writable()) {
    if (Status switched = header_file_.SwitchToReading(); !switched) {
      result = SessionStatus::Fatal(switched.message());
    }
  }
  // The lock goes last, when the base is whole again.
  if (info_file_) {
    if (!info_file_->Close() && failure.empty()) {
      failure = UnableToCloseText(info_path_);
    }
    info_file_.reset();
  }
  // A fatal result outranks a close failure, whose text is then dropped: the caller has to end the
  // run in any case.
  if (result.ok() && !failure.empty()) {
    return SessionStatus::Failed(failure);
  }
  return result;
}

}  // namespace tessel
