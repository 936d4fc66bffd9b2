// The header editor: every field of one header edited in place on the
// header screen (the two addresses as zone:net/node, the two flag bytes in
// the flag box), then that header written back into its own record and
// nowhere else. The index files, the text file and the message list stay
// as they are; a change of a field they depend on asks for a stronger
// confirmation.
#pragma once

#include "msgbase/msg_list.h"
#include "msgbase/records.h"

namespace tessel {

struct Context;

// Runs on the header screen the header view has drawn for the node, whose
// header is `header`. True when the edited header was written; `header`
// then holds it.
bool EditHeader(Context& ctx, NodeId node, MsgHdr& header);

}  // namespace tessel
