/*
 * Turns the headers, log and tags of a test session into values that a test can compare.
 * WriteHeaders and WithRecords encode headers as fixed-size records, the one into a file, the
 * other over a copy of a file's bytes. LogTexts and TaggedRecords read the log file and the list
 * in memory as they stand when called.
 */
#include "maint_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace tessel::testing {

void WriteHeaders(const std::string& dir, const std::vector<MsgHdr>& headers) {
  std::vector<std::uint8_t> bytes;
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes record = EncodeMsgHdr(h);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytes(dir + "/MSGHDR.BBS", bytes);
}

std::vector<std::uint8_t> WithRecords(
    std::vector<std::uint8_t> file, const std::vector<std::pair<std::uint32_t, MsgHdr>>& records) {
  for (const auto& [recno, header] : records) {
    const MsgHdrBytes bytes = EncodeMsgHdr(header);
    // A record's place is its number times the record size. The number must lie within the file,
    // as nothing here extends it.
    std::copy(bytes.begin(), bytes.end(), file.begin() + recno * kMsgHdrSize);
  }
  return file;
}

std::vector<std::string> LogTexts(BrowserSession& session) {
  std::ifstream in(session.ctx().log.path, std::ios::binary);
  std::vector<std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // "m hh:mm:ss  text": the mark, the stamp and two blanks.
    if (line.size() > 12)
      texts.push_back(line.substr(0, 2) + line.substr(12));
  }
  return texts;
}

std::vector<std::uint32_t> TaggedRecords(BrowserSession& session) {
  std::vector<std::uint32_t> tagged;
  const MsgList& list = session.ctx().list;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag != 0)
      tagged.push_back(list[n].recno);
  }
  return tagged;
}

}  // namespace tessel::testing
