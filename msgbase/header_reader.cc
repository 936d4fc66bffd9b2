#include "msgbase/header_reader.h"

#include <algorithm>
#include <cstring>

namespace tessel {
namespace {

// A jump starts with a small window; each read that continues the last one
// quadruples it, so a walk in file order soon reads large runs.
constexpr std::uint32_t kFirstWindow = 8;

}  // namespace

Status HeaderReader::PastTheEnd(std::uint32_t recno) const {
  return Status::Error("header record " + std::to_string(recno) + " past the end of " +
                       file_.path());
}

Status HeaderReader::Fill(std::uint32_t recno) {
  const bool continues = count_ > 0 && recno == first_ + count_;
  window_ = continues ? std::min(window_ * 4, kMaxWindow) : kFirstWindow;
  buffer_.resize(std::size_t{window_} * kMsgHdrSize);
  count_ = 0;
  Result<std::size_t> got = file_.ReadRecords(recno, buffer_);
  if (!got.ok())
    return got.status();
  first_ = recno;
  count_ = static_cast<std::uint32_t>(*got / kMsgHdrSize);
  if (count_ < window_)
    end_ = std::uint64_t{first_} + count_;
  return Status::Ok();
}

Result<MsgHdrBytes> HeaderReader::ReadRaw(std::uint32_t recno) {
  if (count_ == 0 || recno < first_ || recno >= first_ + count_) {
    // A record cut short by the end of the file cannot be read.
    if (recno >= end_)
      return PastTheEnd(recno);
    if (Status st = Fill(recno); !st.ok())
      return st;
    if (count_ == 0)
      return PastTheEnd(recno);
  }
  MsgHdrBytes raw{};
  std::memcpy(raw.data(), buffer_.data() + std::size_t{recno - first_} * kMsgHdrSize,
              kMsgHdrSize);
  return raw;
}

Result<MsgHdr> HeaderReader::Read(std::uint32_t recno) {
  Result<MsgHdrBytes> raw = ReadRaw(recno);
  if (!raw.ok())
    return raw.status();
  return DecodeMsgHdr(*raw);
}

}  // namespace tessel
