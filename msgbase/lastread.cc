#include "msgbase/lastread.h"

#include "msgbase/header_file.h"

namespace tessel {
namespace {

// Record 0 of an open LASTREAD.BBS; an error for a file shorter than it.
Result<LastRead> ReadFirstRecord(File& file) {
  LastReadBytes bytes{};
  Result<std::size_t> got = file.ReadAt(0, bytes);
  if (!got.ok())
    return got.status();
  // A board without a first user: nothing to follow, nothing to set.
  if (*got < kLastReadSize)
    return Status::Error("LASTREAD.BBS holds no whole first record");
  return DecodeLastRead(bytes);
}

}  // namespace

std::optional<std::uint16_t> ReadFirstLastRead(FileSystem& fs, const std::string& base_dir,
                                               int folder) {
  if (!ValidFolder(folder))
    return std::nullopt;
  const std::string path = BaseFilePath(fs, base_dir, kLastReadName);
  Result<std::unique_ptr<File>> file = fs.Open(path, OpenOptions{OpenMode::kReadDenyNone});
  if (!file.ok())
    return std::nullopt;
  Result<LastRead> record = ReadFirstRecord(**file);
  if (!record.ok())
    return std::nullopt;
  return record->Get(folder);
}

Status WriteFirstLastRead(FileSystem& fs, const std::string& base_dir, int folder,
                          std::uint16_t msgnum) {
  // A folder outside the table has no pointer to set.
  if (!ValidFolder(folder))
    return Status::Error("no lastread entry for folder " + std::to_string(folder));
  const std::string path = BaseFilePath(fs, base_dir, kLastReadName);
  Result<std::unique_ptr<File>> file = fs.Open(path, OpenOptions{OpenMode::kReadWriteDenyWrite});
  if (!file.ok())
    return file.status();
  Result<LastRead> record = ReadFirstRecord(**file);
  if (!record.ok())
    return record.status();
  record->Set(folder, msgnum);
  const LastReadBytes bytes = EncodeLastRead(*record);
  if (Status written = (*file)->WriteAt(0, bytes); !written.ok())
    return written;
  return (*file)->Close();
}

}  // namespace tessel
