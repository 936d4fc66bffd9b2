// What the tests of the maintenance commands share: the base files of a
// session as bytes and as records, and the log lines a command wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser_session.h"
#include "msgbase/records.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {

// Writes a whole file; MSGHDR.BBS in dir as the headers given.
void WriteHeaders(const std::string& dir, const std::vector<MsgHdr>& headers);
// MSGHDR.BBS bytes with the records given written over theirs.
std::vector<std::uint8_t> WithRecords(std::vector<std::uint8_t> file,
                                      const std::vector<std::pair<std::uint32_t, MsgHdr>>& records);

// The log's lines (BrowserSession::EnableLog) without their time stamps
// ("- Moved ..."), all of them, so a test sees a line too many.
std::vector<std::string> LogTexts(BrowserSession& session);

// The record numbers of the tagged messages in list order (copies of a
// message share its number).
std::vector<std::uint32_t> TaggedRecords(BrowserSession& session);

}  // namespace tessel::testing
