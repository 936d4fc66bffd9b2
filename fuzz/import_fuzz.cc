// The import (Alt-R) of hostile *.MSG files into a sound base: whatever the
// files hold, the base stays sound (the checker finds nothing), and what it
// held before stays as it was, the new messages appended behind it. Input:
// a mode byte (bits 0-2: the option toggles, bits 3-4: files 1-4), then the
// files (see fuzz_files.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_program.h"
#include "tools/check/base_check.h"
#include "tools/mkbase/generator.h"

using tessel::fuzz::Fail;

namespace {

// MSGHDR.BBS and MSGTXT.BBS of a small generated base, made once.
struct SoundBase {
  std::vector<std::uint8_t> msghdr;
  std::vector<std::uint8_t> msgtxt;
};
const SoundBase& Base() {
  static const SoundBase base = [] {
    const std::string dir = tessel::fuzz::ScratchDir() + "/generated";
    tessel::mkbase::Options options;
    options.messages = 24;
    if (!tessel::mkbase::WriteSampleBase(tessel::RealFileSystem(), dir, options).ok())
      std::abort();
    SoundBase b;
    b.msghdr = tessel::ReadWholeFile(tessel::RealFileSystem(), dir + "/MSGHDR.BBS").value();
    b.msgtxt = tessel::ReadWholeFile(tessel::RealFileSystem(), dir + "/MSGTXT.BBS").value();
    return b;
  }();
  return base;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const int files = 1 + ((mode >> 3) & 3);
  const auto parts = tessel::fuzz::SplitParts(data + 1, size - 1, files);
  const SoundBase& base = Base();
  tessel::fuzz::FuzzProgram program(base.msghdr, base.msgtxt);
  for (int i = 0; i < files; ++i)
    tessel::fuzz::PutFile(program.netmail_dir() + "/" + std::to_string(2 + i) + ".MSG", parts[i]);
  const tessel::fuzz::BaseImage before = tessel::fuzz::ReadBaseImage(program.dir());
  if (!tessel::check::CheckBase(tessel::RealFileSystem(), program.dir()).clean())
    Fail("the base before the import is not sound");
  // Alt-R, the netmail folder as offered, folder 3, the options toggled
  // (Space on the first three lines), Enter.
  tessel::ScriptedInput& keys = program.input();
  keys.Key(tessel::key::kAltR).Key(tessel::key::kEnter).Char('3').Key(tessel::key::kEnter);
  for (int option = 0; option < 3; ++option) {
    if (mode & (1 << option))
      keys.Key(tessel::key::kSpace);
    keys.Key(tessel::key::kDown);
  }
  keys.Key(tessel::key::kEnter);
  program.Keys({});
  program.Run();

  const tessel::check::CheckReport report =
      tessel::check::CheckBase(tessel::RealFileSystem(), program.dir());
  if (!report.clean())
    Fail("the import left a damaged base:\n" + report.Text());
  const tessel::fuzz::BaseImage after = tessel::fuzz::ReadBaseImage(program.dir());
  for (std::size_t f = 0; f < before.size(); ++f) {
    const auto& [name, old_bytes] = before[f];
    if (name == "MSGINFO.BBS")
      continue;  // its counters are rewritten in place
    if (f >= after.size() || after[f].first != name || !StartsWith(after[f].second, old_bytes))
      Fail("the import changed what " + name + " held");
  }
  return 0;
}
