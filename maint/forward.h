// Alt-V: every tagged message copied into a folder of the same base as a
// new message from the system operator to a person and address, behind a
// heading that tells where it came from. With the netmail option the copies
// carry the netmail control lines and flags, so the mailer sends them on.
// The originals are not changed.
#pragma once

#include <string>
#include <string_view>

#include "core/command.h"
#include "msgbase/records.h"
#include "ui/numbers.h"

namespace tessel {

void ForwardCommand(CommandCall& call);

// An address as typed in the forwarding dialog, read over the previous
// one: zone before ":", net before "/", node behind it (or the bare
// number), point behind "."; parts not typed keep their values. False (and
// the address left alone) when ":", "/" or "." comes more than once.
bool ReadForwardAddress(std::string_view typed, NetAddress& address);

// The text of a forwarded copy behind its heading: the original's text
// without zero bytes, line feeds, soft returns and control lines, its line
// ends as CR LF.
std::string ForwardedBody(std::string_view text);

// The heading of a forwarded copy, after its control lines: the folder it
// came from (when it is defined), its author, addressee and date, and an
// empty line. Lines end with CR LF.
struct ForwardOrigin {
  std::string folder_name;  // empty for an undefined folder
  MsgHdr header;
  bool day_first = false;  // the long date reads day first
};
std::string ForwardHeading(const ForwardOrigin& origin);

}  // namespace tessel
