/*
 * Inverts a setting in the shared context and logs the outcome.
 */
#include "core/toggles.h"

#include "core/context.h"
#include "core/log.h"

namespace tessel {

void FlipWisdom(Context& ctx) {
  Settings& settings = ctx.settings;
  // Flipped before logging, because the text is chosen by the new state.
  settings.wisdom = !settings.wisdom;
  LogLine(ctx, settings.wisdom
                   ? "+ Input character checking and question marks have been turned on again"
                   : "+ Input character checking and question marks have been turned off");
}

}  // namespace tessel
