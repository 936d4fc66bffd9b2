// What the commands that append messages to a base share (the import,
// forwarding, the copy into another base): the index files must hold one
// record per header of MSGHDR.BBS before anything is appended, or the new
// index records would describe the wrong headers; and new numbers end at
// 32767.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "msgbase/records.h"

namespace tessel {

struct Context;

inline constexpr std::int32_t kHighestMessageNumber = 32767;
inline constexpr std::string_view kNoNumbersText =
    "No more message numbers: the base has reached message 32767";

inline constexpr std::string_view kRebuildFirstQuestion =
    "The index files do not match MSGHDR.BBS.  Rebuild them first [Y,n]?";

// The highest message number the run's base holds: the larger of
// MSGINFO.BBS's counter (info, as the write session read it) and every
// number of the list, the full one too while a filter is on. The counter
// alone may lag (a peer stopped mid-write, a copy restored), and numbering
// from it would give new messages the numbers of messages already there.
std::int32_t HighestNumberInUse(const Context& ctx, const MsgInfo& info);

// A message appended to the run's base as record recno joins the list
// behind its last node and counts among its messages.
void AddToList(Context& ctx, const MsgHdr& header, std::uint32_t recno);

// True when the record counts of the base in dir agree. When they do not,
// asks whether to rebuild the index files first and runs `rebuild` on yes;
// true when they agree afterwards. A refusal, or counts that still differ,
// give false (the latter with its message).
bool IndexInStep(Context& ctx, const std::string& dir, const std::function<void()>& rebuild);

}  // namespace tessel
