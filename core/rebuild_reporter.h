// How the index rebuild reports to the running program: log lines through
// LogLine, the alarm when sounds are allowed.
#pragma once

#include <string_view>

#include "core/context.h"
#include "msgbase/index_rebuild.h"

namespace tessel {

class ProgramRebuildReporter : public RebuildReporter {
 public:
  explicit ProgramRebuildReporter(Context& ctx) : ctx_(ctx) {}
  void Log(std::string_view text) override;
  void Alarm() override;

 private:
  Context& ctx_;
};

}  // namespace tessel
