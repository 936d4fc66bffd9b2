// What commands below the browser (the viewer, the header screens, printing)
// may ask of the header list: the number prompt, locating a message, the
// main-screen image, the main screen's commands and its pull-down menu. The browser implements it and hangs it in the Context.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

#include "msgbase/msg_list.h"
#include "msgbase/records.h"
#include "platform/keys.h"
#include "platform/screen_buffer.h"
#include "ui/dates.h"

namespace tessel {

// Where the list stands: the node on the page's first row and the
// highlighted one.
struct PageSpot {
  NodeId top = kNoNode;
  NodeId highlighted = kNoNode;
};

class ListControl {
 public:
  virtual ~ListControl() = default;
  // The "Enter message ~number~ to locate" prompt on row 25 with `typed`
  // already in the field; nullopt when it was left without a number.
  virtual std::optional<long> PromptMessageNumber(std::string_view typed) = 0;
  // Positions the list on the message as the locate command does and
  // redraws the main-screen image; false when the number is not in the list.
  virtual bool LocateMessage(long msgnum) = 0;
  // Redraws the current page into the main-screen image and the screen.
  virtual void RedrawPage() = 0;
  // LocateMessage, or the locate command's "Unable to locate message #"
  // message when the number is not in the list (the list stays).
  virtual void LocateOrComplain(long /*msgnum*/) {}
  // The main-screen image: the list page with rows 1 and 25.
  virtual const ScreenBuffer& MainImage() const = 0;
  // The valid posting-date range (first, last) of the questionable-date
  // test, as the date range dialog left it; nullopt: the range of start-up
  // (1 January 1991 to the system date).
  virtual std::optional<std::pair<DayNumber, DayNumber>> ValidDates() const {
    return std::nullopt;
  }
  // Prepares the screen for a scan of the base: row 25 rewritten, the list
  // dimmed, "Searching... press any key to stop" on row 25.
  virtual void ShowSearchStatus() {}
  // Writes a message number right-aligned in 5 columns at column 66 of
  // row 25 while a scan runs.
  virtual void ShowScanNumber(long /*msgnum*/) {}
  // The folder counters of the base as the list keeps them (MSGINFO.BBS
  // as read at the start and after a rebuild); nullptr when there are none.
  virtual const MsgInfo* FolderCounts() const { return nullptr; }
  // Runs the main screen's command of a key; an Alt key runs its command
  // whatever the shortcuts setting (the header screen passes its program,
  // statistics and external program keys on this way). Returns the key the
  // command handed back, 0 for none.
  virtual KeyCode RunCommand(KeyCode /*key*/) { return 0; }
  // Messages were appended to the base and the list (the import): their
  // count goes into the folder's active count of the status line, and the
  // number range of the list takes them in.
  virtual void MessagesAppended(int /*folder*/, long /*count*/) {}
  // The pull-down menu (Esc, F10) at its remembered position, over the
  // screen as it stands, which it leaves as it found it. `commands` are the
  // keys the caller takes now: items of other keys are greyed and never
  // handed back. Returns the chosen command's key, 0 for none; the caller
  // carries it out in its next pass as if the key had been pressed.
  virtual KeyCode PullDownMenu(const KeySet& /*commands*/) { return 0; }

  // The date range dialog of the questionable-date scan; true when the
  // range was accepted (stored as the new ValidDates) and the scan should
  // run.
  virtual bool DateRangeDialog() { return false; }
  // The list in the context was swapped for another (the global filter set
  // or returned): its number range and counters are taken again, the
  // filter's mark on row 1 follows, and the page shows `node` as the locate
  // command would (kNoNode: the list from its first message).
  virtual void ListReplaced(NodeId /*node*/) {}
  // Appends the headers that other programs added to MSGHDR.BBS since the
  // list last looked, the folder counters raised with them.
  virtual void AppendArrivedMessages() {}
  // The access mode changed under the list (the header file could be had
  // only for reading after a child program): the mark at the right end of
  // row 1 follows, in the main-screen image and on the screen.
  virtual void AccessModeChanged() {}
  // A message was moved from one folder to another: the active counts the
  // status line shows follow (a count never goes below 0, a folder outside
  // 1-200 has none).
  virtual void MessageMoved(int /*from*/, int /*to*/) {}
  // Draws a message's line on a row of an image as the list draws it (the
  // number base, the marks); grey: in the colour of a deleted message's
  // line, as the header screen shows its piece of the list.
  virtual void DrawListLine(ScreenBuffer& /*image*/, int /*row*/, const MsgHdr& /*header*/,
                            bool /*tagged*/, bool /*grey*/) {}
  // Brings a node into view as the locate command does (the last node: the
  // last page) and shows the highlight bar on it.
  virtual void ShowNode(NodeId /*node*/) {}
  virtual PageSpot CurrentPage() const { return {}; }
  // Shows the page that begins with spot.top and highlights `prefer` when
  // that page shows it, else spot.highlighted.
  virtual void ShowPage(const PageSpot& /*spot*/, NodeId /*prefer*/) {}
};

}  // namespace tessel
