/*
 * Forwards the rebuild's reports to the shared log and sound functions, using the context held by
 * reference.
 */
#include "core/rebuild_reporter.h"

#include "core/log.h"

namespace tessel {

void ProgramRebuildReporter::Log(std::string_view text) {
  LogLine(ctx_, text);
}

void ProgramRebuildReporter::Alarm() {
  if (SoundsAllowed(ctx_))
    AlarmSound(ctx_);
}

}  // namespace tessel
