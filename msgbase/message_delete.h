// Deleting one message in place through a write session: its header's
// deleted bit, and its reply links taken out of its neighbours, so no
// chain leads into a deleted message. Every command that deletes a
// message (the delete command, the header view, the netmail notices)
// shares it.
#pragma once

#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "msgbase/write_session.h"

namespace tessel {

// Deletes the message of a node: reads its header and, unless it is
// deleted already, sets the deleted bit, writes it back and unlinks its
// neighbours. False when it was deleted already, cannot be read or the
// write failed (nothing was changed then).
bool DeleteMessage(WriteSession& session, const MsgList& list, NodeId node);

// The message that prevreply names loses its nextreply, the message that
// nextreply names its prevreply, whatever those held; the deleted header
// keeps its own links. Of several messages with one number the first in
// record order is taken. A neighbour that cannot be read or written is
// left as it is. Returns the neighbours written.
int UnlinkDeleted(WriteSession& session, const MsgList& list, const MsgHdr& deleted);

}  // namespace tessel
