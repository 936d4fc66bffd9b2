// One hostile header record drawn as a line of the header list, and the
// message number read back from the row the way the main loop reads the
// highlighted message: it must be the number drawn. Input: a mode byte
// (bit 0: hexadecimal numbers, bit 1: wisdom, bit 2: tagged, bits 3-4:
// the country's date order, bits 5-7: the row), then the record.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "browser/header_line.h"
#include "fuzz/fuzz_files.h"
#include "msgbase/records.h"
#include "platform/screen_buffer.h"
#include "ui/dates.h"
#include "ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const auto decoded = tessel::fuzz::DecodePaddedHeader({data + 1, size - 1});
  if (!decoded.ok())
    return 0;
  const tessel::MsgHdr& header = *decoded;

  tessel::LineStyle style;
  style.hexnumbers = mode & 1;
  style.wisdom = mode & 2;
  style.sysop_upper = tessel::UpperText("Tessel Sysop");
  style.valid = {tessel::DayNumberOf(1991, 1, 1), tessel::DayNumberOf(2026, 12, 20)};
  style.country.date_format = (mode >> 3) % 3;
  const int row = 2 + (mode >> 5) * 3;
  tessel::ScreenBuffer image;
  tessel::DrawHeaderLine(image, row, header, mode & 4, style);
  (void)tessel::IsUnreadSysopMail(header, style.sysop_upper);

  // A number the list can hold comes back from its row in either base.
  if (header.msgnum >= 0) {
    const long shown = tessel::ReadRowNumber(image, row, style.hexnumbers);
    if (shown != header.msgnum) {
      std::fprintf(stderr, "number %d drawn, %ld read back\n", header.msgnum, shown);
      std::abort();
    }
    const std::string field = tessel::NumberField(header.msgnum, style.hexnumbers);
    const std::string typed = field.substr(field.find_first_not_of(' '));
    if (field.size() != 5 || tessel::ReadNumberText(typed, style.hexnumbers) != header.msgnum)
      std::abort();
  }
  return 0;
}
