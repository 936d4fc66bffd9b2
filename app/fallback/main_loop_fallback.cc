// The main loop until the browser's is linked in: start-up goes straight on
// to the end of the run. Weak, and in a library linked after the browser's,
// so any definition in tessel_browser wins.
#include "app/core/main_loop.h"

namespace tessel {

[[gnu::weak]] void RunMainLoop(Context& /*ctx*/) {}

}  // namespace tessel
