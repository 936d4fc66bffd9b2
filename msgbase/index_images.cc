// The index images of a base, computed from its header records.
#include "msgbase/index_images.h"

#include <algorithm>

namespace tessel {

namespace {

void RaiseSaturated(std::uint16_t& counter) {
  if (counter < 0xFFFF) {
    ++counter;
  }
}

template <std::size_t N>
void Put(std::vector<std::uint8_t>& out, const std::array<std::uint8_t, N>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

void CountHeader(MsgInfo& info, const MsgHdr& header) {
  if (info.low == 0) {
    info.low = static_cast<std::uint16_t>(header.msgnum);
  }
  // high is the largest number of all headers, deleted ones included, so a
  // peer's next number never repeats one; total and the folder counters
  // count the messages that are not deleted.
  if (header.msgnum > 0 && static_cast<std::uint16_t>(header.msgnum) > info.high) {
    info.high = static_cast<std::uint16_t>(header.msgnum);
  }
  if (!IsDeleted(header)) {
    RaiseSaturated(info.total);
    if (ValidFolder(header.board)) {
      RaiseSaturated(info.perboard[header.board - 1u]);
    }
  }
}

void IndexBuilder::Reserve(std::uint32_t records) {
  images_.msgidx.reserve(std::size_t{records} * kMsgIdxSize);
  images_.msgtoidx.reserve(std::size_t{records} * kMsgToIdxSize);
}

void IndexBuilder::Add(const std::optional<MsgHdr>& header) {
  ++records_;
  if (!header) {
    // An unreadable record still gets its entries, so that index record n
    // keeps describing header record n; it is counted nowhere.
    Put(images_.msgtoidx, EncodeMsgToIdx(MsgToIdx{std::string(kDeletedName)}));
    Put(images_.msgidx, EncodeMsgIdx(MsgIdx{kDeletedIndexNumber, 0}));
    return;
  }
  Put(images_.msgtoidx, EncodeMsgToIdx(MsgToIdx{ToIdxName(*header)}));
  Put(images_.msgidx, EncodeMsgIdx(IndexEntryFor(*header)));
  CountHeader(images_.info, *header);
}

IndexImages IndexBuilder::Finish() const {
  IndexImages out = images_;
  out.msginfo = EncodeMsgInfo(out.info);
  return out;
}

IndexImages ComputeIndexImages(std::span<const std::optional<MsgHdr>> headers) {
  IndexBuilder builder;
  builder.Reserve(static_cast<std::uint32_t>(headers.size()));
  for (const auto& h : headers) {
    builder.Add(h);
  }
  return builder.Finish();
}

}  // namespace tessel
