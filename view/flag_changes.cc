#include "view/flag_changes.h"

#include <string>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "view/flag_box.h"

namespace tessel {
namespace {

constexpr std::string_view kNoTagsText =
    "No tagged messages.  Please tag some messages before changing the flags.";
constexpr std::string_view kWaitText = "Please wait while changing the message flags";
constexpr int kBoxLeft = 25;
constexpr int kBoxTop = 4;
constexpr int kReportWaitSteps = 10;

// Sets the flags of the tagged headers in list order until a key is
// pressed; the count of headers written. The first failed write is kept in
// failure, to be told once the walk is over.
long SetTaggedFlags(Context& ctx, WriteSession& session, std::uint8_t msgattr,
                    std::uint8_t netattr, std::string& failure) {
  const MsgList& list = ctx.list;
  const long total = static_cast<long>(list.size());
  long done = 0;
  long changed = 0;
  for (NodeId node = list.first(); node != kNoNode; node = list.Next(node)) {
    if (ctx.input.KeyWaiting())
      break;
    ctx.screen.ProgressStep(++done, total);
    if (list[node].tag == 0)
      continue;
    // A header that cannot be read or written is skipped, not counted.
    Result<MsgHdr> header = session.header_file().Read(list[node].recno);
    if (!header.ok())
      continue;
    header->msgattr = msgattr;
    header->netattr = netattr;
    if (Status written = session.WriteHeader(list[node].recno, *header); written.ok()) {
      ++changed;
    } else if (failure.empty()) {
      failure = written.message();
    }
  }
  ctx.keyboard.FlushKeyboard();
  return changed;
}

}  // namespace

void ChangeFlagsCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list.CountTags() == 0) {
    ctx.screen.ShowMessage(kNoTagsText);
    ctx.keyboard.WaitForKey(kReportWaitSteps);
    return;
  }
  std::uint8_t msgattr = 0;
  std::uint8_t netattr = 0;
  FlagBoxOptions options;
  options.left = kBoxLeft;
  options.top = kBoxTop;
  if (FlagBox(ctx, msgattr, netattr, options) == key::kEsc)
    return;

  ctx.screen.ShowBoxMessage(kWaitText);
  ctx.screen.ProgressFrame();
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return;
  std::string failure;
  const long changed = SetTaggedFlags(ctx, session, msgattr, netattr, failure);
  EndBaseWrite(ctx, session);
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  // A header left unchanged is said, not only left out of the count.
  if (!failure.empty())
    ReportWriteFailure(ctx, failure);
  if (changed == 0)
    return;
  const std::string text = changed == 1 ? std::string("Changed the message flags for one message")
                                        : "Changed the message flags for " +
                                              std::to_string(changed) + " messages";
  ctx.screen.ShowMessage(changed == 1 ? text + "." : text);
  LogLine(ctx, ": " + text);
  ctx.keyboard.WaitForKey(kReportWaitSteps);
}

}  // namespace tessel
