// Texts of the header block shared by the viewer, the header screen and
// the printed output.
#pragma once

#include <string>
#include <string_view>

#include "msgbase/records.h"
#include "platform/system.h"

namespace tessel {

// A name that is written wholly in lower case on purpose and is never
// offered a normalised form.
inline constexpr std::string_view kLowerCaseByChoiceName = "tessel";

// Whether a normalised form of the name is worth offering beside it: a name
// with letters that is all capitals, starts in lower case, holds "_", "/",
// ".", "-", "'" or a "Mc".
bool NameNeedsNormalising(std::string_view name);

enum class ReplyChainStyle {
  kViewer,  // arrows 11h and 10h
  kPrint,   // "<" and ">"
};

// The reply links of a header: previous and next message numbers with
// arrows between them; empty when there are none. Numbers in hexadecimal
// (4 digits) when hex is on.
std::string ReplyChainText(const MsgHdr& header, bool hex, ReplyChainStyle style);

// Weekday, date and time of posting ("Mon, 03-09-92, 09:05"), cut to 22
// characters; in the day-month-year format the blank of a day below 10
// does not double the blank behind the comma.
std::string PostingDateText(const MsgHdr& header, const CountryInfo& country);

}  // namespace tessel
