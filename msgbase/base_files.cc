// Record counts of the base files.
#include "msgbase/base_files.h"

#include "msgbase/header_file.h"
#include "msgbase/records.h"

namespace tessel {

namespace {
// The division drops a record cut short at the end: 400 bytes of 187-byte headers count as 2. A
// size that cannot be had counts as 0.
std::uint64_t Records(FileSystem& fs, const std::string& base_dir, std::string_view name,
                      std::size_t record_size) {
  auto size = fs.FileSize(BaseFilePath(fs, base_dir, name));
  return size ? *size / record_size : 0;
}
}  // namespace

BaseRecordCounts CountBaseRecords(FileSystem& fs, const std::string& base_dir) {
  BaseRecordCounts c;
  c.headers = Records(fs, base_dir, kMsgHdrName, kMsgHdrSize);
  c.index = Records(fs, base_dir, kMsgIdxName, kMsgIdxSize);
  c.to_index = Records(fs, base_dir, kMsgToIdxName, kMsgToIdxSize);
  return c;
}

// opened must point to a bool, as it is set on every call. When it is true and the result is
// nullopt, the file did open but its record was short, unreadable or refused by DecodeMsgInfo.
std::optional<MsgInfo> ReadMsgInfoFile(FileSystem& fs, const std::string& path, bool* opened) {
  Result<std::unique_ptr<File>> file = fs.Open(path, OpenOptions{});
  *opened = file.ok();
  if (!file.ok())
    return std::nullopt;
  MsgInfoBytes bytes{};
  Result<std::size_t> got = (*file)->ReadAt(0, bytes);
  (*file)->Close();
  if (!got.ok() || *got != bytes.size())
    return std::nullopt;
  Result<MsgInfo> info = DecodeMsgInfo(bytes);
  if (!info.ok())
    return std::nullopt;
  return *info;
}

}  // namespace tessel
