// Drawing the page of the header list and its first and last rows.
#include <algorithm>

#include "core/context.h"
#include "browser/main_screen.h"
#include "msgbase/list_load.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr char kBar = '\xB3';       // the thin vertical line of row 25
constexpr char kTagArrow = '\x11';  // the small left-pointing triangle
constexpr std::string_view kEnterHeader = "\x11\xC4\xD9 header";
constexpr std::string_view kEnterText = "  \x11\xC4\xD9 text";

std::string Right5(long value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 5)
    digits.insert(0, 5 - digits.size(), ' ');
  return digits;
}

}  // namespace

MainScreen::MainScreen(Context& ctx) : ctx_(ctx) {
  valid_.first = DayNumberOf(1991, 1, 1);
  valid_.last = ctx.today;
  ctx_.list_control = this;
}

MainScreen::~MainScreen() {
  if (ctx_.list_control == this)
    ctx_.list_control = nullptr;
}

void MainScreen::InitImages() {
  const ColourScheme& c = ctx_.colours();
  for (int col = 1; col <= kScreenCols; ++col) {
    main_.At(col, 1) = Cell{' ', c.StatusColour};
    main_.At(col, kScreenRows) = Cell{' ', c.StatusColour};
    for (int row = kFirstListRow; row <= kLastListRow; ++row) {
      main_.At(col, row) = Cell{' ', c.WorkAreaColour};
    }
  }
  Screen::WriteIntoImage(main_, 5, 1, "#", c.StatusColour);
  Screen::WriteIntoImage(main_, 7, 1, "From", c.StatusColour);
  Screen::WriteIntoImage(main_, 29, 1, "To", c.StatusColour);
  Screen::WriteIntoImage(main_, 51, 1, "Subject", c.StatusColour);
  rows_ = RowNodes{};
  back_ = main_;
  back_rows_ = rows_;
  WriteHeadingEnd();
}

void MainScreen::TakeNumberRange() {
  // The range of the locate prompt comes from the numbers themselves: a list
  // read in file order need not start with its lowest number.
  const MsgList& list = ctx_.list;
  long low = 0;
  long high = 0;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    const long number = list[n].msgnum;
    if (number <= 0)
      continue;
    if (low == 0 || number < low)
      low = number;
    if (number > high)
      high = number;
  }
  lowest_ = low == 0 ? 1 : low;
  highest_ = high == 0 ? 1 : high;
}

void MainScreen::MessagesAppended(int folder, long count) {
  for (long i = 0; i < count; ++i)
    info_.Raise(folder);
  TakeNumberRange();
  WriteStatusLine();
}

LineStyle MainScreen::Style() const {
  LineStyle style;
  style.hexnumbers = ctx_.settings.hexnumbers;
  style.wisdom = ctx_.settings.wisdom;
  style.list_colour = ctx_.colours().ListColour;
  style.sysop_upper = UpperText(ctx_.settings.user_name);
  style.valid = valid_;
  style.country = ctx_.country;
  return style;
}

void MainScreen::DrawListLine(ScreenBuffer& image, int row, const MsgHdr& header, bool tagged,
                              bool grey) {
  LineStyle style = Style();
  if (grey)
    style.list_colour = attr::kDeletedLine;
  DrawHeaderLine(image, row, header, tagged, style);
}

std::optional<MsgHdr> MainScreen::ReadHeader(NodeId node) {
  if (node == kNoNode || !ctx_.header_file)
    return std::nullopt;
  Result<MsgHdr> header = ctx_.header_file->Read(ctx_.list[node].recno);
  if (!header.ok())
    return std::nullopt;
  return std::move(header).value();
}

void MainScreen::MainToScreen() {
  ctx_.screen.RestoreScreen(main_);
}

void MainScreen::DrawPageFrom(NodeId node) {
  const LineStyle style = Style();
  const std::uint8_t blank = ctx_.colours().ListColour;
  back_ = main_;
  back_rows_ = rows_;
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    for (int col = 1; col <= kScreenCols; ++col)
      back_.At(col, row) = Cell{' ', blank};
    back_rows_[static_cast<std::size_t>(row)] = RowEntry{};
  }
  int row = kFirstListRow;
  for (NodeId n = node; n != kNoNode && row <= kLastListRow; n = ctx_.list.Next(n)) {
    // A header that cannot be read is left out of the page.
    std::optional<MsgHdr> header = ReadHeader(n);
    if (!header)
      continue;
    DrawHeaderLine(back_, row, *header, ctx_.list[n].tag != 0, style);
    back_rows_[static_cast<std::size_t>(row)] = RowEntry{n, header->msgnum};
    ++row;
  }
  lines_drawn_ = row - kFirstListRow;
  if (lines_drawn_ < kPageLines) {
    current_ = ctx_.list.last();
    ctx_.list.set_current(current_);
    row_ = std::max(kFirstListRow, row - 1);
  }
  main_ = back_;
  rows_ = back_rows_;
}

void MainScreen::ShowPageFromNode(NodeId node) {
  if (node == kNoNode)
    return;
  if (node == ctx_.list.last()) {
    // The page never starts with the last message unless it is the only one.
    if (RowOfNode(node) != 0) {
      row_ = LastUsedRow();
    } else {
      ShowLastPage();
    }
    return;
  }
  DrawPageFrom(node);
}

void MainScreen::ShowPageFrom(long msgnum) {
  if (msgnum < INT16_MIN || msgnum > INT16_MAX)
    return;
  const MsgList& list = ctx_.list;
  if (list.last() != kNoNode && list[list.last()].msgnum == msgnum) {
    ShowPageFromNode(list.last());
    return;
  }
  ShowPageFromNode(list.FirstRecordWithNumber(static_cast<std::int16_t>(msgnum)));
}

void MainScreen::ShowLastPage() {
  const MsgList& list = ctx_.list;
  NodeId start = list.last();
  if (start == kNoNode)
    return;
  // Counted in lines that can be drawn, so unreadable headers do not leave
  // the last page short.
  int lines = 0;
  for (NodeId n = start; n != kNoNode && lines < kPageLines; n = list.Prev(n)) {
    if (ReadHeader(n)) {
      start = n;
      ++lines;
    }
  }
  DrawPageFrom(start);
  const int last_row = RowOfNode(list.last());
  row_ = last_row != 0 ? last_row : std::max(kFirstListRow, LastUsedRow());
}

void MainScreen::ShowFirstPage() {
  const MsgList& list = ctx_.list;
  row_ = kFirstListRow;
  if (list.first() == kNoNode)
    return;
  if (list.first() == list.last()) {
    ShowLastPage();
    return;
  }
  LocateNode(list.first());
  if (lines_drawn_ < kPageLines) {
    ShowLastPage();
    const int first_row = RowOfNode(list.first());
    if (first_row != 0)
      row_ = first_row;
  }
}

void MainScreen::RedrawPage() {
  const LineStyle style = Style();
  // Composed on the main-screen image rather than on the screen: a scan's
  // box or dimmed rows would otherwise stay on the rows after the end of a
  // short list, which are not drawn again.
  back_ = main_;
  back_rows_ = rows_;
  NodeId n = rows_[kFirstListRow].node;
  for (int row = kFirstListRow; row <= kLastListRow && n != kNoNode; n = ctx_.list.Next(n)) {
    std::optional<MsgHdr> header = ReadHeader(n);
    if (!header)
      continue;
    DrawHeaderLine(back_, row, *header, ctx_.list[n].tag != 0, style);
    back_rows_[static_cast<std::size_t>(row)] = RowEntry{n, header->msgnum};
    ++row;
  }
  main_ = back_;
  rows_ = back_rows_;
  TakeHighlighted();
  WriteStatusLine();
}

int MainScreen::RowOfNode(NodeId node) const {
  if (node == kNoNode)
    return 0;
  for (int row = kFirstListRow; row <= kLastListRow; ++row) {
    if (rows_[static_cast<std::size_t>(row)].node == node)
      return row;
  }
  return 0;
}

int MainScreen::LastUsedRow() const {
  for (int row = kLastListRow; row >= kFirstListRow; --row) {
    if (rows_[static_cast<std::size_t>(row)].node != kNoNode)
      return row;
  }
  return 1;
}

long MainScreen::ReadRowNumber(int row) const {
  return tessel::ReadRowNumber(main_, row, ctx_.settings.hexnumbers);
}

NodeId MainScreen::TakeHighlighted() {
  MainToScreen();
  current_ = NodeOnRow(row_);
  // The commands take the highlighted message from the list; an empty row
  // leaves them none.
  ctx_.list.set_current(current_);
  return current_;
}

void MainScreen::SetBar(bool on) {
  Screen& screen = ctx_.screen;
  if (screen.monochrome()) {
    screen.SetAttributes(1, kScreenCols, row_, on ? attr::kMonoBar : ctx_.colours().ListColour);
  } else {
    // Only the background changes, so the marks keep their colours.
    screen.SetBackground(1, kScreenCols, row_, on ? 4 : 1);
  }
}

// Row 1 and row 25.

void MainScreen::WriteHeadingEnd() {
  const ColourScheme& c = ctx_.colours();
  auto write = [&](int col, std::string_view text, std::uint8_t attr) {
    ctx_.screen.WriteAt(col, 1, text, attr);
    Screen::WriteIntoImage(main_, col, 1, text, attr);
    Screen::WriteIntoImage(back_, col, 1, text, attr);
  };
  if (ctx_.settings.accessmode) {
    write(72, "    Date", c.StatusColour);
  } else {
    write(72, "Date    ", c.StatusColour);
    write(77, "R/O", c.StatusHighlight);
  }
}

void MainScreen::WriteFilterMark() {
  const std::string_view mark = ctx_.filter_active() ? "*" : " ";
  ctx_.screen.WriteAt(2, 1, mark, ctx_.colours().StatusColour);
  Screen::WriteIntoImage(main_, 2, 1, mark, ctx_.colours().StatusColour);
  Screen::WriteIntoImage(back_, 2, 1, mark, ctx_.colours().StatusColour);
}

void MainScreen::ListReplaced(NodeId node) {
  TakeNumberRange();
  WriteFilterMark();
  // The rows name nodes of the list that went away.
  rows_ = RowNodes{};
  back_rows_ = RowNodes{};
  for (int row = kFirstListRow; row <= kLastListRow; ++row)
    Screen::WriteIntoImage(main_, 1, row, std::string(kScreenCols, ' '), ctx_.colours().ListColour);
  if (node == kNoNode) {
    FirstMessage();
  } else {
    LocateNode(node);
  }
  TakeHighlighted();
  WriteStatusLine();
}

void MainScreen::AppendArrivedMessages() {
  // Records past those of both lists are new; while a filter is active the
  // full list's are not in the current one but must not come in twice.
  AppendNewMessages(ctx_.list, *ctx_.header_file, &info_, ctx_.HighestKnownRecord());
  TakeNumberRange();
}

void MainScreen::ShowNode(NodeId node) {
  if (node == kNoNode)
    return;
  LocateNode(node);
  TakeHighlighted();
  FollowFolder();
  // The bar on the screen only: the image stays the plain page.
  SetBar(true);
}

void MainScreen::ShowPage(const PageSpot& spot, NodeId prefer) {
  if (spot.top != kNoNode)
    ShowPageFromNode(spot.top);
  if (const int row = RowOfNode(prefer); row != 0) {
    row_ = row;
  } else if (const int at = RowOfNode(spot.highlighted); at != 0) {
    row_ = at;
  }
  TakeHighlighted();
  WriteStatusLine();
}

void MainScreen::WriteStatus(int col, std::string_view text, std::uint8_t attr) {
  ctx_.screen.WriteAt(col, kScreenRows, text, attr);
  Screen::WriteIntoImage(main_, col, kScreenRows, text, attr);
  Screen::WriteIntoImage(back_, col, kScreenRows, text, attr);
}

void MainScreen::WriteFolderPart() {
  const ColourScheme& c = ctx_.colours();
  WriteStatus(1, std::string(46, ' '), c.StatusColour);
  if (current_ == kNoNode) {
    folder_name_.clear();
    folder_number_ = -1;
    return;
  }
  const int board = ctx_.list[current_].board;
  // A folder outside 1-200 reads as undefined with no messages.
  const std::string& name = ctx_.settings.folders.Name(board);
  WriteStatus(1, Right5(info_.Count(board)), c.StatusColour);
  WriteStatus(7, std::string_view(name).substr(0, 40), c.StatusHighlight);
  folder_name_ = name;
  folder_number_ = board;
}

void MainScreen::FollowFolder() {
  if (current_ == kNoNode)
    return;
  // Compared by number as well as by name: two folders may share a name (or
  // one name may begin with the other) and still differ in their counts.
  const int board = ctx_.list[current_].board;
  if (board != folder_number_ || ctx_.settings.folders.Name(board) != folder_name_) {
    WriteFolderPart();
  }
}

void MainScreen::WriteEnterText() {
  WriteStatus(48, ctx_.settings.headerview ? kEnterHeader : kEnterText,
              ctx_.colours().StatusColour);
}

void MainScreen::WriteTaggedCount() {
  WriteStatus(59, Right5(ctx_.list.CountTags()), ctx_.colours().StatusColour);
}

void MainScreen::WriteStatusLine() {
  const ColourScheme& c = ctx_.colours();
  WriteStatus(1, std::string(kScreenCols, ' '), c.StatusColour);
  WriteFolderPart();
  WriteEnterText();
  WriteStatus(58, std::string(1, kBar), c.StatusColour);
  WriteTaggedCount();
  WriteStatus(64, std::string{kTagArrow, kBar}, c.StatusColour);
  WriteStatus(66, Right5(ctx_.list.count()), c.StatusColour);
  WriteStatus(71, std::string(1, kBar), c.StatusColour);
  WriteStatus(72, "F10", c.StatusHighlight);
  WriteStatus(76, "Menu", c.StatusColour);
}

void MainScreen::ShowSearchStatus() {
  Screen& screen = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  WriteStatusLine();
  screen.GreyListRows();
  screen.WriteAt(1, kScreenRows, std::string(46, ' '), c.StatusColour);
  screen.WriteMarked(2, kScreenRows, "Searching... press ~any key~ to stop", c.StatusHighlight,
                     c.StatusColour);
  screen.set_text_colour(c.StatusColour);
  ctx_.keyboard.FlushKeyboard();
}

void MainScreen::ShowScanNumber(long msgnum) {
  ctx_.screen.WriteAt(66, kScreenRows, Right5(msgnum), ctx_.colours().StatusColour);
  // Scans do not wait, so the number reaches the terminal only from here.
  ctx_.screen.PresentThrottled();
}

}  // namespace tessel
