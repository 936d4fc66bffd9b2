/*
 * Paints everything around the message text, directly on the live screen except for the netmail
 * addresses, which go into an image the caller passes. DrawViewerFrame comes first and sets the
 * labels and the rule; DrawHeaderBlock then runs for each message and clears only the value areas,
 * so it depends on those labels being there. Single texts go through WriteClipped, which keeps
 * long values inside their row, while areas are blanked with FillArea.
 */
#include "view/viewer_screen.h"

#include <algorithm>

#include "core/context.h"
#include "msgbase/name_rules.h"
#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/text.h"
#include "view/header_texts.h"

namespace tessel {
namespace {

constexpr int kValueCol = 11;
constexpr int kNormalisedCol = 48;
// Reaches from column 48 to the screen edge: 48 + 33 - 1 = 80.
constexpr int kNormalisedWidth = 33;
constexpr int kRuleRow = 7;
constexpr std::size_t kSubjectShownMax = 69;
// A subject of 69 characters just fits columns 11 to 79. A longer one is cut to 63, ending at
// column 73, which leaves a blank before the "[...]" on columns 75 to 79.
constexpr std::size_t kSubjectCutTo = 63;
constexpr int kEllipsisCol = 75;
constexpr int kFolderEndCol = 79;
constexpr int kStatusRightCol = 41;
constexpr std::uint8_t kRule = 0xC4;

// A tilde switches between the two colours and takes up no column. Written from column 2, "+"
// lands on 16 and "Alt" on 35; any change of wording must be matched in the kHelp columns of the
// header.
constexpr std::string_view kHelpLine =
    "~\x1B~ last ~\x1A~ next ~+~ reply ~-~ original ~Alt~-~H~ hex dump [~any key~] more text "
    "[~esc~] done";

// A text that ends at column end_col.
void WriteRightAligned(ScreenBuffer& image, int end_col, int row, std::string_view text,
                       std::uint8_t attr) {
  // Five characters ending at 79 start at 75. A text too long for the space starts at column 1 and
  // loses its end instead.
  const int col = std::max(1, end_col - static_cast<int>(text.size()) + 1);
  WriteClipped(image, col, row, text, attr);
}

// A name on its row and, with "wisdom" on, its better form beside it.
void DrawName(Context& ctx, int row, const std::string& name) {
  ScreenBuffer& live = ctx.screen.live();
  const ColourScheme& c = ctx.colours();
  WriteClipped(live, kValueCol, row, name, c.ListColour);
  if (!ctx.settings.wisdom)
    return;
  if (NameNeedsNormalising(name)) {
    const std::string normalised = NormalisedName(name);
    if (normalised != name)
      WriteClipped(live, kNormalisedCol, row, "(" + normalised + ")", c.ViewerDimColour);
  }
  const std::string upper = UpperText(name);
  for (const NameException& row_entry : NameExceptions()) {
    if (row_entry.upper != upper || row_entry.corrected == name)
      continue;
    // The exception replaces the normalised form drawn above. Blanking first matters when it is
    // shorter, as the tail of the longer text would remain.
    WriteClipped(live, kNormalisedCol, row, std::string(kNormalisedWidth, ' '), c.ViewerDimColour);
    WriteClipped(live, kNormalisedCol, row, "(" + std::string(row_entry.corrected) + ")",
                 c.ViewerDimColour);
  }
}

void DrawSubject(Context& ctx, const MsgHdr& header) {
  ScreenBuffer& live = ctx.screen.live();
  const ColourScheme& c = ctx.colours();
  const bool files =
      HasFlag(header.msgattr, kMsgNetmail) && HasFlag(header.netattr, kNetFileAttach);
  // Written for each message because the label can change; both words have eight characters, so
  // one fully covers the other.
  WriteClipped(live, 2, 5, files ? "File(s):" : "Subject:", c.ViewerDimColour);
  const std::string subject = files ? ProperText(header.subject) : header.subject;
  if (subject.size() > kSubjectShownMax) {
    WriteClipped(live, kValueCol, 5, subject.substr(0, kSubjectCutTo), c.ListColour);
    WriteClipped(live, kEllipsisCol, 5, "[...]", c.ViewerDimColour);
  } else {
    WriteClipped(live, kValueCol, 5, subject, c.ListColour);
  }
}

}  // namespace

void WriteClipped(ScreenBuffer& image, int col, int row, std::string_view text, std::uint8_t attr) {
  if (row < 1 || row > kScreenRows)
    return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c > kScreenCols)
      break;
    // Cells left of column 1 are skipped without shifting the rest, so the visible part keeps its
    // place.
    if (c >= 1)
      image.At(c, row) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

void DrawViewerHelpLine(Context& ctx) {
  const ColourScheme& c = ctx.colours();
  ctx.screen.FillArea(1, kScreenRows, kScreenCols, kScreenRows, ' ', c.StatusColour);
  ctx.screen.WriteMarked(2, kScreenRows, kHelpLine, c.StatusHighlight, c.StatusColour);
}

void DrawViewerFrame(Context& ctx) {
  Screen& s = ctx.screen;
  const ColourScheme& c = ctx.colours();
  s.FillArea(1, 2, kScreenCols, 24, ' ', c.ViewerDimColour);
  s.FillArea(1, 1, kScreenCols, 1, ' ', c.StatusColour);
  WriteClipped(s.live(), 2, 1, ctx.settings.address.Text(), c.StatusColour);
  WriteClipped(s.live(), 2, 3, "From:", c.ViewerDimColour);
  WriteClipped(s.live(), 2, 4, "To:", c.ViewerDimColour);
  WriteClipped(s.live(), 2, 5, "Subject:", c.ViewerDimColour);
  WriteClipped(s.live(), 2, 6, "Status:", c.ViewerDimColour);
  s.FillArea(1, kRuleRow, kScreenCols, kRuleRow, kRule, c.ViewerDimColour);
  DrawViewerHelpLine(ctx);
}

void DrawHeaderBlock(Context& ctx, const MsgHdr& header, const ValidDateRange& valid) {
  Screen& s = ctx.screen;
  ScreenBuffer& live = s.live();
  const ColourScheme& c = ctx.colours();

  // Starts at column 41 so that the own address, drawn once by the frame, is kept on the left.
  s.FillArea(kStatusRightCol, 1, kScreenCols, 1, ' ', c.StatusColour);
  WriteRightAligned(live, kFolderEndCol, 1, ctx.settings.folders.Name(header.board),
                    c.StatusHighlight);

  s.FillArea(1, 2, kScreenCols, 2, ' ', c.ViewerDimColour);
  // Starts at the value column to spare the labels on rows 3 to 6. Row 2 has no label and is
  // cleared whole.
  s.FillArea(kValueCol, 3, kScreenCols, 6, ' ', c.ViewerDimColour);
  const bool hex = ctx.settings.hexnumbers;
  const std::string number =
      hex ? HexWord(static_cast<std::uint16_t>(header.msgnum)) : NumberText(header.msgnum);
  WriteClipped(live, 2, 2, "[", c.ViewerDimColour);
  WriteClipped(live, 3, 2, number, c.ListColour);
  WriteClipped(live, 3 + static_cast<int>(number.size()), 2, "]", c.ViewerDimColour);

  int col = kValueCol;
  if (ctx.settings.wisdom && IsQuestionableDate(header.postdate, valid)) {
    WriteClipped(live, col, 2, "[?] ", c.ViewerDimColour);
    col += 4;
  }
  WriteClipped(live, col, 2, PostingDateText(header, ctx.country), c.ListColour);

  DrawName(ctx, 3, header.whofrom);
  DrawName(ctx, 4, header.whoto);
  DrawSubject(ctx, header);

  WriteClipped(live, kValueCol, 6, ShortFlagText(header), c.ListColour);
  const std::string chain = ReplyChainText(header, hex, ReplyChainStyle::kViewer);
  if (!chain.empty())
    WriteRightAligned(live, kFolderEndCol, 6, " " + chain, c.ListColour);
}

void DrawNetmailAddresses(ScreenBuffer& image, const AddressTexts& texts, std::uint8_t attr) {
  const std::size_t longer = std::max(texts.origin.size(), texts.destination.size());
  // Both texts start at the same column, set by the longer one: with 20 and 12 characters they
  // start at 60 and end at 79 and 71. They overwrite whatever DrawName put there, so the header
  // block has to be drawn first.
  const int col = std::max(1, kScreenCols - static_cast<int>(longer));
  WriteClipped(image, col, 3, texts.origin, attr);
  WriteClipped(image, col, 4, texts.destination, attr);
}

}  // namespace tessel
