#include "viewer_fixture.h"

#include <fstream>
#include <random>

#include "msgbase/header_file.h"
#include "view/viewer.h"

namespace tessel::testing_view {
namespace {

void WriteFile(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

MsgTxtBlockBytes Block(std::string_view text) {
  MsgTxtBlockBytes b{};
  const std::size_t n = std::min<std::size_t>(text.size(), txt::kTextMax);
  b[0] = static_cast<std::uint8_t>(n);
  for (std::size_t i = 0; i < n; ++i)
    b[1 + i] = static_cast<std::uint8_t>(text[i]);
  return b;
}

std::vector<MsgTxtBlockBytes> Blocks(std::string_view text) {
  std::vector<MsgTxtBlockBytes> out;
  for (std::size_t at = 0; at < text.size(); at += txt::kTextMax) {
    out.push_back(Block(text.substr(at, txt::kTextMax)));
  }
  return out;
}

MsgHdr PlainHeader(std::int16_t msgnum) {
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

ViewerTest::ViewerTest() : fs_(RealFileSystem()) {
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() /
         ("tessel-view-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  NewContext();
}

void ViewerTest::UseMonochrome() {
  display_.monochrome = true;
  NewContext();
}

void ViewerTest::NewContext() {
  ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
  ctx_->settings.base_dir = dir_.string();
  ctx_->settings.address = NetAddress{2, 2490, 1, 0};
  ctx_->settings.folders.Set(1, "Netmail");
  ctx_->settings.folders.Set(2, "Local chat");
  ctx_->today = DayNumberOf(2026, 12, 20);
  ctx_->list_control = &list_;
}

ViewerTest::~ViewerTest() {
  ctx_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ViewerTest::WriteRawHeaders(const std::vector<MsgHdrBytes>& headers) {
  std::vector<std::uint8_t> bytes;
  std::vector<MsgNode> nodes;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    bytes.insert(bytes.end(), headers[i].begin(), headers[i].end());
    MsgNode node;
    node.msgnum = static_cast<std::int16_t>(headers[i][0] | (headers[i][1] << 8));
    node.board = headers[i][hdr::kBoard];
    node.recno = static_cast<std::uint32_t>(i);
    nodes.push_back(node);
  }
  WriteFile(dir_ / "MSGHDR.BBS", bytes);
  ctx_->list.BuildInOrder(std::move(nodes));
  ctx_->list.set_count(static_cast<std::int32_t>(headers.size()));
  ctx_->list.set_current(ctx_->list.first());
  ctx_->header_file = std::make_unique<HeaderFile>(fs_, HeaderFilePath(fs_, dir_.string()));
  ASSERT_TRUE(ctx_->header_file->Open(false).ok());
  if (!headers.empty())
    ctx_->current_header = DecodeMsgHdr(headers.front()).value();
}

void ViewerTest::WriteBase(std::vector<TestMessage> messages) {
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
    block += static_cast<std::uint32_t>(m.blocks.size());
    headers.push_back(EncodeMsgHdr(m.header));
  }
  WriteFile(dir_ / "MSGTXT.BBS", text);
  messages_ = std::move(messages);
  WriteRawHeaders(headers);
}

void ViewerTest::View(bool from_list) {
  try {
    ViewMessage(*ctx_, from_list);
  } catch (const ScriptExhausted&) {
  }
}

std::string ViewerTest::Text(int row, int col, int count) const {
  return ctx_->screen.live().RowText(row, col, count);
}

std::uint8_t ViewerTest::Attr(int col, int row) const {
  return ctx_->screen.live().At(col, row).attr;
}

}  // namespace tessel::testing_view
