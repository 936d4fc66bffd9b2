// The whole main screen on a hostile base in read-only mode: any keys
// (paging, the viewer, the header screen, hex dumps, scans, tags, the
// filter, searches, the menu), after which not a byte of the base may have
// changed. Input: a mode byte (bit 0: Enter shows the header screen, bit 1:
// hexadecimal numbers, bit 2: wisdom, bit 3: slow reading), MSGHDR.BBS and
// MSGTXT.BBS (see fuzz_files.h), then the keys.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_program.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const auto parts = tessel::fuzz::SplitParts(data + 1, size - 1, 3);
  tessel::fuzz::FuzzProgram program(parts[0], parts[1]);
  tessel::Settings& s = program.ctx().settings;
  s.accessmode = false;
  s.headerview = mode & 1;
  s.hexnumbers = mode & 2;
  s.wisdom = mode & 4;
  program.ctx().flags.fast_reading = !(mode & 8);
  std::vector<std::uint8_t> keys(parts[2].begin(), parts[2].end());
  // Ctrl-R would switch to read-write access, where writing is the point.
  for (std::uint8_t& k : keys) {
    if (k == tessel::key::kCtrlR)
      k = tessel::key::kDown;
  }
  program.Keys(keys);
  const tessel::fuzz::BaseImage before = tessel::fuzz::ReadBaseImage(program.dir());
  program.Run();
  if (tessel::fuzz::ReadBaseImage(program.dir()) != before) {
    std::fprintf(stderr, "a read-only run changed the base\n");
    std::abort();
  }
  return 0;
}
