// Deleting one message in place: its header's deleted bit, and its reply
// links taken out of its neighbours. The delete command, the header view's
// Del, the netmail notices and every other place that deletes a message
// share it, inside the caller's write session of the base; it lives here,
// below all of them.
#pragma once

#include <initializer_list>

#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "msgbase/write_session.h"
#include "platform/status.h"

namespace tessel {

// Deletes the message of a node of `list`: reads its header and, unless it
// is deleted already, sets the deleted bit, writes it back and unlinks its
// neighbours. True when it was deleted now; false when it was deleted
// already or its header cannot be read (nothing changed); an error when
// the write failed (the header is as it was). The session is active.
// While a filter shows a subset of the base as `list`, `parked` is the
// full list behind it: the neighbours are looked for there first.
Result<bool> DeleteMessage(WriteSession& session, const MsgList& list, NodeId node,
                           const MsgList* parked);

// The message that prevreply names loses its nextreply, the message that
// nextreply names its prevreply, whatever those held; the two are not
// linked to each other and the deleted header keeps its own links. Of
// several messages with one number the first that is not deleted is taken.
// A neighbour that cannot be read or written is left as it is, and a link
// back to the deleted message itself (record recno) is no neighbour.
// Returns the neighbours written. The lists are searched in turn (a
// filter's full list, then the subset shown, which alone holds what was
// appended while the filter was on); null entries are passed over.
int UnlinkDeleted(WriteSession& session, std::initializer_list<const MsgList*> lists,
                  const MsgHdr& deleted, std::uint32_t recno);

}  // namespace tessel
