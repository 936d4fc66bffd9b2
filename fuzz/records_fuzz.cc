// Every Hudson record decoder on hostile bytes; a decoded header must
// encode and decode to itself.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "msgbase/records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto hdr = tessel::DecodeMsgHdr(bytes); hdr.ok()) {
    (void)tessel::ShortFlagText(*hdr);
    (void)tessel::ToIdxName(*hdr);
    const auto again = tessel::DecodeMsgHdr(tessel::EncodeMsgHdr(*hdr));
    if (!again.ok() || !(*again == *hdr))
      std::abort();
  }
  if (auto idx = tessel::DecodeMsgIdx(bytes); idx.ok())
    (void)tessel::EncodeMsgIdx(*idx);
  if (auto to = tessel::DecodeMsgToIdx(bytes); to.ok())
    (void)tessel::EncodeMsgToIdx(*to);
  if (auto info = tessel::DecodeMsgInfo(bytes); info.ok()) {
    for (int b = -1; b <= 201; ++b)
      (void)info->Count(b);
    (void)tessel::EncodeMsgInfo(*info);
  }
  if (auto block = tessel::DecodeMsgTxtBlock(bytes); block.ok())
    (void)block->Text();
  if (auto lr = tessel::DecodeLastRead(bytes); lr.ok())
    (void)tessel::EncodeLastRead(*lr);
  return 0;
}
