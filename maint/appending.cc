#include "maint/appending.h"

#include "core/context.h"
#include "core/log.h"
#include "msgbase/base_files.h"
#include "msgbase/write_session.h"

namespace tessel {

bool IndexInStep(Context& ctx, const std::string& dir, const std::function<void()>& rebuild) {
  if (CountBaseRecords(ctx.fs, dir).agree())
    return true;
  if (ctx.keyboard.AskYesNo(kRebuildFirstQuestion, true) != Answer::kYes)
    return false;
  rebuild();
  if (CountBaseRecords(ctx.fs, dir).agree())
    return true;
  ReportFailure(ctx, kIndexOutOfStepText, {.log_mark = ""});
  return false;
}

}  // namespace tessel
