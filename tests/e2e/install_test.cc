// The installed program: `cmake --install` puts the programs and the
// manual pages under the prefix, and the installed tessel, found on PATH,
// reads the INI file beside itself.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

class InstallTest : public E2eTest {
 protected:
  // Installs this build under dir()/prefix; false when cmake fails.
  bool Install() {
    std::string command = "cmake --install " + QuoteForShell(TESSEL_BINARY_DIR) + " --prefix " +
                          QuoteForShell(prefix()) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  std::string prefix() const { return dir() + "/prefix"; }
};

TEST_F(InstallTest, PutsTheProgramsAndTheManualPagesUnderThePrefix) {
  ASSERT_TRUE(Install());
  for (const char* program : {"bin/tessel", "bin/tessel-mkbase", "bin/tessel-check"}) {
    std::filesystem::path path = prefix() + "/" + program;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path << " was not installed";
  }
  for (const char* page : {"tessel.1", "tessel-check.1"}) {
    std::string manual = prefix() + "/share/man/man1/" + page;
    ASSERT_TRUE(std::filesystem::is_regular_file(manual)) << manual << " was not installed";
    EXPECT_EQ(ReadWholeFile(manual),
              ReadWholeFile(std::string(TESSEL_SOURCE_DIR) + "/docs/" + page));
  }
}

TEST_F(InstallTest, InstalledProgramOnThePathReadsTheIniBesideIt) {
  ASSERT_TRUE(Install());
  MakeBase();
  std::filesystem::copy_file(ini(), prefix() + "/bin/tessel.ini");
  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, "env -u TESSEL_INI -u FD PATH=" + QuoteForShell(prefix() + "/bin") +
                  ":\"$PATH\" tessel; echo \"rc=$?\"");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  char first[8];
  std::snprintf(first, sizeof first, "%5d", BaseHeaders().at(0).msgnum);
  EXPECT_TRUE(WaitForCells(*shell, 2, 1, first)) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
}

}  // namespace
}  // namespace tessel::e2e
