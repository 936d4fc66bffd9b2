// MSGHDR.BBS as the program keeps it: open from the start of the main loop
// to its end, as a file of 187-byte records, switched between "deny none"
// reading and "deny write" read-write while headers are written. Failures
// that end the run come back as Status values carrying the exact fatal
// text; the program frame ends the run with it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

inline constexpr std::string_view kDenyWriteModeName = "Deny write/Read-write access";
inline constexpr std::string_view kDenyNoneModeName = "Deny none/Read access";

// The fatal texts of the header file (path in display form).
std::string UnableToOpenText(const std::string& path);    // "Unable to open file " + path
std::string UnableToCloseText(const std::string& path);   // "Unable to close file " + path
std::string UnableToReopenText(const std::string& path);  // "Unable to re-open file " + path
// "Unable to open file " + path + " in "<mode>" mode"
std::string UnableToOpenInModeText(const std::string& path, bool read_write);

class HeaderFile {
 public:
  // path: the header file's full path (MSGHDR.BBS found case-insensitively
  // in the base directory, see HeaderFilePath).
  HeaderFile(FileSystem& fs, std::string path);

  const std::string& path() const { return path_; }
  bool is_open() const { return file_ != nullptr; }
  // True while open in "deny write" read-write mode.
  bool writable() const { return is_open() && read_write_; }

  // Opens at the start of the main loop: read-write when asked and
  // possible, else read-only (*read_write becomes false). Fails with
  // "Unable to open file " + path when even the read-only open fails.
  Status OpenForRun(bool* read_write);
  // Opens in one mode, no fall-back; the error names the mode.
  Status Open(bool read_write);

  // Notes the record position, closes, reopens in "deny write" read-write
  // mode and seeks back. Fatal texts: "Unable to close file " + path, and
  // "Unable to open file " + path + " in "Deny write/Read-write access" mode".
  Status SwitchToWriting();
  // The same back to "deny none" reading ("... in "Deny none/Read access" mode").
  Status SwitchToReading();
  // Ctrl-R: closes and reopens read-write (*read_write true) or read-only;
  // a failed read-write open falls back to read-only and sets *read_write
  // false; when that fails too: "Unable to re-open file " + path.
  Status ToggleAccess(bool* read_write);
  // Closes (before a child program, at exit); "Unable to close file " + path.
  Status Close();

  // Number of whole records in the file.
  Result<std::uint32_t> RecordCount();
  // Reads record recno (from 0) and leaves the position behind it. Fails on a
  // read error or a record that is missing or shorter than 187 bytes.
  Result<MsgHdr> Read(std::uint32_t recno);
  // The raw 187 bytes of a record, for the hex dump.
  Result<MsgHdrBytes> ReadRaw(std::uint32_t recno);
  // Reads whole records from record first on into out (a multiple of 187
  // bytes); returns the bytes read, fewer at the end of the file (a record
  // cut short is not counted). Leaves the position alone. HeaderReader
  // reads through it.
  Result<std::size_t> ReadRecords(std::uint32_t first, std::span<std::uint8_t> out);
  // Writes record recno; needs the file switched to writing.
  Status Write(std::uint32_t recno, const MsgHdr& header);
  // Appends a header as a new record and returns its number; refused when
  // the new record number would pass 65535. A failed write leaves no part
  // of a record behind.
  Result<std::uint32_t> Append(const MsgHdr& header);
  // Cuts the file back to `records` whole records, undoing appends whose
  // later steps failed; needs the file switched to writing.
  Status Cut(std::uint32_t records);

  // The record position: set by Seek, moved behind each record read or
  // written; kept across the sharing-mode switches.
  std::uint32_t position() const { return position_; }
  void Seek(std::uint32_t recno) { position_ = recno; }

 private:
  Status Reopen(bool read_write);

  FileSystem& fs_;
  std::string path_;
  std::unique_ptr<File> file_;
  bool read_write_ = false;
  std::uint32_t position_ = 0;
};

// The path of a base file in the base directory, found case-insensitively.
std::string BaseFilePath(FileSystem& fs, const std::string& base_dir, std::string_view name);
inline std::string HeaderFilePath(FileSystem& fs, const std::string& base_dir) {
  return BaseFilePath(fs, base_dir, kMsgHdrName);
}

}  // namespace tessel
