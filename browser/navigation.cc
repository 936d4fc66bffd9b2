// Moving the highlight and the page: lines, pages, first and last, locate
// by number, the reply chain, tagged messages, tags and the number base.
#include <algorithm>

#include "core/context.h"
#include "core/log.h"
#include "browser/main_screen.h"
#include "ui/field_editor.h"
#include "ui/numbers.h"

namespace tessel {
namespace {

constexpr int kLocateBack = 10;  // the located message shows on row 12

}  // namespace

void MainScreen::Complain(std::string_view text) {
  ShowComplaint(ctx_, text);
}

// The search starts beside the given node, never with it. Messages whose header cannot be read are
// passed over, as DrawPageFrom leaves them out too; header is written only when a node is
// returned.
NodeId MainScreen::NextReadable(NodeId node, bool forward, MsgHdr* header) {
  const MsgList& list = ctx_.list;
  for (NodeId n = forward ? list.Next(node) : list.Prev(node); n != kNoNode;
       n = forward ? list.Next(n) : list.Prev(n)) {
    if (std::optional<MsgHdr> read = ReadHeader(n)) {
      *header = std::move(*read);
      return n;
    }
  }
  return kNoNode;
}

void MainScreen::ScrollIn(NodeId node, const MsgHdr& header, bool down) {
  // Only the new line is drawn: the others move with the scroll.
  const int freed = down ? kFirstListRow : kLastListRow;
  ScreenBuffer& image = main_;
  if (down) {
    // Copying runs from the bottom up, so each row is read before it is overwritten; the other
    // direction would repeat the top row down the page.
    for (int row = kLastListRow; row > kFirstListRow; --row) {
      for (int col = 1; col <= kScreenCols; ++col)
        image.At(col, row) = image.At(col, row - 1);
      rows_[static_cast<std::size_t>(row)] = rows_[static_cast<std::size_t>(row - 1)];
    }
  } else {
    for (int row = kFirstListRow; row < kLastListRow; ++row) {
      for (int col = 1; col <= kScreenCols; ++col)
        image.At(col, row) = image.At(col, row + 1);
      rows_[static_cast<std::size_t>(row)] = rows_[static_cast<std::size_t>(row + 1)];
    }
  }
  DrawHeaderLine(image, freed, header, ctx_.list[node].tag != 0, Style());
  // rows_ has to move with the image, since RowOfNode, FindNumber and TakeHighlighted read it to
  // learn which message a row shows.
  rows_[static_cast<std::size_t>(freed)] = RowEntry{node, header.msgnum};
  MainToScreen();
}

// Inside the page only row_ changes. The scroll goes on from current_, so that must already be the
// message on the bottom row.
void MainScreen::LineDown() {
  if (row_ < kLastListRow && row_ < LastUsedRow()) {
    ++row_;
    return;
  }
  // On a short page the highlight can stop above kLastListRow; nothing follows there, so no scroll
  // is tried.
  if (row_ != kLastListRow || current_ == kNoNode)
    return;
  MsgHdr header;
  const NodeId next = NextReadable(current_, true, &header);
  if (next == kNoNode)
    return;
  current_ = next;
  ctx_.list.set_current(next);
  ScrollIn(next, header, false);
}

void MainScreen::LineUp() {
  if (row_ > kFirstListRow) {
    --row_;
    return;
  }
  if (current_ == kNoNode)
    return;
  MsgHdr header;
  const NodeId prev = NextReadable(current_, false, &header);
  if (prev == kNoNode)
    return;
  current_ = prev;
  ctx_.list.set_current(prev);
  ScrollIn(prev, header, true);
}

void MainScreen::PageUp() {
  SetBar(true);
  const MsgList& list = ctx_.list;
  const NodeId top = NodeOnRow(kFirstListRow);
  if (top == kNoNode)
    return;
  // With the list's start already on top there is no page to turn, so only the highlight goes up.
  if (top == list.first()) {
    row_ = kFirstListRow;
    return;
  }
  // The old first line becomes the last line of the new page.
  NodeId start = top;
  // At most kPageLines - 1 steps back put the old top on the last row when every header between
  // can be read; near the list's start it lands higher.
  for (int i = 0; i < kPageLines - 1 && list.Prev(start) != kNoNode; ++i)
    start = list.Prev(start);
  // Saved first because DrawPageFrom sets row_ itself when the page comes out short.
  const int keep = row_;
  DrawPageFrom(start);
  // LastUsedRow gives 1 for an empty page, hence the inner max.
  row_ = std::min(keep, std::max(kFirstListRow, LastUsedRow()));
}

void MainScreen::PageDown() {
  SetBar(true);
  const int used = LastUsedRow();
  if (used < kFirstListRow)
    return;
  // The old last line becomes the first line of the new page.
  ShowPageFromNode(NodeOnRow(used));
  // A page cut short by the end of the list is replaced by the last full one.
  if (lines_drawn_ < kPageLines)
    ShowLastPage();
}

void MainScreen::FirstMessage() {
  const NodeId first = ctx_.list.first();
  if (first == kNoNode)
    return;
  if (first == ctx_.list.last()) {
    ShowLastPage();
  } else {
    DrawPageFrom(first);
  }
  // Set after drawing, since both branches may have moved row_ to the end of the list.
  row_ = kFirstListRow;
}

// page_row is nonzero only for a match among the rows on show; kNoNode means the number is not in
// the list.
NodeId MainScreen::FindNumber(long msgnum, int* page_row) const {
  *page_row = 0;
  const MsgList& list = ctx_.list;
  // The range is checked before the cast below: 70000 would wrap to 4464 and find a wrong message.
  if (msgnum < INT16_MIN || msgnum > INT16_MAX || list.last() == kNoNode)
    return kNoNode;
  // For a repeated number the last message wins, then one on the page, then the first in the list.
  if (list[list.last()].msgnum == msgnum)
    return list.last();
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    const RowEntry& entry = rows_[static_cast<std::size_t>(row)];
    if (entry.node != kNoNode && entry.msgnum == msgnum) {
      *page_row = row;
      return entry.node;
    }
  }
  return list.FirstRecordWithNumber(static_cast<std::int16_t>(msgnum));
}

// Settles the page and row_, but current_ need not match yet; callers run TakeHighlighted
// afterwards.
void MainScreen::LocateNode(NodeId node) {
  const MsgList& list = ctx_.list;
  if (node == kNoNode)
    return;
  if (node == list.last()) {
    ShowLastPage();
    return;
  }
  if (const int row = RowOfNode(node); row != 0) {
    row_ = row;
    return;
  }
  NodeId start = node;
  int steps = 0;
  while (steps < kLocateBack && list.Prev(start) != kNoNode) {
    start = list.Prev(start);
    ++steps;
  }
  DrawPageFrom(start);
  // For the third message of the list the loop stops after 2 steps, so the row is kFirstListRow +
  // 2.
  row_ = kFirstListRow + steps;
  if (lines_drawn_ < kPageLines) {
    ShowLastPage();
    MainToScreen();
  }
  // Unreadable headers before the node pull it up, and the last page places it anew, so the true
  // row is looked up.
  if (const int row = RowOfNode(node); row != 0)
    row_ = row;
}

// On false the page, the highlight and current_ are unchanged.
bool MainScreen::LocateMessage(long msgnum) {
  int page_row = 0;
  const NodeId node = FindNumber(msgnum, &page_row);
  if (node == kNoNode)
    return false;
  if (page_row != 0) {
    row_ = page_row;
  } else {
    LocateNode(node);
  }
  TakeHighlighted();
  return true;
}

long MainScreen::AskMessageNumber(char first_digit) {
  Screen& screen = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  const bool hex = ctx_.settings.hexnumbers;
  screen.ClearMessageLine();
  screen.WriteMarked(18, kScreenRows, "Enter message ~number~ to locate       [~esc~] abort",
                     c.StatusHighlight, c.StatusColour);
  KeySet digits = KeySet::Range('0', '9');
  if (hex)
    digits.Add(KeySet::Range('A', 'F')).Add(KeySet::Range('a', 'f'));
  // The prompt leaves a gap from column 48, where the field sits. Four hex digits cover a 16-bit
  // number; in decimal the width follows highest_.
  EditFieldOptions field = StatusLineField(
      c, 49, hex ? 4 : DigitCount(static_cast<std::int32_t>(highest_)), std::move(digits));
  field.done_attr = c.StatusHighlight;
  std::string text(1, first_digit);
  if (first_digit == 0)
    text.clear();
  for (;;) {
    const KeyCode end = EditField(ctx_.keyboard, ctx_.country, text, field);
    if (end == key::kEsc || text.empty())
      return 0;
    // The text is read as the row would be: a text that is no number ends
    // the prompt like an empty one.
    const long number = ReadNumberText(text, hex);
    // Zeros alone pass this test and are raised to lowest_ below.
    if (number <= 0 && text.find_first_not_of('0') != std::string::npos)
      return 0;
    long corrected = number;
    if (number < lowest_)
      corrected = lowest_;
    if (number > highest_)
      corrected = highest_;
    if (corrected == number)
      return number;
    // A number out of range is corrected in the field and asked again, not accepted at once: with
    // a range of 5 to 300, typing 900 shows 300, and confirming that returns it. TakeNumberRange
    // keeps lowest_ at 1 or more, which leaves 0 free to mean abort.
    text = hex ? HexWord(static_cast<std::uint16_t>(corrected)) : std::to_string(corrected);
    if (SoundsAllowed(ctx_))
      AlarmSound(ctx_);
  }
}

std::optional<long> MainScreen::PromptMessageNumber(std::string_view typed) {
  const long number = AskMessageNumber(typed.empty() ? '\0' : typed.front());
  if (number == 0)
    return std::nullopt;
  return number;
}

void MainScreen::LocateCommand(char first_digit) {
  const long number = AskMessageNumber(first_digit);
  if (number != 0)
    LocateOrComplain(number);
}

void MainScreen::LocateOrComplain(long msgnum) {
  if (!LocateMessage(msgnum))
    Complain("Unable to locate message #" + std::to_string(msgnum));
}

void MainScreen::FollowReply(bool next) {
  std::optional<MsgHdr> header = ReadHeader(current_);
  if (!header)
    return;
  const long number = next ? header->nextreply : header->prevreply;
  // Zero means no link in that direction and passes silently; a link to a number not in the list
  // gets the complaint.
  if (number == 0)
    return;
  if (!LocateMessage(number))
    Complain("Unable to locate message #" + std::to_string(number));
}

void MainScreen::NextTagged() {
  StepToTagged(true);
}

void MainScreen::PreviousTagged() {
  StepToTagged(false);
}

void MainScreen::StepToTagged(bool forward) {
  const MsgList& list = ctx_.list;
  if (list.CountTags() == 0) {
    Complain("Sorry, there are no tagged messages.");
    return;
  }
  const NodeId n = list.NearestTagged(current_, forward);
  if (n == kNoNode) {
    Complain("No more tagged messages.");
    return;
  }
  LocateNode(n);
  // The order matters: LocateNode sets row_, TakeHighlighted derives current_ from it, and
  // FollowFolder reads current_.
  TakeHighlighted();
  FollowFolder();
}

void MainScreen::ToggleTag() {
  if (current_ == kNoNode)
    return;
  ctx_.list.SetTag(current_, ctx_.list[current_].tag == 0);
  const MsgNode& node = ctx_.list[current_];
  // The line is redrawn on the image as it stands now (the page may have
  // scrolled since the last page was composed).
  back_ = main_;
  back_rows_ = rows_;
  // If the header cannot be read, the line stays as drawn, though the tag and the count have
  // changed. row_ must be the row of current_, or another line would be overwritten.
  if (std::optional<MsgHdr> header = ReadHeader(current_)) {
    DrawHeaderLine(back_, row_, *header, node.tag != 0, Style());
  }
  WriteTaggedCount();
  main_ = back_;
  rows_ = back_rows_;
  MainToScreen();
}

void MainScreen::ClearAllTags() {
  SetBar(true);
  ctx_.list.ClearTags();
  // Any visible line may have changed its mark, so the whole page is redrawn, with the tagged
  // count in the status line.
  RedrawPage();
}

void MainScreen::InvertAllTags() {
  SetBar(true);
  ctx_.list.InvertTags();
  RedrawPage();
}

void MainScreen::ToggleNumberBase() {
  ctx_.settings.hexnumbers = !ctx_.settings.hexnumbers;
  const bool hex = ctx_.settings.hexnumbers;
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    // The numbers come from rows_, so no header is read again and the old text need not be parsed.
    const RowEntry& entry = rows_[static_cast<std::size_t>(row)];
    if (entry.node == kNoNode)
      continue;
    // The colour already on the line is reused, so the new digits match it.
    const std::uint8_t attr = main_.At(5, row).attr;
    Screen::WriteIntoImage(main_, 1, row, NumberField(entry.msgnum, hex), attr);
  }
  MainToScreen();
}

}  // namespace tessel
