// The browser's main loop, called by start-up once the base is loaded.
#pragma once

namespace tessel {

struct Context;

// Runs the main screen until an exit key; returns with the header file
// closed and the farewell shown (core/exit_sequence.h). Fatal errors end the
// run through FatalError.
void RunMainLoop(Context& ctx);

}  // namespace tessel
