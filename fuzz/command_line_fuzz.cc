// The command line and the environment on hostile texts: the options, the
// -p path, the paths configured the DOS way (drive letters mapped through
// the environment, directories found whatever their case), the program,
// INI and temporary paths, the program search on PATH and the quoting of
// a word for the shell, which must read back as the word. Input: the
// number of arguments (first byte, 0-7), then texts separated by bytes 0:
// the arguments, then the values of the environment variables below in
// order (a missing text leaves a variable unset).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_files.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace {

constexpr const char* kVariables[] = {"FD",     "TEMP",       "TMP",            "TMPDIR",
                                      "PATH",   "COMSPEC",    "SHELL",          "TESSEL_INI",
                                      "PROMPT", "TZ",         "TESSEL_DRIVE_C", "TESSEL_DRIVE_D"};

// A directory tree for the case-insensitive searches to find things in.
const std::string& Tree() {
  static const std::string root = [] {
    const std::string dir = tessel::fuzz::ScratchDir() + "/tree";
    std::filesystem::create_directories(dir + "/Fd/NetMail");
    std::filesystem::create_directories(dir + "/bin");
    std::ofstream(dir + "/bin/EDITOR.BAT") << "x";
    std::ofstream(dir + "/bin/tessel") << "x";
    std::ofstream(dir + "/Fd/tessel.INI") << "x";
    return dir;
  }();
  return root;
}

// The word a POSIX shell reads from text: quoted parts joined, "\" outside
// quotes taking the next character; nullopt for an unterminated quote.
std::optional<std::string> ShellWord(std::string_view text) {
  std::string word;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') {
      const std::size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos)
        return std::nullopt;
      word += text.substr(i + 1, close - i - 1);
      i = close;
    } else if (text[i] == '\\' && i + 1 < text.size()) {
      word += text[++i];
    } else {
      word += text[i];
    }
  }
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  std::vector<std::string> texts;
  std::string current;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      texts.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  texts.push_back(current);
  const std::size_t arg_count = std::min<std::size_t>(data[0] % 8, texts.size());
  const std::vector<std::string> args(texts.begin(), texts.begin() + arg_count);

  tessel::FakeSystem system;
  system.cwd = Tree() + "/Fd";
  for (std::size_t i = arg_count, v = 0; i < texts.size() && v < std::size(kVariables); ++i, ++v)
    system.env.emplace_back(kVariables[v], texts[i]);
  tessel::FileSystem& fs = tessel::RealFileSystem();

  const tessel::CommandLine flags = tessel::ParseCommandLine(args, system.cwd, system);
  (void)flags;
  const std::string program = tessel::ProgramPath(args.empty() ? "tessel" : args[0], system, fs);
  (void)tessel::IniPath(program, system, fs);
  (void)tessel::TempDirectory(system);
  (void)tessel::SearchPath(system);
  (void)tessel::FindProgram("EDITOR.BAT", system, fs);
  (void)tessel::FindProgram("tsutil.exe", system, fs);
  (void)tessel::CommandProcessor(system);
  for (const std::string& text : texts) {
    (void)tessel::ConfiguredPathForUse(text, system);
    (void)tessel::ConfiguredPathForUse(text, system, fs);
    (void)tessel::ConfiguredPathText(text);
    (void)tessel::MapConfiguredPath(text, system);
    (void)tessel::FindConfiguredPath(text, system, fs);
    if (ShellWord(tessel::QuoteForShell(text)) != text)
      std::abort();
  }
  return 0;
}
