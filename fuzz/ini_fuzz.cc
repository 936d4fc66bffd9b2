// The INI lookup and the INI reader on hostile file contents. Input: a
// mode byte (bit 0: the mailer's setup was read first), then the file.
// A fatal message ends the reading as it ends a run.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/ini_file.h"
#include "core/log.h"
#include "app/ini_reader.h"
#include "fuzz/fuzz_files.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> lines = tessel::IniLines(text);
  for (std::string_view section : {"Network", "Paths", "Folders", "Options", ""})
    for (std::string_view key : {"Address", "Folder1", "Messagebase", "x", ""})
      (void)tessel::IniLookup(lines, section, key);
  for (const std::string& line : lines) {
    (void)tessel::TrimBlanksTabs(line);
    (void)tessel::IniNumber(line);
  }

  const std::string path = tessel::fuzz::ScratchDir() + "/TESSEL.INI";
  tessel::fuzz::PutFile(path, {data + 1, size - 1});
  tessel::FileSystem& fs = tessel::RealFileSystem();
  (void)tessel::IniLookupFile(fs, path, "Network", "Address");
  tessel::FakeSystem system;
  tessel::VirtualClock clock;
  tessel::HeadlessDisplay display;
  tessel::ScriptedInput input(clock);
  tessel::Context ctx(fs, system, clock, display, input);
  ctx.settings.ini_path = path;
  ctx.settings.frontdoor_mode = data[0] & 1;
  try {
    tessel::ReadIniFile(ctx);
  } catch (const tessel::RunEnded&) {
  } catch (const tessel::ScriptExhausted&) {
  }
  return 0;
}
