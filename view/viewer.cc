// The viewer session: one message after another until Esc, each drawn page
// by page into the back image and shown with one copy per page.
#include "view/viewer.h"

#include <memory>
#include <optional>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/msg_text.h"
#include "ui/keyboard.h"
#include "ui/text.h"
#include "view/hex_dump.h"
#include "view/text_painter.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

constexpr std::string_view kCannotLocateText = "Unable to locate first text record";
constexpr std::string_view kNoChainText = "No more messages in reply chain.";
constexpr std::string_view kNotFoundText = "Unable to locate message.";
constexpr int kFailureWaitSteps = 10;
constexpr std::uint8_t kSearchHitColour = 0x4F;
constexpr std::uint8_t kSearchHitMono = 0x70;

bool IsDigit(const KeyRead& key) {
  return !key.extended && key.code >= '0' && key.code <= '9';
}

// Keys that stop the drawing of a message and are carried out at once.
bool StopsDrawing(const KeyRead& key) {
  // 0 is left out, so at a page pause it turns to the next page, while 1 to 9 break off the
  // drawing and begin a message number in Act.
  return IsKey(key, '+') || IsKey(key, '-') || (IsDigit(key) && key.code != '0') ||
         IsExtended(key, key::kLeft) || IsExtended(key, key::kRight);
}

// Keys after which the end-of-text pause is skipped.
bool SkipsEndPause(const KeyRead& key) {
  // ShowCurrent asks this only when the text was drawn to its end. The other keys listed would
  // have stopped it before, so 0 decides here: pressed at the last page pause, it leads to the
  // number prompt without the closing page being shown.
  return IsKey(key, '+') || IsKey(key, '-') || IsDigit(key) || IsExtended(key, key::kLeft) ||
         IsExtended(key, key::kRight);
}

// One viewing session. Run alternates between ShowCurrent, which draws the current message and
// returns the key that ended it, and Act, which carries that key out. ctx_.current_header and
// node_ together are the position; GotoNode changes both at once, and the next ShowCurrent draws
// from there.
class Viewer {
 public:
  Viewer(Context& ctx, bool from_list, std::unique_ptr<TextFile> text)
      : ctx_(ctx),
        from_list_(from_list),
        text_(std::move(text)),
        opened_with_(ctx.current_header.msgnum) {}

  void Run();

 private:
  enum class Step { kLeave, kGoOn };

  NodeId InitialNode() const;
  // Shows the current message; the last key read.
  KeyRead ShowCurrent();
  void FillImage(const BlockRun& run);
  // Draws the text; the key that stopped it, or the last page key read.
  std::optional<KeyRead> DrawText(ScreenBuffer& back);
  // The page pause; at_end dims "any key".
  KeyRead Pause(bool at_end);
  void HighlightSearchText();
  Step Act(const KeyRead& key);
  Step GotoNumber(long number, bool chain);
  Step GotoNode(NodeId node);
  void NotFound(bool chain);
  void ReportFailure(std::string_view text);
  void Leave();

  Context& ctx_;
  bool from_list_;
  std::unique_ptr<TextFile> text_;
  std::int16_t opened_with_;
  NodeId node_ = kNoNode;
  // The raw text image, reserved when the first message fits it.
  std::optional<std::vector<std::uint8_t>> image_;
  bool image_holds_message_ = false;
  int image_blocks_ = 0;
  // The text read when the viewer opened, for its first page: a text is
  // read once, not once for the check, once for the image and once for the
  // page.
  std::optional<BlockRun> opened_run_;
};

// The list's own cursor is preferred to a search by number, because the search yields the first
// record and would pick the wrong one if two records shared a number.
NodeId Viewer::InitialNode() const {
  const MsgList& list = ctx_.list;
  const NodeId current = list.current();
  if (current != kNoNode && list[current].msgnum == ctx_.current_header.msgnum)
    return current;
  return list.FirstRecordWithNumber(ctx_.current_header.msgnum);
}

void Viewer::Run() {
  if (!text_->FirstBlockReachable(ctx_.current_header)) {
    ReportFailure(kCannotLocateText);
    return;
  }
  // A block inside the file that cannot be read is a failing file, not a
  // damaged header.
  opened_run_ = text_->ReadRun(ctx_.current_header);
  if (ctx_.current_header.numblocks > 0 && opened_run_->blocks.empty()) {
    text_.reset();
    FatalError(ctx_, kCannotLocateText);
  }
  // Decided once, by the first message. If that one is too long, image_ stays empty for the whole
  // session and Pause dims the hex dump key even for short messages reached later.
  if (ctx_.current_header.numblocks <= kRawImageBlocks)
    image_.emplace(kRawImageBytes, 0);
  node_ = InitialNode();
  DrawViewerFrame(ctx_);
  for (;;) {
    const KeyRead key = ShowCurrent();
    if (IsKey(key, key::kEsc) || Act(key) == Step::kLeave)
      break;
  }
  Leave();
}

// Rebuilds the raw image for TextDump, with block n at byte n * kMsgTxtBlockSize. The size test
// uses the header's count, so the copy relies on the run holding no more blocks than that.
void Viewer::FillImage(const BlockRun& run) {
  image_holds_message_ = false;
  image_blocks_ = 0;
  const MsgHdr& header = ctx_.current_header;
  if (!image_ || header.numblocks > kRawImageBlocks)
    return;
  std::fill(image_->begin(), image_->end(), 0);
  for (const MsgTxtBlock& block : run.blocks) {
    const MsgTxtBlockBytes bytes = EncodeMsgTxtBlock(block);
    std::copy(bytes.begin(), bytes.end(),
              image_->begin() + static_cast<std::ptrdiff_t>(image_blocks_) * kMsgTxtBlockSize);
    ++image_blocks_;
  }
  image_holds_message_ = true;
}

KeyRead Viewer::ShowCurrent() {
  const MsgHdr& header = ctx_.current_header;
  DrawHeaderBlock(ctx_, header, ValidDatesOf(ctx_));
  // Copied after the header block is drawn, so that each RestoreScreen(back) brings the header and
  // help line along with the new page. The text is painted only into this copy.
  ScreenBuffer back = ctx_.screen.live();
  TextPainter painter(back, ctx_.colours().ViewerColour, ctx_.colours().ViewerDimColour);
  painter.NewPage();
  if (HasFlag(header.msgattr, kMsgNetmail)) {
    DrawNetmailAddresses(back, HeaderAddressTextsFor(ctx_.fs, ctx_.settings.base_dir, header),
                         ctx_.colours().ListColour);
  }
  BlockRun run = opened_run_ ? std::move(*opened_run_) : text_->ReadRun(header);
  // Moving the run out leaves the optional set; without this reset the second message would be
  // drawn from the moved-from run instead of its own blocks.
  opened_run_.reset();
  FillImage(run);

  std::optional<KeyRead> last;
  // Shows the page first and pauses afterwards, because Pause marks search hits and dims keys on
  // the live screen, which the copy overwrites.
  const auto page_full = [&] {
    ctx_.screen.RestoreScreen(back);
    last = Pause(false);
    return !IsKey(*last, key::kEsc) && !StopsDrawing(*last);
  };
  bool stopped = false;
  for (const MsgTxtBlock& block : run.blocks) {
    stopped = !painter.DrawBlock(block.Text(), page_full);
    if (stopped)
      break;
  }
  // DrawBlock returns false only after page_full has refused, so last is always set here.
  if (stopped)
    return *last;
  if (!last || !SkipsEndPause(*last)) {
    ctx_.screen.RestoreScreen(back);
    last = Pause(true);
  }
  return *last;
}

void Viewer::HighlightSearchText() {
  const SearchState& search = ctx_.search;
  if (search.field != SearchField::kText || search.text.empty())
    return;
  const std::string wanted = UpperText(search.text);
  const std::uint8_t hit = ctx_.monochrome() ? kSearchHitMono : kSearchHitColour;
  for (int row = kTextFirstRow; row <= kTextLastRow; ++row) {
    std::string line = UpperText(ctx_.screen.TextAt(2, row, 78));
    // The painter shows blanks as dots; turning them back lets a search text of several words
    // match.
    for (char& ch : line) {
      if (static_cast<std::uint8_t>(ch) == kBlankDot)
        ch = ' ';
    }
    // Only the first hit in a row is marked, and a text split over two rows is not found. Index 0
    // is column 2, so a hit at index 5 with 4 characters wanted colours columns 7 to 10.
    const std::size_t at = line.find(wanted);
    if (at == std::string::npos)
      continue;
    const int first = 2 + static_cast<int>(at);
    ctx_.screen.SetAttributes(first, first + static_cast<int>(wanted.size()) - 1, row, hit);
  }
}

KeyRead Viewer::Pause(bool at_end) {
  const MsgHdr& header = ctx_.current_header;
  Screen& s = ctx_.screen;
  const ColourScheme& c = ctx_.colours();
  HighlightSearchText();
  if (header.nextreply == 0)
    s.SetAttributes(kHelpNextCol, kHelpNextCol, kScreenRows, c.StatusColour);
  if (header.prevreply == 0)
    s.SetAttributes(kHelpPrevCol, kHelpPrevCol, kScreenRows, c.StatusColour);
  if (!image_) {
    s.SetAttributes(kHelpAltFirstCol, kHelpAltLastCol, kScreenRows, c.StatusColour);
    s.SetAttributes(kHelpHexCol, kHelpHexCol, kScreenRows, c.StatusColour);
  }
  if (at_end)
    s.SetAttributes(kHelpMoreFirstCol, kHelpMoreLastCol, kScreenRows, c.StatusColour);

  // A link of 0 means there is no such reply, so its key leaves the set to match the dimmed help
  // cell. Other links that lead nowhere end in the complaint from GotoNumber.
  KeySet keys = KeySet::All();
  if (header.nextreply == 0)
    keys.Remove('+');
  if (header.prevreply == 0)
    keys.Remove('-');
  KeyRead key;
  // Alt-H is served inside this loop and the wait goes on, so it neither turns the page nor
  // reaches Act.
  for (;;) {
    key = ctx_.keyboard.ReadKeyFromSet(keys);
    if (!IsExtended(key, key::kAltH))
      break;
    if (image_ && image_holds_message_) {
      TextDump(ctx_, *image_, image_blocks_);
    } else {
      WarningBox(ctx_, WarningKind::kNoHexMemory);
    }
  }

  // Undoes the dimming before returning. ShowCurrent copies the live screen for the next message
  // and does not redraw the help line, so a + left dim here would stay dim for a message that has
  // a reply.
  for (int col : {kHelpNextCol, kHelpPrevCol, kHelpHexCol}) {
    s.SetAttributes(col, col, kScreenRows, c.StatusHighlight);
  }
  s.SetAttributes(kHelpAltFirstCol, kHelpAltLastCol, kScreenRows, c.StatusHighlight);
  s.SetAttributes(kHelpMoreFirstCol, kHelpMoreLastCol, kScreenRows, c.StatusHighlight);
  return key;
}

Viewer::Step Viewer::Act(const KeyRead& key) {
  const MsgHdr& header = ctx_.current_header;
  if (IsKey(key, '+'))
    return GotoNumber(header.nextreply, true);
  if (IsKey(key, '-'))
    return GotoNumber(header.prevreply, true);
  if (IsDigit(key)) {
    std::optional<long> number;
    if (ctx_.list_control != nullptr) {
      number = ctx_.list_control->PromptMessageNumber(std::string(1, static_cast<char>(key.code)));
    }
    DrawViewerHelpLine(ctx_);
    return number ? GotoNumber(*number, false) : Step::kGoOn;
  }
  const MsgList& list = ctx_.list;
  if (node_ == kNoNode || list.empty()) {
    if (IsExtended(key, key::kLeft) || IsExtended(key, key::kRight))
      NotFound(false);
    return Step::kGoOn;
  }
  if (IsExtended(key, key::kLeft)) {
    const NodeId prev = list.Prev(node_);
    return GotoNode(prev != kNoNode ? prev : list.last());
  }
  if (IsExtended(key, key::kRight)) {
    const NodeId next = list.Next(node_);
    return GotoNode(next != kNoNode ? next : list.first());
  }
  return Step::kGoOn;
}

// The range is tested before the number is narrowed to 16 bits: 65537 would become 1 and open the
// wrong message. chain only selects the complaint.
Viewer::Step Viewer::GotoNumber(long number, bool chain) {
  // Message numbers are 1 .. 32767; a link outside that names no message.
  const NodeId node = (number >= 1 && number <= 32767)
                          ? ctx_.list.FirstRecordWithNumber(static_cast<std::int16_t>(number))
                          : kNoNode;
  if (node == kNoNode) {
    NotFound(chain);
    return Step::kGoOn;
  }
  return GotoNode(node);
}

Viewer::Step Viewer::GotoNode(NodeId node) {
  // A header that cannot be read leaves the message shown as it was.
  if (ctx_.header_file == nullptr)
    return Step::kGoOn;
  Result<MsgHdr> header = ctx_.header_file->Read(ctx_.list[node].recno);
  if (!header)
    return Step::kGoOn;
  if (!text_->FirstBlockReachable(*header)) {
    ReportFailure(kCannotLocateText);
    return Step::kLeave;
  }
  // Position changes only after the header was read and its text found. Both failures above keep
  // the old message current, and Leave then compares that one with opened_with_.
  ctx_.current_header = std::move(header).value();
  node_ = node;
  return Step::kGoOn;
}

void Viewer::NotFound(bool chain) {
  ShowComplaint(ctx_, chain ? kNoChainText : kNotFoundText);
  DrawViewerHelpLine(ctx_);
}

void Viewer::ReportFailure(std::string_view text) {
  ctx_.screen.ShowMessage(text);
  if (SoundsAllowed(ctx_))
    AlarmSound(ctx_);
  ctx_.keyboard.WaitForKey(kFailureWaitSteps);
}

// The list is moved only if the number changed: opened at 12 and left at 15, it goes to 15; back
// at 12, no list image is restored here.
void Viewer::Leave() {
  text_.reset();
  ListControl* list = ctx_.list_control;
  if (!from_list_ || list == nullptr || ctx_.current_header.msgnum == opened_with_)
    return;
  ctx_.screen.RestoreScreen(list->MainImage());
  list->LocateMessage(ctx_.current_header.msgnum);
  ctx_.screen.RestoreScreen(list->MainImage());
}

}  // namespace

void ViewMessage(Context& ctx, bool from_list) {
  Result<std::unique_ptr<TextFile>> text = TextFile::Open(ctx.fs, ctx.settings.base_dir);
  if (!text) {
    FatalError(ctx, UnableToOpenText(BaseFilePath(ctx.fs, ctx.settings.base_dir, kMsgTxtName)));
  }
  Viewer(ctx, from_list, std::move(text).value()).Run();
}

}  // namespace tessel
