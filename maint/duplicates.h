// Alt-U: the messages that repeat an earlier message of the list (same
// folder, posting date and time, and To, From and Subject apart from
// letter case) are tagged, so the operator can look at them and delete
// them. The keys of the messages seen so far are kept in memory, so the
// check reads every header once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <optional>

#include "core/command.h"
#include "msgbase/header_reader.h"
#include "msgbase/msg_list.h"
#include "msgbase/records.h"

namespace tessel {

void DuplicateCheckCommand(CommandCall& call);

// The fields two messages must share to be duplicates, as one byte string:
// the folder, the posting time and date as stored, and the upper-cased
// whoto, whofrom and subject, each behind its length.
std::string DuplicateKey(const MsgHdr& header);

// What the walk tells its caller as it goes.
struct DuplicateWalkHooks {
  // Asked before every header; true ends the walk (Esc was pressed).
  std::function<bool()> stop = [] { return false; };
  // A duplicate was tagged; found counts them so far.
  std::function<void(long found)> found = [](long) {};
  // After each node: done of total.
  std::function<void(long done, long total)> step = [](long, long) {};
};

struct DuplicateWalk {
  long found = 0;
  bool stopped = false;
  // The message number of a header that could not be read; the walk ended
  // there (empty when it did not).
  std::optional<long> unreadable;
};

// Walks the list from its first node: the first message's key is always
// kept; every later message that is not deleted is tagged when its key was
// kept before, else its key is kept. Tags are only added.
DuplicateWalk TagDuplicates(MsgList& list, HeaderReader& reader,
                            const DuplicateWalkHooks& hooks = {});

}  // namespace tessel
