/*
 * Runs the message browser's main loop against a small message base in a temporary directory, with
 * a scripted keyboard, a recording display and a clock set by hand. The constructor encodes the
 * given headers into the base files, builds a Context on top of them and fills the message list
 * either from the index or directly. A test then scripts its keys, calls Run and inspects the
 * screen, sounds, log or tags through the helpers. Log lines can only be looked up after EnableLog
 * was called, and the destructor deletes the directory.
 */
#include "browser_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "browser/main_loop.h"
#include "msgbase/header_file.h"
#include "msgbase/list_load.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {
namespace {

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "browser-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, so pattern itself becomes the
  // path and the returned pointer serves only as the success check.
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return pattern;
}

void WriteFile(FileSystem& fs, const std::string& path, const std::vector<std::uint8_t>& bytes) {
  ASSERT_TRUE(WriteWholeFile(fs, path, bytes).ok()) << path;
}

}  // namespace

// Numbers run from 1 without gaps, so in an unsorted list a message's number equals its position.
// Tests rely on this when they compare row numbers.
std::vector<MsgHdr> PlainHeaders(int count) {
  std::vector<MsgHdr> headers;
  for (int n = 1; n <= count; ++n) {
    MsgHdr h;
    h.msgnum = static_cast<std::int16_t>(n);
    h.board = 2;
    h.msgattr = kMsgReceived;
    h.posttime = "12:00";
    h.postdate = "06-15-26";
    h.whofrom = "Alice Anders";
    h.whoto = "Bob Brown";
    h.subject = "Subject " + std::to_string(n);
    headers.push_back(h);
  }
  return headers;
}

std::vector<MsgHdr> HeadersIn(const std::string& dir) {
  const std::vector<std::uint8_t> bytes = FileBytes(dir + "/MSGHDR.BBS");
  std::vector<MsgHdr> headers;
  // The condition admits only whole records, so an incomplete record at the end of the file is
  // left out.
  for (std::size_t at = 0; at + kMsgHdrSize <= bytes.size(); at += kMsgHdrSize)
    headers.push_back(*DecodeMsgHdr(std::span(bytes).subspan(at, kMsgHdrSize)));
  return headers;
}

BrowserSession::BrowserSession(std::vector<MsgHdr> headers, SessionOptions options)
    : display_(options.monochrome), input_(clock_), fs_(RealFileSystem()), dir_(MakeTempDir()) {
  LocalDateTime now;
  now.year = 2026;
  now.month = 12;
  now.day = 20;
  now.hour = 10;
  // 20 December 2026 is a Sunday, so the weekday is 0. The day number given to the context below
  // must stay on the same date.
  now.weekday = 0;
  clock_.Set(now);

  std::vector<std::uint8_t> hdr, idx, toidx, txt;
  MsgInfo info;
  // Taken by reference because the text position is filled into the header itself, and the list
  // built further down reads the same headers.
  for (MsgHdr& h : headers) {
    // One text block per message.
    if (h.numblocks == 0) {
      // The blocks written so far give the index of the next one: the third message, after two
      // single blocks, starts at block 2.
      h.startblock = static_cast<std::uint16_t>(txt.size() / kMsgTxtBlockSize);
      h.numblocks = 1;
      const MsgTxtBlockBytes block =
          EncodeMsgTxtBlock(MakeTextBlock("Text of message " + std::to_string(h.msgnum) + "\r"));
      txt.insert(txt.end(), block.begin(), block.end());
    }
    // Encoding must follow the block assignment, or the stored header would lack its text
    // position. Header, index and name entries are appended in step, so the same record number
    // leads to the same message in all three files.
    const MsgHdrBytes bytes = EncodeMsgHdr(h);
    hdr.insert(hdr.end(), bytes.begin(), bytes.end());
    const MsgIdxBytes entry = EncodeMsgIdx(IndexEntryFor(h));
    idx.insert(idx.end(), entry.begin(), entry.end());
    const MsgToIdxBytes name = EncodeMsgToIdx(MsgToIdx{ToIdxName(h)});
    toidx.insert(toidx.end(), name.begin(), name.end());
    // Deleted messages keep their records but do not count towards the totals.
    if (!IsDeleted(h)) {
      info.Raise(h.board);
      ++info.total;
    }
    if (info.low == 0)
      info.low = static_cast<std::uint16_t>(h.msgnum);
    info.high = std::max<std::uint16_t>(info.high, static_cast<std::uint16_t>(h.msgnum));
  }
  const MsgInfoBytes info_bytes = EncodeMsgInfo(info);
  WriteFile(fs_, dir_ + "/MSGHDR.BBS", hdr);
  WriteFile(fs_, dir_ + "/MSGIDX.BBS", idx);
  WriteFile(fs_, dir_ + "/MSGTOIDX.BBS", toidx);
  WriteFile(fs_, dir_ + "/MSGINFO.BBS", {info_bytes.begin(), info_bytes.end()});
  WriteFile(fs_, dir_ + "/MSGTXT.BBS", txt);

  ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
  Context& ctx = *ctx_;
  ctx.today = DayNumberOf(2026, 12, 20);
  Settings& s = ctx.settings;
  s.base_dir = dir_;
  s.header_path = dir_ + "/MSGHDR.BBS";
  s.ini_path = dir_ + "/tessel.ini";
  s.user_name = "Tessel Sysop";
  s.first_name = "Tessel";
  s.accessmode = options.read_write;
  s.wisdom = options.wisdom;
  s.hexnumbers = options.hexnumbers;
  s.headerview = options.headerview;
  s.netmail_dir = dir_;
  s.temp_dir = dir_;
  s.folders.Set(1, "Netmail");
  s.folders.Set(2, "Local chat");
  s.folders.Set(3, "Local chatter");
  ctx.flags.date = options.date_flag;
  ctx.flags.quiet = false;
  ctx.header_file = std::make_unique<HeaderFile>(fs_, s.header_path);

  // The index path exercises the real loader. The other one keeps the headers in exactly the order
  // the test gave.
  if (options.load_from_index) {
    EXPECT_TRUE(LoadMsgList(fs_, dir_, false, ctx.list).ok());
  } else {
    std::vector<MsgNode> nodes;
    std::uint32_t recno = 0;
    bool deleted = false;
    for (const MsgHdr& h : headers) {
      MsgNode node;
      node.board = h.board;
      const MsgIdx entry = IndexEntryFor(h);
      // Index entries without a positive number are stored as 0 and mark the list as holding
      // deleted entries.
      node.msgnum = entry.msgnum > 0 ? entry.msgnum : 0;
      deleted = deleted || entry.msgnum <= 0;
      // Counts deleted records too, so it stays the record's position in MSGHDR.BBS.
      node.recno = recno++;
      nodes.push_back(node);
    }
    ctx.list.BuildInOrder(std::move(nodes));
    ctx.list.set_count(static_cast<std::int32_t>(headers.size()));
    ctx.list.set_deleted_entries(deleted);
    ctx.list.set_current(ctx.list.first());
  }
}

BrowserSession::~BrowserSession() {
  // The context goes first, because it owns the header file object that refers to a file in the
  // directory removed below.
  ctx_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

// True means that the main loop returned by itself. Running out of scripted keys is a usual way
// for a test to stop and gives false; a fatal end also gives false but sets ended_by_fatal_.
bool BrowserSession::Run() {
  try {
    RunMainLoop(*ctx_);
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  } catch (const RunEnded&) {
    ended_by_fatal_ = true;
    return false;
  }
}

int BarRowOf(const ScreenBuffer& image) {
  for (int row = 2; row <= 24; ++row) {
    // The mask 0x70 keeps only the background bits, so 0x4F and 0x4E both match. Testing columns 1
    // and 80 rules out highlights that do not span the row; 0 means that no bar was found.
    if ((image.At(1, row).attr & 0x70) == 0x40 && (image.At(80, row).attr & 0x70) == 0x40) {
      return row;
    }
  }
  return 0;
}

long RowNumberOf(const ScreenBuffer& image, int row) {
  const std::string text = image.RowText(row, 1, 5);
  const std::size_t from = text.find_first_not_of(' ');
  // A blank field yields 0, and so does text without a leading number, because atol returns 0 for
  // it.
  return from == std::string::npos ? 0 : std::atol(text.c_str() + from);
}

// Searches the recorded texts of row 25, so a message that has since been overwritten is still
// found.
bool BrowserSession::Shown(const std::string& text) const {
  for (const std::string& row : display_.row25()) {
    if (row.find(text) != std::string::npos)
      return true;
  }
  return false;
}

int BrowserSession::Beeps() const {
  return static_cast<int>(std::count(display_.sounds().begin(), display_.sounds().end(), "beep"));
}

int BrowserSession::Alarms() const {
  return static_cast<int>(std::count(display_.sounds().begin(), display_.sounds().end(), "alarm"));
}

std::string BrowserSession::EnableLog() {
  // Sets the log state directly, because no start-up runs here that would do it.
  ctx_->log.path = dir_ + "/tessel.log";
  ctx_->log.enabled = true;
  ctx_->log.usable = true;
  return ctx_->log.path;
}

bool BrowserSession::Logged(const std::string& mark, const std::string& text) const {
  std::ifstream in(dir_ + "/tessel.log");
  for (std::string line; std::getline(in, line);) {
    // getline removes only the line feed; the carriage return of the log's line ends is still
    // there.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // rfind at position 0 is a test for the beginning of the line. The two blanks separate the
    // time from the message, so "Finished" matches in "+ 10:02:05  Finished after".
    if (line.rfind(mark + " ", 0) == 0 && line.find("  " + text) != std::string::npos)
      return true;
  }
  return false;
}

std::vector<int> BrowserSession::Tagged() const {
  std::vector<int> out;
  const MsgList& list = ctx_->list;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag)
      out.push_back(list[n].msgnum);
  }
  return out;
}

// Only adds tags: messages that are not listed keep the state they have.
void BrowserSession::Tag(const std::vector<int>& numbers) {
  MsgList& list = ctx_->list;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (std::find(numbers.begin(), numbers.end(), list[n].msgnum) != numbers.end())
      list.SetTag(n, true);
  }
}

// Extends the header file alone; the index files and the loaded list stay as they were, as when
// another program has just added records.
void BrowserSession::AppendRecords(const std::vector<MsgHdr>& headers) {
  Result<std::unique_ptr<File>> file =
      fs_.Open(dir_ + "/MSGHDR.BBS", OpenOptions{OpenMode::kAppendDenyNone});
  ASSERT_TRUE(file.ok());
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes bytes = EncodeMsgHdr(h);
    ASSERT_TRUE((*file)->Append(bytes).ok());
  }
  ASSERT_TRUE((*file)->Close().ok());
}

void BrowserSession::HoldHeaderFileElsewhere() {
  Fault locked;
  locked.op = FileOp::kOpen;
  locked.path = "MSGHDR.BBS";
  locked.match = PathMatch::kNameNoCase;
  // The fault is tied to this open mode, so that opening the file in other modes can still
  // succeed.
  locked.mode = OpenMode::kReadWriteDenyWrite;
  fs_.Add(locked);
}

}  // namespace tessel::testing
