// A main screen on a small base for the tests of the header screens: twelve
// messages of the test's own, so every cell of the header screen is known,
// and the records of MSGHDR.BBS as they stand on disk.
#pragma once

#include <vector>

#include "browser_session.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {

// Messages 1 .. 12 in folder 2 (PlainHeaders), where message 5 is a
// netmail in folder 1 from 2:2490/12 to 1:234/56 with its flags, links to 3
// and 9, read 7 times, cost 25; and 5 -> 7 -> 9 are a reply chain.
std::vector<MsgHdr> ViewHeaders();

// The records of MSGHDR.BBS as they are on disk now.
std::vector<MsgHdrBytes> HeaderRecords(BrowserSession& session);
MsgHdr HeaderRecord(BrowserSession& session, std::size_t recno);

}  // namespace tessel::testing
