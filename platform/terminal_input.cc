#include "platform/terminal_input.h"

#include <termios.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/screen_buffer.h"

namespace tessel {
namespace {

constexpr std::size_t kReadChunk = 512;
// A flush reads at most this many chunks, so a terminal that never stops
// sending cannot hold the program in it.
constexpr int kMaxFlushRounds = 64;

bool SameMouse(const MouseState& a, const MouseState& b) {
  return a.col0 == b.col0 && a.row0 == b.row0 && a.cell_col0 == b.cell_col0 &&
         a.cell_row0 == b.cell_row0 && a.left == b.left && a.right == b.right &&
         a.left_presses == b.left_presses && a.right_presses == b.right_presses;
}

}  // namespace

std::uint64_t MonotonicNowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TerminalInput::TerminalInput(int fd, TerminalSignals* signals, std::function<void()> on_resize)
    : fd_(fd), signals_(signals), on_resize_(std::move(on_resize)) {}

bool TerminalInput::BreakRequested() const {
  return break_key_ || hung_up_ || (signals_ != nullptr && signals_->BreakRequested());
}

bool TerminalInput::TerminalGone() {
  if (hung_up_)
    return true;
  pollfd fd{fd_, 0, 0};  // POLLHUP and POLLERR are reported unasked
  if (poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
    HangUp();
  return hung_up_;
}

bool TerminalInput::Wait(int timeout_ms) {
  const bool forever = timeout_ms < 0;
  const std::uint64_t deadline =
      MonotonicNowMs() + static_cast<std::uint64_t>(std::max(timeout_ms, 0));
  // The blocking poll itself takes in what is already there, so no poll
  // without a wait comes first (a wait of 0 still polls once).
  bool polled = false;
  for (;;) {
    if (Ready()) {
      mouse_changed_ = false;
      return true;
    }
    std::uint64_t now = MonotonicNowMs();
    if (!forever && now >= deadline && polled)
      return false;
    int wait = forever ? -1 : static_cast<int>(deadline > now ? deadline - now : 0);
    if (decoder_.Pending()) {
      // Wake up in time to resolve a lone ESC.
      std::uint64_t due = decoder_.DeadlineMs();
      int until = due > now ? static_cast<int>(due - now) : 0;
      wait = wait < 0 ? until : std::min(wait, until);
    }
    Service(wait);
    polled = true;
  }
}

std::optional<BiosKey> TerminalInput::TakeKey() {
  if (keys_.empty())
    Service(0);
  if (keys_.empty())
    return std::nullopt;
  BiosKey key = keys_.front();
  keys_.pop_front();
  return key;
}

bool TerminalInput::KeyWaiting() {
  Service(0);
  return !keys_.empty();
}

void TerminalInput::Flush() {
  for (int round = 0; round < kMaxFlushRounds; ++round) {
    if (Service(0))
      continue;
    if (!decoder_.Pending())
      break;
    // Half a sequence is here: wait for its rest (at most the escape
    // timeout), so its tail is not taken for keys afterwards.
    std::uint64_t now = MonotonicNowMs();
    std::uint64_t due = decoder_.DeadlineMs();
    Service(due > now ? static_cast<int>(due - now) : 0);
  }
  Reset();
  mouse_.left = mouse_.right = false;
  mouse_.left_presses = mouse_.right_presses = 0;
  mouse_changed_ = false;
}

void TerminalInput::ReadKeySuspended() {
  termios found{};
  const bool tty = tcgetattr(fd_, &found) == 0;
  if (tty) {
    termios raw = found;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
  }
  Reset();
  // The child's screen is in view whatever the size: its key counts.
  const bool discarding = discarding_;
  discarding_ = false;
  while (keys_.empty() && !BreakRequested() && !hung_up_)
    Service(-1);
  discarding_ = discarding;
  // The rest of a key's sequence must not reach the screen after the modes
  // are back.
  Flush();
  if (tty)
    tcsetattr(fd_, TCSANOW, &found);
}

void TerminalInput::Reset() {
  decoder_.Reset();
  keys_.clear();
}

bool TerminalInput::Service(int wait_ms) {
  pollfd fds[2];
  nfds_t count = 0;
  int tty_slot = -1;
  int wake_slot = -1;
  if (!hung_up_) {
    tty_slot = static_cast<int>(count);
    fds[count++] = pollfd{fd_, POLLIN, 0};
  }
  if (signals_ != nullptr) {
    wake_slot = static_cast<int>(count);
    fds[count++] = pollfd{signals_->wake_fd(), POLLIN, 0};
  }
  int ready = poll(fds, count, wait_ms);
  bool got_bytes = false;
  if (ready > 0) {
    if (wake_slot >= 0 && (fds[wake_slot].revents & POLLIN)) {
      TerminalSignals::Pending pending = signals_->TakePending();
      if (pending.resized && on_resize_)
        on_resize_();
    }
    if (tty_slot >= 0) {
      short revents = fds[tty_slot].revents;
      if (revents & POLLIN) {
        got_bytes = ReadAvailable();
      } else if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
        HangUp();
      }
    }
  }
  decoder_.Timeout(MonotonicNowMs());
  TakeEvents();
  return got_bytes;
}

bool TerminalInput::ReadAvailable() {
  std::uint8_t buffer[kReadChunk];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.Add(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)),
                 MonotonicNowMs());
    return true;
  }
  // End of input, or the terminal went away: nobody can type any more.
  if (n == 0 || (errno != EINTR && errno != EAGAIN))
    HangUp();
  return false;
}

void TerminalInput::HangUp() {
  hung_up_ = true;
  // No release will ever be reported: the buttons are up.
  mouse_.left = mouse_.right = false;
  mouse_.left_presses = mouse_.right_presses = 0;
}

void TerminalInput::TakeEvents() {
  while (std::optional<InputEvent> event = decoder_.Take()) {
    switch (event->kind) {
      case InputEvent::Kind::kKey:
        if (!discarding_)
          keys_.push_back(event->key);
        break;
      case InputEvent::Kind::kBreak:
        break_key_ = true;
        break;
      case InputEvent::Kind::kMouse:
        if (!discarding_)
          Absorb(event->mouse);
        break;
    }
  }
}

MouseState TerminalInput::Mouse() const {
  MouseState state = mouse_;
  if (park_pending_) {
    state.col0 = parked_col0_;
    state.row0 = parked_row0_;
  } else {
    state.col0 = parked_col0_ + (mouse_.cell_col0 - reference_col0_);
    state.row0 = parked_row0_ + (mouse_.cell_row0 - reference_row0_);
  }
  return state;
}

void TerminalInput::ParkPointer(int col0, int row0) {
  parked_col0_ = col0;
  parked_row0_ = row0;
  reference_col0_ = mouse_.cell_col0;
  reference_row0_ = mouse_.cell_row0;
  park_pending_ = !have_pointer_;
}

void TerminalInput::Absorb(const MouseReport& report) {
  using Button = MouseReport::Button;
  if (report.button == Button::kWheelUp || report.button == Button::kWheelDown)
    return;
  MouseState before = Mouse();
  // The image is 80x25 at the top-left; a pointer beyond it is at its edge.
  mouse_.cell_col0 = std::clamp(report.col0, 0, kScreenCols - 1);
  mouse_.cell_row0 = std::clamp(report.row0, 0, kScreenRows - 1);
  have_pointer_ = true;
  if (park_pending_) {
    // The first report after parking tells where the pointer was.
    reference_col0_ = mouse_.cell_col0;
    reference_row0_ = mouse_.cell_row0;
    park_pending_ = false;
  }
  auto track = [&](bool& down, int& presses) {
    if (!report.press) {
      down = false;
    } else if (report.motion) {
      down = true;  // dragging: it is held
    } else {
      if (!down)
        ++presses;
      down = true;
    }
  };
  switch (report.button) {
    case Button::kLeft:
      track(mouse_.left, mouse_.left_presses);
      break;
    case Button::kRight:
      track(mouse_.right, mouse_.right_presses);
      break;
    case Button::kNone:
      if (!report.press)
        mouse_.left = mouse_.right = false;  // "released", not saying which
      break;
    default:
      break;
  }
  if (!SameMouse(before, Mouse()))
    mouse_changed_ = true;
}

}  // namespace tessel
