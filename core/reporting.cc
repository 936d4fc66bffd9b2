// The fatal-error path, the exit summary and the sound policy.
#include <cmath>
#include <string>

#include "core/context.h"
#include "core/log.h"

namespace tessel {
namespace {

constexpr std::uint32_t kTicksPerDay = 1573040;
constexpr double kTicksPerSecond = 18.2;
constexpr int kFatalPauseMs = 5000;

std::string Count(long n, std::string_view unit) {
  return std::to_string(n) + std::string(unit) + (n > 1 ? "s" : "");
}

}  // namespace

double ElapsedSeconds(std::uint32_t start_ticks, std::uint32_t end_ticks) {
  std::uint64_t end = end_ticks;
  if (end < start_ticks)
    end += kTicksPerDay;  // midnight passed
  return static_cast<double>(end - start_ticks) / kTicksPerSecond + 1.0;
}

std::string DurationText(double seconds) {
  double s = seconds;
  if (s > 3600) {
    const long h = static_cast<long>(std::trunc(s / 3600));
    s -= 3600.0 * static_cast<double>(h);
    const long m = static_cast<long>(std::trunc(s / 60));
    s -= 60.0 * static_cast<double>(m);
    const long sec = static_cast<long>(std::trunc(s));
    return Count(h, " hour") + ", " + Count(m, " minute") + " and " + Count(sec, " second");
  }
  if (s > 60) {
    const long m = static_cast<long>(std::trunc(s / 60));
    const long sec = static_cast<long>(std::trunc(s - 60.0 * static_cast<double>(m)));
    return Count(m, " minute") + " and " + Count(sec, " second");
  }
  return Count(static_cast<long>(std::trunc(s)), " second");
}

bool SoundAllowedAt(const AudioWindow& window, bool quiet, int now) {
  if (quiet)
    return false;
  if (window.start == 0 && window.end == 0)
    return true;
  if (window.start <= window.end)
    return now >= window.start && now <= window.end;
  // A window that crosses midnight: from its start to midnight and from
  // midnight to its end.
  return now >= window.start || now <= window.end;
}

bool SoundsAllowed(const Context& ctx) {
  const LocalDateTime now = ctx.clock.Now();
  return SoundAllowedAt(ctx.settings.audio, ctx.flags.quiet, now.hour * 60 + now.minute);
}

void AlarmSound(Context& ctx) {
  ctx.display.Sound(SoundEffect::kAlarm);
}

void ShowComplaint(Context& ctx, std::string_view text) {
  constexpr int kComplaintMs = 2000;
  ctx.screen.ShowMessage(text);
  if (SoundsAllowed(ctx))
    ctx.keyboard.Beep();
  ctx.screen.Present();
  ctx.clock.SleepMs(kComplaintMs);
}

void ReportFailure(Context& ctx, std::string_view text, const FailureReport& how) {
  ctx.screen.ShowMessage(text);
  if (!how.log_mark.empty())
    LogLine(ctx, std::string(how.log_mark) + std::string(text));
  if (SoundsAllowed(ctx)) {
    if (how.alarm)
      AlarmSound(ctx);
    else
      ctx.keyboard.Beep();
  }
  ctx.keyboard.WaitForKey(how.wait_steps);
}

void NoiseSound(Context& ctx) {
  ctx.display.Sound(SoundEffect::kNoise);
}

void FatalError(Context& ctx, std::string_view message, std::string_view full) {
  ctx.screen.RestoreScreen(ctx.desktop);
  ctx.screen.ShowMessage(message);
  LogLine(ctx, "! Fatal error: " + std::string(message));
  // The filter's swap file is private to this run; nothing reads it after.
  if (ctx.filter_active()) {
    ctx.fs.ClearAttributes(ctx.filter_file);
    if (ctx.fs.Remove(ctx.filter_file).ok())
      ctx.filter_file.clear();
  }
  bool closed = false;
  if (ctx.header_file && ctx.header_file->is_open())
    closed = ctx.header_file->Close().ok();
  if (!closed || SoundsAllowed(ctx))
    AlarmSound(ctx);
  ctx.screen.Present();
  // The pause lets the message be read; with the terminal gone no one can,
  // and a hung-up session should end at once.
  if (!ctx.input.TerminalGone())
    ctx.clock.SleepMs(kFatalPauseMs);
  try {
    ExitSummary(ctx);
  } catch (RunEnded& end) {
    end.fatal_text = std::string(full.empty() ? message : full);
    throw;
  }
}

void ExitSummary(Context& ctx) {
  const double seconds = ElapsedSeconds(ctx.start_ticks, ctx.clock.Ticks());
  LogLine(ctx, "+ Finished after " + DurationText(seconds) + ".");
  // The shell's own screen comes back when the terminal leaves the
  // alternate screen; here only the cursor and the typed keys are reset.
  ctx.screen.RestoreCursor();
  ctx.screen.Present();
  ctx.input.Flush();
  throw RunEnded{};
}

}  // namespace tessel
