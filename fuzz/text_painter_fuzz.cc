// The viewer's text painter on hostile text blocks: every byte value, any
// block length, pages that fill up (the first byte says after how many
// pages drawing stops).
#include <cstdint>
#include <string_view>

#include "platform/screen_buffer.h"
#include "view/text_painter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  tessel::ScreenBuffer back;
  tessel::TextPainter painter(back, 0x07, 0x08);
  painter.NewPage();
  int pages_left = data[0] % 8;
  const auto page_full = [&] {
    if (pages_left-- <= 0)
      return false;
    painter.NewPage();
    return true;
  };
  std::size_t at = 1;
  while (at < size) {
    // Blocks of up to 255 bytes, as MSGTXT.BBS holds them.
    const std::size_t len = std::min<std::size_t>(255, size - at);
    const std::string_view block(reinterpret_cast<const char*>(data + at), len);
    if (!painter.DrawBlock(block, page_full))
      break;
    if (painter.row() < tessel::kTextFirstRow || painter.row() > 25 || painter.col() < 1 ||
        painter.col() > 81)
      __builtin_trap();
    at += len;
  }
  return 0;
}
