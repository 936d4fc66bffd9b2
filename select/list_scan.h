// One walk of a scan over the message list: the searching line and the
// scan's box, every readable header from a node to the end of the list, its
// number on row 25, and a stop at the first key. The tag scans, the tag
// dialog's walk and the names list share it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "netmail/notices.h"

namespace tessel {

struct Context;

// Keys are looked for before the first header and then after every this
// many: looking costs a system call, the headers come from a buffer.
inline constexpr int kScanKeyInterval = 32;
// The number on row 25 changes at most this often (milliseconds), so the
// display never sets the pace of a walk.
inline constexpr int kScanNumberMs = 200;

// The pace of a walk's looks at the keyboard and the clock.
class WalkPace {
 public:
  explicit WalkPace(Context& ctx) : ctx_(ctx) {}
  // Called before each node: true when a key is waiting (it is left there).
  // A Control-Break ends the run.
  bool KeyPressed();
  // The message number of the header just read, for row 25.
  void Read(long msgnum);
  // Puts the last number read on row 25.
  void Flush();

 private:
  void Show(long msgnum);

  Context& ctx_;
  int until_look_ = 0;
  long pending_ = -1;
  bool shown_ = false;
  std::uint64_t shown_at_ = 0;
};

// Shows "Searching... press any key to stop" and the box (none when empty),
// then calls visit for each node from `from` to the end of ctx.list whose
// header can be read; a header that cannot be read is passed over. Returns
// false when a key stopped the walk (the key is consumed).
bool ScanList(Context& ctx, std::string_view box, NodeId from,
              const std::function<void(NodeId, const MsgHdr&)>& visit);

// How a walk that may stop itself ended.
enum class ScanEnd { kDone, kKey, kStopped };
// The same walk for a visitor that ends it by returning false (a command
// whose write failed stops there).
ScanEnd ScanListWhile(Context& ctx, std::string_view box, NodeId from,
                      const std::function<bool(NodeId, const MsgHdr&)>& visit);

// Asks the scan's "Send netmail [Y,n]?" question on row 25 and sends the
// notices of that kind for the tagged messages when the answer is yes.
void OfferNotices(Context& ctx, NoticeKind kind, std::string_view question);

}  // namespace tessel
