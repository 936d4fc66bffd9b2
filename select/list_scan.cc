#include "select/list_scan.h"

#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_reader.h"

namespace tessel {
namespace {

// A key typed during the walk; a Control-Break ends the run as it does at
// every wait.
bool KeyPressed(Context& ctx) {
  const bool waiting = ctx.input.KeyWaiting();
  if (ctx.input.BreakRequested())
    FatalError(ctx, "Control-Break was pressed");
  return waiting;
}

}  // namespace

bool ScanList(Context& ctx, std::string_view box, NodeId from,
              const std::function<void(NodeId, const MsgHdr&)>& visit) {
  return ScanListWhile(ctx, box, from, [&](NodeId node, const MsgHdr& header) {
           visit(node, header);
           return true;
         }) != ScanEnd::kKey;
}

ScanEnd ScanListWhile(Context& ctx, std::string_view box, NodeId from,
                      const std::function<bool(NodeId, const MsgHdr&)>& visit) {
  if (ctx.list_control != nullptr)
    ctx.list_control->ShowSearchStatus();
  if (!box.empty())
    ctx.screen.ShowBoxMessage(box);
  ctx.screen.Present();
  HeaderReader reader(*ctx.header_file);
  int until_look = 0;
  for (NodeId n = from; n != kNoNode; n = ctx.list.Next(n)) {
    if (until_look-- == 0) {
      if (KeyPressed(ctx)) {
        ctx.keyboard.FlushKeyboard();
        return ScanEnd::kKey;
      }
      until_look = kScanKeyInterval - 1;
    }
    Result<MsgHdr> header = reader.Read(ctx.list[n].recno);
    if (!header.ok())
      continue;
    if (ctx.list_control != nullptr)
      ctx.list_control->ShowScanNumber(header->msgnum);
    if (!visit(n, *header))
      return ScanEnd::kStopped;
  }
  return ScanEnd::kDone;
}

void OfferNotices(Context& ctx, NoticeKind kind, std::string_view question) {
  if (ctx.keyboard.AskYesNo(question, true) != Answer::kYes)
    return;
  SendNotices(ctx, kind);
}

}  // namespace tessel
