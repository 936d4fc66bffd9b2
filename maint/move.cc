/*
 * Gives the tagged messages another folder by rewriting the board byte in their headers within one
 * write session. MoveCommand asks for the folder, begins the write, lets MoveTagged walk the list
 * and ends the write before it reports. The list node, the moved counts and the status line change
 * only after a header is written, so a walk cut short by a write failure leaves them in step with
 * the headers already changed.
 */
#include "maint/move.h"

#include <string>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "maint/folder_choice.h"
#include "msgbase/header_reader.h"

namespace tessel {
namespace {

constexpr int kReportWaitSteps = 10;

// Gives every tagged message of the list the folder `to`; the node copies
// and the status line's counts follow each header written.
long MoveTagged(Context& ctx, WriteSession& session, int to) {
  long moved = 0;
  HeaderReader reader(session.header_file());
  MsgList& list = ctx.list;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag == 0)
      continue;
    Result<MsgHdr> header = reader.Read(list[n].recno);
    // An unreadable header and a message already in the folder are passed over without being
    // counted.
    if (!header.ok() || header->board == to)
      continue;
    // Taken before the board is overwritten, because MessageMoved needs the folder the message
    // left.
    const int from = header->board;
    header->board = static_cast<std::uint8_t>(to);
    if (Status written = session.WriteHeader(list[n].recno, *header); !written) {
      ReportWriteFailure(ctx, written.message());
      break;
    }
    ++moved;
    ++ctx.moved_messages;
    list.SetBoard(n, static_cast<std::uint8_t>(to));
    // The status line counts the active messages of a folder: a deleted
    // one was in none of them.
    if (ctx.list_control != nullptr && !IsDeleted(*header))
      ctx.list_control->MessageMoved(from, to);
  }
  return moved;
}

}  // namespace

void MoveCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list.CountTags() == 0) {
    ctx.screen.ShowMessage("There are no messages tagged for moving to an other folder.");
    ctx.keyboard.WaitForKey(kReportWaitSteps);
    return;
  }
  const int source = ctx.selected_folder;
  const int dest = AskDestinationFolder(
      ctx, "Select the destination board for the tagged messages", DestinationRules{source, true});
  if (dest == 0)
    return;
  // Choosing the source folder is answered with a beep; a result of 0 just ends the command.
  if (dest == source) {
    if (SoundsAllowed(ctx))
      ctx.keyboard.Beep();
    return;
  }
  ctx.screen.ShowMessage("Please wait while moving messages...");
  ctx.screen.Present();
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return;
  const long moved = MoveTagged(ctx, session, dest);
  // Reached after a failed or empty walk as well, so a write that was begun is also ended.
  EndBaseWrite(ctx, session);
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  if (moved == 0)
    return;
  const std::string to = "board #" + std::to_string(dest);
  const std::string from = "board #" + std::to_string(source);
  if (moved == 1) {
    ctx.screen.ShowMessage("One message has been moved to " + to);
    LogLine(ctx, "- Moved one message from " + from + " to " + to);
  } else {
    const std::string n = std::to_string(moved);
    ctx.screen.ShowMessage(n + " messages have been moved to " + to);
    LogLine(ctx, "- Moved " + n + " messages from " + from + " to " + to);
  }
  ctx.keyboard.WaitForKey(kReportWaitSteps);
}

}  // namespace tessel
