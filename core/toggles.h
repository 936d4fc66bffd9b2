// The toggles that the main screen and the header screen both offer: each
// flips its setting and writes its log line; the screens redraw themselves.
#pragma once

namespace tessel {

struct Context;

// Ctrl-W: the question marks and the checking of typed names ("wisdom").
void FlipWisdom(Context& ctx);

}  // namespace tessel
