// A small base written for one test and a headless context on it, to run
// the print command with scripted keys: the fake printer of FakeSystem, the
// output files in the test's directory, the fake list behind the screen.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/context.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "tests/support/command_doubles.h"
#include "tests/support/small_base.h"

namespace tessel::testing_output {

using small_base::Block;
using small_base::Blocks;
using small_base::TestMessage;

// A local message of folder 2 posted Monday 9 March 1992 at 09:05.
MsgHdr LocalHeader(std::int16_t msgnum);

class PrintTest : public ::testing::Test {
 protected:
  PrintTest();
  ~PrintTest() override;

  // Writes the base, builds the list in record order (the first message
  // highlighted) and opens the header file.
  void WriteBase(std::vector<TestMessage> messages);
  void Tag(std::initializer_list<int> records);
  // Alt-P until the command returns or the script runs out.
  void Print();
  // Sets print2file and the remembered name of the output file (a plain
  // name lies in the test's directory).
  void ExportTo(const std::string& name);

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string FileText(const std::string& name) const;
  std::string LogText() const;
  int Alarms() const { return display_.Count("alarm"); }
  Context& ctx() { return *ctx_; }

  std::filesystem::path dir_;
  VirtualClock clock_;
  doubles::RecordingDisplay display_;
  ScriptedInput input_{clock_};
  FakeSystem system_;
  FaultyFileSystem fs_;
  doubles::FakeList list_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace tessel::testing_output
