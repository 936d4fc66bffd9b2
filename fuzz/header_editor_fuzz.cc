// The header editor (Alt-E) on a hostile header record with hostile keys:
// whatever is typed, only the record of the message edited may change,
// and no other file of the base. Input: a mode byte (bit 0: wisdom, bit 1:
// hexadecimal numbers), MSGHDR.BBS and MSGTXT.BBS (see fuzz_files.h), then
// the keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_program.h"
#include "view/header_view.h"

using tessel::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const auto parts = tessel::fuzz::SplitParts(data + 1, size - 1, 3);
  tessel::fuzz::FuzzProgram program(parts[0], parts[1]);
  tessel::Context& ctx = program.ctx();
  ctx.settings.wisdom = mode & 1;
  ctx.settings.hexnumbers = mode & 2;
  for (std::uint8_t k : parts[2])
    program.input().Key(k);
  const tessel::fuzz::BaseImage before = tessel::fuzz::ReadBaseImage(program.dir());
  if (!tessel::LoadMsgList(ctx.fs, program.dir(), false, ctx.list).ok() || ctx.list.empty())
    return 0;
  ctx.list.set_current(ctx.list.first());
  const std::uint32_t recno = ctx.list[ctx.list.current()].recno;
  bool read_write = true;
  if (!ctx.header_file->OpenForRun(&read_write).ok() || !ctx.header_file->SwitchToReading().ok())
    return 0;
  try {
    tessel::HeaderView(ctx, true);
  } catch (const tessel::RunEnded&) {
  } catch (const tessel::ScriptExhausted&) {
  }
  (void)ctx.header_file->Close();

  const tessel::fuzz::BaseImage after = tessel::fuzz::ReadBaseImage(program.dir());
  if (after.size() != before.size())
    Fail("files were added to or removed from the base");
  for (std::size_t f = 0; f < before.size(); ++f) {
    const auto& [name, old_bytes] = before[f];
    const auto& new_bytes = after[f].second;
    if (name != "MSGHDR.BBS") {
      if (new_bytes != old_bytes)
        Fail(name + " changed");
      continue;
    }
    if (new_bytes.size() != old_bytes.size())
      Fail("MSGHDR.BBS changed its size");
    for (std::size_t at = 0; at < old_bytes.size(); ++at) {
      if (new_bytes[at] != old_bytes[at] && at / tessel::kMsgHdrSize != recno)
        Fail("a record other than the one edited changed: " +
             std::to_string(at / tessel::kMsgHdrSize));
    }
  }
  return 0;
}
