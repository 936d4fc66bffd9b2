#include "host/external_programs.h"

#include <string>

#include "core/context.h"
#include "core/log.h"
#include "host/child_program.h"
#include "msgbase/lastread.h"
#include "ui/field_editor.h"

namespace tessel {
namespace {

constexpr int kDosCommandWidth = 65;
constexpr int kDosCommandCol = 15;

// The new-message line of the editor's run.
void LogNewMessages(Context& ctx, long count, const std::string& command) {
  if (count == 1) {
    LogLine(ctx, ": One new message has been created while executing " + command);
  } else if (count > 1) {
    LogLine(ctx, ": " + std::to_string(count) + " new messages were created while executing " +
                     command);
  }
}

}  // namespace

void ShellToDos(Context& ctx) {
  LogLine(ctx, ": Shelling to DOS");
  if (RunChildProgram(ctx, ChildRun{}).ran)
    LogLine(ctx, ": Back from DOS");
}

void RunDosCommand(Context& ctx) {
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  screen.ClearMessageLine();
  screen.WriteAt(2, kScreenRows, "DOS command:", c.StatusColour);
  // What a shell reads as it is typed: no code page 437 letters, which
  // would reach it as other bytes.
  const EditFieldOptions field =
      StatusLineField(c, kDosCommandCol, kDosCommandWidth, KeySet::Range(32, 126));
  std::string& command = ctx.settings.dos_command;
  // A command longer than the field would run cut, as another command.
  if (command.size() > static_cast<std::size_t>(kDosCommandWidth))
    command.clear();
  const KeyCode end = EditField(ctx.keyboard, ctx.country, command, field);
  if (end == key::kEsc || command.empty())
    return;
  const std::string quoted = "\"" + command + "\"";
  LogLine(ctx, ": Executing " + quoted);
  if (RunChildProgram(ctx, ChildRun{command, true, true}).ran)
    LogLine(ctx, ": Back from " + quoted);
}

void RunExternalEditor(Context& ctx, bool from_list) {
  const std::string command = ctx.settings.externedit;
  const NodeId node = ctx.list.current();
  const int folder = node != kNoNode ? ctx.list[node].board : 0;
  const long msgnum = node != kNoNode ? ctx.list[node].msgnum : 0;
  const bool sync = ctx.settings.synchronized && node != kNoNode;
  // A missing or locked file only means the editor starts where it likes.
  if (sync) {
    (void)WriteFirstLastRead(ctx.fs, ctx.settings.base_dir, folder,
                             static_cast<std::uint16_t>(msgnum));
  }
  LogLine(ctx, ": Executing " + command);
  const ChildOutcome outcome = RunChildProgram(ctx, ChildRun{command, false, false});
  if (!outcome.ran)
    return;
  LogLine(ctx, ": Back from " + command);
  if (outcome.appended > 0) {
    ctx.list.set_count(ctx.list.count() + static_cast<std::int32_t>(outcome.appended));
    LogNewMessages(ctx, outcome.appended, command);
  }
  if (!from_list || ctx.list_control == nullptr)
    return;
  ctx.list_control->RedrawPage();
  if (!sync)
    return;
  const std::optional<std::uint16_t> pointer =
      ReadFirstLastRead(ctx.fs, ctx.settings.base_dir, folder);
  if (pointer && *pointer != msgnum)
    ctx.list_control->LocateOrComplain(*pointer);
}

void RunReplyLinker(Context& ctx) {
  LogLine(ctx, ": Complete reply-linking via external program");
  if (!RunChildProgram(ctx, ChildRun{ctx.settings.externlink, false, false}).ran)
    return;
  // The linker writes its own lines into the log: a new header sets ours
  // apart from them.
  LogHeader(ctx);
  LogLine(ctx, ": Back from external reply-linking program");
}

void ShellCommand(CommandCall& call) { ShellToDos(call.ctx); }
void DosCommandCommand(CommandCall& call) { RunDosCommand(call.ctx); }
void EditorCommand(CommandCall& call) { RunExternalEditor(call.ctx, !call.passed_on); }
void ReplyLinkerCommand(CommandCall& call) { RunReplyLinker(call.ctx); }

}  // namespace tessel
