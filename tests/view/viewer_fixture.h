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
#include "tests/support/command_doubles.h"
#include "tests/support/command_fixture.h"
#include "tests/support/small_base.h"

namespace tessel::testing_view {

using small_base::Block;
using small_base::Blocks;
using small_base::TestMessage;

// A plain header: number, folder 2, "Joe Sender" to "Ann Reader".
inline MsgHdr PlainHeader(std::int16_t msgnum) {
  return small_base::LocalHeader(msgnum);
}

using doubles::FakeList;
using doubles::RecordingDisplay;

class ViewerTest : public doubles::HeadlessTest {
 protected:
  ViewerTest();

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

  std::vector<TestMessage> messages_;
};

}  // namespace tessel::testing_view
