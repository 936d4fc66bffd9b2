// A headless program context for the netmail tests: a scratch directory
// with a netmail folder and a temporary folder, the own address 2:2490/1 of
// "Tessel Sysop", a virtual clock on 20 Dec 2026 10:00:00 and a file system
// that fails where a test says.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "tests/support/file_contents.h"

namespace tessel::testing {

class NetmailRig {
 public:
  NetmailRig() : input_(clock_), fs_(RealFileSystem()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessel-netmail-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::create_directory(netmail_dir());
    std::filesystem::create_directory(dir_ + "/temp");
    clock_.Set(LocalDateTime{2026, 12, 20, 10, 0, 0, 0, 0});
    ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
    Settings& s = ctx_->settings;
    s.address = NetAddress{2, 2490, 1, 0};
    s.address_text = "2:2490/1";
    s.user_name = "Tessel Sysop";
    s.first_name = "Tessel";
    s.netmail_dir = netmail_dir();
    s.temp_dir = dir_ + "/temp";
    s.domains[0] = DomainEntry{2, "fidonet"};
  }
  ~NetmailRig() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  NetmailRig(const NetmailRig&) = delete;
  NetmailRig& operator=(const NetmailRig&) = delete;

  Context& ctx() { return *ctx_; }
  FaultyFileSystem& fs() { return fs_; }
  VirtualClock& clock() { return clock_; }
  ScriptedInput& input() { return input_; }
  HeadlessDisplay& display() { return display_; }
  const std::string& dir() const { return dir_; }
  std::string netmail_dir() const { return dir_ + "/netmail"; }

  // Names of the files in a directory, sorted.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string dir_;
  VirtualClock clock_;
  HeadlessDisplay display_;
  ScriptedInput input_;
  FakeSystem system_;
  FaultyFileSystem fs_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace tessel::testing
