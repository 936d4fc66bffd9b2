// The browser's main loop, called by start-up once the base is loaded.
//
// For the browser: define `void RunMainLoop(Context&)` in browser/ (any .cc
// of tessel_browser). It returns when an exit key was pressed, with the
// header file closed and the farewell shown (ExitSequence in
// app/core/exit_sequence.h does the closing steps); fatal errors end the
// run through FatalError. Until a definition exists in tessel_browser, a
// weak default in app/fallback (linked after tessel_browser) returns at
// once, so start-up goes straight on to its end; a strong definition in
// tessel_browser replaces it without any other change.
#pragma once

namespace tessel {

struct Context;

void RunMainLoop(Context& ctx);

}  // namespace tessel
