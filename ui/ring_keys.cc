/*
 * Moves an index the caller holds, wrapping by remainder, so count must be above 0.
 */
#include "ui/ring_keys.h"

namespace tessel {

bool StepThroughRing(KeyCode key, int count, int& index) {
  switch (key) {
    case key::kTab:
    case key::kRight:
    case key::kDown:
      index = (index + 1) % count;
      return true;
    case key::kShiftTab:
    case key::kUp:
    case key::kLeft:
      // Adding count keeps the sum from going negative: 0 of 5 goes to 4.
      index = (index + count - 1) % count;
      return true;
    case key::kHome:
      index = 0;
      return true;
    case key::kEnd:
      index = count - 1;
      return true;
    default:
      return false;
  }
}

}  // namespace tessel
