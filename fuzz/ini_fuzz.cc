// The INI lookup and the INI reader on hostile file contents. Input: a
// mode byte (bit 0: the mailer's setup was read first), then the file.
// A fatal message ends the reading as it ends a run. The lookup must give
// what the plain line-by-line reading below gives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "ui/text.h"

namespace {

std::string_view BeforeComment(std::string_view line) {
  return line.substr(0, line.find(';'));
}

// The lookup read plainly: every line trimmed and upper-cased as it comes.
std::string PlainLookup(const std::vector<std::string>& lines, std::string_view section,
                        std::string_view key) {
  using tessel::TrimBlanksTabs;
  using tessel::UpperText;
  const std::string wanted_section = "[" + UpperText(section) + "]";
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string line = TrimBlanksTabs(lines[i]);
    if (line.empty() || line[0] == ';')
      continue;
    if (TrimBlanksTabs(BeforeComment(UpperText(line))) == wanted_section)
      break;
  }
  for (++i; i < lines.size(); ++i) {
    const std::string line = TrimBlanksTabs(lines[i]);
    if (line.empty())
      continue;
    if (line.find('[') != std::string::npos)
      return "";
    const std::string entry = TrimBlanksTabs(BeforeComment(line));
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos)
      continue;
    if (UpperText(TrimBlanksTabs(std::string_view(entry).substr(0, equals))) == UpperText(key))
      return TrimBlanksTabs(std::string_view(entry).substr(equals + 1));
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string> lines = tessel::IniLines(text);
  const tessel::IniText ini(lines);
  // The names to look up: fixed ones and the first section and key the
  // text itself holds, so that the mutations reach the matches.
  std::vector<std::string> sections = {"Network", "folders"};
  std::vector<std::string> keys = {"zone", "1"};
  for (const std::string& line : lines) {
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (sections.size() < 3 && open != std::string::npos && close > open)
      sections.push_back(line.substr(open + 1, close - open - 1));
    if (keys.size() < 3 && line.find('=') != std::string::npos)
      keys.push_back(line.substr(0, line.find('=')));
  }
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      if (ini.Lookup(section, key) != PlainLookup(lines, section, key)) {
        std::fprintf(stderr, "lookup of [%s] %s differs\n", section.c_str(), key.c_str());
        std::abort();
      }
    }
  }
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
