// Facts about the base files as a whole: whether the three files that hold
// one record per message agree, before a command appends to them.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace tessel
