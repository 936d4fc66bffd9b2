// A headless main screen on a small base written for the test: the header
// records are the test's own, so every cell of the screen is known.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "msgbase/records.h"
#include "platform/fake_files.h"
#include "platform/headless.h"
#include "platform/system.h"

namespace tessel::testing {

int BarRowOf(const ScreenBuffer& image);
long RowNumberOf(const ScreenBuffer& image, int row);

// Headers numbered 1 .. count in folder 2, from "Alice Anders" to
// "Bob Brown", subject "Subject <n>", posted 06-15-26 at 12:00, received.
std::vector<MsgHdr> PlainHeaders(int count);

// The records of MSGHDR.BBS in dir, as they are on disk now.
std::vector<MsgHdr> HeadersIn(const std::string& dir);

// Keeps, besides the last image, row 25 of every image presented, so a
// message shown for a moment can be asserted after it is gone.
class RecordingDisplay : public HeadlessDisplay {
 public:
  using HeadlessDisplay::HeadlessDisplay;
  void Present(const ScreenBuffer& screen) override {
    HeadlessDisplay::Present(screen);
    if (row25_.empty() || row25_.back() != screen.RowText(25))
      row25_.push_back(screen.RowText(25));
  }
  const std::vector<std::string>& row25() const { return row25_; }

 private:
  std::vector<std::string> row25_;
};

struct SessionOptions {
  bool read_write = true;
  bool wisdom = false;
  bool hexnumbers = false;
  bool headerview = false;
  bool date_flag = false;
  bool monochrome = false;
  // Build the list in the order of the records (as the fast reading does);
  // MsgList::BuildInOrder takes any number of nodes, so lists shorter than a
  // loadable base can be shown.
  bool load_from_index = false;
};

class BrowserSession {
 public:
  explicit BrowserSession(std::vector<MsgHdr> headers, SessionOptions options = {});
  ~BrowserSession();

  // Runs the main loop until the script is used up or the loop returns;
  // true when it returned (an exit key). A RunEnded (fatal error) sets
  // ended_by_fatal.
  bool Run();

  Context& ctx() { return *ctx_; }
  ScriptedInput& keys() { return input_; }
  RecordingDisplay& display() { return display_; }
  // Whether row 25 showed a text containing this one at some present.
  bool Shown(const std::string& text) const;
  FaultyFileSystem& fs() { return fs_; }
  FakeSystem& system() { return system_; }
  VirtualClock& clock() { return clock_; }
  const std::string& dir() const { return dir_; }
  bool ended_by_fatal() const { return ended_by_fatal_; }

  // Screen texts and attributes of the presented image.
  std::string Row(int row) const { return display_.Text(row); }
  std::string Text(int col, int row, int count) const { return display_.Text(row, col, count); }
  std::uint8_t Attr(int col, int row) const { return display_.Attr(col, row); }
  // The row that shows the red highlight bar (background 4), 0 when none.
  int BarRow() const { return BarRowOf(display_.image()); }
  // Number in columns 1-5 of a row (decimal).
  long RowNumber(int row) const { return RowNumberOf(display_.image(), row); }
  // The screen as the program has drawn it so far. A Then() callback of
  // the script runs when the program next looks for a key, before that
  // screen is presented, so callbacks read this one.
  const ScreenBuffer& Live() const { return ctx_->screen.live(); }
  int Beeps() const;
  int Alarms() const;

  // Turns the activity log on (tessel.log in the directory; its path is
  // returned), and whether it holds a line of this mark (the time stamp
  // behind it) and text.
  std::string EnableLog();
  bool Logged(const std::string& mark, const std::string& text) const;

  // The numbers of the tagged messages in list order; Tag tags the messages
  // of these numbers.
  std::vector<int> Tagged() const;
  void Tag(const std::vector<int>& numbers);

  // Appends header records to MSGHDR.BBS behind the test's back (another
  // program writing the base).
  void AppendRecords(const std::vector<MsgHdr>& headers);
  // Another program holds MSGHDR.BBS for writing from now on: opening it
  // read-write (deny write) fails.
  void HoldHeaderFileElsewhere();

 private:
  VirtualClock clock_;
  RecordingDisplay display_;
  ScriptedInput input_;
  FakeSystem system_;
  FaultyFileSystem fs_;
  std::string dir_;
  std::unique_ptr<Context> ctx_;
  bool ended_by_fatal_ = false;
};

}  // namespace tessel::testing
