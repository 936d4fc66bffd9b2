// Feeds hostile terminal bytes to the key decoder. Mode 0: the bytes as
// typed, each preceded by a time step. Mode 1: one framed CSI sequence
// (ESC [ parameters intermediates final); until the decoder has taken a
// leading part of it as a key, none of it may come out as a printable
// character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/key_decoder.h"

namespace {

void Drain(tessel::KeyDecoder& decoder, bool& no_printable) {
  while (auto event = decoder.Take()) {
    if (no_printable && event->kind == tessel::InputEvent::Kind::kKey && event->key.ch >= 0x20 &&
        event->key.ch < 0x7F) {
      std::fprintf(stderr, "printable 0x%02x leaked from a CSI sequence\n", event->key.ch);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  tessel::KeyDecoder decoder;
  std::uint64_t now = 1000;
  if (data[0] % 2 == 0) {
    // Pairs of (time step, byte); a step of 0xFF asks for a timeout.
    for (std::size_t i = 1; i + 1 < size; i += 2) {
      if (data[i] == 0xFF) {
        now += tessel::KeyDecoder::kEscTimeoutMs;
        decoder.Timeout(now);
      } else {
        now += data[i] % 64;
      }
      decoder.Add(data[i + 1], now);
      bool any = false;
      Drain(decoder, any);
    }
    now += tessel::KeyDecoder::kEscTimeoutMs + 1;
    decoder.Timeout(now);
    bool any = false;
    Drain(decoder, any);
    return 0;
  }
  // data[1]: the number of parameter bytes (0x30 .. 0x3F); then
  // intermediate bytes (0x20 .. 0x2F) and the final byte, as ECMA-48 frames
  // a CSI sequence.
  std::vector<std::uint8_t> seq = {0x1B, '['};
  const std::size_t param_count = size > 1 ? data[1] % 16 : 0;
  std::size_t i = 2;
  bool digits_only = true;
  for (; i < size && i < 2 + param_count; ++i) {
    const auto c = static_cast<std::uint8_t>(0x30 + data[i] % 0x10);
    digits_only = digits_only && c <= '9';
    seq.push_back(c);
  }
  const bool numbered = seq.size() > 2 && digits_only;
  for (; i + 1 < size && i < 40; ++i)
    seq.push_back(static_cast<std::uint8_t>(0x20 + data[i] % 0x10));
  const std::uint8_t final_byte = i < size ? data[i] : 'A';
  seq.push_back(static_cast<std::uint8_t>(0x40 + final_byte % 0x3F));
  // "CSI n $" is rxvt's Shift ending of a complete key: what follows it is
  // typing of its own.
  const bool rxvt_shift = numbered && [&] {
    std::size_t at = 2;
    while (at < seq.size() && seq[at] <= '9' && seq[at] >= '0')
      ++at;
    return at < seq.size() && seq[at] == '$';
  }();
  decoder.Add(seq, now);
  bool guard = !rxvt_shift;
  Drain(decoder, guard);
  decoder.Timeout(now + tessel::KeyDecoder::kEscTimeoutMs + 1);
  Drain(decoder, guard);
  return 0;
}
