// The browser's own commands: thin calls into the main screen, the message
// text command of the list and the toggles of the loop.
#include "browser/list_commands.h"

#include "browser/main_screen.h"
#include "core/context.h"
#include "core/log.h"
#include "core/rebuild_reporter.h"
#include "core/toggles.h"
#include "msgbase/base_files.h"
#include "msgbase/index_rebuild.h"
#include "msgbase/list_load.h"
#include "view/header_view.h"
#include "view/viewer.h"

namespace tessel {
namespace {

constexpr std::string_view kDeletedTextRefusal =
    "It's impossible to display the text of a deleted message.";
constexpr int kRefusalWaitSteps = 10;

}  // namespace

MainScreen& PageOf(CommandCall& call) {
  // The main loop hangs its MainScreen in the context for every command it
  // runs; the table's browser rows are only ever called from there.
  return static_cast<MainScreen&>(*call.ctx.list_control);
}

void LineDownCommand(CommandCall& call) { PageOf(call).LineDown(); }
void LineUpCommand(CommandCall& call) { PageOf(call).LineUp(); }
void RowHomeCommand(CommandCall& call) { PageOf(call).RowHome(); }
void RowEndCommand(CommandCall& call) { PageOf(call).RowEnd(); }
void PageUpCommand(CommandCall& call) { PageOf(call).PageUp(); }
void PageDownCommand(CommandCall& call) { PageOf(call).PageDown(); }
void FirstMessageCommand(CommandCall& call) { PageOf(call).FirstMessage(); }
void LastMessageCommand(CommandCall& call) { PageOf(call).LastMessage(); }
void AutoScrollUpCommand(CommandCall& call) { PageOf(call).AutoScroll(false); }
void AutoScrollDownCommand(CommandCall& call) { PageOf(call).AutoScroll(true); }
void LocateCommand(CommandCall& call) { PageOf(call).LocateCommand(static_cast<char>(call.key)); }
void ReplyChainCommand(CommandCall& call) { PageOf(call).FollowReply(call.key == '+'); }
void NextTaggedCommand(CommandCall& call) { PageOf(call).NextTagged(); }
void PreviousTaggedCommand(CommandCall& call) { PageOf(call).PreviousTagged(); }

void ToggleTagCommand(CommandCall& call) {
  MainScreen& page = PageOf(call);
  page.ToggleTag();
  page.LineDown();
}
void ClearTagsCommand(CommandCall& call) { PageOf(call).ClearAllTags(); }
void InvertTagsCommand(CommandCall& call) { PageOf(call).InvertAllTags(); }

void EnterCommand(CommandCall& call) {
  if (call.ctx.settings.headerview) {
    HeaderViewCommand(call);
  } else {
    MessageTextCommand(call);
  }
}

void MessageTextCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  MainScreen& page = PageOf(call);
  const NodeId node = page.current();
  if (node == kNoNode)
    return;
  Result<MsgHdr> header = ctx.header_file->Read(ctx.list[node].recno);
  if (!header.ok())
    return;
  ctx.current_header = *header;
  if (IsDeleted(*header)) {
    page.SetBar(true);
    ctx.screen.ShowMessage(kDeletedTextRefusal);
    ctx.keyboard.WaitForKey(kRefusalWaitSteps);
    return;
  }
  ViewMessage(ctx, true);
}

void RebuildIndexCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  MainScreen& page = PageOf(call);
  ProgramRebuildReporter reporter(ctx);
  Status st = RebuildIndexFilesShown(ctx.fs, ctx.settings.base_dir, *ctx.header_file, ctx.screen,
                                     ctx.keyboard, reporter, page.MainImage());
  if (!st.ok())
    FatalError(ctx, st.message());
  bool opened = false;
  const std::string info_path = BaseFilePath(ctx.fs, ctx.settings.base_dir, kMsgInfoName);
  if (std::optional<MsgInfo> info = ReadMsgInfoFile(ctx.fs, info_path, &opened))
    page.SetFolderCounts(*info);
  page.WriteStatusLine();
}

void ToggleNumberBaseCommand(CommandCall& call) { PageOf(call).ToggleNumberBase(); }

void ToggleHeaderViewCommand(CommandCall& call) {
  Settings& settings = call.ctx.settings;
  settings.headerview = !settings.headerview;
  PageOf(call).WriteEnterText();
}

void ToggleFastKeyboardCommand(CommandCall& call) {
  Settings& settings = call.ctx.settings;
  settings.fastkeyboard = !settings.fastkeyboard;
  call.ctx.keyboard.SetTypematic(settings.fastkeyboard);
}

void TogglePrintToFileCommand(CommandCall& call) {
  call.ctx.settings.print2file = !call.ctx.settings.print2file;
}

void ToggleAccessCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  MainScreen& page = PageOf(call);
  Settings& settings = ctx.settings;
  bool read_write = !settings.accessmode;
  if (Status st = ctx.header_file->ToggleAccess(&read_write); !st.ok())
    FatalError(ctx, st.message());
  settings.accessmode = read_write;
  if (read_write) {
    // Only records beyond the highest one the list knows are new, so
    // nothing already in the list is appended twice.
    page.AppendArrivedMessages();
    // The read-write open proved that writing is possible; browsing goes on
    // in the shared reading mode so the other programs can keep writing.
    if (Status st = ctx.header_file->SwitchToReading(); !st.ok())
      FatalError(ctx, st.message());
  }
  page.WriteHeadingEnd();
}

void ToggleShortcutsCommand(CommandCall& call) {
  call.ctx.settings.shortcuts = !call.ctx.settings.shortcuts;
}

void ToggleWisdomCommand(CommandCall& call) {
  FlipWisdom(call.ctx);
  PageOf(call).RedrawPage();
}

void ToggleSynchronizedCommand(CommandCall& call) {
  call.ctx.settings.synchronized = !call.ctx.settings.synchronized;
}

}  // namespace tessel
