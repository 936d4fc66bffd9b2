// The contents of MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS as they follow
// from the header records alone: what the index rebuild writes and what a
// check of a base compares the files with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "msgbase/records.h"

namespace tessel {

// The three index images computed from the header records in file order; a
// record that could not be read (nullopt) still gets an entry: number -1,
// folder 0, "* Deleted *". high is the largest number of all headers,
// total and perboard count the headers that are not deleted, low is the
// first header's number.
struct IndexImages {
  std::vector<std::uint8_t> msgidx;
  std::vector<std::uint8_t> msgtoidx;
  MsgInfoBytes msginfo{};
  MsgInfo info;
};

class IndexBuilder {
 public:
  // Room for the entries of this many records, so the images grow once.
  void Reserve(std::uint32_t records);
  // Adds the entries of the next header record (nullopt: unreadable).
  void Add(const std::optional<MsgHdr>& header);
  std::uint32_t records() const { return records_; }
  const MsgInfo& info() const { return images_.info; }
  // The images of all records added so far.
  IndexImages Finish() const;

 private:
  IndexImages images_;
  std::uint32_t records_ = 0;
};

IndexImages ComputeIndexImages(std::span<const std::optional<MsgHdr>> headers);

// Counts one more header record into info as the rebuild counts it: low
// is the first number seen, high the largest of all, total and perboard
// count the headers that are not deleted (saturating at 65535).
void CountHeader(MsgInfo& info, const MsgHdr& header);

}  // namespace tessel
