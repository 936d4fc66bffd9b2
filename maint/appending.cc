/*
 * Guards an append at three points: the number to count on from, the list entry for the new record
 * and the match between index files and headers.
 */
#include "maint/appending.h"

#include <algorithm>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/base_files.h"
#include "msgbase/write_session.h"

namespace tessel {

std::int32_t HighestNumberInUse(const Context& ctx, const MsgInfo& info) {
  // With a counter of 120 and a listed message 135, the result is 135.
  std::int32_t highest = std::max<std::int32_t>(info.high, ctx.list.HighestNumber());
  if (ctx.filter_active())
    highest = std::max<std::int32_t>(highest, ctx.full_list.HighestNumber());
  return highest;
}

void AddToList(Context& ctx, const MsgHdr& header, std::uint32_t recno) {
  MsgNode node;
  node.board = header.board;
  node.msgnum = header.msgnum;
  node.recno = recno;
  ctx.list.Append(node);
  ctx.list.set_count(ctx.list.count() + 1);
}

bool IndexInStep(Context& ctx, const std::string& dir, const std::function<void()>& rebuild) {
  if (CountBaseRecords(ctx.fs, dir).agree())
    return true;
  if (ctx.keyboard.AskYesNo(kRebuildFirstQuestion, true) != Answer::kYes)
    return false;
  rebuild();
  // The callback returns nothing, so its success is judged by counting the records again.
  if (CountBaseRecords(ctx.fs, dir).agree())
    return true;
  ReportFailure(ctx, kIndexOutOfStepText, {.log_mark = ""});
  return false;
}

}  // namespace tessel
