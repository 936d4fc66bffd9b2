// Facts about the base files as a whole: whether the three files that hold
// one record per message agree, before a command appends to them, and the
// counters of MSGINFO.BBS.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "msgbase/records.h"
#include "platform/files.h"

namespace tessel {

// Whole records of MSGHDR.BBS, MSGIDX.BBS and MSGTOIDX.BBS (0 for a file
// that is missing).
struct BaseRecordCounts {
  std::uint64_t headers = 0;
  std::uint64_t index = 0;
  std::uint64_t to_index = 0;
  bool agree() const { return headers == index && index == to_index; }
};
BaseRecordCounts CountBaseRecords(FileSystem& fs, const std::string& base_dir);

// The folder counters of MSGINFO.BBS at path; nullopt when the record
// cannot be read whole (*opened tells whether the file could be opened at
// all: the list still works without counters, not without the file).
std::optional<MsgInfo> ReadMsgInfoFile(FileSystem& fs, const std::string& path, bool* opened);

}  // namespace tessel
