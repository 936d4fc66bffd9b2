/*
 * Builds log lines and appends them to the log file, opening and closing it anew for each text.
 * LogHeader writes the dated title line and LogLine adds single entries; both set the shared
 * usable flag from the outcome. LogLine also heeds that flag, so after a failed write or close no
 * further entries are tried unless a header succeeds.
 */
#include "core/log.h"

#include <cstdio>
#include <span>

#include "core/context.h"
#include "ui/dates.h"

namespace tessel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Control characters could end a line early or drive a log viewer; message
// content reaches the log only as printable bytes.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127)
      c = '?';
  }
  return out;
}

// Keeps the last two digits, so the year 1991 comes out as "91".
std::string TwoDigits(int value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", value % 100);
  return buf;
}

// Appends one text to the log file; true when both the write and the close
// succeeded. A failed open returns nullopt and leaves the flag alone.
std::optional<bool> AppendToLog(Context& ctx, const std::string& line) {
  OpenOptions options;
  options.mode = OpenMode::kAppendDenyNone;
  options.create = true;
  auto file = ctx.fs.Open(ctx.log.path, options);
  if (!file.ok())
    return std::nullopt;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
  const bool written = (*file)->Append(std::span<const std::uint8_t>(bytes, line.size())).ok();
  const bool closed = (*file)->Close().ok();
  return written && closed;
}

}  // namespace

// The first two characters stay in front of the time as the entry's mark: "+ New" at 9:05:07 with
// ":" becomes "+  9:05:07  New". Text shorter than that goes in front whole.
std::string LogLineText(std::string_view text, const LocalDateTime& now, char time_separator) {
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "%2d%c%02d%c%02d", now.hour % 100, time_separator,
                now.minute % 100, time_separator, now.second % 100);
  const std::string clean = Printable(text);
  const std::size_t head = clean.size() < 2 ? clean.size() : 2;
  return clean.substr(0, head) + stamp + "  " + clean.substr(head);
}

std::string LogHeaderText(const LocalDateTime& now) {
  // Values out of range fall back to the first name, which keeps both substr calls inside the name
  // tables.
  const int weekday = (now.weekday >= 0 && now.weekday <= 6) ? now.weekday : 0;
  const int month = (now.month >= 1 && now.month <= 12) ? now.month : 1;
  std::string line = std::string(10, '-') + "  ";
  line += kWeekdayNames.substr(static_cast<std::size_t>(weekday) * 3, 3);
  line += " " + TwoDigits(now.day) + " ";
  line += kMonthNames.substr(static_cast<std::size_t>(month - 1) * 3, 3);
  line += " " + TwoDigits(now.year) + ", " + std::string(kProgramTitle);
  return line;
}

void LogLine(Context& ctx, std::string_view text) {
  if (!ctx.log.enabled || !ctx.log.usable)
    return;
  const std::string line =
      LogLineText(text, ctx.clock.Now(), ctx.country.time_separator) + std::string(kLineEnd);
  const auto result = AppendToLog(ctx, line);
  // A failed open leaves usable as it was, so the next entry tries again.
  if (!result)
    return;
  ctx.log.usable = *result;
  if (*result)
    ++ctx.log.lines_written;
}

void LogHeader(Context& ctx) {
  // Unlike LogLine this does not look at usable, because its own result sets it.
  if (!ctx.log.enabled)
    return;
  const std::string text =
      std::string(kLineEnd) + LogHeaderText(ctx.clock.Now()) + std::string(kLineEnd);
  const auto result = AppendToLog(ctx, text);
  if (!result)
    return;
  ctx.log.usable = *result;
  // Counts two: the line end in front and the header itself.
  if (*result)
    ctx.log.lines_written += 2;
}

}  // namespace tessel
