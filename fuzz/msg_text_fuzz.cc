// Text access and the text facts on hostile MSGHDR.BBS and MSGTXT.BBS
// bytes: every header's text, its reply kludge, author address and address
// texts, and the kludge address parser on the raw text. Input: the two
// files (see fuzz_files.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "msgbase/header_file.h"
#include "msgbase/msg_text.h"
#include "msgbase/records.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = tessel::fuzz::SplitParts(data, size, 2);
  const std::string& dir = tessel::fuzz::ScratchDir();
  tessel::fuzz::PutFile(dir + "/MSGHDR.BBS", parts[0]);
  tessel::fuzz::PutFile(dir + "/MSGTXT.BBS", parts[1]);
  const std::string_view raw(reinterpret_cast<const char*>(parts[1].data()), parts[1].size());
  (void)tessel::ParseKludgeAddress(raw, false);
  (void)tessel::ParseKludgeAddress(raw, true);

  tessel::FileSystem& fs = tessel::RealFileSystem();
  tessel::HeaderFile header_file(fs, dir + "/MSGHDR.BBS");
  if (!header_file.Open(false).ok())
    return 0;
  const std::uint32_t records = static_cast<std::uint32_t>(parts[0].size() / tessel::kMsgHdrSize);
  const auto identity = [](std::string_view name) { return std::string(name); };
  for (std::uint32_t recno = 0; recno <= std::min<std::uint32_t>(records, 6); ++recno) {
    (void)tessel::ReplyKludgeFor(fs, dir, header_file, recno);
    (void)tessel::AuthorAddress(fs, dir, header_file, recno, identity);
    auto header = header_file.Read(recno);
    if (!header.ok())
      continue;
    (void)tessel::ReadMessageText(fs, dir, *header);
    (void)tessel::HeaderAddressTexts(fs, dir, header->msgnum);
    (void)tessel::HeaderAddressTextsFor(fs, dir, *header);
  }
  (void)tessel::ReplyKludgeFor(fs, dir, header_file, 70000);
  (void)tessel::AuthorAddress(fs, dir, header_file, 70000, identity);
  (void)tessel::MessageBaseSize(fs, dir);
  return 0;
}
