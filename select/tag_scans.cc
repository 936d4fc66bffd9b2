/*
 * Runs the scans that mark messages by a fixed rule: each walks the list through ScanList, sets
 * tags, redraws the page and, apart from the undefined folder scan, offers notices when there is
 * something to report. The handle and illegal header scans share TagAndOffer and add to the tags
 * already there. The date and undefined folder scans write the tag of each message they scan anew,
 * so they also clear tags.
 */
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
  // The range from 1 January 1991 to today serves unless the list control has a range of its own.
  ValidDateRange range{DayNumberOf(1991, 1, 1), ctx.today};
  if (ctx.list_control != nullptr) {
    if (auto dates = ctx.list_control->ValidDates()) {
      range.first = dates->first;
      range.last = dates->second;
    }
  }
  return range;
}

// A scan that only adds tags and offers notices for what it found.
struct OfferingScan {
  std::string_view log_line;
  std::string_view box;
  std::string_view found_one;
  std::string_view found_many;
  NoticeKind notices;
};

// The count covers this scan's matches, messages already tagged included, but no other tags left
// in the list. The rule is a plain function pointer, so a lambda passed here cannot capture
// anything.
void TagAndOffer(Context& ctx, const OfferingScan& scan, bool (*rule)(const MsgHdr&)) {
  MsgList& list = ctx.list;
  LogLine(ctx, scan.log_line);
  long found = 0;
  ScanList(ctx, scan.box, list.first(), [&](NodeId n, const MsgHdr& h) {
    if (!IsDeleted(h) && rule(h)) {
      list.SetTag(n, true);
      ++found;
    }
  });
  Redraw(ctx);
  if (found > 0)
    OfferNotices(ctx, scan.notices, FoundQuestion(found, scan.found_one, scan.found_many));
}

}  // namespace

void DateScanCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list_control == nullptr || !ctx.list_control->DateRangeDialog())
    return;
  // Read after the dialog has closed, so that a range changed there applies.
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
  // With 3 tags before the highlighted message and 2 found behind it, the question says 5.
  OfferNotices(ctx, NoticeKind::kQuestionableDate,
               FoundQuestion(tagged, "questionably dated message", "questionably dated messages"));
}

void HandleScanCommand(CommandCall& call) {
  TagAndOffer(call.ctx, {"- Handle scan invoked", "Tagging all messages written by handle users",
                         "message from a handle user", "messages from handle users",
                         NoticeKind::kHandle},
              [](const MsgHdr& h) { return IsFromHandle(h.whofrom); });
}

void IllegalHeaderScanCommand(CommandCall& call) {
  TagAndOffer(call.ctx, {"- Checking for headers containing illegal characters",
                         "Tagging all headers containing illegal characters",
                         "illegal message header", "illegal message headers",
                         NoticeKind::kIllegalHeader},
              IsIllegalHeader);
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
