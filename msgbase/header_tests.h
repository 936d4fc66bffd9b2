// The name and date tests shared by the header list's marks and the tag
// scans: the From-name and To-name handle tests and the questionable date
// test. Each takes the field as it stands in the header.
#pragma once

#include <string_view>

#include "msgbase/records.h"
#include "ui/dates.h"

namespace tessel {

// The range of posting dates taken as plausible; the first starts as
// 1 January 1991, the last as the system date at start-up.
struct ValidDateRange {
  DayNumber first = 0;
  DayNumber last = 0;
};

// True when a sender's name looks like a handle: no blank at all, or a first
// word followed only by a bare initial with or without a full stop. An empty
// name counts as a handle.
bool IsFromHandle(std::string_view whofrom);

// True when an addressee's name looks like a handle: a single word that is
// none of the group addressees (ALL, ANY, EVERY..., MODER...), not SYSOP and
// not one of the exempted names.
bool IsToHandle(std::string_view whoto);

// True when a stored MM-DD-YY posting date lies outside the valid range; the
// day after the last valid date still counts as valid.
bool IsQuestionableDate(std::string_view postdate, const ValidDateRange& range);

// True when the From, To or Subject field holds a character below 32 or
// above 126.
bool IsIllegalHeader(const MsgHdr& header);

}  // namespace tessel
