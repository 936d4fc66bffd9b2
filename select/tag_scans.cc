#include "select/tag_scans.h"

#include <string>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_tests.h"
#include "select/list_scan.h"

namespace tessel {
namespace {

// "Found one <one>.  Send netmail [Y,n]?" or "Found <n> <many>.  ...".
std::string FoundQuestion(long n, std::string_view one, std::string_view many) {
  const std::string what = n == 1 ? "one " + std::string(one)
                                  : std::to_string(n) + " " + std::string(many);
  return "Found " + what + ".  Send netmail [Y,n]?";
}

// The scan's result on the page before its question.
void Redraw(Context& ctx) {
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
}

ValidDateRange ValidDates(const Context& ctx) {
  ValidDateRange range{DayNumberOf(1991, 1, 1), ctx.today};
  if (ctx.list_control != nullptr) {
    if (auto dates = ctx.list_control->ValidDates()) {
      range.first = dates->first;
      range.last = dates->second;
    }
  }
  return range;
}

}  // namespace

void DateScanCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list_control == nullptr || !ctx.list_control->DateRangeDialog())
    return;
  const ValidDateRange range = ValidDates(ctx);
  MsgList& list = ctx.list;
  const NodeId from = list.current() != kNoNode ? list.current() : list.first();
  ScanList(ctx, "Searching for questionably dated messages", from,
           [&](NodeId n, const MsgHdr& h) {
             list.SetTag(n, !IsDeleted(h) && IsQuestionableDate(h.postdate, range));
           });
  Redraw(ctx);
  // Tags outside the scanned part count too: they go along with the notices.
  const long tagged = list.CountTags();
  if (tagged == 0)
    return;
  OfferNotices(ctx, NoticeKind::kQuestionableDate,
               FoundQuestion(tagged, "questionably dated message", "questionably dated messages"));
}

void HandleScanCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  MsgList& list = ctx.list;
  LogLine(ctx, "- Handle scan invoked");
  long found = 0;
  ScanList(ctx, "Tagging all messages written by handle users", list.first(),
           [&](NodeId n, const MsgHdr& h) {
             if (!IsDeleted(h) && IsFromHandle(h.whofrom)) {
               list.SetTag(n, true);
               ++found;
             }
           });
  Redraw(ctx);
  if (found == 0)
    return;
  OfferNotices(ctx, NoticeKind::kHandle,
               FoundQuestion(found, "message from a handle user", "messages from handle users"));
}

void IllegalHeaderScanCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  MsgList& list = ctx.list;
  LogLine(ctx, "- Checking for headers containing illegal characters");
  long found = 0;
  ScanList(ctx, "Tagging all headers containing illegal characters", list.first(),
           [&](NodeId n, const MsgHdr& h) {
             if (!IsDeleted(h) && IsIllegalHeader(h)) {
               list.SetTag(n, true);
               ++found;
             }
           });
  Redraw(ctx);
  if (found == 0)
    return;
  OfferNotices(ctx, NoticeKind::kIllegalHeader,
               FoundQuestion(found, "illegal message header", "illegal message headers"));
}

void UndefinedFolderScanCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  MsgList& list = ctx.list;
  ScanList(ctx, "Tagging all messages belonging to undefined folders", list.first(),
           [&](NodeId n, const MsgHdr& h) {
             list.SetTag(n, !ctx.settings.folders.Defined(h.board));
           });
  Redraw(ctx);
}

}  // namespace tessel
