// The keys that move a mark through a ring of entries: the fields of the
// header editor and of the header dump, the flags of the flag box, the
// rows of an option box and of the file request's distribution table.
#pragma once

#include "platform/keys.h"

namespace tessel {

// Tab, Right and Down go to the next entry (from the last to the first),
// Shift-Tab, Up and Left to the previous one, Home and End to the first and
// the last. False, and index unchanged, for any other key.
bool StepThroughRing(KeyCode key, int count, int& index);

}  // namespace tessel
