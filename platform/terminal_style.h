// How a cell attribute byte (bits 0-3 foreground, 4-6 background, 7 blink)
// is shown on a terminal with 16 colours, with 8 colours (bright as bold), or
// without colours (the monochrome adapter's rules: 70h reverse, 0Fh bold,
// 01h underline, 07h normal; dark grey on black, the shadow over 07h, dim).
#pragma once

#include <cstdint>

namespace tessel {

enum class ColourDepth { kNone, kEight, kSixteen };

struct CellStyle {
  int fg = 7;  // terminal colour number (ANSI order); unused without colours
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool dim = false;  // dark grey on a terminal without colours
  bool operator==(const CellStyle&) const = default;
};

CellStyle StyleOf(std::uint8_t attr, ColourDepth depth);

// The colour pair that shows fg on bg (1-based; 0 without colours), and the
// number of pairs the terminal needs for all of them.
int ColourPairOf(const CellStyle& style, ColourDepth depth);
int ColourPairsNeeded(ColourDepth depth);

}  // namespace tessel
