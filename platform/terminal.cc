#include "platform/terminal.h"

#include "platform/cp437.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include "platform/terminal_curses.h"

namespace tessel {
namespace {

// A terminfo string capability, or empty when the terminal has none.
std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1))
    return {};
  return value;
}

// Switches LC_CTYPE to a UTF-8 locale: the wide-character output of ncursesw
// and the decoder's input both speak UTF-8.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0)
    return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr)
    std::setlocale(LC_CTYPE, "C.utf8");
}

// The terminal type's terminfo entry, checked before ncurses takes anything
// over, so that a bad TERM is a message and not an exit.
Status CheckTerminalType(const std::string& term, int fd) {
  int error = 0;
  if (setupterm(term.c_str(), fd, &error) != OK) {
    if (error == 1)
      return Status::Error("Terminal type \"" + term + "\" cannot show a screen.");
    if (error == -1)
      return Status::Error("The terminal database (terminfo) cannot be found.");
    return Status::Error("Unknown terminal type \"" + term + "\" (set TERM to your terminal).");
  }
  // Without cursor addressing (dumb, hardcopy-like types) nothing of the
  // screen could be shown, and the program would run blind.
  const bool addressable = !Capability("cup").empty();
  del_curterm(cur_term);
  if (!addressable)
    return Status::Error("Terminal type \"" + term + "\" cannot show a screen.");
  return Status::Ok();
}

}  // namespace

Status CursesTerminal::Open(const std::string& term, bool mouse) {
  if (!isatty(in_fd_) || !isatty(out_fd_)) {
    return Status::Error("Tessel needs a terminal: its input or output is not one.");
  }
  if (Status status = CheckTerminalType(term, out_fd_); !status)
    return status;
  UseUtf8Locale();
  have_found_modes_ = tcgetattr(in_fd_, &found_modes_) == 0;

  // Our handlers go in before ncurses starts, so that it leaves SIGINT,
  // SIGTERM and SIGWINCH to us.
  Result<std::unique_ptr<TerminalSignals>> signals = TerminalSignals::Install(out_fd_);
  if (!signals)
    return signals.status();
  signals_ = std::move(signals).value();

  int in_copy = fcntl(in_fd_, F_DUPFD_CLOEXEC, 0);
  int out_copy = fcntl(out_fd_, F_DUPFD_CLOEXEC, 0);
  in_file_ = in_copy >= 0 ? fdopen(in_copy, "r") : nullptr;
  out_file_ = out_copy >= 0 ? fdopen(out_copy, "w") : nullptr;
  if (in_file_ == nullptr || out_file_ == nullptr) {
    if (in_file_ == nullptr && in_copy >= 0)
      close(in_copy);
    if (out_file_ == nullptr && out_copy >= 0)
      close(out_copy);
    return Status::Error("Cannot open the terminal: " + std::string(std::strerror(errno)));
  }
  screen_ = newterm(term.c_str(), out_file_, in_file_);
  if (screen_ == nullptr)
    return Status::Error("Cannot open terminal type \"" + term + "\".");
  set_term(screen_);
  // Until a screen has once been left and resumed, curses flushes its
  // output at every cursor movement, so an update of a few lines took a
  // write to the terminal per line piece; afterwards an update is one
  // write. Nothing is drawn yet, so the round trip shows nothing.
  endwin();
  doupdate();

  SetUpColours();
  if (Status status = TakeRawMode(); !status)
    return status;
  typeahead(-1);  // never cut an update short because keys are waiting
  curs_set(0);
  leaveok(stdscr, TRUE);
  // Lets curses send a scrolled list as a scroll of the terminal (scroll
  // region or insert/delete line).
  idlok(stdscr, TRUE);

  std::string ss = Capability("Ss");
  if (!ss.empty()) {
    block_cursor_ = tiparm(ss.c_str(), 2);
    normal_cursor_ = Capability("Se");
  }
  // What a crash leaves on the terminal: mouse off, plain attributes, the
  // cursor back, the shell's screen back.
  signals_->SetResetSequence(std::string(kMouseOff) + Capability("sgr0") + normal_cursor_ +
                             Capability("cnorm") + Capability("rmcup"));

  mouse_present_ = !Capability("kmous").empty();
  input_ = std::make_unique<TerminalInput>(in_fd_, signals_.get(), [this] { CheckSize(true); });
  input_->SetMousePresent(mouse_present_);
  if (mouse)
    SetMouseReporting(true);

  erase();
  CheckSize(true);
  return Status::Ok();
}

void CursesTerminal::SetUpColours() {
  depth_ = ColourDepth::kNone;
  if (!has_colors() || start_color() != OK)
    return;
  if (COLORS >= 16 && COLOR_PAIRS >= ColourPairsNeeded(ColourDepth::kSixteen)) {
    depth_ = ColourDepth::kSixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= ColourPairsNeeded(ColourDepth::kEight)) {
    depth_ = ColourDepth::kEight;
  } else {
    return;
  }
  // Pair 0 is light grey on black, whatever the terminal's own colours.
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  int colours = depth_ == ColourDepth::kSixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < colours; ++fg) {
      CellStyle style;
      style.fg = fg;
      style.bg = bg;
      int pair = ColourPairOf(style, depth_);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
    }
  }
}

// Raw mode: no echo, no line editing, no flow control, no signal keys (so
// Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z, Ctrl-\ all arrive), CR as CR.
Status CursesTerminal::TakeRawMode() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  termios modes{};
  if (tcgetattr(in_fd_, &modes) != 0) {
    return Status::Error("Cannot read the terminal modes: " + std::string(std::strerror(errno)));
  }
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT |
                                          PARMRK | INPCK);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  if (tcsetattr(in_fd_, TCSANOW, &modes) != 0) {
    return Status::Error("Cannot set the terminal modes: " + std::string(std::strerror(errno)));
  }
  def_prog_mode();  // what ncurses puts back after a suspension
  return Status::Ok();
}

void CursesTerminal::Close() {
  if (screen_ != nullptr) {
    if (!suspended_) {
      if (mouse_on_)
        WriteRaw(kMouseOff);
      if (!normal_cursor_.empty())
        WriteRaw(normal_cursor_);
      endwin();
    }
    delscreen(screen_);
    screen_ = nullptr;
  }
  if (have_found_modes_)
    tcsetattr(in_fd_, TCSANOW, &found_modes_);
  input_.reset();
  signals_.reset();
  if (in_file_ != nullptr)
    fclose(in_file_);
  if (out_file_ != nullptr)
    fclose(out_file_);
  in_file_ = out_file_ = nullptr;
}

void CursesTerminal::WriteRaw(std::string_view bytes) {
  doupdate();  // ncurses sends what it holds first
  WriteDirect(bytes);
}

void CursesTerminal::WriteDirect(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(out_fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void CursesTerminal::SetMouseReporting(bool on) {
  on = on && mouse_present_;
  if (on == mouse_on_)
    return;
  mouse_on_ = on;
  if (!suspended_)
    WriteRaw(on ? kMouseOn : kMouseOff);
}

void CursesTerminal::Suspend() {
  if (suspended_ || screen_ == nullptr)
    return;
  if (mouse_on_)
    WriteRaw(kMouseOff);
  if (!normal_cursor_.empty())
    WriteRaw(normal_cursor_);
  endwin();
  signals_->SetSuspended(true);
  suspended_ = true;
}

void CursesTerminal::Resume() {
  if (!suspended_)
    return;
  suspended_ = false;
  signals_->SetSuspended(false);
  refresh();  // ncurses takes its modes and the alternate screen back
  if (mouse_on_)
    WriteRaw(kMouseOn);
  if (cursor_ == CursorShape::kBlock && !block_cursor_.empty())
    WriteRaw(block_cursor_);
  input_->Reset();
  CheckSize(true);
}

void CursesTerminal::WriteSuspended(std::string_view text, std::uint8_t attr, int back) {
  if (!suspended_)
    return;
  const CellStyle style = StyleOf(attr, depth_);
  std::string sgr = "\x1b[0";
  if (depth_ != ColourDepth::kNone) {
    sgr += ";" + std::to_string(style.fg < 8 ? 30 + style.fg : 90 + style.fg - 8);
    sgr += ";" + std::to_string(40 + style.bg);
  }
  for (const auto& [on, code] : {std::pair{style.bold, ";1"}, std::pair{style.dim, ";2"},
                                 std::pair{style.underline, ";4"}, std::pair{style.blink, ";5"},
                                 std::pair{style.reverse, ";7"}}) {
    if (on)
      sgr += code;
  }
  sgr += "m";
  std::string out;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
      end = text.size();
    // Coloured pieces only: the line ends take no colour onto the next line.
    if (end > at)
      out += sgr + Cp437ToUtf8(text.substr(at, end - at)) + "\x1b[0m";
    if (end == text.size())
      break;
    out += "\r\n";
    at = end + 1;
  }
  if (back > 0)
    out += "\x1b[" + std::to_string(back) + "D";
  WriteDirect(out);
}

void CursesTerminal::ClearSuspendedLine() {
  if (suspended_)
    WriteDirect("\r\x1b[K");
}

std::string TooSmallNotice(int cols, int rows) {
  return "Tessel needs a terminal of at least 80x25 characters (now " + std::to_string(cols) + "x" +
         std::to_string(rows) + ").";
}

std::vector<std::string> WrapNotice(const std::string& notice, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> wrapped;
  std::string line;
  std::size_t at = 0;
  while (at < notice.size()) {
    std::size_t end = notice.find(' ', at);
    if (end == std::string::npos)
      end = notice.size();
    std::string word = notice.substr(at, end - at);
    at = end + 1;
    while (word.size() > w) {  // cut a word that no line can hold
      if (!line.empty())
        wrapped.push_back(std::move(line));
      line.clear();
      wrapped.push_back(word.substr(0, w));
      word.erase(0, w);
    }
    if (!line.empty() && line.size() + 1 + word.size() > w) {
      wrapped.push_back(std::move(line));
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty())
    wrapped.push_back(std::move(line));
  return wrapped;
}

Result<std::unique_ptr<Terminal>> OpenTerminal(const TerminalOptions& options) {
  std::string term = options.term;
  if (term.empty()) {
    const char* env = std::getenv("TERM");
    if (env == nullptr || *env == '\0') {
      return Status::Error("The TERM environment variable is not set; Tessel needs a terminal.");
    }
    term = env;
  }
  auto terminal = std::make_unique<CursesTerminal>(options);
  if (Status status = terminal->Open(term, options.mouse); !status)
    return status;
  return std::unique_ptr<Terminal>(std::move(terminal));
}

}  // namespace tessel