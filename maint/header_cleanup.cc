#include "maint/header_cleanup.h"

#include <functional>
#include <string>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "select/list_scan.h"

namespace tessel {
namespace {

constexpr int kReportWaitSteps = 5;  // two and a half seconds

// Walks the whole list with the header file open for writing; `clean`
// changes a header and tells whether it did, and each changed header is
// written back. Returns the headers written; a failed write ends the walk
// (reported), what was written before it stays and is counted.
long CleanHeaders(Context& ctx, std::string_view box, const std::function<bool(MsgHdr&)>& clean) {
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return 0;
  long changed = 0;
  std::string failure;
  ScanListWhile(ctx, box, ctx.list.first(), [&](NodeId node, const MsgHdr& read) {
    MsgHdr header = read;
    if (!clean(header))
      return true;
    if (Status written = session.WriteHeader(ctx.list[node].recno, header); !written) {
      failure = written.message();
      return false;
    }
    ++changed;
    if (header.whoto != read.whoto)
      ++ctx.renamed_addressees;
    return true;
  });
  EndBaseWrite(ctx, session);
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  if (!failure.empty())
    ReportWriteFailure(ctx, failure);
  return changed;
}

void Report(Context& ctx, std::string status, std::string log) {
  ctx.screen.ShowMessage(status);
  LogLine(ctx, log);
  ctx.keyboard.WaitForKey(kReportWaitSteps);
}

}  // namespace

void NameCleanupCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  const long changed =
      CleanHeaders(ctx, "Changing \"kool\" user names...", [](MsgHdr& header) {
        const std::string from = NormalisedName(header.whofrom);
        const std::string to = NormalisedName(header.whoto);
        if (from == header.whofrom && to == header.whoto)
          return false;
        header.whofrom = from;
        header.whoto = to;
        return true;
      });
  if (changed == 1) {
    Report(ctx, "One message header has been changed.", "- Changed one lowercase name");
  } else if (changed > 1) {
    const std::string n = std::to_string(changed);
    Report(ctx, n + " message headers have been changed.", "- Changed " + n + " lowercase names");
  }
}

void JunkCleanupCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  LogLine(ctx, "- Message subject cleanup scan started");
  const long cleaned =
      CleanHeaders(ctx, "Removing braindead junk from message headers...", [](MsgHdr& header) {
        // The prefix is looked for in the subject as stored: a subject
        // that starts with a blank is left alone.
        if (!HasJunkPrefix(header.subject))
          return false;
        header.subject = StripSubjectJunk(header.subject);
        return true;
      });
  if (cleaned == 1) {
    Report(ctx, "One message header has been cleaned.",
           "- Removed braindead junk from one message header");
  } else if (cleaned > 1) {
    const std::string n = std::to_string(cleaned);
    Report(ctx, n + " message headers have been cleaned.",
           "- Removed braindead junk from " + n + " message headers");
  }
}

}  // namespace tessel
