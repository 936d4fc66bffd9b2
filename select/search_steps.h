// The steps of the search command that its files share.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/list_control.h"
#include "core/search_state.h"
#include "msgbase/records.h"
#include "platform/keys.h"

namespace tessel {

struct Context;
class TextMatch;

inline constexpr std::string_view kSearchingLine = "Searching... press ~any key~ to stop";
inline constexpr std::string_view kEnterGlyph = "\x11\xC4\xD9";

// The text of the field being searched, and of any field.
std::string& SearchText(SearchState& search);
std::string& SearchTextOf(SearchState& search, SearchField field);
// "From:", "To:" or "Subject:".
std::string_view FieldLabel(SearchField field);
// The searched field of a raw header record, within its length byte.
std::span<const std::uint8_t> RawField(const MsgHdrBytes& raw, SearchField field);

// Shows the searching line on row 25.
void ShowSearchingLine(Context& ctx);
// The first node of a run: the highlighted one, or the first when the
// highlighted one is the last (the list is then shown from its top).
NodeId RunStart(Context& ctx);

// Walks the replacement run for the search text of the current field.
void ReplaceRun(Context& ctx, const PageSpot& at_start);

}  // namespace tessel
