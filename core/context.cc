/*
 * Ties a run's shared state to its platform seams and supplies the posting-date range for the
 * questionable-date test, asking the live list first.
 */
#include "core/context.h"

namespace tessel {

Context::Context(FileSystem& fs_in, System& system_in, Clock& clock_in, Display& display_in,
                 InputSource& input_in)
    : fs(fs_in),
      system(system_in),
      clock(clock_in),
      display(display_in),
      input(input_in),
      screen(display_in, clock_in),
      keyboard(input_in, screen),
      country(system_in.Country()) {
  // The hook captures this, so the context must stay at one address.
  keyboard.set_on_break([this] { FatalError(*this, "Control-Break was pressed"); });
}

ValidDateRange ValidDatesOf(const Context& ctx) {
  if (ctx.list_control != nullptr) {
    if (auto range = ctx.list_control->ValidDates())
      return {range->first, range->second};
  }
  return {DayNumberOf(1991, 1, 1), ctx.today};
}

}  // namespace tessel
