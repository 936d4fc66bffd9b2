#include "host/child_program.h"

#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_file.h"
#include "ui/system_info.h"

namespace tessel {
namespace {

constexpr std::uint8_t kChildLineAttr = 0x17;
constexpr std::uint8_t kPlainAttr = 0x07;
// The cursor waits on the blank between ":" and "]".
constexpr int kPromptCursorBack = 3;

// The shell's prompt gets a line that says how to come back; once a run, so
// a second shell does not show it twice.
void PrepareShellPrompt(Context& ctx) {
  if (ctx.prompt_changed)
    return;
  PromptForShell(ctx.system,
                 "Type \"Exit\" to return to " + ctx.settings.program_name + "$_$_" +
                     ctx.settings.prompt);
  ctx.prompt_changed = true;
}

// After the child: the header file open again, in the mode the access
// setting asks for if it can be had (the child may hold it for writing),
// else for browsing.
void ReopenHeaderFile(Context& ctx, std::uint32_t position) {
  HeaderFile& header = *ctx.header_file;
  bool read_write = ctx.settings.accessmode;
  if (!header.OpenForRun(&read_write).ok())
    FatalError(ctx, UnableToOpenText(header.path()) + " after DOS command");
  ctx.settings.accessmode = read_write;
  header.Seek(position);
  if (Status reading = header.SwitchToReading(); !reading.ok())
    FatalError(ctx, reading.message());
}

}  // namespace

ChildOutcome RunChildProgram(Context& ctx, const ChildRun& run) {
  ChildOutcome outcome;
  if (ctx.settings.comspec.empty()) {
    WarningBox(ctx, WarningKind::kNoComspec);
    return outcome;
  }
  if (!ctx.swap_available) {
    WarningBox(ctx, WarningKind::kSwapFailed);
    return outcome;
  }
  outcome.ran = true;
  Screen& screen = ctx.screen;
  const ScreenBuffer saved = screen.SaveScreen();
  HeaderFile& header = *ctx.header_file;
  const std::uint32_t position = header.position();
  // The child may write the base (an editor, a tosser): nothing of ours
  // holds it meanwhile.
  if (header.is_open() && !header.Close().ok())
    FatalError(ctx, UnableToCloseText(header.path()));
  screen.Present();
  ctx.display.Suspend();
  ctx.keyboard.FlushKeyboard();

  if (run.announce) {
    ctx.display.WriteSuspended("\n", kPlainAttr);
    ctx.display.WriteSuspended(" executing " + run.command + " ", kChildLineAttr);
    ctx.display.WriteSuspended("\n\n", kPlainAttr);
  }
  if (run.command.empty()) {
    PrepareShellPrompt(ctx);
    // Shells here prompt with PS1, not PROMPT: the way back is said once.
    ctx.display.WriteSuspended("Type \"exit\" to return to " + ctx.settings.program_name + ".\n\n",
                               kPlainAttr);
  }
  // A processor that cannot be started ran nothing: there is no output to
  // wait over, and the operator is told once the screen is back.
  const bool started = ctx.system.RunCommand(run.command) != kCommandNotStarted;
  if (run.wait_for_key && started) {
    ctx.display.WriteSuspended("\n", kPlainAttr);
    ctx.display.WriteSuspended(" [Press any key to return to " + ctx.settings.program_name +
                                   ": ] ",
                               kChildLineAttr, kPromptCursorBack);
    ctx.input.ReadKeySuspended();
    ctx.display.ClearSuspendedLine();
  }

  ctx.display.Resume();
  screen.HideCursor();
  const bool read_write = ctx.settings.accessmode;
  ReopenHeaderFile(ctx, position);
  // Messages the child wrote join the list; a filtered list shows only what
  // its filter chose, so they wait for the filter to be reset.
  if (!ctx.filter_active() && ctx.list_control != nullptr) {
    const std::size_t before = ctx.list.size();
    ctx.list_control->AppendArrivedMessages();
    outcome.appended = static_cast<long>(ctx.list.size() - before);
  }
  screen.RestoreScreen(saved);
  // Another program took the base for writing meanwhile: row 1 must say
  // read-only, as the keys already do.
  if (ctx.settings.accessmode != read_write && ctx.list_control != nullptr)
    ctx.list_control->AccessModeChanged();
  if (!started) {
    WarningBox(ctx, WarningKind::kNoComspec);
    outcome.ran = false;
  }
  screen.Present();
  ctx.keyboard.FlushKeyboard();
  return outcome;
}

}  // namespace tessel
