// The index rebuild on a hostile MSGHDR.BBS beside hostile index files:
// the images built from the headers one by one are the images built at
// once, the header file is never changed, and afterwards the checker finds
// nothing a rebuild mends. Input: MSGIDX.BBS, MSGTOIDX.BBS, MSGINFO.BBS
// and MSGHDR.BBS (see fuzz_files.h; a part of one byte 0xFF leaves its
// file out).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_program.h"
#include "msgbase/header_file.h"
#include "msgbase/index_images.h"
#include "msgbase/index_rebuild.h"
#include "platform/files.h"
#include "tools/check/base_check.h"

using tessel::fuzz::Fail;

namespace {

bool SameImages(const tessel::IndexImages& a, const tessel::IndexImages& b) {
  return a.msgidx == b.msgidx && a.msgtoidx == b.msgtoidx && a.msginfo == b.msginfo &&
         a.info == b.info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = tessel::fuzz::SplitParts(data, size, 4);
  const std::string dir = tessel::fuzz::ScratchDir() + "/rebuild";
  std::filesystem::create_directories(dir);
  tessel::fuzz::PutFile(dir + "/MSGIDX.BBS", parts[0]);
  tessel::fuzz::PutFile(dir + "/MSGTOIDX.BBS", parts[1]);
  tessel::fuzz::PutFile(dir + "/MSGINFO.BBS", parts[2]);
  tessel::fuzz::PutFile(dir + "/MSGHDR.BBS", parts[3]);
  tessel::fuzz::PutFile(dir + "/MSGTXT.BBS", {});

  const std::vector<std::optional<tessel::MsgHdr>> headers =
      tessel::fuzz::DecodeRecords(parts[3]);
  tessel::IndexBuilder builder;
  for (const auto& header : headers)
    builder.Add(header);
  const tessel::IndexImages at_once = tessel::ComputeIndexImages(headers);
  if (!SameImages(builder.Finish(), at_once))
    Fail("images built one by one differ");

  tessel::FileSystem& fs = tessel::RealFileSystem();
  tessel::HeaderFile header_file(fs, dir + "/MSGHDR.BBS");
  if (!header_file.Open(false).ok())
    return 0;
  const tessel::RebuildResult result = tessel::RebuildIndexFiles(fs, dir, header_file, nullptr, 0);
  (void)header_file.Close();
  if (!result.succeeded())
    Fail("rebuild failed");
  const auto after = tessel::ReadWholeFile(fs, dir + "/MSGHDR.BBS");
  if (!after.ok() ||
      !std::equal(after->begin(), after->end(), parts[3].begin(), parts[3].end()))
    Fail("the rebuild changed MSGHDR.BBS");
  const tessel::check::CheckReport report = tessel::check::CheckBase(fs, dir);
  if (report.NeedsRebuild())
    Fail("left after the rebuild:\n" + report.Text());
  return 0;
}
