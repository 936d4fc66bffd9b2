/*
 * Prepares a private directory with an optional sample base and runs the program's own start-up,
 * main and exit code on it without a screen. The constructor generates the files first and then
 * calls NewContext, which a test may call again for another run on the same files. StartUp and
 * Finish turn the exception that ends a run into a plain return, and the remaining methods look at
 * the screen row or the files afterwards.
 */
#include "tests/support/program_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/log.h"
#include "app/startup.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {
namespace {

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessel-test-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so pattern then holds the name of the new
  // directory.
  if (!mkdtemp(pattern.data()))
    ADD_FAILURE() << "cannot make a temporary directory";
  return pattern;
}

}  // namespace

HarnessOptions::HarnessOptions() {
  base.messages = 60;
  base.base_subdir = "base";
  start.year = 2026;
  start.month = 12;
  start.day = 20;
  start.hour = 10;
  // Weekday 0 is Sunday, which 20 December 2026 is; a test that changes the date must set the
  // weekday too.
  start.weekday = 0;
}

ProgramHarness::ProgramHarness(HarnessOptions options)
    : options_(std::move(options)), dir_(MakeTempDir()), files_(RealFileSystem()) {
  clock_.Set(options_.start);
  system_.cwd = dir_;
  system_.env = options_.env;
  if (options_.write_base) {
    auto written = mkbase::WriteSampleBase(RealFileSystem(), dir_, options_.base);
    if (!written.ok()) {
      ADD_FAILURE() << "sample base: " << written.message();
    } else {
      summary_ = std::move(written).value();
    }
    // Sits inside the write_base branch because without a base the generator has not run and there
    // is no INI file to remove.
    if (!options_.write_ini)
      std::filesystem::remove(ini_path());
  }
  NewContext();
}

ProgramHarness::~ProgramHarness() {
  ctx_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void ProgramHarness::NewContext() {
  // The old context refers to the display and input replaced below, so it must go first. The new
  // input starts with an empty script, while clock, system and added file faults carry over.
  ctx_.reset();
  display_ = std::make_unique<HeadlessDisplay>(options_.monochrome);
  input_ = std::make_unique<ScriptedInput>(clock_);
  input_->SetMousePresent(options_.mouse);
  ctx_ = std::make_unique<Context>(files_, system_, clock_, *display_, *input_);
}

std::string ProgramHarness::base_dir() const {
  return options_.base.base_subdir.empty() ? dir_ : dir_ + "/" + options_.base.base_subdir;
}

std::vector<std::string> ProgramHarness::Argv(std::vector<std::string> argv) const {
  // The comparison takes the full path: {"-log"} becomes {"<dir>/tessel", "-log"}, and a bare
  // "tessel" would stay behind it as an argument.
  if (argv.empty() || argv.front() != program_path())
    argv.insert(argv.begin(), program_path());
  return argv;
}

bool ProgramHarness::StartUp(std::vector<std::string> argv) {
  try {
    tessel::StartUp(*ctx_, Argv(std::move(argv)));
  } catch (const RunEnded&) {
    return false;
  }
  return true;
}

void ProgramHarness::Finish() {
  // The exit steps may end the run by throwing RunEnded; that is an expected end here, so the test
  // goes on to its checks.
  try {
    FinishRun(*ctx_);
  } catch (const RunEnded&) {
  }
}

int ProgramHarness::Run(std::vector<std::string> argv) {
  return RunProgram(*ctx_, Argv(std::move(argv)));
}

std::string ProgramHarness::MessageLine() const {
  std::string row = Row(25);
  const std::size_t first = row.find_first_not_of(' ');
  // A blank row has no first character to cut from, so it gives an empty text. Blanks between
  // words are kept.
  if (first == std::string::npos)
    return "";
  const std::size_t last = row.find_last_not_of(' ');
  return row.substr(first, last - first + 1);
}

std::string ProgramHarness::Path(const std::string& path) const {
  return (!path.empty() && path.front() == '/') ? path : dir_ + "/" + path;
}

std::string ProgramHarness::ReadText(const std::string& path) const {
  return testing::FileText(Path(path));
}

void ProgramHarness::WriteText(const std::string& path, const std::string& text) const {
  testing::WriteText(Path(path), text);
}

bool ProgramHarness::Exists(const std::string& path) const {
  return std::filesystem::exists(Path(path));
}

}  // namespace tessel::testing
