// The print command run headless on a small base with scripted keys: the
// fake printer of FakeSystem, the output files in the test's directory.
#pragma once

#include <string>

#include "tests/support/command_fixture.h"

namespace tessel::testing_output {

using doubles::LocalHeader;
using small_base::Block;
using small_base::Blocks;
using small_base::TestMessage;

class PrintTest : public doubles::CommandTest {
 protected:
  PrintTest() { ctx().settings.print2file = false; }

  // Alt-P until the command returns or the script runs out.
  void Print();
  // Sets print2file and the remembered name of the output file (a plain
  // name lies in the test's directory).
  void ExportTo(const std::string& name);
};

}  // namespace tessel::testing_output
