// A configuration written for DOS: a drive letter and backslashes in the
// INI file's paths, the drive mapped to a directory by TESSEL_DRIVE_X.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

class DriveTest : public E2eTest {};

TEST_F(DriveTest, DrivePrefixInTheIniIsTheDirectoryOfItsVariable) {
  MakeBase();
  std::string text = ReadWholeFile(ini());
  for (const std::string key : {"QuickBBS = ", "netmail  = "}) {
    std::size_t at = text.find(key + base_dir());
    ASSERT_NE(at, std::string::npos) << "no " << key << "line in the sample INI:\n" << text;
    text.replace(at + key.size(), base_dir().size(), "M:\\BASE");
  }
  // The base directory under the name the DOS path gives it.
  std::filesystem::rename(base_dir(), dir() + "/BASE");
  std::string dos_ini = dir() + "/BASE/tessel.ini";
  std::ofstream(dos_ini, std::ios::binary) << text;

  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(dos_ini) +
                         " TESSEL_DRIVE_M=" + QuoteForShell(dir())));
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
