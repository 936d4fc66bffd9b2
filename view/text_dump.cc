// The text dump: one raw text block per page, count byte first, with the
// bytes behind the text.
#include <algorithm>
#include <string>

#include "core/context.h"
#include "ui/numbers.h"
#include "view/hex_dump.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

constexpr std::uint8_t kFrameAttr = 0x17;
constexpr std::uint8_t kPlainAttr = 0x07;
// A block of 256 bytes takes 16 rows, 6 to 21, which end just above the box's last row, 22.
constexpr int kFirstRow = 6;
constexpr int kHexCol = 8;
// The hex part ends where this begins: 8 + 3 * 16 = 56, plus the two blanks drawn behind the last
// byte.
constexpr int kCharCol = 58;
constexpr int kBytesPerRow = 16;
constexpr int kPageBytes = static_cast<int>(kMsgTxtBlockSize);

void DrawFrame(Context& ctx) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  for (int row = 2; row <= 24; ++row)
    s.SetAttributes(1, kScreenCols, row, kPlainAttr);
  if (ctx.monochrome()) {
    // The box is drawn in the screen's current text colour, so that is changed for the call and
    // put back after it.
    const std::uint8_t saved = s.text_colour();
    s.set_text_colour(c.WorkAreaColour);
    s.DrawBox(6, 3, 75, 22, false);
    s.set_text_colour(saved);
  } else {
    s.FillArea(6, 3, 75, 22, ' ', c.WorkAreaColour);
  }
  WriteClipped(s.live(), 8, 4, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F   0123456789ABCDEF",
               kFrameAttr);
  WriteClipped(s.live(), 8, 5, std::string(66, '\xC4'), kFrameAttr);
  s.FillArea(1, 25, kScreenCols, 25, ' ', c.StatusColour);
  s.WriteMarked(16, 25, "[~home~] [~end~]  [~PgUp~] [~PgDn~] scroll  [~esc~] continue",
                c.StatusHighlight, c.StatusColour);
}

void DrawPage(Context& ctx, std::span<const std::uint8_t> image, int start) {
  ScreenBuffer& live = ctx.screen.live();
  const ColourScheme& c = ctx.colours();
  for (int i = 0; i < kPageBytes; ++i) {
    const int row = kFirstRow + i / kBytesPerRow;
    const int k = i % kBytesPerRow;
    const std::size_t at = static_cast<std::size_t>(start) + static_cast<std::size_t>(i);
    // Places beyond the end of the image are shown as 00, so a short image still fills the page.
    const std::uint8_t b = at < image.size() ? image[at] : 0;
    WriteClipped(live, kHexCol + 3 * k, row, HexByte(b) + " ", c.ListColour);
    if (k == kBytesPerRow - 1)
      WriteClipped(live, kHexCol + 3 * kBytesPerRow, row, "  ", c.ListColour);
    // 41h shows as a bright "A" and C4h as its own character, dimmed; 07h, 7Fh and FFh show as a
    // dim dot.
    Cell cell{'.', c.ViewerDimColour};
    if (b >= 0x20 && b <= 0x7E) {
      cell = Cell{b, c.ViewerColour};
    } else if (b >= 0x80 && b <= 0xFE) {
      cell = Cell{b, c.ViewerDimColour};
    }
    live.At(kCharCol + k, row) = cell;
  }
}

}  // namespace

void TextDump(Context& ctx, std::span<const std::uint8_t> image, int numblocks) {
  const ScreenBuffer saved = ctx.screen.SaveScreen();
  DrawFrame(ctx);
  const int blocks = std::clamp(numblocks, 0, kRawImageBlocks);
  // Three blocks give 512, the start of the third. With no blocks the result is 0 instead of a
  // negative start, and one page is still shown.
  const int last_start = std::max(blocks - 1, 0) * kPageBytes;
  const KeySet keys{key::kHome,  key::kCtrlA, key::kPgDn, key::kDown,  key::kCtrlC,
                    key::kCtrlX, key::kPgUp,  key::kUp,   key::kCtrlE, key::kCtrlR,
                    key::kEnd,   key::kCtrlF, key::kEsc};
  int start = 0;
  for (;;) {
    DrawPage(ctx, image, start);
    const KeyCode code = ctx.keyboard.ReadKeyFromSet(keys).code;
    if (code == key::kEsc)
      break;
    if (code == key::kHome || code == key::kCtrlA) {
      start = 0;
    } else if (code == key::kEnd || code == key::kCtrlF) {
      start = last_start;
    } else if (code == key::kPgDn || code == key::kDown || code == key::kCtrlC ||
               code == key::kCtrlX) {
      // With three blocks the page at 512 is the last: 512 + 256 is not below 768, so the key
      // beeps.
      if (start + kPageBytes < blocks * kPageBytes) {
        start += kPageBytes;
      } else {
        ctx.keyboard.Beep();
      }
    } else if (start > 0) {
      // The keys left over here are the upward ones, PgUp, Up, Ctrl-E and Ctrl-R; a key added to
      // the set without a branch of its own would also page up. Starts move in whole blocks, so
      // this cannot pass below 0.
      start -= kPageBytes;
    } else {
      ctx.keyboard.Beep();
    }
  }
  ctx.screen.RestoreScreen(saved);
}

}  // namespace tessel
