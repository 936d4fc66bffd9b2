// Writing one header back from the header screens through a write session
// of its own, so the base is held for writing only while the record is
// written.
#pragma once

#include <cstdint>

#include "msgbase/records.h"

namespace tessel {

struct Context;

// Writes the header over record recno. False (after the failure's message,
// the alarm and a pause) when the base is held by another program, or the
// record is gone or cannot be written; no other record is touched.
bool WriteHeaderBack(Context& ctx, std::uint32_t recno, const MsgHdr& header);

}  // namespace tessel
