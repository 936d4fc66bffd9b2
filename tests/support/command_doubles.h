// The doubles a command below the browser runs against headless: the list's
// side (ListControl) recording what it was asked, and a display that keeps
// the message line of every image, so a text shown for a moment can be
// checked after it is gone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/list_control.h"
#include "msgbase/records.h"
#include "platform/headless.h"

namespace tessel::doubles {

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
  void RedrawPage() override { ++redraws; }
  const ScreenBuffer& MainImage() const override { return main_image; }
  std::optional<std::pair<DayNumber, DayNumber>> ValidDates() const override {
    return valid_dates;
  }
  const MsgInfo* FolderCounts() const override {
    return folder_counts ? &*folder_counts : nullptr;
  }

  std::vector<std::string> prompts;
  std::optional<long> prompt_answer;
  std::vector<long> located;
  int redraws = 0;
  ScreenBuffer main_image;
  std::optional<std::pair<DayNumber, DayNumber>> valid_dates;
  std::optional<MsgInfo> folder_counts;
};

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
  int Count(std::string_view sound) const {
    int n = 0;
    for (const std::string& s : sounds())
      n += s == sound ? 1 : 0;
    return n;
  }

  std::vector<std::string> lines;
  bool monochrome = false;
};

}  // namespace tessel::doubles
