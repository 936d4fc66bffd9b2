// A small base written for one test and a headless context on it, to run a
// command below the browser with scripted keys: the fake list behind the
// screen, the fake system (its printer among it), the test's directory for
// the base and every file the command writes, and the log.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/command.h"
#include "core/context.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "tests/support/command_doubles.h"
#include "tests/support/small_base.h"

namespace tessel::doubles {

using small_base::LocalHeader;

// A directory of the test's own (its name led by prefix, removed with all
// it holds at the end) and the headless parts a Context is built on.
class HeadlessTest : public ::testing::Test {
 protected:
  explicit HeadlessTest(const std::string& prefix);
  ~HeadlessTest() override;

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  VirtualClock clock_;
  RecordingDisplay display_;
  ScriptedInput input_{clock_};
  FakeSystem system_;
  FaultyFileSystem fs_;
  FakeList list_;
  std::unique_ptr<Context> ctx_;
};

class CommandTest : public HeadlessTest {
 protected:
  CommandTest();

  // Writes the base, builds the list in record order (the first message
  // highlighted) and opens the header file.
  void WriteBase(std::vector<small_base::TestMessage> messages);
  void Tag(std::initializer_list<int> records);
  // Runs a command until it returns or the script runs out.
  void RunCommand(CommandFn command, KeyCode key);

  // A file's contents; a plain name lies in the test's directory.
  std::string FileText(const std::string& name) const;
  std::string LogText() const { return FileText("tessel.log"); }
  int Alarms() const { return display_.Count("alarm"); }
  Context& ctx() { return *ctx_; }
};

}  // namespace tessel::doubles
