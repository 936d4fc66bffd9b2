/*
 * Puts the export settings in place and runs the print command on them.
 */
#include "print_fixture.h"

#include "output/print.h"
#include "ui/text.h"

namespace tessel::testing_output {

void PrintTest::Print() {
  RunCommand(PrintMessagesCommand, key::kAltP);
}

void PrintTest::ExportTo(const std::string& name) {
  ctx().settings.print2file = true;
  // Empty names, absolute paths and PRN in any case reach the command unchanged.
  const bool relative = !name.empty() && name[0] != '/' && UpperText(name) != "PRN";
  ctx().settings.printfile = relative ? path(name) : name;
}

}  // namespace tessel::testing_output
