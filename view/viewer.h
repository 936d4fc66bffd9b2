// The message text viewer: one message on the whole screen, its header
// block above its raw text, page by page, with the reply chain, the list
// neighbours and any message number within reach.
#pragma once

namespace tessel {

struct Context;

// Shows the message of the context's current header and returns on Esc.
// from_list: the header list is behind the viewer; on leaving it is moved
// to the message shown last when that is another one. The caller has read
// the header and refused a deleted message.
void ViewMessage(Context& ctx, bool from_list);

}  // namespace tessel
