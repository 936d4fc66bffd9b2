// Loads the message list from hostile MSGIDX.BBS, MSGHDR.BBS and
// MSGINFO.BBS bytes (fast and slow reading), runs the deleted check and the
// append of new messages. Input: flags byte, then the three files (see
// fuzz_files.h).
#include <cstdint>

#include "fuzz/fuzz_files.h"
#include "msgbase/header_file.h"
#include "msgbase/list_load.h"
#include "msgbase/records.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const bool slow = data[0] & 1;
  const auto parts = tessel::fuzz::SplitParts(data + 1, size - 1, 3);
  const std::string& dir = tessel::fuzz::ScratchDir();
  tessel::fuzz::PutFile(dir + "/MSGIDX.BBS", parts[0]);
  tessel::fuzz::PutFile(dir + "/MSGHDR.BBS", parts[1]);
  tessel::fuzz::PutFile(dir + "/MSGINFO.BBS", parts[2]);
  tessel::FileSystem& fs = tessel::RealFileSystem();
  tessel::MsgList list;
  if (!tessel::LoadMsgList(fs, dir, slow, list).ok())
    return 0;
  tessel::HeaderFile header_file(fs, dir + "/MSGHDR.BBS");
  if (!header_file.Open(false).ok())
    return 0;
  tessel::CheckDeletedEntries(list, header_file);
  tessel::MsgInfo info;
  if (auto bytes = tessel::ReadWholeFile(fs, dir + "/MSGINFO.BBS"); bytes.ok()) {
    if (auto decoded = tessel::DecodeMsgInfo(*bytes); decoded.ok())
      info = *decoded;
  }
  (void)tessel::AppendNewMessages(list, header_file, &info);
  (void)tessel::AppendNewMessages(list, header_file, &info, -5);
  return 0;
}
