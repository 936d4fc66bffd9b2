// The header view's loop: each pass reads the current node's header, shows
// it with the nine list lines around it and carries out one key of the
// view's own table below.
#include "view/header_view.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "core/toggles.h"
#include "msgbase/message_delete.h"
#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "netmail/requests.h"
#include "ui/dates.h"
#include "view/header_editor.h"
#include "view/header_screen.h"
#include "view/header_writes.h"
#include "view/hex_dump.h"
#include "view/viewer.h"

namespace tessel {
namespace {

constexpr int kPieceFirstRow = 2;
constexpr int kPieceLastRow = 10;
constexpr int kPieceLines = kPieceLastRow - kPieceFirstRow + 1;  // 9
constexpr int kPieceCentreOffset = 4;  // the current message stands on row 6
// One less than the nine rows, so with all headers readable a page move keeps one line of the old
// page in sight.
constexpr int kPageStep = 8;
constexpr std::uint8_t kGrey = 0x17;
constexpr std::uint8_t kMonoBar = 0x70;
constexpr int kBarBackground = 4;  // red
constexpr int kUnreadableWaitSteps = 20;
constexpr int kRefusalWaitSteps = 10;

constexpr std::string_view kDeletedTextRefusal =
    "It's impossible to display the text of a deleted message.";
constexpr std::string_view kNotSupportedText =
    "Command ~not~ supported while viewing headers, please switch back to ~full screen~";
constexpr std::string_view kDeleteQuestion = "Delete this message, are you sure [Y,n]?";
constexpr std::string_view kHelpRow24 =
    "~\x1B~ previous ~\x1A~ next ~\x18 \x19~ [~PgUp~] [~PgDn~] scroll [~home~] top [~end~] "
    "bottom";
constexpr std::string_view kEnterGlyph = "\x11\xC4\xD9";
constexpr std::string_view kHelpRow25 = "back to full screen  ~F10~ menu";
constexpr std::size_t kTimestampShown = 16;

// What a key of the view needs; without it the key is not in the view's
// key set and beeps.
enum ViewNeed : std::uint32_t {
  // The bits are combined with | and a key is offered only when each need in its row is met; no
  // bits means the key is offered in every pass.
  kNeedsNothing = 0,
  kNeedsReadWrite = 1u << 0,    // not in read-only mode
  kNeedsProcessor = 1u << 1,    // a command processor to start children
  kNeedsEditor = 1u << 2,       // an external editor is known
  kNeedsReplyLinker = 1u << 3,  // an external reply-linker is known
  kNeedsHelpUnsent = 1u << 4,   // the help request goes once per run
  kNeedsTags = 1u << 5,         // some message is tagged
  kNeedsNextReply = 1u << 6,    // the header has a nextreply
  kNeedsPrevReply = 1u << 7,    // the header has a prevreply
};

// Declared ahead because the type of the actions, which the key table stores, is a pointer to a
// member of this class.
class HeaderViewRun;
using ViewAction = void (HeaderViewRun::*)(KeyCode key);

// Keys in one row share their needs and their action; the action is handed the key, so that Left
// and Right, for example, can be told apart inside it.
struct ViewKey {
  std::vector<KeyCode> keys;
  std::uint32_t needs = kNeedsNothing;
  // nullptr: the main screen's command of the key runs (program
  // information, statistics, external programs, requests).
  ViewAction run = nullptr;
};

const std::vector<ViewKey>& ViewKeys();

// One run of the view. Actions draw little themselves: they change node_, pending_ or end_, or
// refresh lines in piece_, and the next pass reads the header of node_ again and shows the
// outcome. Run carries on until an action, or a header that cannot be read, sets end_.
class HeaderViewRun {
 public:
  HeaderViewRun(Context& ctx, bool edit_at_once)
      : ctx_(ctx),
        edit_at_once_(edit_at_once),
        node_(ctx.list.current()),
        opened_node_(node_) {}

  // True when an exit key ended the view.
  bool Run() {
    if (node_ == kNoNode || !ctx_.header_file)
      return false;
    DrawScreen();
    while (end_ == End::kNone)
      Pass();
    // Done for both ways out, so the list also stands on the last message shown when the program
    // is about to end. The main screen is only brought up to date when the operator goes back to
    // it.
    ctx_.list.set_current(node_);
    if (end_ == End::kExit)
      return true;
    LeaveToList();
    return false;
  }

  // The actions of the key table.
  void Leave(KeyCode) { end_ = End::kLeave; }
  void Exit(KeyCode) { end_ = End::kExit; }
  void Menu(KeyCode);
  void ToggleTag(KeyCode);
  void FollowReply(KeyCode key);
  void Locate(KeyCode key);
  void Neighbour(KeyCode key);
  void Tagged(KeyCode key);
  void Ends(KeyCode key);
  void LineMove(KeyCode key);
  void PageMove(KeyCode key);
  void PieceEnd(KeyCode key);
  void Edit(KeyCode);
  void Text(KeyCode);
  void Dump(KeyCode);
  void RemoveJunk(KeyCode);
  void NormaliseNames(KeyCode);
  void Delete(KeyCode);
  void NumberBase(KeyCode);
  void Wisdom(KeyCode);
  void PassOn(KeyCode key);
  // F1: the help request, told it came from the header screen.
  void HelpRequest(KeyCode) {
    SendHelpRequest(ctx_, false);
    DrawScreen();
  }

 private:
  enum class End { kNone, kLeave, kExit };

  void Pass();
  KeyCode NextKey(const KeySet& keys);
  bool Meets(std::uint32_t needs) const;
  KeySet Keys() const;

  void DrawScreen();
  void DrawHelpLines();
  void ShowPiece();
  void FillPiece(NodeId top);
  void DrawPieceLine(int index);
  int PieceRowOf(NodeId node) const;
  int UsedLines() const;
  bool PieceHoldsList() const { return ctx_.list.size() <= kPieceLines; }
  NodeId Step(NodeId node, int steps) const;
  NodeId ReadableBefore(NodeId node, int count) const;
  // Moves the view without drawing; the next pass reads the new header and places the bar.
  void GoTo(NodeId node) { node_ = node; }
  bool GoToNumber(long msgnum);
  void Complain(const std::string& text);
  // Writes the current header back (Alt-J, Alt-N) with its log line.
  // False when the write failed (reported).
  bool WriteBack(const std::string& log_line);
  void LeaveToList();

  Context& ctx_;
  bool edit_at_once_;
  NodeId node_;
  // The message the view was opened on: the way back when a header cannot be read, and the mark by
  // which LeaveToList sees that the operator has moved.
  NodeId opened_node_;
  MsgHdr header_;
  // Set when a list line may look different now, so that the main screen's page is redrawn on
  // leaving.
  bool changed_ = false;
  bool first_pass_ = true;
  // A key picked in the menu, waiting to be carried out by the next pass; 0 means none.
  KeyCode pending_ = 0;
  End end_ = End::kNone;
  // The nine list lines as drawn, and the node on each (kNoNode: empty).
  ScreenBuffer piece_;
  std::array<NodeId, kPieceLines> piece_nodes_{};
  // False makes the next ShowPiece fill the lines afresh. Before the first fill the entries of
  // piece_nodes_ name no drawn line, so this flag has to be tested before them.
  bool piece_drawn_ = false;
};

const std::vector<ViewKey>& ViewKeys() {
  using namespace key;
  using R = HeaderViewRun;
  static const std::vector<ViewKey> table = {
      {{kEnter}, kNeedsNothing, &R::Leave},
      {{kAltQ, kAltX, kAltF4}, kNeedsNothing, &R::Exit},
      {{kEsc, kF10}, kNeedsNothing, &R::Menu},
      {{kSpace}, kNeedsNothing, &R::ToggleTag},
      {{'+'}, kNeedsNextReply, &R::FollowReply},
      {{'-'}, kNeedsPrevReply, &R::FollowReply},
      {{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}, kNeedsNothing, &R::Locate},
      {{kLeft, kRight}, kNeedsNothing, &R::Neighbour},
      {{kCtrlLeft, kCtrlRight}, kNeedsTags, &R::Tagged},
      {{kCtrlHome, kCtrlEnd}, kNeedsNothing, &R::Ends},
      {{kUp, kDown}, kNeedsNothing, &R::LineMove},
      {{kPgUp, kPgDn}, kNeedsNothing, &R::PageMove},
      {{kHome, kEnd}, kNeedsNothing, &R::PieceEnd},
      {{kAltE}, kNeedsReadWrite, &R::Edit},
      {{kAltT}, kNeedsNothing, &R::Text},
      {{kAltH}, kNeedsNothing, &R::Dump},
      {{kAltJ}, kNeedsReadWrite, &R::RemoveJunk},
      {{kAltN}, kNeedsReadWrite, &R::NormaliseNames},
      {{kDel}, kNeedsReadWrite, &R::Delete},
      {{kCtrlB}, kNeedsNothing, &R::NumberBase},
      {{kCtrlW}, kNeedsNothing, &R::Wisdom},
      // The main screen's own toggles: the lastread synchronisation, and the
      // access mode with the heading on row 1 it rewrites.
      {{kCtrlY}, kNeedsNothing, &R::PassOn},
      {{kCtrlR}, kNeedsNothing, &R::PassOn},
      {{kAltI}, kNeedsNothing, nullptr},
      {{kAltS}, kNeedsNothing, nullptr},
      {{kAltC}, kNeedsNothing, nullptr},
      {{kAltD, kAltZ}, kNeedsProcessor, nullptr},
      {{kAltB}, kNeedsProcessor | kNeedsEditor, nullptr},
      {{kAltL}, kNeedsProcessor | kNeedsReadWrite | kNeedsReplyLinker, nullptr},
      {{kF1}, kNeedsHelpUnsent, &R::HelpRequest},
  };
  return table;
}

// Looks at the keys only, not at the needs; Pass tests the key against the current set first. The
// row returned stays valid because the table is static.
const ViewKey* FindViewKey(KeyCode code) {
  for (const ViewKey& row : ViewKeys()) {
    for (KeyCode k : row.keys) {
      if (k == code)
        return &row;
    }
  }
  return nullptr;
}

// The reply needs are judged by header_, so the key set must be built after the pass has read its
// header.
bool HeaderViewRun::Meets(std::uint32_t needs) const {
  const Settings& s = ctx_.settings;
  if ((needs & kNeedsReadWrite) && !s.accessmode)
    return false;
  if ((needs & kNeedsProcessor) && s.comspec.empty())
    return false;
  if ((needs & kNeedsEditor) && s.externedit.empty())
    return false;
  if ((needs & kNeedsReplyLinker) && s.externlink.empty())
    return false;
  if ((needs & kNeedsHelpUnsent) && ctx_.help_request_sent)
    return false;
  if ((needs & kNeedsTags) && ctx_.list.CountTags() == 0)
    return false;
  if ((needs & kNeedsNextReply) && header_.nextreply == 0)
    return false;
  if ((needs & kNeedsPrevReply) && header_.prevreply == 0)
    return false;
  return true;
}

// Built anew in every pass, so a tag set with Space, a switch of the access
// mode or a header with other links take effect at once.
KeySet HeaderViewRun::Keys() const {
  KeySet keys;
  for (const ViewKey& row : ViewKeys()) {
    if (!Meets(row.needs))
      continue;
    for (KeyCode k : row.keys)
      keys.Add(k);
  }
  return keys;
}

// The screen.

void HeaderViewRun::DrawScreen() {
  Screen& s = ctx_.screen;
  // The main screen's image goes down first, since the rest is drawn over parts of it.
  if (ctx_.list_control != nullptr)
    s.RestoreScreen(ctx_.list_control->MainImage());
  if (ctx_.list.CountTags() > 0)
    s.FillArea(1, 11, kScreenCols, 23, ' ', kGrey);
  s.GreyListRows();
  DrawHeaderScreenFrame(ctx_);
  DrawHelpLines();
  piece_drawn_ = false;
}

void HeaderViewRun::DrawHelpLines() {
  Screen& s = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  // Both rows are cleared and written whole, so this also wipes a question or message that an
  // action left there.
  s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
  s.WriteMarked(8, 24, kHelpRow24, c.StatusHighlight, c.StatusColour);
  s.WriteAt(8, 25, TimestampText(ctx_.clock.Now()).substr(0, kTimestampShown), c.StatusColour);
  s.WriteAt(41, 25, kEnterGlyph, c.StatusHighlight);
  s.WriteMarked(45, 25, kHelpRow25, c.StatusHighlight, c.StatusColour);
}

// Walks the list as a ring: one step on from the last node gives the first, one step back from the
// first gives the last. The list must hold at least one node; zero steps return the node itself.
NodeId HeaderViewRun::Step(NodeId node, int steps) const {
  const MsgList& list = ctx_.list;
  for (; steps > 0; --steps) {
    node = list.Next(node);
    if (node == kNoNode)
      node = list.first();
  }
  for (; steps < 0; ++steps) {
    node = list.Prev(node);
    if (node == kNoNode)
      node = list.last();
  }
  return node;
}

// The index from 0 to 8 among the lines, not the screen row; -1 when the node is not on them.
int HeaderViewRun::PieceRowOf(NodeId node) const {
  for (int i = 0; i < kPieceLines; ++i) {
    if (piece_nodes_[static_cast<std::size_t>(i)] == node)
      return i;
  }
  return -1;
}

// Counting up to the first empty entry is enough because FillPiece packs the nodes from the top
// without gaps.
int HeaderViewRun::UsedLines() const {
  int used = 0;
  while (used < kPieceLines && piece_nodes_[static_cast<std::size_t>(used)] != kNoNode)
    ++used;
  return used;
}

// Draws into piece_ only; the line reaches the screen with the next ShowPiece. The header is read
// from the file again, so an action must have written its change before it calls this.
void HeaderViewRun::DrawPieceLine(int index) {
  const int row = kPieceFirstRow + index;
  // Blanked first, so a row without a node, or one whose header fails to read now, stays an empty
  // grey line.
  for (int col = 1; col <= kScreenCols; ++col)
    piece_.At(col, row) = Cell{' ', kGrey};
  const NodeId node = piece_nodes_[static_cast<std::size_t>(index)];
  if (node == kNoNode || ctx_.list_control == nullptr)
    return;
  Result<MsgHdr> header = ctx_.header_file->Read(ctx_.list[node].recno);
  if (header.ok())
    ctx_.list_control->DrawListLine(piece_, row, *header, ctx_.list[node].tag != 0, true);
}

// The nine lines from a node on, round the list's end; a list of nine or
// fewer shows each message once. Headers that cannot be read are left out.
void HeaderViewRun::FillPiece(NodeId top) {
  const MsgList& list = ctx_.list;
  piece_nodes_.fill(kNoNode);
  // A list that fits on the rows starts with its first message whatever top is, so its lines do
  // not shift as the bar moves.
  NodeId node = PieceHoldsList() ? list.first() : top;
  int filled = 0;
  // Counting the nodes tried ends the loop after one round, even when few headers can be read. In
  // a list of 12 with top on the tenth, the lines hold 10, 11, 12 and then 1 to 6.
  for (std::size_t tried = 0; tried < list.size() && filled < kPieceLines; ++tried) {
    if (ctx_.header_file->Read(list[node].recno).ok())
      piece_nodes_[static_cast<std::size_t>(filled++)] = node;
    node = Step(node, 1);
  }
  for (int i = 0; i < kPieceLines; ++i)
    DrawPieceLine(i);
  piece_drawn_ = true;
}

// The node some readable messages before a node, so that the node stands
// on row 6 of lines that leave out the headers that cannot be read.
NodeId HeaderViewRun::ReadableBefore(NodeId node, int count) const {
  const MsgList& list = ctx_.list;
  for (std::size_t tried = 0; count > 0 && tried < list.size(); ++tried) {
    node = Step(node, -1);
    if (ctx_.header_file->Read(list[node].recno).ok())
      --count;
  }
  return node;
}

void HeaderViewRun::ShowPiece() {
  // While the node is among the lines they stay as they are and only the bar moves; a jump
  // elsewhere fills them anew around the node.
  if (!piece_drawn_ || PieceRowOf(node_) < 0)
    FillPiece(ReadableBefore(node_, kPieceCentreOffset));
  // The lines are copied whole in each pass. The bar is put on the live screen only, never into
  // piece_, so this copy also removes it from the row it stood on before.
  ScreenBuffer& live = ctx_.screen.live();
  for (int row = kPieceFirstRow; row <= kPieceLastRow; ++row) {
    for (int col = 1; col <= kScreenCols; ++col)
      live.At(col, row) = piece_.At(col, row);
  }
  const int row = kPieceFirstRow + PieceRowOf(node_);
  // The node can still be absent when its header failed to read during the fill; the row worked
  // out above is then 1, outside the lines, and must not be coloured.
  if (PieceRowOf(node_) < 0)
    return;
  if (ctx_.monochrome()) {
    ctx_.screen.SetAttributes(1, kScreenCols, row, kMonoBar);
  } else {
    // Only the background: the marks keep their colours under the bar.
    ctx_.screen.SetBackground(1, kScreenCols, row, kBarBackground);
  }
}

// One pass.

void HeaderViewRun::Pass() {
  // Actions and main screen commands work on the list's current node, so it has to match the view
  // before a key is carried out.
  ctx_.list.set_current(node_);
  Result<MsgHdr> header = ctx_.header_file->Read(ctx_.list[node_].recno);
  if (!header.ok()) {
    ctx_.screen.ShowMessage("* Unable to locate message number " +
                            std::to_string(ctx_.list[node_].msgnum) + " *");
    if (SoundsAllowed(ctx_))
      AlarmSound(ctx_);
    ctx_.keyboard.WaitForKey(kUnreadableWaitSteps);
    // Back to the message the view began with, so that LeaveToList has no move to show and the
    // main list does not land on the unreadable one.
    node_ = opened_node_;
    end_ = End::kLeave;
    return;
  }
  header_ = std::move(header).value();
  // The shared copy is what Text compares after the viewer returns, to see whether another message
  // was shown last.
  ctx_.current_header = header_;
  DrawHeaderValues(ctx_, header_, ctx_.settings.hexnumbers);
  ShowPiece();
  const KeySet keys = Keys();
  const KeyCode code = NextKey(keys);
  ctx_.keyboard.FlushKeyboard();
  // Tested here as well because a key from the menu, the mouse or the automatic Alt-E did not come
  // through the read that is given the set. A key outside the set ends the pass without an action.
  const ViewKey* row = keys.Has(code) ? FindViewKey(code) : nullptr;
  if (row == nullptr)
    return;
  if (row->run == nullptr) {
    PassOn(code);
  } else {
    (this->*(row->run))(code);
  }
}

KeyCode HeaderViewRun::NextKey(const KeySet& keys) {
  // The flag is used up by the first call whatever that call returns, so the editor starts by
  // itself once at most. In read-only mode it does not start, and the view waits for a key as
  // usual.
  const bool first = first_pass_;
  first_pass_ = false;
  if (pending_ != 0) {
    const KeyCode code = pending_;
    // Cleared before it is returned, or the menu's choice would be repeated in each pass.
    pending_ = 0;
    return code;
  }
  if (first && edit_at_once_ && ctx_.settings.accessmode)
    return key::kAltE;
  Keyboard& keyboard = ctx_.keyboard;
  if (keyboard.MouseReset())
    return keyboard.ReadCommandKey(1, kPieceFirstRow);
  return keyboard.ReadCommandFromSet(keys);
}

// The actions.

void HeaderViewRun::Menu(KeyCode) {
  // The menu gets the keys valid for this message. Its choice is only stored here and runs in the
  // next pass, after the header has been read again.
  if (ctx_.list_control != nullptr)
    pending_ = ctx_.list_control->PullDownMenu(Keys());
}

void HeaderViewRun::ToggleTag(KeyCode) {
  ctx_.list.SetTag(node_, ctx_.list[node_].tag == 0);
  // The line is redrawn before the view moves on, while node_ still names the message whose tag
  // changed.
  if (const int index = PieceRowOf(node_); index >= 0)
    DrawPieceLine(index);
  changed_ = true;
  // Moving on lets repeated presses tag a run of messages; from the last message it goes round to
  // the first.
  GoTo(Step(node_, 1));
}

void HeaderViewRun::Complain(const std::string& text) {
  ShowComplaint(ctx_, text);
  DrawHelpLines();
}

// The range is tested before the number is narrowed to 16 bits: a link of 40000 would otherwise
// become -25536. When no message is found the view stays where it is.
bool HeaderViewRun::GoToNumber(long msgnum) {
  // Message numbers are 1 .. 32767; a link outside that names no message.
  const NodeId node = (msgnum >= 1 && msgnum <= 32767)
                          ? ctx_.list.FirstRecordWithNumber(static_cast<std::int16_t>(msgnum))
                          : kNoNode;
  if (node == kNoNode) {
    Complain("Unable to locate message #" + std::to_string(msgnum));
    return false;
  }
  GoTo(node);
  return true;
}

void HeaderViewRun::FollowReply(KeyCode key) {
  const std::uint16_t link = key == '+' ? header_.nextreply : header_.prevreply;
  if (link != 0) {
    GoToNumber(link);
    return;
  }
  Screen& s = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
  s.WriteMarked(2, 25, kNotSupportedText, c.StatusHighlight, c.StatusColour);
  ctx_.keyboard.WaitForKey(kRefusalWaitSteps);
  DrawHelpLines();
}

void HeaderViewRun::Locate(KeyCode key) {
  if (ctx_.list_control == nullptr)
    return;
  // The digit that called the action is passed to the prompt as its starting text. Without a
  // number in return, the view does not move.
  const std::optional<long> number =
      ctx_.list_control->PromptMessageNumber(std::string(1, static_cast<char>(key)));
  DrawHelpLines();
  if (number)
    GoToNumber(*number);
}

void HeaderViewRun::Neighbour(KeyCode key) {
  GoTo(Step(node_, key == key::kRight ? 1 : -1));
}

void HeaderViewRun::Tagged(KeyCode key) {
  const NodeId tagged = ctx_.list.NearestTagged(node_, key == key::kCtrlRight);
  // Without a tagged message to go to, the view keeps its place.
  if (tagged != kNoNode)
    GoTo(tagged);
}

void HeaderViewRun::Ends(KeyCode key) {
  GoTo(key == key::kCtrlHome ? ctx_.list.first() : ctx_.list.last());
}

void HeaderViewRun::LineMove(KeyCode key) {
  const int index = PieceRowOf(node_);
  const int used = UsedLines();
  const bool down = key == key::kDown;
  const int next = index + (down ? 1 : -1);
  // Inside the lines only the bar moves, and nothing is filled again.
  if (next >= 0 && next < used) {
    GoTo(piece_nodes_[static_cast<std::size_t>(next)]);
    return;
  }
  if (PieceHoldsList()) {
    // The whole list is on the rows: round from its end to its start.
    GoTo(piece_nodes_[static_cast<std::size_t>(down ? 0 : used - 1)]);
    return;
  }
  // At the edge of a longer list the lines scroll by one. With 11 to 19 shown and the bar on 19,
  // Down fills from 12 and puts the bar on 20. Filling here rather than leaving it to ShowPiece
  // keeps the bar at the edge instead of in the middle.
  FillPiece(Step(piece_nodes_[0], down ? 1 : -1));
  GoTo(piece_nodes_[static_cast<std::size_t>(down ? UsedLines() - 1 : 0)]);
}

void HeaderViewRun::PageMove(KeyCode key) {
  const bool down = key == key::kPgDn;
  // The whole list is in sight, so there is no page to turn and the bar goes to the first or last
  // line.
  if (PieceHoldsList()) {
    PieceEnd(down ? key::kEnd : key::kHome);
    return;
  }
  const int index = std::max(PieceRowOf(node_), 0);
  FillPiece(Step(piece_nodes_[0], down ? kPageStep : -kPageStep));
  // The bar keeps its place among the lines: with 11 to 19 shown and the bar on 14, PgDn fills 19
  // to 27 and puts it on 22. If fewer lines are filled, it goes to the last of them.
  GoTo(piece_nodes_[static_cast<std::size_t>(std::min(index, UsedLines() - 1))]);
}

// Home and End move within the lines shown; Ctrl-Home and Ctrl-End, handled by Ends, go to the
// ends of the list.
void HeaderViewRun::PieceEnd(KeyCode key) {
  const int used = UsedLines();
  if (used > 0)
    GoTo(piece_nodes_[static_cast<std::size_t>(key == key::kHome ? 0 : used - 1)]);
}

void HeaderViewRun::Edit(KeyCode) {
  if (EditHeader(ctx_, node_, header_)) {
    changed_ = true;
    if (const int index = PieceRowOf(node_); index >= 0)
      DrawPieceLine(index);
  }
  DrawHelpLines();
  // Applies whether or not the editor reported a change, so an editor started at once also takes
  // the operator back afterwards.
  if (edit_at_once_)
    end_ = End::kLeave;
}

void HeaderViewRun::Text(KeyCode) {
  if (IsDeleted(header_)) {
    ctx_.screen.ShowMessage(kDeletedTextRefusal);
    ctx_.keyboard.WaitForKey(kRefusalWaitSteps);
    DrawHelpLines();
    return;
  }
  // Kept before the viewer runs, since the viewer can put another message into the shared header.
  const std::int16_t shown = header_.msgnum;
  ViewMessage(ctx_, false);
  // The view follows the message the viewer showed last.
  if (ctx_.current_header.msgnum != shown) {
    const NodeId node = ctx_.list.FirstRecordWithNumber(ctx_.current_header.msgnum);
    if (node != kNoNode)
      GoTo(node);
  }
  DrawScreen();
}

void HeaderViewRun::Dump(KeyCode) {
  // Read from the file again as raw bytes, since header_ holds the decoded form. When the read
  // fails, nothing is shown.
  Result<MsgHdrBytes> raw = ctx_.header_file->ReadRaw(ctx_.list[node_].recno);
  if (raw.ok())
    HeaderDump(ctx_, *raw);
}

bool HeaderViewRun::WriteBack(const std::string& log_line) {
  // After a failure header_ still holds the altered values, but the next pass reads the record
  // again, so they do not stay on the screen.
  if (!WriteHeaderBack(ctx_, ctx_.list[node_].recno, header_)) {
    DrawHelpLines();
    return false;
  }
  changed_ = true;
  // The line is drawn from the file, so this has to follow the write. The log too gets its line
  // only for a change that was written.
  if (const int index = PieceRowOf(node_); index >= 0)
    DrawPieceLine(index);
  LogLine(ctx_, log_line);
  return true;
}

void HeaderViewRun::RemoveJunk(KeyCode) {
  const std::string cleaned = StripSubjectJunk(header_.subject);
  // A subject without junk is not written back and leaves no log line.
  if (cleaned == header_.subject)
    return;
  header_.subject = cleaned;
  WriteBack("+ Removed junk from header of message #" + std::to_string(header_.msgnum));
}

void HeaderViewRun::NormaliseNames(KeyCode) {
  const std::string from = NormalisedName(header_.whofrom);
  const std::string to = NormalisedName(header_.whoto);
  if (from == header_.whofrom && to == header_.whoto)
    return;
  // Compared before whoto is overwritten; afterwards the two would be equal. A change of the
  // sender alone is written and logged but not counted as a renamed addressee.
  const bool renamed = to != header_.whoto;
  header_.whofrom = from;
  header_.whoto = to;
  // MSGTOIDX.BBS names the message as it was until the exit rebuild.
  if (WriteBack("+ Changed names in message #" + std::to_string(header_.msgnum)) && renamed)
    ++ctx_.renamed_addressees;
}

void HeaderViewRun::Delete(KeyCode) {
  const Answer answer = ctx_.keyboard.AskYesNo(kDeleteQuestion, true);
  if (answer != Answer::kYes) {
    DrawHelpLines();
    return;
  }
  // Set before the outcome is known, so the main page is redrawn even when the deletion fails.
  changed_ = true;
  WriteSession session = RunWriteSession(ctx_);
  if (BeginBaseWrite(ctx_, session)) {
    Result<bool> deleted = DeleteMessage(session, ctx_.list, node_, ctx_.parked_list());
    // The write session ends before a failure is reported, so the base is not held while the
    // report is on the screen.
    EndBaseWrite(ctx_, session);
    if (!deleted.ok()) {
      ReportWriteFailure(ctx_, deleted.message());
    } else if (*deleted) {
      // Counted only when the call succeeded and its result is true; success with false leaves the
      // count alone.
      ++ctx_.deleted_messages;
    }
  }
  DrawHelpLines();
  if (const int index = PieceRowOf(node_); index >= 0)
    DrawPieceLine(index);
}

void HeaderViewRun::NumberBase(KeyCode) {
  ctx_.settings.hexnumbers = !ctx_.settings.hexnumbers;
  changed_ = true;
  // The lines are kept from pass to pass, so each one has to be drawn again to follow the new
  // setting.
  for (int i = 0; i < kPieceLines; ++i)
    DrawPieceLine(i);
}

void HeaderViewRun::Wisdom(KeyCode) {
  FlipWisdom(ctx_);
  changed_ = true;
  for (int i = 0; i < kPieceLines; ++i)
    DrawPieceLine(i);
}

void HeaderViewRun::PassOn(KeyCode key) {
  if (ctx_.list_control == nullptr)
    return;
  const KeyCode back = ctx_.list_control->RunCommand(key);
  // The command may have moved the list's current node and drawn over the
  // view; the view stays on its message and draws itself again.
  ctx_.list.set_current(node_);
  DrawScreen();
  // A command can hand back an exit key; it ends this view as if it had been pressed here, and Run
  // then returns true.
  if (back == key::kAltQ || back == key::kAltX || back == key::kAltF4)
    end_ = End::kExit;
}

void HeaderViewRun::LeaveToList() {
  ListControl* list = ctx_.list_control;
  if (list == nullptr)
    return;
  // The main image returns before the list control draws, as the view has painted over it. A move
  // and a change are handled apart, and both can apply: a message edited after moving is first
  // located, then its page is redrawn.
  if (node_ != opened_node_) {
    ctx_.screen.RestoreScreen(list->MainImage());
    list->LocateMessage(ctx_.list[node_].msgnum);
  }
  if (changed_) {
    ctx_.screen.RestoreScreen(list->MainImage());
    list->RedrawPage();
  }
}

}  // namespace

bool HeaderView(Context& ctx, bool edit_at_once) {
  return HeaderViewRun(ctx, edit_at_once).Run();
}

void HeaderViewCommand(CommandCall& call) {
  // Whichever exit key ended the view, the caller is handed Alt-Q.
  if (HeaderView(call.ctx, false))
    call.hand_back = key::kAltQ;
}

void EditHeaderCommand(CommandCall& call) {
  if (HeaderView(call.ctx, true))
    call.hand_back = key::kAltQ;
}

}  // namespace tessel
