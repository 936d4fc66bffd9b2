// The program's common ways of reporting: the activity log, the fatal-error
// path, the warning boxes, the sound policy and effects, and the exit
// summary. Every command reports through these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "platform/clock.h"

namespace tessel {

struct Context;

// Ends a run: thrown by FatalError and ExitSummary (and the early stops of
// start-up) and caught only by the main routine, which restores the
// terminal and returns exit status 0. Deliberately not a std::exception, so
// no handler for ordinary failures can swallow it. Tests catch it to run
// whole start-ups.
struct RunEnded {
  // For an early stop before the screen was set up: the text to print on
  // the terminal after it has been restored (empty otherwise).
  std::string early_text;
  // The fatal message of a run ended by FatalError, whole: the alternate
  // screen that showed it is gone once the terminal is restored, so it is
  // written on standard error then (empty otherwise).
  std::string fatal_text;
};

// The activity log: the file, the -log flag and the usable flag. The usable
// flag is off until the log header has been written and is cleared for good
// by the first failed write.
struct Log {
  std::string path;
  bool enabled = false;  // -log
  bool usable = false;
  int lines_written = 0;  // lines appended this run, header lines included
};

// Appends "mark text" with the time stamp inserted behind the mark when both
// log flags are on. Control characters in the text are written as "?".
void LogLine(Context& ctx, std::string_view text);
// Writes the start-of-run header line; the only way to make the log usable.
void LogHeader(Context& ctx);

// Shows message on row 25 over the desktop image, logs it, sounds the
// alarm, waits five seconds and ends through the exit summary. The run's
// end carries the message whole for standard error, or `full` instead when
// it says more than the screen can (the file a fixed text does not name).
[[noreturn]] void FatalError(Context& ctx, std::string_view message,
                             std::string_view full = {});
// Logs the duration of the run and ends it (exit status 0).
[[noreturn]] void ExitSummary(Context& ctx);

enum class WarningKind {
  kNoComspec,    // the command processor is missing
  kSwapFailed,   // swapping for a child program failed
  kReadOnly,     // the base is opened read-only
  kDoubleDos,    // running under DoubleDOS
  kNoHexMemory,  // not enough memory for the hex view of a text
  kNoTempFile,   // a temporary file could not be created
};
// Shows one of the warning boxes, logs it, waits for a key (90 seconds at
// most) and restores the screen.
void WarningBox(Context& ctx, WarningKind kind);

// Whether a sound may be played now (the audio window and -quiet).
bool SoundsAllowed(const Context& ctx);
void AlarmSound(Context& ctx);
// A one-shot message on the message line that needs no answer ("Unable to
// locate message #12"): the beep when sounds are allowed, then two seconds
// that no key shortens.
void ShowComplaint(Context& ctx, std::string_view text);

// How a command tells a failure that ends it: the text on the message line,
// logged behind its mark ("! " errors, "? " things missing or failed; empty:
// not logged), the alarm or the error beep when sounds are allowed, then a
// wait of wait_steps half seconds or a key.
struct FailureReport {
  std::string_view log_mark = "! ";
  bool alarm = true;
  int wait_steps = 10;
};
void ReportFailure(Context& ctx, std::string_view text, const FailureReport& how = {});
void NoiseSound(Context& ctx);

// The pure pieces, for the reporting operations and their tests.

// The log line of a text: the time stamp (hour in two places, the
// separator, two-digit minute and second) and two blanks inserted before
// the third character; control characters replaced by "?".
std::string LogLineText(std::string_view text, const LocalDateTime& now, char time_separator);
// "----------  Sun 20 Dec 26, Tessel [2.25]": the year in two digits.
std::string LogHeaderText(const LocalDateTime& now);
// Seconds of a run measured in timer ticks: a day's ticks are added when the
// end lies below the start (midnight passed); one second is added, as the
// count is started late.
double ElapsedSeconds(std::uint32_t start_ticks, std::uint32_t end_ticks);
// "1 hour, 2 minutes and 5 seconds", "1 minute and 1 second", "59 seconds".
std::string DurationText(double seconds);
// Sound allowed at minute of the day `now` for the window and -quiet. A
// window whose start lies after its end crosses midnight.
bool SoundAllowedAt(const AudioWindow& window, bool quiet, int now);

}  // namespace tessel
