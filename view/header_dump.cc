// The header dump: the record's bytes in hexadecimal and as characters,
// then, when asked, a field list from which each field's bytes are marked
// in the dump.
#include <algorithm>
#include <string>
#include <string_view>

#include "core/context.h"
#include "ui/numbers.h"
#include "view/header_fields.h"
#include "view/hex_dump.h"
#include "ui/ring_keys.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

constexpr std::uint8_t kBoxAttr = 0x0F;
constexpr std::uint8_t kPlainAttr = 0x07;
constexpr std::uint8_t kPrintableAttr = 0x0E;
constexpr std::uint8_t kMonoMarkAttr = 0x70;
constexpr std::uint8_t kMonoBarAttr = 0x0F;
constexpr int kMarkBackground = 4;  // red

constexpr int kFirstByteRow = 11;
constexpr int kOffsetCol = 7;
constexpr int kHexCol = 10;
constexpr int kCharCol = 59;
constexpr int kBytesPerRow = 16;

constexpr int kListFirstRow = 3;
constexpr int kListNameCol = 4;
constexpr int kBarFirstCol = 3;
constexpr int kBarLastCol = 23;
constexpr int kDeclarationSteps = 120;  // 60 seconds

// The key help of the highlighting on row 24; it ends at column 77, so the
// last key stays on the screen.
constexpr std::string_view kHighlightHelp =
    "[~Alt-P~] declarations  [~\x19~] next  [~\x18~] previous field  [~\x11\xC4\xD9~] choose  "
    "[~esc~] quit";

// Each byte takes three columns, two digits and a blank: byte 0 starts at column 10, byte 15 at
// column 55, which leaves the character part free from column 59 on.
int HexColOf(int k) {
  return kHexCol + 3 * k;
}

// Rows 7-25 of the dump: the box, the column heading, the offsets, the bytes.
void DrawDump(Context& ctx, const MsgHdrBytes& bytes) {
  Screen& s = ctx.screen;
  ScreenBuffer& live = s.live();
  const std::uint8_t saved = s.text_colour();
  s.set_text_colour(kBoxAttr);
  s.DrawBox(5, 7, 76, 23, false);
  s.set_text_colour(saved);
  // The number is put together low byte first, so 34 12 gives 0x1234. The decimal form reads the
  // same 16 bits as signed, the hexadecimal form as unsigned.
  const std::uint16_t msgnum =
      static_cast<std::uint16_t>(bytes[hdr::kMsgnum] | (bytes[hdr::kMsgnum + 1] << 8));
  const std::string number =
      ctx.settings.hexnumbers ? HexWord(msgnum) : NumberText(static_cast<std::int16_t>(msgnum));
  WriteClipped(live, 7, 7, "[hex dump of header #" + number + "]", kBoxAttr);
  WriteClipped(live, 10, 9, "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  0123456789ABCDEF",
               kPlainAttr);
  WriteClipped(live, 7, 10, std::string(68, '\xC4'), kPlainAttr);
  // Empties the two help rows, so callers write their own help after DrawDump; written before, it
  // would be wiped.
  s.FillArea(1, 24, kScreenCols, 25, ' ', ctx.colours().StatusHighlight);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Byte 37 (0x25) lands on row 11 + 2 = 13 with k = 5: its digits at column 25, its character
    // at column 64. The box closes on row 23, so twelve rows, 192 bytes, fit above the border.
    const int row = kFirstByteRow + static_cast<int>(i) / kBytesPerRow;
    const int k = static_cast<int>(i) % kBytesPerRow;
    if (k == 0)
      WriteClipped(live, kOffsetCol, row, HexByte(static_cast<std::uint8_t>(i)), kPlainAttr);
    const std::uint8_t b = bytes[i];
    WriteClipped(live, HexColOf(k), row, HexByte(b) + " ", kBoxAttr);
    // Three cases: printable ASCII is highlighted, bytes from 0x80 up appear as their own
    // character in the plain colour, and the rest, control codes and 0x7F, become a dot so that
    // they are not mistaken for text.
    if (b >= 0x20 && b <= 0x7E) {
      live.At(kCharCol + k, row) = Cell{b, kPrintableAttr};
    } else if (b >= 0x80) {
      live.At(kCharCol + k, row) = Cell{b, kPlainAttr};
    } else {
      live.At(kCharCol + k, row) = Cell{'.', kPlainAttr};
    }
  }
}

// Marks one entry's bytes: in the hexadecimal part with the blank before
// and after each row's run, in the character part the characters.
void MarkEntry(Context& ctx, const HeaderFieldEntry& entry) {
  Screen& s = ctx.screen;
  const auto mark = [&](int col1, int col2, int row) {
    // On a monochrome screen the whole attribute is replaced. Otherwise only the background
    // changes, so printable and other characters keep their different text colours under the mark.
    if (ctx.monochrome()) {
      s.SetAttributes(col1, col2, row, kMonoMarkAttr);
    } else {
      s.SetBackground(col1, col2, row, kMarkBackground);
    }
  };
  for (std::size_t r = 0; r < entry.run_count; ++r) {
    std::size_t first = entry.runs[r].first;
    const std::size_t last = entry.runs[r].last;
    while (first <= last) {
      // A run has inclusive ends and may cross rows, so it is cut at the last byte of each row.
      // Run 14-18 first marks bytes 14-15 on row 11, then, with first = 16, bytes 16-18 on row 12.
      const std::size_t row_end = (first / kBytesPerRow + 1) * kBytesPerRow - 1;
      const std::size_t end = std::min(last, row_end);
      const int row = kFirstByteRow + static_cast<int>(first / kBytesPerRow);
      const int k1 = static_cast<int>(first % kBytesPerRow);
      const int k2 = static_cast<int>(end % kBytesPerRow);
      // One column to the left takes in the blank before the run; two to the right pass the second
      // digit and take in the blank after it. A single byte at k = 0 marks columns 9 to 12.
      mark(HexColOf(k1) - 1, HexColOf(k2) + 2, row);
      mark(kCharCol + k1, kCharCol + k2, row);
      first = end + 1;
    }
  }
}

KeyCode ReadListKey(Context& ctx) {
  if (ctx.keyboard.mouse_enabled())
    return ctx.keyboard.ReadCommandKey(1, 2);
  return ctx.keyboard.ReadKeyFromSet(KeySet::All()).code;
}

void ShowDeclarations(Context& ctx, const HeaderFieldEntry& entry) {
  const ScreenBuffer saved = ctx.screen.SaveScreen();
  ctx.screen.RestoreScreen(HeaderDeclarationScreen(ctx.colours().StatusColour));
  for (int row : entry.declaration_rows) {
    // A 0 stands for an unused slot, as an entry need not fill its list of declaration rows; it is
    // skipped because screen rows count from 1.
    if (row != 0)
      ctx.screen.SetAttributes(1, kScreenCols, row, kMonoMarkAttr);
  }
  ctx.keyboard.WaitForKey(kDeclarationSteps);
  ctx.screen.RestoreScreen(saved);
}

// Tells FieldList what to do after the highlighting: kToList sends it round its outer loop to draw
// the list again, kLeave ends the field list as well.
enum class HighlightEnd { kToList, kLeave };

// Marks entry after entry until Enter (back to the list) or Esc.
HighlightEnd HighlightFields(Context& ctx, const MsgHdrBytes& bytes, std::size_t& entry) {
  const auto& entries = HeaderFieldEntries();
  const ColourScheme& c = ctx.colours();
  DrawDump(ctx, bytes);
  ctx.screen.WriteMarked(2, 24, kHighlightHelp, c.StatusHighlight, c.StatusColour);
  // Taken with the key help but before any mark or message. Each pass starts from it, so the
  // previous entry's mark is gone before the next one is set.
  const ScreenBuffer plain = ctx.screen.SaveScreen();
  for (;;) {
    ctx.screen.RestoreScreen(plain);
    ctx.screen.ShowMessage(entries[entry].help);
    MarkEntry(ctx, entries[entry]);
    const KeyCode code = ReadListKey(ctx);
    if (code == key::kAltP) {
      ShowDeclarations(ctx, entries[entry]);
    } else if (code == key::kEnter) {
      return HighlightEnd::kToList;
    } else if (code == key::kEsc) {
      return HighlightEnd::kLeave;
    } else {
      // StepThroughRing works on an int, while entry is an unsigned index. The result goes back
      // through the reference, so the list bar later stands on the field last highlighted here.
      int index = static_cast<int>(entry);
      StepThroughRing(code, static_cast<int>(kHeaderFieldCount), index);
      entry = static_cast<std::size_t>(index);
    }
  }
}

void DrawFieldList(Context& ctx) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  const std::uint8_t saved = s.text_colour();
  s.set_text_colour(c.DialogColour);
  // The inner rows 3 to 19 take one name each, room for 17 entries; a longer table would need a
  // taller box.
  s.DrawBox(2, 2, 24, 20, true);
  s.set_text_colour(saved);
  int row = kListFirstRow;
  for (const HeaderFieldEntry& entry : HeaderFieldEntries()) {
    WriteClipped(s.live(), kListNameCol, row++, entry.name, c.DialogColour);
  }
  s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
  s.WriteMarked(15, 24,
                "Select header field to highlight with ~\x18~ or ~\x19~ and ~\x11\xC4\xD9~,",
                c.StatusHighlight, c.StatusColour);
  s.WriteMarked(31, 25, "press [~esc~] to quit.", c.StatusHighlight, c.StatusColour);
}

// The field list and the highlighting it opens, until Esc.
void FieldList(Context& ctx, const MsgHdrBytes& bytes) {
  const ColourScheme& c = ctx.colours();
  const std::uint8_t bar = ctx.monochrome() ? kMonoBarAttr : c.ListColour;
  std::size_t entry = 0;
  for (;;) {
    // Drawn anew on each return from the highlighting, with the list on top afterwards, since
    // HighlightFields has written over both the dump and the help rows.
    DrawDump(ctx, bytes);
    DrawFieldList(ctx);
    const ScreenBuffer list = ctx.screen.SaveScreen();
    for (;;) {
      ctx.screen.RestoreScreen(list);
      ctx.screen.SetAttributes(kBarFirstCol, kBarLastCol, kListFirstRow + static_cast<int>(entry),
                               bar);
      const KeyCode code = ReadListKey(ctx);
      if (code == key::kEsc)
        return;
      if (code == key::kEnter)
        break;
      if (code == key::kHome)
        entry = 0;
      if (code == key::kEnd)
        entry = kHeaderFieldCount - 1;
      // The count is added before 1 is taken away because the index is unsigned: from entry 0 the
      // sum is kHeaderFieldCount - 1, the last entry, instead of a huge number.
      if (code == key::kUp)
        entry = (entry + kHeaderFieldCount - 1) % kHeaderFieldCount;
      if (code == key::kDown)
        entry = (entry + 1) % kHeaderFieldCount;
    }
    // Reached only by Enter, which breaks out of the inner loop; Esc there has already returned.
    if (HighlightFields(ctx, bytes, entry) == HighlightEnd::kLeave)
      return;
  }
}

}  // namespace

void HeaderDump(Context& ctx, const MsgHdrBytes& header) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  const ScreenBuffer saved = s.SaveScreen();
  DrawDump(ctx, header);
  s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
  WriteClipped(s.live(), 26, 24, "Highlight location and contents", c.StatusColour);
  WriteClipped(s.live(), 25, 25, "of record fields in header [Y,n]?", c.StatusColour);
  // Enter counts as yes, matching the capital Y in the question. N and Esc skip the field list,
  // and both ways end at the restore below, so the caller's screen comes back.
  const KeyCode answer = ctx.keyboard.ReadKeyFromSet(KeySet{key::kEnter, key::kEsc, 'N', 'Y'}).code;
  if (answer == key::kEnter || answer == 'Y')
    FieldList(ctx, header);
  s.RestoreScreen(saved);
}

void HeaderDumpCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  const NodeId node = ctx.list.current();
  // Without a current message or an open header file the command does nothing, and a failed read
  // below ends it just as quietly. The file is tested here because the next step dereferences it.
  if (node == kNoNode || !ctx.header_file)
    return;
  Result<MsgHdrBytes> raw = ctx.header_file->ReadRaw(ctx.list[node].recno);
  if (!raw.ok())
    return;
  HeaderDump(ctx, *raw);
}

}  // namespace tessel
