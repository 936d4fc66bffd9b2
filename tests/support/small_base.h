// A small Hudson base written for one test: the test's own headers and text
// blocks, so every byte a command reads or writes is known.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "msgbase/msg_list.h"
#include "msgbase/records.h"

namespace tessel::small_base {

// One message of a small base: its header and the raw 256-byte blocks of
// its text. startblock and numblocks are filled in by WriteSmallBase unless
// keep_links is set.
struct TestMessage {
  MsgHdr header;
  std::vector<MsgTxtBlockBytes> blocks;
  bool keep_links = false;
};

// A local message of folder 2 posted Monday 9 March 1992 at 09:05, from
// "Joe Sender" to "Ann Reader" about "Hello there".
MsgHdr LocalHeader(std::int16_t msgnum);

// A block holding text (at most 255 bytes) and zero bytes behind it.
MsgTxtBlockBytes Block(std::string_view text);
// Splits a text into full blocks of 255 bytes.
std::vector<MsgTxtBlockBytes> Blocks(std::string_view text);

// Writes dir/MSGTXT.BBS (the texts one after the other) and dir/MSGHDR.BBS;
// the messages get their links filled in.
void WriteSmallBase(const std::string& dir, std::vector<TestMessage>& messages);
// Writes dir/MSGHDR.BBS from raw records.
void WriteHeaderRecords(const std::string& dir, const std::vector<MsgHdrBytes>& headers);
// The list nodes of raw records, in record order.
std::vector<MsgNode> NodesOfRecords(const std::vector<MsgHdrBytes>& headers);

}  // namespace tessel::small_base
