/*
 * Draws one header into the live screen buffer from a single table of places, which also supplies
 * the labels and help texts. A value takes one of three paths: plain numbers go through
 * PlainNumber and follow the chosen number base, the two flag bytes are always hexadecimal, and
 * the rest is text from ShownText. FieldDiffers uses the same PlainNumber for its comparison, so a
 * field added there affects both drawing and change detection. The frame and the values are drawn
 * separately, which lets a caller refresh one value without redrawing labels or rules.
 */
#include "view/header_screen.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/context.h"
#include "ui/numbers.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

constexpr std::uint8_t kFrameAttr = 0x0F;
constexpr std::uint8_t kMonoFrameAttr = 0x07;
constexpr std::uint8_t kValueAttr = 0x0E;
constexpr std::uint8_t kBlankAttr = 0x0F;
constexpr std::uint8_t kHexMarkAttr = 0x0F;
constexpr std::uint8_t kUndefinedFolderAttr = 0x8E;  // blinking

constexpr int kBoxLeft = 3;
constexpr int kBoxTop = 11;
constexpr int kBoxRight = 78;
constexpr int kBoxBottom = 23;
constexpr int kRuleCol = 5;
constexpr int kRuleWidth = 72;
// The rows between the four groups of fields, which stand on rows 12-13, 15-16, 18-19 and 21-22.
constexpr std::array<int, 3> kRuleRows = {14, 17, 20};
// Directly after the four flag digits in columns 72-75.
constexpr int kFlagsHCol = 76;
// The folder name stands in brackets that close at column 76; the longest
// name (40 characters) opens them at column 35.
constexpr int kFolderNameEnd = 75;
// The folder number fills columns 16-20, so blanking from here leaves it alone.
constexpr int kFolderAreaFirst = 22;

using F = HeaderField;

// PlaceOf indexes this table by the enum value, so the entries must stay in the order of
// HeaderField.
constexpr std::array<HeaderFieldPlace, kHeaderFieldPlaces> kPlaces = {{
    {F::kMsgnum, "Message #:", 5, 12, 16, 12, 5, "Message number (valid range: 1 .. 32767)"},
    {F::kPostdate, "Date:", 49, 12, 55, 12, 8,
     "Date at which message was posted (format: mm-dd-yy)"},
    {F::kPosttime, "Time:", 66, 12, 72, 12, 5,
     "Time at which message was posted (format: [h]h:mm)"},
    {F::kBoard, "Folder  #:", 5, 13, 16, 13, 5, "Message area to which message is a member"},
    {F::kWhofrom, "From:", 5, 15, 11, 15, 35, "Name of originator (length: 35 characters)"},
    {F::kOrigin, "Origin:", 49, 15, 62, 15, 15, "Origin address (input format: zone:net/node)"},
    {F::kWhoto, "To:", 5, 16, 11, 16, 35, "Name of addressee (length: 35 characters)"},
    {F::kDestination, "Destination:", 49, 16, 62, 16, 15,
     "Destination address (input format: zone:net/node)"},
    {F::kSubject, "Subject:", 5, 18, 5, 19, 72,
     "Brief description of message's contents (length: 72 characters)"},
    {F::kPrevreply, "Reply to #:", 5, 21, 17, 21, 5, "Number of previous message in reply chain"},
    {F::kStartblock, "First text block:", 24, 21, 42, 21, 5,
     "Record number offset to start of text"},
    {F::kTimesread, "Read:", 49, 21, 55, 21, 5, "Number of times this message has been read"},
    {F::kMsgattr, "M flags:", 63, 21, 72, 21, 4, "General message flags (bitmap field)"},
    {F::kNextreply, "See also #:", 5, 22, 17, 22, 5, "Number of next message in reply chain"},
    {F::kNumblocks, "Text blocks:", 24, 22, 42, 22, 5,
     "Number of text blocks belonging to message"},
    {F::kCost, "Cost:", 49, 22, 55, 22, 5, "Cost to user for posting message"},
    {F::kNetattr, "N flags:", 63, 22, 72, 22, 4,
     "Netmail specific message flags (bitmap field)"},
}};

// The unsigned numbers of the header screen, shown in the number base.
std::optional<std::uint16_t> PlainNumber(const MsgHdr& h, HeaderField field) {
  // An empty result tells the callers to treat the field as flags or text.
  switch (field) {
    case F::kMsgnum:
      // The cast keeps the 16 bits: -1 becomes 65535 and shows as FFFF in hexadecimal.
      return static_cast<std::uint16_t>(h.msgnum);
    case F::kBoard:
      return h.board;
    case F::kPrevreply:
      return h.prevreply;
    case F::kStartblock:
      return h.startblock;
    case F::kTimesread:
      return h.timesread;
    case F::kNextreply:
      return h.nextreply;
    case F::kNumblocks:
      return h.numblocks;
    case F::kCost:
      return h.cost;
    default:
      return std::nullopt;
  }
}

// The texts of the fields that are no numbers: as stored, the addresses
// as zone:net/node.
std::string ShownText(const MsgHdr& h, HeaderField field) {
  switch (field) {
    case F::kPostdate:
      return h.postdate;
    case F::kPosttime:
      return h.posttime;
    case F::kWhofrom:
      return h.whofrom;
    case F::kWhoto:
      return h.whoto;
    case F::kSubject:
      return h.subject;
    case F::kOrigin:
      return AddressText(h.origzone, h.orignet, h.orignode, 0);
    case F::kDestination:
      return AddressText(h.destzone, h.destnet, h.destnode, 0);
    default:
      return {};
  }
}

// A number with its leading zeros dimmed, so only the significant digits
// stand out; the last digit always counts.
void WriteNumber(Context& ctx, int col, int row, const std::string& digits) {
  ScreenBuffer& live = ctx.screen.live();
  WriteClipped(live, col, row, digits, kValueAttr);
  const std::uint8_t mark = ctx.colours().MarkColour;
  // Only the attribute changes, the zeros stay readable. "00042" gets three dimmed zeros; "00000"
  // gets four, because i + 1 stops before the last digit. A leading minus sign ends the loop at
  // once.
  for (std::size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i)
    live.At(col + static_cast<int>(i), row).attr = mark;
}

void DrawFolderName(Context& ctx, int board) {
  ScreenBuffer& live = ctx.screen.live();
  const int row = PlaceOf(F::kBoard).value_row;
  // Blanked up to the closing bracket, since a shorter name would otherwise leave the start of a
  // longer one standing.
  ctx.screen.FillArea(kFolderAreaFirst, row, kFolderNameEnd + 1, row, ' ', kBlankAttr);
  const FolderNames& folders = ctx.settings.folders;
  const std::string& name = folders.Name(board);
  // Right-aligned: a name of 4 characters starts in column 72 with its bracket in 71; an empty one
  // gives "[]" in columns 75 and 76.
  const int first = kFolderNameEnd - static_cast<int>(name.size()) + 1;
  WriteClipped(live, first - 1, row, "[", kValueAttr);
  WriteClipped(live, first, row, name, folders.Defined(board) ? kValueAttr : kUndefinedFolderAttr);
  WriteClipped(live, kFolderNameEnd + 1, row, "]", kValueAttr);
}

}  // namespace

const std::array<HeaderFieldPlace, kHeaderFieldPlaces>& HeaderFieldPlaces() {
  return kPlaces;
}

const HeaderFieldPlace& PlaceOf(HeaderField field) {
  // There is no range check; the value must be one of the 17 enumerators.
  return kPlaces[static_cast<std::size_t>(field)];
}

bool IsLinkField(HeaderField field) {
  switch (field) {
    case F::kMsgnum:
    case F::kBoard:
    case F::kWhoto:
    case F::kStartblock:
    case F::kNumblocks:
    case F::kMsgattr:
    case F::kNetattr:
      return true;
    // A field not listed above counts as independent and gets only the ordinary confirmation.
    default:
      return false;
  }
}

bool FieldDiffers(HeaderField field, const MsgHdr& a, const MsgHdr& b) {
  switch (field) {
    case F::kPostdate:
      return a.postdate != b.postdate;
    case F::kPosttime:
      return a.posttime != b.posttime;
    case F::kWhofrom:
      return a.whofrom != b.whofrom;
    case F::kOrigin:
      return a.origzone != b.origzone || a.orignet != b.orignet || a.orignode != b.orignode;
    case F::kWhoto:
      return a.whoto != b.whoto;
    case F::kDestination:
      return a.destzone != b.destzone || a.destnet != b.destnet || a.destnode != b.destnode;
    case F::kSubject:
      return a.subject != b.subject;
    // The flag bytes need their own cases: PlainNumber returns nullopt for them, and two empty
    // results compare equal, so the default would never see a change.
    case F::kMsgattr:
      return a.msgattr != b.msgattr;
    case F::kNetattr:
      return a.netattr != b.netattr;
    default:
      return PlainNumber(a, field) != PlainNumber(b, field);
  }
}

void DrawHeaderScreenFrame(Context& ctx) {
  Screen& s = ctx.screen;
  const std::uint8_t frame = ctx.monochrome() ? kMonoFrameAttr : kFrameAttr;
  // DrawBox takes no colour argument, so the screen's text colour is switched for it and then put
  // back for later output.
  const std::uint8_t saved = s.text_colour();
  s.set_text_colour(frame);
  s.DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, false);
  s.set_text_colour(saved);
  for (const HeaderFieldPlace& place : kPlaces)
    WriteClipped(s.live(), place.label_col, place.label_row, place.label, frame);
  for (int row : kRuleRows)
    WriteClipped(s.live(), kRuleCol, row, std::string(kRuleWidth, '\xC4'), frame);
}

void DrawHeaderValues(Context& ctx, const MsgHdr& header, bool hex) {
  for (const HeaderFieldPlace& place : kPlaces)
    DrawHeaderValue(ctx, header, place.field, hex);
}

void DrawHeaderValue(Context& ctx, const MsgHdr& header, HeaderField field, bool hex) {
  const HeaderFieldPlace& place = PlaceOf(field);
  ScreenBuffer& live = ctx.screen.live();
  const int col = place.value_col;
  const int row = place.value_row;
  // Clears the full width first, because a shorter text would leave the tail of the old one
  // behind.
  ctx.screen.FillArea(col, row, col + place.width - 1, row, ' ', kBlankAttr);
  if (const std::optional<std::uint16_t> number = PlainNumber(header, field)) {
    if (hex) {
      WriteNumber(ctx, col, row, HexWord(*number));
      // The plain numbers have places 5 wide, so four digits and the mark fill them exactly.
      WriteClipped(live, col + 4, row, "H", kHexMarkAttr);
    } else {
      // msgnum is signed on disk; a damaged negative one shows as such.
      const std::int32_t value = field == F::kMsgnum ? header.msgnum : *number;
      // Five digits hold the largest unsigned value, 65535.
      WriteNumber(ctx, col, row, NumberText(value, place.width));
    }
    // The name depends on the number, so redrawing the folder number alone also refreshes it.
    if (field == F::kBoard)
      DrawFolderName(ctx, header.board);
    return;
  }
  if (field == F::kMsgattr || field == F::kNetattr) {
    WriteNumber(ctx, col, row, HexWord(field == F::kMsgattr ? header.msgattr : header.netattr));
    // This mark lies outside the 4 blanked columns and is simply written again on each call.
    WriteClipped(live, kFlagsHCol, row, "H", kHexMarkAttr);
    return;
  }
  WriteClipped(live, col, row, ShownText(header, field), kValueAttr);
}

}  // namespace tessel
