// MSGHDR.BBS kept open for the run, with its sharing-mode switches.
#include "msgbase/header_file.h"

namespace tessel {

std::string UnableToOpenText(const std::string& path) {
  return "Unable to open file " + path;
}
std::string UnableToCloseText(const std::string& path) {
  return "Unable to close file " + path;
}
std::string UnableToReopenText(const std::string& path) {
  return "Unable to re-open file " + path;
}
std::string UnableToOpenInModeText(const std::string& path, bool read_write) {
  return "Unable to open file " + path + " in \"" +
         std::string(read_write ? kDenyWriteModeName : kDenyNoneModeName) + "\" mode";
}

// The name on disk may differ from the given one in letter case, so base file paths are looked up
// here, not joined by hand.
std::string BaseFilePath(FileSystem& fs, const std::string& base_dir, std::string_view name) {
  return FindNoCase(fs, base_dir, std::string(name));
}

HeaderFile::HeaderFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

// Members change only once the open has succeeded, so read_write_ describes the file held in
// file_. The callers replace the status returned here with their own fatal text.
Status HeaderFile::Reopen(bool read_write) {
  OpenOptions options;
  options.mode = read_write ? OpenMode::kReadWriteDenyWrite : OpenMode::kReadDenyNone;
  auto opened = fs_.Open(path_, options);
  if (!opened) {
    return opened.status();
  }
  file_ = std::move(opened.value());
  read_write_ = read_write;
  return Status::Ok();
}

// A file already open is closed first, and a failed close ends the call before any new open. If
// the open fails after that, the object stays closed.
Status HeaderFile::Open(bool read_write) {
  if (is_open()) {
    Status closed = Close();
    if (!closed) {
      return closed;
    }
  }
  if (!Reopen(read_write)) {
    return Status::Error(UnableToOpenInModeText(path_, read_write));
  }
  return Status::Ok();
}

Status HeaderFile::OpenForRun(bool* read_write) {
  // A failed read-write open is not reported as an error: control falls through to the read-only
  // try, and the caller learns of it from *read_write.
  if (*read_write && Reopen(true)) {
    return Status::Ok();
  }
  *read_write = false;
  if (!Reopen(false)) {
    return Status::Error(UnableToOpenText(path_));
  }
  return Status::Ok();
}

Status HeaderFile::Close() {
  // Closing a closed file is an error, which is why the methods here that reopen test is_open()
  // first.
  if (!is_open()) {
    return Status::Error(UnableToCloseText(path_));
  }
  Status closed = file_->Close();
  // The file is let go even when its close failed, so is_open() and writable() are false after
  // either outcome.
  file_.reset();
  read_write_ = false;
  if (!closed) {
    return Status::Error(UnableToCloseText(path_));
  }
  return Status::Ok();
}

// The position is a record number held in this object, not a file cursor; reads and writes compute
// their own offsets from the record number they are given. When the reopen fails, the old file is
// already closed and the object is left without one.
Status HeaderFile::SwitchToWriting() {
  const std::uint32_t noted = position_;
  if (is_open()) {
    Status closed = Close();
    if (!closed) {
      return closed;
    }
  }
  if (!Reopen(true)) {
    return Status::Error(UnableToOpenInModeText(path_, true));
  }
  position_ = noted;
  return Status::Ok();
}

Status HeaderFile::SwitchToReading() {
  const std::uint32_t noted = position_;
  if (is_open()) {
    Status closed = Close();
    if (!closed) {
      return closed;
    }
  }
  if (!Reopen(false)) {
    return Status::Error(UnableToOpenInModeText(path_, false));
  }
  position_ = noted;
  return Status::Ok();
}

// *read_write is the mode wanted, not the present one, so the caller flips it before the call.
// Unlike OpenForRun, this closes an open file first and words its failure as a re-open.
Status HeaderFile::ToggleAccess(bool* read_write) {
  if (is_open()) {
    Status closed = Close();
    if (!closed) {
      return closed;
    }
  }
  if (*read_write && Reopen(true)) {
    return Status::Ok();
  }
  *read_write = false;
  if (!Reopen(false)) {
    return Status::Error(UnableToReopenText(path_));
  }
  return Status::Ok();
}

Result<std::uint32_t> HeaderFile::RecordCount() {
  if (!is_open()) {
    return Status::Error("header file not open");
  }
  auto size = file_->Size();
  if (!size) {
    return size.status();
  }
  return static_cast<std::uint32_t>(*size / kMsgHdrSize);
}

Result<MsgHdrBytes> HeaderFile::ReadRaw(std::uint32_t recno) {
  if (!is_open()) {
    return Status::Error("header file not open");
  }
  MsgHdrBytes raw{};
  // The product is formed in 64 bits, so a large record number cannot wrap round. Record 2 starts
  // at byte 374.
  auto got = file_->ReadAt(std::uint64_t{recno} * kMsgHdrSize, raw);
  if (!got) {
    return got.status();
  }
  // A record cut short by the end of the file cannot be read.
  if (*got < kMsgHdrSize) {
    return Status::Error("header record " + std::to_string(recno) + " past the end of " + path_);
  }
  // Reached only after a whole record was read; a failed read leaves the position where it was.
  position_ = recno + 1;
  return raw;
}

Result<std::size_t> HeaderFile::ReadRecords(std::uint32_t first, std::span<std::uint8_t> out) {
  if (!is_open()) {
    return Status::Error("header file not open");
  }
  std::size_t have = 0;
  // A short read is not yet the end of the file: read on until a call
  // gives nothing.
  while (have < out.size()) {
    auto got = file_->ReadAt(std::uint64_t{first} * kMsgHdrSize + have, out.subspan(have));
    if (!got) {
      return got.status();
    }
    if (*got == 0) {
      break;
    }
    have += *got;
  }
  // Cuts the count down to whole records: 500 bytes read are returned as 374, two records, and the
  // 126 bytes behind them in out are to be ignored.
  return have - have % kMsgHdrSize;
}

// ReadRaw has already moved the position by the time the bytes are decoded, so a decoding error
// does not move it back.
Result<MsgHdr> HeaderFile::Read(std::uint32_t recno) {
  auto raw = ReadRaw(recno);
  if (!raw) {
    return raw.status();
  }
  return DecodeMsgHdr(*raw);
}

Status HeaderFile::Write(std::uint32_t recno, const MsgHdr& header) {
  if (!writable()) {
    return Status::Error("header file not open for writing: " + path_);
  }
  const MsgHdrBytes raw = EncodeMsgHdr(header);
  Status written = file_->WriteAt(std::uint64_t{recno} * kMsgHdrSize, raw);
  if (!written) {
    return written;
  }
  position_ = recno + 1;
  return Status::Ok();
}

Result<std::uint32_t> HeaderFile::Append(const MsgHdr& header) {
  auto count = RecordCount();
  if (!count) {
    return count.status();
  }
  // Record numbers are 16-bit in the index files and the nodes of peers.
  if (*count > kMaxRecordNumber) {
    return Status::Error("No room for more headers in " + path_ + " (record 65535 reached)");
  }
  if (!writable()) {
    return Status::Error("header file not open for writing: " + path_);
  }
  // The count leaves out a short tail, so the new record is written over such a tail and starts on
  // a record boundary.
  Status written = Write(*count, header);
  if (!written) {
    // A full disk or a file-size limit may have let part of the record
    // through; readers skip a short tail, but the file is kept whole.
    Cut(*count);
    // The caller gets the error of the write itself, whatever the cut returned.
    return written;
  }
  return *count;
}

// The argument is a count, not a record number: Cut(3) keeps records 0 to 2, which is 561 bytes.
// To undo an append, pass the number that Append returned.
Status HeaderFile::Cut(std::uint32_t records) {
  if (!writable()) {
    return Status::Error("header file not open for writing: " + path_);
  }
  return file_->Truncate(std::uint64_t{records} * kMsgHdrSize);
}

}  // namespace tessel
