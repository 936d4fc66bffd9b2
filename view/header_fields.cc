/*
 * Keeps two constant tables over the same header record: one maps each of the 17 dump entries to
 * its byte runs and to the screen rows that describe it, the other lists the 21 declared fields in
 * file order. The declaration screen walks the second table from row 3 down, while the entries
 * compute their rows from the same positions, so the two agree only as long as both count alike.
 * No header is read and the live screen is not touched: callers get a reference to constant data
 * or a finished image.
 */
#include "view/header_fields.h"

#include <string>

#include "msgbase/records.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

constexpr int kFirstDeclarationRow = 3;
constexpr int kDeclarationCol = 5;
constexpr std::uint8_t kFrameRowAttr = 0x70;
constexpr std::uint8_t kBodyAttr = 0x17;

// A string field: its length byte and its characters.
constexpr ByteRun StringRun(std::size_t offset, std::size_t max) {
  // The end is inclusive, so the length byte needs no extra + 1: a string[5] takes six bytes,
  // offset to offset + 5. The run covers the field's full capacity, whatever length is stored in
  // it.
  return {offset, offset + max};
}
constexpr ByteRun WordRun(std::size_t offset) {
  return {offset, offset + 1};
}
constexpr ByteRun ByteAt(std::size_t offset) {
  return {offset, offset};
}

// Declaration rows follow the file order of the fields, msgnum on row 3.
constexpr int Row(int field_index) {
  // The index counts from 0 in kDeclarations: 0 gives row 3 and 20, the subject, gives row 23.
  return kFirstDeclarationRow + field_index;
}

struct Declaration {
  std::string_view name;
  std::string_view type;
  std::string_view comment;
};

// The position in this table decides the row. Inserting or moving a line shifts those below it,
// and the Row() arguments in HeaderFieldEntries must then change with it.
constexpr std::array<Declaration, 21> kDeclarations = {{
    {"msgnum", "integer", "Message number (valid range: 1 .. 32767)"},
    {"prevreply", "word", "Number of previous message in reply chain"},
    {"nextreply", "word", "Number of next message in reply chain"},
    {"timesread", "word", "Number of times this message has been read"},
    {"startblock", "word", "Record number offset to start of text"},
    {"numblocks", "word", "Number of text blocks belonging to message"},
    {"destnet", "word", "Destination address: net"},
    {"destnode", "word", "Destination address: node"},
    {"orignet", "word", "Origin address: net"},
    {"orignode", "word", "Origin address: node"},
    {"destzone", "byte", "Destination address: zone"},
    {"origzone", "byte", "Origin address: zone"},
    {"cost", "word", "Cost to user for posting message"},
    {"msgattr", "byte", "Message attribute flags (bitmap field)"},
    {"netattr", "byte", "Netmail attribute flags (bitmap field)"},
    {"board", "byte", "Message area to which message is a member"},
    {"posttime", "string[5]", "Time at which message was posted ([h]h:mm)"},
    {"postdate", "string[8]", "Date at which message was posted (mm-dd-yy)"},
    {"whoto", "string[35]", "Name of addressee"},
    {"whofrom", "string[35]", "Name of originator"},
    {"subject", "string[72]", "Brief description of message's contents"},
}};

std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text);
  // A longer text passes uncut and would push the columns after it to the right. The longest name,
  // "startblock", has 10 characters and so keeps one blank in its 11.
  if (s.size() < width)
    s.append(width - s.size(), ' ');
  return s;
}

}  // namespace

const std::array<HeaderFieldEntry, kHeaderFieldCount>& HeaderFieldEntries() {
  // Entries with one run leave the second at {0, 0}, which as an inclusive run would mean byte 0,
  // so a reader has to stop at run_count. Unused rows are 0 too, which no real row can be. An
  // address joins net and node in one run, the + 1 taking in the node's second byte, and names
  // three rows: 9, 10 and 13 for the destination.
  static constexpr std::array<HeaderFieldEntry, kHeaderFieldCount> kEntries = {{
      {"Message number",
       "Message number (valid range: 1 .. 32767)",
       {WordRun(hdr::kMsgnum)},
       1,
       {Row(0)}},
      {"Reply to #",
       "Number of previous message in reply chain",
       {WordRun(hdr::kPrevreply)},
       1,
       {Row(1)}},
      {"See also #",
       "Number of next message in reply chain",
       {WordRun(hdr::kNextreply)},
       1,
       {Row(2)}},
      {"Times read",
       "Number of times this message has been read",
       {WordRun(hdr::kTimesread)},
       1,
       {Row(3)}},
      {"Text start block",
       "Record number offset to start of text",
       {WordRun(hdr::kStartblock)},
       1,
       {Row(4)}},
      {"Allocated blocks",
       "Number of text blocks belonging to message",
       {WordRun(hdr::kNumblocks)},
       1,
       {Row(5)}},
      {"Destination address",
       "Destination address (net, node : word; zone : byte)",
       {ByteRun{hdr::kDestnet, hdr::kDestnode + 1}, ByteAt(hdr::kDestzone)},
       2,
       {Row(6), Row(7), Row(10)}},
      {"Origin address",
       "Origin address (net, node : word; zone : byte)",
       {ByteRun{hdr::kOrignet, hdr::kOrignode + 1}, ByteAt(hdr::kOrigzone)},
       2,
       {Row(8), Row(9), Row(11)}},
      {"Message cost", "Cost to user for posting message", {WordRun(hdr::kCost)}, 1, {Row(12)}},
      {"Message flags",
       "Message attribute flags (bitmap field)",
       {ByteAt(hdr::kMsgattr)},
       1,
       {Row(13)}},
      {"Net flags",
       "Netmail attribute flags (bitmap field)",
       {ByteAt(hdr::kNetattr)},
       1,
       {Row(14)}},
      {"Board number",
       "Message area to which message is a member",
       {ByteAt(hdr::kBoard)},
       1,
       {Row(15)}},
      {"Time",
       "Time at which message was posted (format: [h]h:mm)",
       {StringRun(hdr::kPosttime, hdr::kPosttimeMax)},
       1,
       {Row(16)}},
      {"Date",
       "Date at which message was posted (format: mm-dd-yy)",
       {StringRun(hdr::kPostdate, hdr::kPostdateMax)},
       1,
       {Row(17)}},
      {"To",
       "Name of addressee (length: 35 characters)",
       {StringRun(hdr::kWhoto, hdr::kNameMax)},
       1,
       {Row(18)}},
      {"From",
       "Name of originator (length: 35 characters)",
       {StringRun(hdr::kWhofrom, hdr::kNameMax)},
       1,
       {Row(19)}},
      {"Subject",
       "Brief description of message's contents (length: 72 characters)",
       {StringRun(hdr::kSubject, hdr::kSubjectMax)},
       1,
       {Row(20)}},
  }};
  return kEntries;
}

ScreenBuffer HeaderDeclarationScreen(std::uint8_t status_colour) {
  ScreenBuffer image;
  // The body colour goes over the whole image first; the bars on the first and last row then
  // replace it there, and the texts come last because they bring their own attribute.
  image.Fill(Cell{' ', kBodyAttr});
  for (int col = 1; col <= kScreenCols; ++col) {
    image.At(col, 1) = Cell{' ', kFrameRowAttr};
    image.At(col, kScreenRows) = Cell{' ', kFrameRowAttr};
  }
  WriteClipped(image, 2, 1, "Record declaration of a message header in Msghdr.Bbs", status_colour);
  WriteClipped(image, 2, kScreenRows, "Press any key to return to last screen", status_colour);
  int row = kFirstDeclarationRow;
  for (const Declaration& d : kDeclarations) {
    // With the line starting in column 5, the colons stand in column 16, the types in 18 and the
    // opening braces in 30.
    const std::string line = Padded(d.name, 11) + ": " + Padded(std::string(d.type) + ";", 12) +
                             "{ " + std::string(d.comment) + " }";
    WriteClipped(image, kDeclarationCol, row++, line, kBodyAttr);
  }
  return image;
}

}  // namespace tessel
