#include "platform/terminal_style.h"

namespace tessel {
namespace {

// PC colour numbers (blue = 1, red = 4) in the terminal's ANSI order
// (red = 1, blue = 4).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

CellStyle StyleOf(std::uint8_t attr, ColourDepth depth) {
  CellStyle style;
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  style.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      style.fg = kAnsiOfPc[fg & 7] + (fg & 8);
      style.bg = kAnsiOfPc[bg];
      break;
    case ColourDepth::kEight:
      style.fg = kAnsiOfPc[fg & 7];
      style.bg = kAnsiOfPc[bg];
      style.bold = (fg & 8) != 0;
      break;
    case ColourDepth::kNone:
      // A monochrome adapter shows black on light grey reversed and
      // foreground 1 on black underlined; the intensity bit is bold.
      if (bg == 7 && (fg & 7) == 0) {
        style.reverse = true;
      } else if (bg == 0 && (fg & 7) == 0) {
        // Dark grey on black is a shadow: shown bold it would stand out
        // brighter than the text around it.
        style.dim = true;
      } else {
        style.underline = (fg & 7) == 1 && bg == 0;
        style.bold = (fg & 8) != 0;
      }
      break;
  }
  return style;
}

int ColourPairOf(const CellStyle& style, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
      return 1 + style.fg + 16 * style.bg;
    case ColourDepth::kEight: {
      // 8-colour terminals often have exactly 64 pairs, pair 0 included:
      // light grey on black is pair 0 (set up as such), and black on black
      // takes its number.
      int index = style.fg + 8 * style.bg;
      return index == 7 ? 0 : index == 0 ? 7 : index;
    }
    case ColourDepth::kNone:
      break;
  }
  return 0;
}

int ColourPairsNeeded(ColourDepth depth) {
  switch (depth) {
    case ColourDepth::kSixteen:
      return 1 + 16 * 8;
    case ColourDepth::kEight:
      return 8 * 8;
    case ColourDepth::kNone:
      break;
  }
  return 0;
}

}  // namespace tessel
