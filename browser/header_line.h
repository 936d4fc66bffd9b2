// One line of the header list: how a message header is drawn on its row,
// with the number, names, subject, date and the marks, and how the number
// is read back from a row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/records.h"
#include "platform/screen_buffer.h"
#include "platform/system.h"
#include "msgbase/header_tests.h"

namespace tessel {

// What a line's look depends on beyond its header.
struct LineStyle {
  bool hexnumbers = false;
  bool wisdom = false;
  std::uint8_t list_colour = 0x1E;
  std::string sysop_upper;  // the system operator's name, upper-cased
  ValidDateRange valid;
  CountryInfo country;
};

// The 5-column number field: right-aligned decimal, or a blank and four
// hexadecimal digits.
std::string NumberField(long msgnum, bool hexnumbers);

// Draws the message's line on a row (2-24) of the image, all 80 columns.
void DrawHeaderLine(ScreenBuffer& image, int row, const MsgHdr& header, bool tagged,
                    const LineStyle& style);

// A number as it stands in a number field or prompt: decimal, or
// hexadecimal digits; a text that is not a number reads 0.
long ReadNumberText(std::string_view text, bool hexnumbers);

// The message number shown on a row: columns 1-5 without the blanks around
// them, read in the number base; a text that is not a number reads 0.
long ReadRowNumber(const ScreenBuffer& image, int row, bool hexnumbers);

// Unread mail for the system operator: not received, addressed to Sysop or
// to the configured name.
bool IsUnreadSysopMail(const MsgHdr& header, const std::string& sysop_upper);

}  // namespace tessel
