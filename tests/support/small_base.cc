/*
 * Makes message headers and text blocks for a small message base and writes them as a text file
 * and a header file. WriteSmallBase links the two by counting blocks as it joins the texts, then
 * leaves the header file to WriteHeaderRecords, which also takes raw records directly.
 */
#include "tests/support/small_base.h"

#include <algorithm>

#include "tests/support/file_contents.h"

namespace tessel::small_base {

MsgHdr LocalHeader(std::int16_t msgnum) {
  MsgHdr h;
  h.msgnum = msgnum;
  h.board = 2;
  h.posttime = "09:05";
  h.postdate = "03-09-92";
  h.whofrom = "Joe Sender";
  h.whoto = "Ann Reader";
  h.subject = "Hello there";
  h.msgattr = kMsgLocal;
  return h;
}

// The first byte holds the length and the text follows: "Hello" becomes 05 and five characters.
// Longer text is cut at txt::kTextMax.
MsgTxtBlockBytes Block(std::string_view text) {
  MsgTxtBlockBytes b{};
  const std::size_t n = std::min<std::size_t>(text.size(), txt::kTextMax);
  b[0] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i)
    b[1 + i] = static_cast<std::uint8_t>(text[i]);
  return b;
}

// 300 characters give blocks of 255 and 45; an empty text gives no block.
std::vector<MsgTxtBlockBytes> Blocks(std::string_view text) {
  std::vector<MsgTxtBlockBytes> out;
  for (std::size_t at = 0; at < text.size(); at += txt::kTextMax) {
    out.push_back(Block(text.substr(at, txt::kTextMax)));
  }
  return out;
}

void WriteSmallBase(const std::string& dir, std::vector<TestMessage>& messages) {
  std::vector<std::uint8_t> text;
  std::vector<MsgHdrBytes> headers;
  std::uint32_t block = 0;
  for (TestMessage& m : messages) {
    if (!m.keep_links) {
      m.header.startblock = static_cast<std::uint16_t>(block);
      m.header.numblocks = static_cast<std::uint16_t>(m.blocks.size());
    }
    for (const MsgTxtBlockBytes& b : m.blocks)
      text.insert(text.end(), b.begin(), b.end());
    // Advances for messages with keep_links too, since their blocks are also in the text file and
    // later messages must start behind them.
    block += static_cast<std::uint32_t>(m.blocks.size());
    headers.push_back(EncodeMsgHdr(m.header));
  }
  testing::WriteBytes(dir + "/MSGTXT.BBS", text);
  WriteHeaderRecords(dir, headers);
}

void WriteHeaderRecords(const std::string& dir, const std::vector<MsgHdrBytes>& headers) {
  std::vector<std::uint8_t> bytes;
  for (const MsgHdrBytes& h : headers)
    bytes.insert(bytes.end(), h.begin(), h.end());
  testing::WriteBytes(dir + "/MSGHDR.BBS", bytes);
}

std::vector<MsgNode> NodesOfRecords(const std::vector<MsgHdrBytes>& headers) {
  std::vector<MsgNode> nodes;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    MsgNode node;
    // Low byte first; the cast turns FF FF into -1.
    node.msgnum = static_cast<std::int16_t>(headers[i][0] | (headers[i][1] << 8));
    node.board = headers[i][hdr::kBoard];
    node.recno = static_cast<std::uint32_t>(i);
    nodes.push_back(node);
  }
  return nodes;
}

}  // namespace tessel::small_base
