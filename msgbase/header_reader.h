// Reading many header records of MSGHDR.BBS: a read-ahead window, so a walk
// in file order (or in a list that mostly follows it) reads large runs of
// records with one call each, while a jump reads only a few records. Every
// command that reads headers one after another (the deleted check, the
// rebuild, scans, searches, cleanups, statistics, exports) shares it.
#pragma once

#include <cstdint>
#include <vector>

#include "msgbase/header_file.h"
#include "msgbase/records.h"
#include "platform/status.h"

namespace tessel {

class HeaderReader {
 public:
  // The header file must stay open (in either mode) while the reader is
  // used; reopening it (a mode switch) is fine.
  explicit HeaderReader(HeaderFile& file) : file_(file) {}

  // The same results as HeaderFile::Read / ReadRaw: an error for a read
  // failure or a record missing or cut short by the end of the file.
  Result<MsgHdr> Read(std::uint32_t recno);
  Result<MsgHdrBytes> ReadRaw(std::uint32_t recno);

  // Whether the record stands in what was read ahead, so Read takes it
  // without asking the file.
  bool Holds(std::uint32_t recno) const {
    return count_ > 0 && recno >= first_ && recno - first_ < count_;
  }

  // Forgets what was read ahead (and where the file ended); call after
  // writing headers (or when other programs may have) so the next read
  // sees the file.
  void Invalidate() {
    count_ = 0;
    end_ = kEndUnknown;
  }

  // The most records one read asks for (about 190 KB).
  static constexpr std::uint32_t kMaxWindow = 1024;

 private:
  // Fills the window starting at recno; false when nothing could be read.
  Status Fill(std::uint32_t recno);
  Status PastTheEnd(std::uint32_t recno) const;

  HeaderFile& file_;
  std::vector<std::uint8_t> buffer_;
  std::uint32_t first_ = 0;  // record number of the window's first record
  std::uint32_t count_ = 0;  // whole records in the window
  std::uint32_t window_ = 0;
  // The record number the file was found to end at by a read that came
  // back short: the records behind it are missing without asking the file
  // again, so a walk over an index much longer than its header file reads
  // nothing past the end.
  static constexpr std::uint64_t kEndUnknown = ~std::uint64_t{0};
  std::uint64_t end_ = kEndUnknown;
};

}  // namespace tessel
