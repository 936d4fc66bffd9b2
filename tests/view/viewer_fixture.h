// A small Hudson base written for one test, and a headless program context
// on it: the display, scripted keys, a virtual clock and a fake list.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/context.h"
#include "core/list_control.h"
#include "msgbase/records.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace tessel::testing_view {

// One message of the fixture base: its header and the raw 256-byte blocks of
// its text. startblock and numblocks are filled in by WriteBase unless
// keep_links is set.
struct TestMessage {
  MsgHdr header;
  std::vector<MsgTxtBlockBytes> blocks;
  bool keep_links = false;
};

// A block holding text (at most 255 bytes) and zero bytes behind it.
MsgTxtBlockBytes Block(std::string_view text);
// Splits a text into full blocks of 255 bytes.
std::vector<MsgTxtBlockBytes> Blocks(std::string_view text);
// A plain header: number, folder 2, "Joe Sender" to "Ann Reader".
MsgHdr PlainHeader(std::int16_t msgnum);

// The list's side of the viewer, recording what it was asked.
class FakeList : public ListControl {
 public:
  std::optional<long> PromptMessageNumber(std::string_view typed) override {
    prompts.emplace_back(typed);
    return prompt_answer;
  }
  bool LocateMessage(long msgnum) override {
    located.push_back(msgnum);
    return true;
  }
  void RedrawPage() override {}
  const ScreenBuffer& MainImage() const override { return main_image; }

  std::vector<std::string> prompts;
  std::optional<long> prompt_answer;
  std::vector<long> located;
  ScreenBuffer main_image;
};

// The headless display that also keeps the message line of every image it
// was given, so texts shown for a moment can be checked.
class RecordingDisplay : public HeadlessDisplay {
 public:
  void Present(const ScreenBuffer& screen) override {
    HeadlessDisplay::Present(screen);
    const std::string line = screen.RowText(kScreenRows);
    if (lines.empty() || lines.back() != line)
      lines.push_back(line);
  }
  // True when some presented message line held text.
  bool Showed(std::string_view text) const {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  bool Monochrome() const override { return monochrome; }

  std::vector<std::string> lines;
  bool monochrome = false;
};

class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest();
  ~ViewerTest() override;

  // A monochrome display, and a new context on it (before WriteBase).
  void UseMonochrome();
  // Writes MSGHDR.BBS and MSGTXT.BBS (texts one after the other) and builds
  // the list in record order; the first message becomes the current header.
  void WriteBase(std::vector<TestMessage> messages);
  // Writes raw header records instead (for damaged fields).
  void WriteRawHeaders(const std::vector<MsgHdrBytes>& headers);
  // Runs the viewer until Esc or the end of the script.
  void View(bool from_list = true);

  // Cells of the live screen (what the next wait presents).
  std::string Text(int row, int col = 1, int count = kScreenCols) const;
  std::uint8_t Attr(int col, int row) const;
  void NewContext();
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  VirtualClock clock_;
  RecordingDisplay display_;
  ScriptedInput input_{clock_};
  FakeSystem system_;
  FaultyFileSystem fs_;
  FakeList list_;
  std::unique_ptr<Context> ctx_;
  std::vector<TestMessage> messages_;
};

}  // namespace tessel::testing_view
