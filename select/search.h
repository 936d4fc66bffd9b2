// Search and replace ("S", and the Search menu's four items, which choose
// the field first): find messages whose From, To or Subject field or whose
// text contains a piece of text, and in the three header fields replace it
// throughout the base.
#pragma once

#include <string>
#include <string_view>

#include "core/command.h"
#include "core/search_state.h"
#include "msgbase/records.h"

namespace tessel {

void SearchCommand(CommandCall& call);

// The replacement the subject prompt suggests for a searched subject: lower
// case with a capital first letter, " - " closed up with a capital behind
// each "-", "V2" written "V.2", any "Windows" made "OS/2", " / " closed up.
std::string SuggestedSubject(std::string_view search);

// Replaces every occurrence of `search` (in any case) in the header's field
// by `replacement` as typed, never inside an inserted replacement, then
// trims and cuts From, To and Subject and gives the subject a capital
// first letter. False when the field does not contain the text.
bool ReplaceInHeader(MsgHdr& header, SearchField field, std::string_view search,
                     std::string_view replacement);

}  // namespace tessel
