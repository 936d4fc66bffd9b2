// The main screen: one page of the header list on rows 2-24 with the heading
// on row 1 and the status line on row 25, the highlighted message, and every
// movement of the highlight and of the page. The page state lives here from
// the opening of the main screen to its end; the commands of other folders
// reach it through the ListControl in the Context.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/list_control.h"
#include "browser/header_line.h"
#include "browser/menu_keys.h"
#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "platform/screen_buffer.h"
#include "msgbase/header_tests.h"

namespace tessel {

struct Context;

inline constexpr int kFirstListRow = 2;
inline constexpr int kLastListRow = 24;
inline constexpr int kPageLines = kLastListRow - kFirstListRow + 1;  // 23

// What a row of an image shows: the node and the number printed for it.
// Kept beside each image so the highlighted message is found by its node and
// never by a search for the number on the row (two nodes may print the same
// number, and a header may print one its node does not hold).
struct RowEntry {
  NodeId node = kNoNode;
  std::int16_t msgnum = 0;
};
using RowNodes = std::array<RowEntry, kScreenRows + 1>;

class MainScreen : public ListControl {
 public:
  explicit MainScreen(Context& ctx);
  ~MainScreen() override;
  MainScreen(const MainScreen&) = delete;
  MainScreen& operator=(const MainScreen&) = delete;

  // ListControl.
  std::optional<long> PromptMessageNumber(std::string_view typed) override;
  bool LocateMessage(long msgnum) override;
  void LocateOrComplain(long msgnum) override;
  void RedrawPage() override;
  const ScreenBuffer& MainImage() const override { return main_; }
  std::optional<std::pair<DayNumber, DayNumber>> ValidDates() const override {
    return std::make_pair(valid_.first, valid_.last);
  }
  void MessagesAppended(int folder, long count) override;
  void DrawListLine(ScreenBuffer& image, int row, const MsgHdr& header, bool tagged,
                    bool grey) override;
  KeyCode RunCommand(KeyCode key) override {
    return command_runner_ ? command_runner_(key) : 0;
  }
  KeyCode PullDownMenu(const KeySet& commands) override;
  // Where the menu opens; kept for the run, moved by every command.
  MenuPosition& menu_position() { return menu_position_; }
  void MessageMoved(int from, int to) override {
    info_.Lower(from);
    info_.Raise(to);
  }
  // Who runs the commands that lower layers pass on (the main loop).
  void set_command_runner(std::function<KeyCode(KeyCode)> runner) {
    command_runner_ = std::move(runner);
  }

  // Opening: the empty images with their heading, the number range of the
  // list, the folder counters.
  void InitImages();
  void SetFolderCounts(const MsgInfo& info) { info_ = info; }
  MsgInfo& folder_counts() { return info_; }
  const MsgInfo* FolderCounts() const override { return &info_; }
  // The lowest and highest message numbers of the list (numbers above 0).
  void TakeNumberRange();
  long lowest() const { return lowest_; }
  long highest() const { return highest_; }
  // The first page of the run, as the main screen opens.
  void ShowFirstPage();

  // Page drawing.
  void ShowPageFrom(long msgnum);
  void ShowPageFromNode(NodeId node);
  void ShowLastPage();

  // The top of every turn: the main-screen image on the screen and the
  // highlighted row's node made current. kNoNode when the row is empty.
  NodeId TakeHighlighted();
  NodeId current() const { return current_; }
  int highlighted_row() const { return row_; }
  void set_highlighted_row(int row) { row_ = row; }
  int lines_drawn() const { return lines_drawn_; }
  // Node shown on a row of the main-screen image, kNoNode when none.
  NodeId NodeOnRow(int row) const { return rows_[static_cast<std::size_t>(row)].node; }
  // The highest row 2-24 that shows a message; 1 when none does.
  int LastUsedRow() const;
  long ReadRowNumber(int row) const;

  // The highlight bar on the screen's highlighted row.
  void SetBar(bool on);

  // Moving.
  void LineDown();
  void LineUp();
  void PageUp();
  void PageDown();
  void RowHome() { row_ = kFirstListRow; }
  void RowEnd() { row_ = LastUsedRow() < kFirstListRow ? kFirstListRow : LastUsedRow(); }
  void FirstMessage();
  void LastMessage() { ShowLastPage(); }
  // first_digit: the key that started the command; 0 for none given.
  void LocateCommand(char first_digit);
  // "+" (next) and "-" (previous) of the reply chain.
  void FollowReply(bool next);
  void NextTagged();
  void PreviousTagged();
  void ToggleTag();
  void ClearAllTags();
  void InvertAllTags();
  void AutoScroll(bool down);
  void ToggleNumberBase();
  // The date range dialog; true when the questionable-date scan should run.
  bool DateRangeDialog() override;
  void ListReplaced(NodeId node) override;
  void AppendArrivedMessages() override;
  void AccessModeChanged() override { WriteHeadingEnd(); }
  void ShowNode(NodeId node) override;
  PageSpot CurrentPage() const override { return {rows_[kFirstListRow].node, current_}; }
  void ShowPage(const PageSpot& spot, NodeId prefer) override;
  const ValidDateRange& valid_dates() const { return valid_; }
  void set_valid_dates(const ValidDateRange& range) { valid_ = range; }

  // Shared with the scans of other commands.
  void ShowSearchStatus() override;
  void ShowScanNumber(long msgnum) override;
  // The first number prompt: 0 when left with Esc or an empty field.
  long AskMessageNumber(char first_digit);

  // Rows 1 and 25.
  void WriteHeadingEnd();
  // The "*" at column 2 of row 1 while the global filter is active.
  void WriteFilterMark();
  // Status (Enter text), folder part and tagged count, on the screen and in
  // both images.
  void WriteStatusLine();
  void WriteFolderPart();
  void WriteTaggedCount();
  void WriteEnterText();
  // Rewrites the folder part when the current node's folder changed.
  void FollowFolder();

 private:
  // Next or previous tagged message from the current one.
  void StepToTagged(bool forward);
  // Draws the page that starts with the node into the back buffer and
  // makes it the main-screen image.
  void DrawPageFrom(NodeId node);
  // Positions the list on a node as the locate command does.
  void LocateNode(NodeId node);
  // Row of the main-screen image that shows the node, 0 when none.
  int RowOfNode(NodeId node) const;
  // Reads a node's header; nullopt when it cannot be read.
  std::optional<MsgHdr> ReadHeader(NodeId node);
  LineStyle Style() const;
  // Writes a text at (col, 25) on the screen and into both images.
  void WriteStatus(int col, std::string_view text, std::uint8_t attr);
  // The main-screen image onto the screen.
  void MainToScreen();
  // A one-shot message on row 25 with a beep and two seconds' pause.
  void Complain(std::string_view text);
  // The next (or previous) node whose header can be read, from node on
  // (node itself excluded); the header in *header.
  NodeId NextReadable(NodeId node, bool forward, MsgHdr* header);
  // Scrolls rows 2-24 of the main-screen image by one line, draws the header
  // on the freed row and shows the image.
  void ScrollIn(NodeId node, const MsgHdr& header, bool down);
  // Finds the node of a number: the last message, a row of the page, else
  // the list's map; kNoNode when the number is in none of them.
  NodeId FindNumber(long msgnum, int* page_row) const;

  Context& ctx_;
  ScreenBuffer main_;
  ScreenBuffer back_;
  RowNodes rows_{};       // beside main_
  RowNodes back_rows_{};  // beside back_
  int row_ = kFirstListRow;
  int lines_drawn_ = 0;
  NodeId current_ = kNoNode;
  std::string folder_name_;  // the folder last shown on row 25
  int folder_number_ = -1;
  MsgInfo info_;
  ValidDateRange valid_;
  long lowest_ = 1;
  long highest_ = 1;
  std::function<KeyCode(KeyCode)> command_runner_;
  MenuPosition menu_position_;
};

}  // namespace tessel
