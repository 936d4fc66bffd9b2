// A write session on the run's own base with the program's ways of
// reporting: what every command that writes the base calls.
//
//   WriteSession session = RunWriteSession(ctx);
//   if (!BeginBaseWrite(ctx, session)) return;      // refused and shown
//   ... session.WriteHeader(...) / ReportWriteFailure(ctx, st.message()) ...
//   EndBaseWrite(ctx, session);                     // may end the run
#pragma once

#include <string_view>

#include "core/context.h"
#include "msgbase/write_session.h"

namespace tessel {

// A session on the run's base and header file (not begun).
inline WriteSession RunWriteSession(Context& ctx) {
  return WriteSession(ctx.fs, ctx.settings.base_dir, *ctx.header_file);
}

// The way a failed write is shown: the text on the message line, logged
// with "! ", the alarm when sounds are allowed, then five seconds or a key.
void ReportWriteFailure(Context& ctx, std::string_view text);

// Begins the session. A refusal (another program writes the base, a base
// file that cannot be opened) is reported and gives false; a failed switch
// of the header file ends the run through FatalError.
bool BeginBaseWrite(Context& ctx, WriteSession& session);
// Ends the session: a failed switch back ends the run, a failed close is
// reported.
void EndBaseWrite(Context& ctx, WriteSession& session);

}  // namespace tessel
