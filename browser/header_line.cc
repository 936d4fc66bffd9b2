/*
 * Draws a message header into one 80-column row of a screen image and reads the message number
 * back from such a row. The row itself carries the number, so the writing and reading sides must
 * agree on columns 1-5 and on the number base. Single-column marks sit between the text fields,
 * whose texts are cut to fit so that they cannot run into them.
 */
#include "browser/header_line.h"

#include <charconv>

#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/screen.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr char kTagMark = 0x11;  // the small left-pointing triangle
constexpr std::uint8_t kDeletedAttr = attr::kDeletedLine;

// Writes at most count characters of text from col on, in attr.
void WriteCut(ScreenBuffer& image, int col, int row, std::string_view text, std::size_t count,
              std::uint8_t attr) {
  Screen::WriteIntoImage(image, col, row, text.substr(0, count), attr);
}

}  // namespace

std::string NumberField(long msgnum, bool hexnumbers) {
  // The cast keeps the low 16 bits, which always fit four digits: 4660 gives " 1234", and 65537
  // would show as 1.
  if (hexnumbers)
    return " " + HexWord(static_cast<std::uint16_t>(msgnum));
  std::string digits = std::to_string(msgnum);
  // A damaged number of -10000 or below does not fit: the field keeps its
  // five columns (the next one holds a mark) and shows that it overflowed.
  if (digits.size() > 5)
    return "*****";
  if (digits.size() < 5)
    digits.insert(0, 5 - digits.size(), ' ');
  return digits;
}

bool IsUnreadSysopMail(const MsgHdr& header, const std::string& sysop_upper) {
  if (HasFlag(header.msgattr, kMsgReceived))
    return false;
  const std::string to = UpperText(header.whoto);
  // Only whoto is upper-cased here, so sysop_upper must arrive in upper case. The empty test keeps
  // a blank addressee from matching an unset name.
  return to == "SYSOP" || (!sysop_upper.empty() && to == sysop_upper);
}

void DrawHeaderLine(ScreenBuffer& image, int row, const MsgHdr& header, bool tagged,
                    const LineStyle& style) {
  const std::uint8_t line = IsDeleted(header) ? kDeletedAttr : style.list_colour;
  // Filling the whole row first wipes the old line, since short texts and absent marks write
  // nothing over it.
  for (int col = 1; col <= kScreenCols; ++col)
    image.At(col, row) = Cell{' ', line};

  Screen::WriteIntoImage(image, 1, row, NumberField(header.msgnum, style.hexnumbers), line);
  if (style.wisdom && IsFromHandle(header.whofrom)) {
    Screen::WriteIntoImage(image, 6, row, "?", attr::kWisdomMark);
  }
  WriteCut(image, 7, row, header.whofrom, 21, line);
  // Both marks share column 28, and unread mail takes precedence over the handle mark.
  if (IsUnreadSysopMail(header, style.sysop_upper)) {
    Screen::WriteIntoImage(image, 28, row, "*", attr::kUnreadMark);
  } else if (style.wisdom && IsToHandle(header.whoto)) {
    Screen::WriteIntoImage(image, 28, row, "?", attr::kWisdomMark);
  }
  WriteCut(image, 29, row, header.whoto, 21, line);
  WriteCut(image, 51, row, header.subject, 20, line);
  if (style.wisdom && IsQuestionableDate(header.postdate, style.valid)) {
    Screen::WriteIntoImage(image, 71, row, "?", attr::kWisdomMark);
  }
  WriteCut(image, 72, row, HeaderDateDisplay(header.postdate, style.country), 8, line);
  if (tagged)
    Screen::WriteIntoImage(image, 80, row, std::string(1, kTagMark), attr::kWisdomMark);
}

long ReadNumberText(std::string_view text, bool hexnumbers) {
  if (text.empty())
    return 0;
  if (hexnumbers) {
    if (text.size() > 4)
      return 0;
    for (char c : text) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
      if (!hex)
        return 0;
    }
    return HexValue(text);
  }
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12a" stops at the a and reads 0, as does a number too large
  // for long. A genuine 0 looks the same to the caller.
  if (error != std::errc() || end != text.data() + text.size())
    return 0;
  return value;
}

long ReadRowNumber(const ScreenBuffer& image, int row, bool hexnumbers) {
  const std::string field = image.RowText(row, 1, 5);
  const std::size_t from = field.find_first_not_of(' ');
  // A blank field must leave here, because substr would throw on npos.
  if (from == std::string::npos)
    return 0;
  // For "   42" from is 3 and to is 4, giving the two characters "42"; from_chars would reject the
  // leading blanks.
  const std::size_t to = field.find_last_not_of(' ');
  return ReadNumberText(std::string_view(field).substr(from, to - from + 1), hexnumbers);
}

}  // namespace tessel
