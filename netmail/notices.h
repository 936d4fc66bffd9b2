// The netmail notices the scans offer once they have tagged messages: one
// letter per eligible tagged message, addressed to the sender's address
// found in its text, explaining what was wrong with it; optionally the
// echomail message is deleted once its notice is written.
#pragma once

namespace tessel {

struct Context;

// The kinds of notice, one per scan that offers them.
enum class NoticeKind { kQuestionableDate, kHandle, kIllegalHeader };

// The options box, then the batch over the tagged messages of the list.
void SendNotices(Context& ctx, NoticeKind kind);

}  // namespace tessel
