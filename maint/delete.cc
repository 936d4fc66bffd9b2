/*
 * Deletes the tagged messages, or the highlighted one when none is tagged, after a question and
 * inside one write session. The targets are gathered first, then each goes through DeleteMessage
 * with that session. Once the session has begun, every path runs on to EndBaseWrite, the clearing
 * of the tags and the log.
 */
#include "maint/delete.h"

#include <string>
#include <vector>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "msgbase/message_delete.h"

namespace tessel {
namespace {

std::string DeleteQuestion(std::int32_t tagged) {
  if (tagged == 0)
    return "Delete this message, are you sure [Y,n]?";
  if (tagged == 1)
    return "Delete the one tagged message, are you sure [Y,n]?";
  return "Delete the " + std::to_string(tagged) + " tagged messages, are you sure [Y,n]?";
}

// The messages to delete, in list order: the highlighted one when none is
// tagged, else the tagged ones.
std::vector<NodeId> Targets(const MsgList& list, std::int32_t tagged) {
  std::vector<NodeId> targets;
  if (tagged == 0) {
    if (list.current() != kNoNode)
      targets.push_back(list.current());
    return targets;
  }
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag != 0)
      targets.push_back(n);
  }
  return targets;
}

}  // namespace

void DeleteCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  const std::int32_t tagged = ctx.list.CountTags();
  // Collected before the first deletion, so the loop below does not follow list links while
  // DeleteMessage works on the list.
  const std::vector<NodeId> targets = Targets(ctx.list, tagged);
  // Happens when nothing is tagged and the list has no current node.
  if (targets.empty())
    return;
  if (ctx.keyboard.AskYesNo(DeleteQuestion(tagged), true) != Answer::kYes)
    return;
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return;
  if (tagged >= 2) {
    ctx.screen.ShowMessage("Deleting " + std::to_string(tagged) + " messages, please wait...");
    ctx.screen.Present();
  }
  long deleted = 0;
  for (NodeId node : targets) {
    Result<bool> done = DeleteMessage(session, ctx.list, node, ctx.parked_list());
    if (!done) {
      // The next writes would fail alike; what was deleted stays deleted
      // and is logged below.
      ReportWriteFailure(ctx, done.message());
      break;
    }
    // A call can succeed and still yield false; such a message is not counted.
    if (*done) {
      ++deleted;
      ++ctx.deleted_messages;
    }
  }
  // Reached after a failed deletion too, since the loop breaks and does not return.
  EndBaseWrite(ctx, session);
  ctx.list.ClearTags();
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  if (deleted == 1)
    LogLine(ctx, ": One tagged massage has been deleted");
  else if (deleted > 1)
    LogLine(ctx, ": " + std::to_string(deleted) + " tagged messages have been deleted");
}

}  // namespace tessel
