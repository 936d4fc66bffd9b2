// The global access filter (Alt-F): narrows the whole browser to the tagged
// messages or to those meeting the tag criteria, parking the full list (and
// a copy of it in a swap file in the temporary directory) until Alt-F
// again returns to it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/command.h"
#include "msgbase/msg_list.h"

namespace tessel {

// The swap file: one record per node of the full list, in list order.
//   OFFSET SIZE FIELD
//        0    1 tag      0 or 1
//        1    1 board    folder of the index entry
//        2    2 msgnum   signed
//        4    2 recno    header record (record numbers are 16-bit on disk)
//        6    4 zero     (the node's links: never written as addresses)
//       10    4 zero
inline constexpr std::size_t kSwapRecordSize = 14;
using SwapRecord = std::array<std::uint8_t, kSwapRecordSize>;
SwapRecord EncodeSwapRecord(const MsgNode& node);
// The records of a whole list, in list order.
std::vector<std::uint8_t> EncodeSwapFile(const MsgList& list);

// Fewer chosen messages than this are refused: a page of the list would not
// fill.
inline constexpr std::int32_t kMinimumFiltered = 23;

// Alt-F: sets the filter, or returns to the full list when one is active.
void GlobalFilterCommand(CommandCall& call);

}  // namespace tessel
