// Where each field of a header record lies in its 187 bytes, as the header
// dump's field list names them, and the record declaration screen.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/screen_buffer.h"

namespace tessel {

// A run of header bytes [first, last].
struct ByteRun {
  std::size_t first = 0;
  std::size_t last = 0;
};

struct HeaderFieldEntry {
  std::string_view name;
  std::string_view help;
  // One run for most fields; the addresses have net and node together and
  // the zone apart.
  std::array<ByteRun, 2> runs;
  std::size_t run_count = 1;
  // Rows of the declaration screen that describe the entry (0: unused).
  std::array<int, 3> declaration_rows;
};

inline constexpr std::size_t kHeaderFieldCount = 17;
const std::array<HeaderFieldEntry, kHeaderFieldCount>& HeaderFieldEntries();

// The declaration screen: the 21 fields of the record in file order on
// rows 3-23, title on row 1, "Press any key to return to last screen" on
// row 25.
ScreenBuffer HeaderDeclarationScreen(std::uint8_t status_colour);

}  // namespace tessel
