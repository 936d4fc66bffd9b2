// Drawing on the terminal: the changed cells of the image, the too-small
// notice, the cursor and the bell.
#include <sys/ioctl.h>

#include <algorithm>
#include <string>

#include "platform/terminal_curses.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "platform/cp437.h"

namespace tessel {

void CursesTerminal::CheckSize(bool force_redraw) {
  if (suspended_)
    return;
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resize_term(size.ws_row, size.ws_col);
    force_redraw = true;
  }
  rows_ = LINES;
  cols_ = COLS;
  too_small_ = rows_ < kScreenRows || cols_ < kScreenCols;
  // Keys typed while the notice hides the screen would act unseen (answer a
  // question nobody can read): they are dropped until it shows again.
  if (input_)
    input_->SetDiscarding(too_small_);
  if (!force_redraw)
    return;
  // The terminal may have rewrapped what it showed: draw everything anew.
  erase();
  clearok(curscr, TRUE);
  shown_valid_ = false;
  if (too_small_) {
    ShowNotice();
  } else {
    Draw(true);
  }
}

void CursesTerminal::ShowNotice() {
  const std::vector<std::string> wrapped =
      WrapNotice(TooSmallNotice(cols_, rows_), std::max(cols_ - 1, 1));
  attrset(A_NORMAL);
  for (std::size_t row = 0; row < wrapped.size() && static_cast<int>(row) < rows_; ++row)
    mvaddstr(static_cast<int>(row), 0, wrapped[row].c_str());
  curs_set(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Present(const ScreenBuffer& screen) {
  // The loop presents the same image several times a turn (each wait for
  // a key shows the buffer); an image the terminal already shows costs
  // nothing.
  if (have_image_ && shown_valid_ && !suspended_ && !too_small_ && screen == shown_)
    return;
  wanted_ = screen;
  have_image_ = true;
  if (suspended_ || too_small_)
    return;
  Draw(false);
}

void CursesTerminal::Draw(bool full) {
  if (have_image_) {
    // A list moved by a line goes to the terminal as a scroll of its rows
    // and the one new line, not as every cell of the list again.
    int vacated = 0;
    if (!full && shown_valid_) {
      if (std::optional<RowScroll> scroll = FindRowScroll(shown_, wanted_)) {
        vacated = ScrollRows(*scroll);
      }
    }
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= kScreenCols; ++col) {
        const Cell& cell = wanted_.At(col, row);
        if (full || !shown_valid_ || row == vacated || !(shown_.At(col, row) == cell)) {
          DrawCell(col - 1, row - 1, cell);
        }
      }
    }
    shown_ = wanted_;
    shown_valid_ = true;
  }
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

int CursesTerminal::ScrollRows(const RowScroll& scroll) {
  wsetscrreg(stdscr, scroll.top - 1, scroll.bottom - 1);
  scrollok(stdscr, TRUE);
  wscrl(stdscr, scroll.by);
  scrollok(stdscr, FALSE);
  wsetscrreg(stdscr, 0, LINES - 1);
  // What the terminal shows now: the band's rows moved, one row blank.
  if (scroll.by > 0) {
    for (int row = scroll.top; row < scroll.bottom; ++row) {
      for (int col = 1; col <= kScreenCols; ++col)
        shown_.At(col, row) = shown_.At(col, row + 1);
    }
    return scroll.bottom;
  }
  for (int row = scroll.bottom; row > scroll.top; --row) {
    for (int col = 1; col <= kScreenCols; ++col)
      shown_.At(col, row) = shown_.At(col, row - 1);
  }
  return scroll.top;
}

void CursesTerminal::DrawCell(int col0, int row0, Cell cell) {
  CellStyle style = StyleOf(cell.attr, depth_);
  attr_t attrs = A_NORMAL;
  if (style.bold)
    attrs |= A_BOLD;
  if (style.blink)
    attrs |= A_BLINK;
  if (style.reverse)
    attrs |= A_REVERSE;
  if (style.underline)
    attrs |= A_UNDERLINE;
  if (style.dim)
    attrs |= A_DIM;
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
  cchar_t wide{};
  setcchar(&wide, text, attrs, static_cast<short>(ColourPairOf(style, depth_)), nullptr);
  // The bottom-right cell reports an error (the cursor cannot move on) but
  // is drawn all the same.
  mvwadd_wch(stdscr, row0, col0, &wide);
}

void CursesTerminal::PlaceCursor() {
  if (cursor_ == CursorShape::kBlock && ScreenBuffer::In(cursor_col_, cursor_row_) && !too_small_) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, cursor_row_ - 1, cursor_col_ - 1);
    curs_set(1);
  } else {
    leaveok(stdscr, TRUE);
    curs_set(0);
  }
}

void CursesTerminal::SetCursor(CursorShape shape, int col, int row) {
  bool became_block = shape == CursorShape::kBlock && cursor_ != CursorShape::kBlock;
  cursor_ = shape;
  cursor_col_ = col;
  cursor_row_ = row;
  if (suspended_)
    return;
  if (became_block && !block_cursor_.empty())
    WriteRaw(block_cursor_);
  if (too_small_)
    return;
  PlaceCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

void CursesTerminal::Sound(SoundEffect) {
  if (suspended_)
    return;
  beep();  // one bell per effect: a terminal has no tones
}

}  // namespace tessel
