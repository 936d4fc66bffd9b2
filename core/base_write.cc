#include "core/base_write.h"

#include <string>

#include "core/log.h"

namespace tessel {

namespace {
constexpr int kFailureWaitSteps = 10;  // half-second steps
}  // namespace

void ReportWriteFailure(Context& ctx, std::string_view text) {
  ctx.screen.ShowMessage(text);
  LogLine(ctx, "! " + std::string(text));
  if (SoundsAllowed(ctx))
    AlarmSound(ctx);
  ctx.keyboard.WaitForKey(kFailureWaitSteps);
}

bool BeginBaseWrite(Context& ctx, WriteSession& session) {
  const SessionStatus begun = session.Begin();
  if (begun.fatal())
    FatalError(ctx, begun.message());
  if (!begun) {
    ReportWriteFailure(ctx, begun.message());
    return false;
  }
  return true;
}

void EndBaseWrite(Context& ctx, WriteSession& session) {
  const SessionStatus ended = session.End();
  if (ended.fatal())
    FatalError(ctx, ended.message());
  if (!ended)
    ReportWriteFailure(ctx, ended.message());
}

}  // namespace tessel
