/*
 * Builds the twelve known headers a session starts from and reads the records back from that
 * session's directory, so tests can compare the file's bytes before and after a run.
 */
#include "header_session.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tessel::testing {

std::vector<MsgHdr> ViewHeaders() {
  std::vector<MsgHdr> headers = PlainHeaders(12);
  // Index 4 is message 5, as the numbers start at 1.
  MsgHdr& netmail = headers[4];
  netmail.board = 1;
  netmail.msgattr = kMsgNetmail | kMsgPrivate | kMsgLocal;
  netmail.netattr = kNetKillSent | kNetCrash;
  netmail.origzone = 2;
  netmail.orignet = 2490;
  netmail.orignode = 12;
  netmail.destzone = 1;
  netmail.destnet = 234;
  netmail.destnode = 56;
  netmail.prevreply = 3;
  netmail.nextreply = 9;
  netmail.timesread = 7;
  netmail.cost = 25;
  netmail.posttime = "09:05";
  netmail.postdate = "03-09-92";
  netmail.whofrom = "Joe Sender";
  netmail.whoto = "Ann Reader";
  netmail.subject = "Routing question";
  headers[6].prevreply = 5;
  headers[6].nextreply = 9;
  headers[8].prevreply = 7;
  return headers;
}

std::vector<MsgHdrBytes> HeaderRecords(BrowserSession& session) {
  std::vector<MsgHdrBytes> records;
  std::ifstream in(session.dir() + "/MSGHDR.BBS", std::ios::binary);
  MsgHdrBytes record{};
  // A short read at the end fails and is dropped; a file that cannot be opened gives an empty
  // vector.
  while (in.read(reinterpret_cast<char*>(record.data()), record.size()))
    records.push_back(record);
  return records;
}

MsgHdr HeaderRecord(BrowserSession& session, std::size_t recno) {
  const std::vector<MsgHdrBytes> records = HeaderRecords(session);
  EXPECT_LT(recno, records.size());
  // EXPECT_LT does not stop the test, so a bad index needs this fallback.
  return recno < records.size() ? DecodeMsgHdr(records[recno]).value() : MsgHdr{};
}

}  // namespace tessel::testing
