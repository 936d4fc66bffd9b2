// The fixed parts of the viewer's screen and the header block of one
// message: frame, help line, rows 1-6 and the netmail addresses.
#pragma once

#include <string_view>

#include "msgbase/msg_text.h"
#include "msgbase/records.h"
#include "platform/screen_buffer.h"
#include "msgbase/header_tests.h"

namespace tessel {

struct Context;

// Help-line cells that are dimmed while not available.
inline constexpr int kHelpNextCol = 16;      // "+"
inline constexpr int kHelpPrevCol = 24;      // "-"
inline constexpr int kHelpAltFirstCol = 35;  // "Alt"
inline constexpr int kHelpAltLastCol = 37;
inline constexpr int kHelpHexCol = 39;        // "H"
inline constexpr int kHelpMoreFirstCol = 51;  // "any key"
inline constexpr int kHelpMoreLastCol = 57;

// Rows 1-25 of the viewer before any message: status row with the own
// address, labels, the rule on row 7 and the help line.
void DrawViewerFrame(Context& ctx);
// The help line on row 25.
void DrawViewerHelpLine(Context& ctx);
// Rows 1-6 for a message: folder, number, date, names, subject, flags and
// reply links.
void DrawHeaderBlock(Context& ctx, const MsgHdr& header, const ValidDateRange& valid);
// The netmail address texts on rows 3 and 4 of an image, right-aligned
// together so that the longer one ends at column 79.
void DrawNetmailAddresses(ScreenBuffer& image, const AddressTexts& texts, std::uint8_t attr);
// Writes a text that stops at column 80 instead of running on into the next
// row: names and subjects of any length keep the rows below intact.
void WriteClipped(ScreenBuffer& image, int col, int row, std::string_view text, std::uint8_t attr);

}  // namespace tessel
