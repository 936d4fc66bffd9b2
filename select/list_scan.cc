/*
 * Walks the message list from a given node and hands each readable header to a visitor. WalkPace
 * is asked before each node whether a key waits and is told each number read, so the loop itself
 * keeps no time. ScanList wraps ScanListWhile with a visitor that never stops it.
 */
#include "select/list_scan.h"

#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_reader.h"

namespace tessel {
bool WalkPace::KeyPressed() {
  // The counter starts at 0, so the first call looks; it is then set to 31, and the next look
  // comes on call 33.
  if (until_look_-- > 0)
    return false;
  until_look_ = kScanKeyInterval - 1;
  const bool waiting = ctx_.input.KeyWaiting();
  if (ctx_.input.BreakRequested())
    FatalError(ctx_, "Control-Break was pressed");
  if (pending_ >= 0 && ctx_.clock.MonotonicMs() - shown_at_ >= kScanNumberMs)
    Show(pending_);
  return waiting;
}

void WalkPace::Read(long msgnum) {
  // The first number goes out at once; later ones only overwrite pending_, so numbers in between
  // may not be shown.
  if (shown_) {
    pending_ = msgnum;
  } else {
    Show(msgnum);
  }
}

void WalkPace::Flush() {
  if (pending_ >= 0)
    Show(pending_);
}

void WalkPace::Show(long msgnum) {
  if (ctx_.list_control != nullptr)
    ctx_.list_control->ShowScanNumber(msgnum);
  shown_ = true;
  shown_at_ = ctx_.clock.MonotonicMs();
  pending_ = -1;
}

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
  WalkPace pace(ctx);
  ScanEnd end = ScanEnd::kDone;
  for (NodeId n = from; n != kNoNode; n = ctx.list.Next(n)) {
    if (pace.KeyPressed()) {
      ctx.keyboard.FlushKeyboard();
      end = ScanEnd::kKey;
      break;
    }
    Result<MsgHdr> header = reader.Read(ctx.list[n].recno);
    if (!header.ok())
      continue;
    pace.Read(header->msgnum);
    if (!visit(n, *header)) {
      end = ScanEnd::kStopped;
      break;
    }
  }
  // However the loop ended, the last number may still be held back by the time limit.
  pace.Flush();
  return end;
}

void OfferNotices(Context& ctx, NoticeKind kind, std::string_view question) {
  if (ctx.keyboard.AskYesNo(question, true) != Answer::kYes)
    return;
  SendNotices(ctx, kind);
}

}  // namespace tessel
