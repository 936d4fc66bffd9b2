// Sharing the base with another program: while someone else holds the
// header file open for writing ("deny write"), tessel falls back to
// read-only access, says so, and leaves the file alone.
#include <string>

#include "platform/files.h"
#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

class SharingTest : public E2eTest {};

TEST_F(SharingTest, HeaderFileLockedByAnotherProgramGivesReadOnlyAccess) {
  MakeBase();
  const auto files_before = DirectorySnapshot(base_dir());
  // This test process plays the bulletin board that writes a header.
  auto held = RealFileSystem().Open(base_dir() + "/MSGHDR.BBS",
                                    OpenOptions{.mode = OpenMode::kReadWriteDenyWrite});
  ASSERT_TRUE(held.ok()) << held.message();

  auto shell = StartShell(80, 25);
  NoteTerminalSettings(*shell);
  Run(*shell, TesselLine("TESSEL_INI=" + QuoteForShell(ini())));
  ASSERT_TRUE(shell->WaitFor("The program is currently in \"read only\"-mode.")) << shell->Dump();
  EXPECT_TRUE(shell->WaitFor("Read this, Tessel.")) << shell->Dump();
  // "Date    " at column 72 with "R/O" written over its end at column 77.
  EXPECT_TRUE(WaitForCells(*shell, 1, 72, "Date R/O")) << shell->Dump();

  shell->SendKeys("Space");  // acknowledges the warning
  ASSERT_TRUE(shell->WaitGone("read only")) << shell->Dump();
  ASSERT_TRUE(WaitForCells(*shell, 25, 72, "F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);
  held->reset();
  EXPECT_EQ(DirectorySnapshot(base_dir()), files_before) << "the base was changed";
}

}  // namespace
}  // namespace tessel::e2e
