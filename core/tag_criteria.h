// The criteria of the tag selection dialog, which live for the whole run;
// start-up presets them, the dialog edits them.
#pragma once

#include <string>

#include "ui/dates.h"

namespace tessel {

struct TagCriteria {
  std::string from;     // up to 35 characters
  std::string to;       // up to 35; preset to the user's name
  std::string subject;  // up to 44
  DayNumber first_day = 0;
  std::string first_text;  // display text, up to 10 characters
  DayNumber last_day = 0;
  std::string last_text;
  // The folder criterion is the run's selected folder (Context).
};

}  // namespace tessel
