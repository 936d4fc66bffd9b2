// The mailer's setup and folder readers on hostile file contents. Input: a
// mode byte (bit 0: put a valid fingerprint and version in, bit 1: cut or
// pad the record to its size, bit 2: -log), then the setup record and the
// folder file (see fuzz_files.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "app/setup_reader.h"
#include "fuzz/fuzz_files.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const auto parts = tessel::fuzz::SplitParts(data + 1, size - 1, 2);
  std::vector<std::uint8_t> record(parts[0].begin(), parts[0].end());
  if (mode & 2)
    record.resize(tessel::kSetupSize, 0);
  if ((mode & 1) && record.size() >= 7) {
    const std::uint8_t head[7] = {'M', 'a', 'v', 'o', 0, 0x00, 0x01};
    std::copy(head, head + 7, record.begin());
  }
  (void)tessel::SetupText(record);
  const std::string& dir = tessel::fuzz::ScratchDir();
  tessel::fuzz::PutFile(dir + "/SETUP.FD", record);
  tessel::fuzz::PutFile(dir + "/FOLDER.FD", parts[1]);

  tessel::FileSystem& fs = tessel::RealFileSystem();
  tessel::FakeSystem system;
  tessel::VirtualClock clock;
  tessel::HeadlessDisplay display;
  tessel::ScriptedInput input(clock);
  tessel::Context ctx(fs, system, clock, display, input);
  ctx.flags.log = mode & 4;
  ctx.settings.setup_path = dir + "/SETUP.FD";
  try {
    tessel::ReadSetup(ctx);
  } catch (const tessel::RunEnded&) {
  } catch (const tessel::ScriptExhausted&) {
  }
  ctx.settings.folder_path = dir + "/FOLDER.FD";
  try {
    tessel::ReadFolders(ctx);
  } catch (const tessel::RunEnded&) {
  } catch (const tessel::ScriptExhausted&) {
  }
  return 0;
}
