// The two technical views of raw bytes: the dump of one header record, with
// the field highlighting and the record declaration, and the dump of a
// message's raw text blocks.
#pragma once

#include <cstdint>
#include <span>

#include "core/command.h"
#include "msgbase/records.h"

namespace tessel {

struct Context;

// Alt-H: the dump of the highlighted header, when its record can be read.
void HeaderDumpCommand(CommandCall& call);

// The raw text image of the viewer: up to 128 whole blocks of 256 bytes,
// block k at offset (k - 1) * 256.
inline constexpr int kRawImageBlocks = 128;
inline constexpr std::size_t kRawImageBytes = kRawImageBlocks * kMsgTxtBlockSize;

// Shows the 187 bytes of a header record (as read, before any decoding) and,
// when asked, where each field lies in them; returns when the operator
// leaves. The screen is restored on return.
void HeaderDump(Context& ctx, const MsgHdrBytes& header);

// Shows the raw text image block by block (numblocks of them); returns on
// Esc with the screen restored.
void TextDump(Context& ctx, std::span<const std::uint8_t> image, int numblocks);

}  // namespace tessel
