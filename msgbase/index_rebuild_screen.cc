// The index rebuild as the operator sees it: box, progress bar, messages
// and log lines around the screen-free rebuild.
#include "msgbase/index_rebuild.h"
#include "ui/keyboard.h"
#include "ui/screen.h"

namespace tessel {

namespace {

constexpr std::uint8_t kWorkAreaAttr = 0x17;

class ScreenProgress : public RebuildProgress {
 public:
  explicit ScreenProgress(Screen& screen) : screen_(screen) {}
  void Begin(std::uint32_t /*total*/) override {
    screen_.FillArea(1, 2, 80, 24, ' ', kWorkAreaAttr);
    screen_.ShowBoxMessage(kCreatingIndexText);
    screen_.ProgressFrame();
    screen_.Present();
  }
  void Step(std::uint32_t done, std::uint32_t total) override {
    screen_.ProgressStep(done, total);
    screen_.PresentThrottled();
  }

 private:
  Screen& screen_;
};

}  // namespace

Status RebuildIndexFilesShown(FileSystem& fs, const std::string& base_dir, HeaderFile& header_file,
                              Screen& screen, Keyboard& keyboard, RebuildReporter& reporter,
                              const ScreenBuffer& list_screen) {
  ScreenProgress progress(screen);
  RebuildResult result = RebuildIndexFiles(fs, base_dir, header_file, &progress);
  for (const std::string& failure : result.failures) {
    screen.ShowMessage(failure);
    reporter.Log("! " + failure);
    reporter.Alarm();
    keyboard.WaitForKey(10);
  }
  if (result.failures.empty() && result.fatal.ok()) {
    screen.RestoreScreen(list_screen);
    const std::string done = std::to_string(result.processed) + std::string(kRebuildDoneSuffix);
    screen.ShowMessage(done);
    reporter.Log(": " + done);
    keyboard.WaitForKey(10);
  }
  return result.fatal;
}

}  // namespace tessel
