/*
 * Begins and ends a write session, sending fatal results to FatalError and showing the others;
 * only a session that BeginBaseWrite accepted should reach EndBaseWrite.
 */
#include "core/base_write.h"

#include <string>

#include "core/log.h"

namespace tessel {

void ReportWriteFailure(Context& ctx, std::string_view text) {
  ReportFailure(ctx, text);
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
  // The caller gets no result, so a failed close is known only from this report.
  if (!ended)
    ReportWriteFailure(ctx, ended.message());
}

}  // namespace tessel
