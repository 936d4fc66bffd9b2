/*
 * Runs the search command: a dialog picks one of four texts to look for, a question picks search
 * or replacement, and the walk stops at each match for an answer. The dialog leaves its choice in
 * ctx.search, and the later steps read the field and text from there, so it has to run first. A
 * search goes from the highlighted message to the end of the list and, if wanted, once more from
 * the top. The helpers at the end also serve the replacement run, which works on the same state.
 */
#include "select/search.h"

#include <array>
#include <memory>
#include <optional>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/bytes.h"
#include "msgbase/header_reader.h"
#include "msgbase/text_reader.h"
#include "select/list_scan.h"
#include "select/search_steps.h"
#include "select/text_match.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr std::uint8_t kFieldEditAttr = 0x1E;

// One field of the dialog: where it stands, its label and its help line.
struct DialogField {
  SearchField field;
  int col;
  int row;
  int width;
  std::string_view alt_label;  // at (col, row - 1)
  std::string_view help;
  KeyCode alt;
};
// FieldIndex uses the enumerator itself as the index, so these rows must stand in the order of
// SearchField.
constexpr std::array<DialogField, 4> kFields = {{
    {SearchField::kFrom, 5, 18, 35, "Alt-F: From",
     "Full or part of name to search in the \"From:\" field", key::kAltF},
    {SearchField::kTo, 42, 18, 35, "Alt-O: To",
     "Full or part of name to search in the \"To:\" field", key::kAltO},
    {SearchField::kSubject, 5, 20, 72, "Alt-S: Subject", "Full or part of the subject to search for",
     key::kAltS},
    {SearchField::kText, 5, 22, 72, "Alt-T: Message text", "String to locate in the message text",
     key::kAltT},
}};
constexpr int kLabelOffset = 7;  // "Alt-F: "

std::size_t FieldIndex(SearchField field) {
  return static_cast<std::size_t>(field);
}

// The search dialog: the four texts, one of which is left non-empty.
class SearchDialog {
 public:
  explicit SearchDialog(Context& ctx) : ctx_(ctx), c_(ctx.colours()), search_(ctx.search) {}

  // False when the command ends here (Esc, or nothing to search for).
  bool Run() {
    // This comes before the drawing, as it overwrites three of the four texts that ShowField puts
    // on the screen.
    PresetFromHighlighted();
    DrawFrame();
    // Several texts may be filled at this point, but only that of the current field is shown; the
    // others are cleared once a non-empty field is left.
    for (const DialogField& f : kFields)
      ShowField(f, f.field == search_.field);
    std::size_t current = FieldIndex(search_.field);
    KeyCode end = 0;
    for (;;) {
      const DialogField& f = kFields[current];
      end = Edit(f);
      if (end == key::kEsc)
        return false;
      if (end == key::kEnter)
        break;
      // The Alt keys go straight to their field; what remains is a step to a neighbouring field,
      // worked out by NextFormStep over the four fields.
      if (const std::optional<std::size_t> jump = AltField(end)) {
        current = *jump;
        continue;
      }
      const FormStep step = NextFormStep(end, static_cast<int>(current), 4);
      current = static_cast<std::size_t>(step.field);
    }
    // search_.field names the last field left with a text in it, not the one where Enter was
    // pressed. Leaving From with "Smith" and pressing Enter in an empty To field still searches
    // From.
    return !SearchText(search_).empty();
  }

 private:
  // The highlighted message's names and subject are the first guess.
  void PresetFromHighlighted() {
    const NodeId node = ctx_.list.current();
    if (node == kNoNode || !ctx_.header_file)
      return;
    Result<MsgHdr> header = ctx_.header_file->Read(ctx_.list[node].recno);
    // When nothing can be read, the texts of the previous search stay as the guess. The message
    // text is never preset, so it keeps its last value in any case.
    if (!header.ok())
      return;
    search_.from = header->whofrom;
    search_.to = header->whoto;
    search_.subject = header->subject;
  }

  void DrawFrame() {
    Screen& screen = ctx_.screen;
    screen.DrawDialogBox(3, 14, 78, 23, c_.DialogColour);
    screen.WriteAt(5, 15, "Enter item to search for", c_.DialogColour);
    screen.WriteAt(38, 15, "[only one search item may be specified]", c_.DialogColour);
    screen.WriteAt(5, 16, Repeat('\xC4', 72), c_.DialogColour);
    for (const DialogField& f : kFields)
      DrawLabel(f, false);
  }

  void DrawLabel(const DialogField& f, bool active) {
    Screen& screen = ctx_.screen;
    const int row = f.row - 1;
    screen.WriteAt(f.col, row, f.alt_label, c_.DialogColour);
    // Position 4 is the letter behind "Alt-", the same in the four labels.
    if (!screen.monochrome())
      screen.WriteAt(f.col + 4, row, f.alt_label.substr(4, 1), attr::kEmphasis);
    // Only the part behind the prefix is written over, so the emphasised letter stays. Drawing
    // again with active false undoes it.
    if (active) {
      screen.WriteAt(f.col + kLabelOffset, row, f.alt_label.substr(kLabelOffset),
                     c_.WorkAreaColour);
    }
  }

  void ShowField(const DialogField& f, bool with_text) {
    Screen& screen = ctx_.screen;
    // The whole width is blanked first; otherwise the tail of a longer text would remain behind a
    // shorter one.
    screen.FillArea(f.col, f.row, f.col + f.width - 1, f.row, ' ', c_.DialogColour);
    if (with_text) {
      const std::string& text = TextOf(f.field);
      screen.WriteAt(f.col, f.row, std::string_view(text).substr(0, f.width), c_.WorkAreaColour);
    }
  }

  std::string& TextOf(SearchField field) { return SearchTextOf(search_, field); }

  static std::optional<std::size_t> AltField(KeyCode code) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
      if (kFields[i].alt == code)
        return i;
    }
    return std::nullopt;
  }

  KeyCode Edit(const DialogField& f) {
    DrawLabel(f, true);
    ctx_.screen.ShowMessage(f.help);
    EditFieldOptions field;
    field.width = f.width;
    field.col = f.col;
    field.row = f.row;
    field.allowed = NameCharacterSet(ctx_.settings.wisdom);
    field.terminators = FormTerminators();
    // The Alt keys have to end the editing, or Run would not get them back as the code to jump on.
    for (const DialogField& other : kFields)
      field.terminators.Add(other.alt);
    field.edit_attr = kFieldEditAttr;
    field.done_attr = c_.DialogColour;
    field.help_highlight = c_.StatusHighlight;
    field.help_normal = c_.StatusColour;
    std::string& text = TextOf(f.field);
    // Presets come from the header and may be longer than the field: a 40-character name is cut to
    // 35 here.
    if (static_cast<int>(text.size()) > f.width)
      text.resize(static_cast<std::size_t>(f.width));
    const KeyCode end = EditField(ctx_.keyboard, ctx_.country, text, field);
    DrawLabel(f, false);
    // An empty field or Esc changes nothing: the previous field stays the chosen one and the other
    // texts are kept.
    if (end != key::kEsc && !text.empty()) {
      // Only one text is searched for: the one just left.
      search_.field = f.field;
      for (const DialogField& other : kFields) {
        if (other.field != f.field) {
          TextOf(other.field).clear();
          ShowField(other, false);
        }
      }
      // This only prepares a suggestion. AskNameReplacement shows it as the new name unless its
      // exceptions table has an entry for the searched name.
      const bool name = f.field == SearchField::kFrom || f.field == SearchField::kTo;
      if (name && UpperText(text) == "SYSOP")
        search_.replacement = ctx_.settings.user_name;
    }
    ShowField(f, true);
    return end;
  }

  Context& ctx_;
  const ColourScheme& c_;
  SearchState& search_;
};

enum class Mode { kSearch, kReplace, kEnd };

Mode AskMode(Context& ctx) {
  // Replacing needs the accessmode setting and a header field; the replacement run changes headers
  // and has no way to alter message text.
  if (!ctx.settings.accessmode || ctx.search.field == SearchField::kText)
    return Mode::kSearch;
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  const std::string question =
      "~" + std::string(kEnterGlyph) + "~ ~S~earch only or search and ~R~eplace?";
  screen.ClearMessageLine();
  screen.WriteMarkedCentred(kScreenRows, question, c.StatusHighlight, c.StatusColour);
  const KeyCode answer = ctx.keyboard.ReadKeyFromSet({key::kEnter, key::kEsc, 'R', 'S'}).code;
  if (answer == key::kEsc)
    return Mode::kEnd;
  // Enter and S both mean a plain search, so only an explicit R leads to changes.
  return answer == 'R' ? Mode::kReplace : Mode::kSearch;
}

// The search itself: the walk from a node, the question at each find.
class SearchWalk {
 public:
  // The text reader is null unless the message text is searched; Matches relies on it for that
  // field alone. The field and text are taken once here and hold for both passes.
  SearchWalk(Context& ctx, std::unique_ptr<TextReader> text)
      : ctx_(ctx),
        field_(ctx.search.field),
        match_(SearchText(ctx.search)),
        headers_(*ctx.header_file),
        text_(std::move(text)) {}

  enum class End { kListEnd, kStopped };

  End Pass(NodeId from) {
    ShowSearchingLine(ctx_);
    WalkPace pace(ctx_);
    MsgList& list = ctx_.list;
    for (NodeId n = from; n != kNoNode; n = list.Next(n)) {
      // The key is looked for before the node is tested, so the walk stops with a message on show
      // that has not been compared.
      if (pace.KeyPressed()) {
        ctx_.keyboard.FlushKeyboard();
        Show(n);
        return End::kStopped;
      }
      Result<MsgHdrBytes> raw = headers_.ReadRaw(list[n].recno);
      if (!raw.ok())
        continue;
      pace.Read(bytes::GetI16(*raw, hdr::kMsgnum));
      if (!Matches(*raw))
        continue;
      Show(n);
      found_ = true;
      // Noted after Show, which may have turned the page, so that Search can return to the page of
      // the last find. Both this and found_ carry over from the first pass to the second.
      page_ = ControlOf().CurrentPage();
      switch (AskOnFind()) {
        case key::kSpace:
          list.SetTag(n, true);
          ControlOf().RedrawPage();
          break;
        case 'N':
        case key::kEsc:
          return End::kStopped;
        // Y and Enter come here and go on without a tag.
        default:
          break;
      }
      // The question took the place of the searching line, so it is put back before the walk goes
      // on.
      ShowSearchingLine(ctx_);
    }
    pace.Flush();
    return End::kListEnd;
  }

  bool found() const { return found_; }
  const PageSpot& page_at_last_find() const { return page_; }

 private:
  ListControl& ControlOf() { return *ctx_.list_control; }

  void Show(NodeId n) {
    ControlOf().ShowNode(n);
    ctx_.screen.Present();
  }

  bool Matches(const MsgHdrBytes& raw) {
    if (field_ != SearchField::kText)
      return match_.In(RawField(raw, field_));
    const std::uint16_t first = bytes::GetU16(raw, hdr::kStartblock);
    const std::uint16_t count = bytes::GetU16(raw, hdr::kNumblocks);
    // A message without text blocks cannot match, and asking for zero blocks is avoided.
    if (count == 0 || !text_)
      return false;
    Result<std::span<const std::uint8_t>> blocks = text_->Blocks(first, count);
    if (!blocks.ok())
      return false;
    // Each block is a string of its own: a text split over two blocks is
    // not found.
    for (std::size_t at = 0; at + kMsgTxtBlockSize <= blocks->size(); at += kMsgTxtBlockSize) {
      // The first byte of a block is the length of its text, held to kTextMax; the text starts on
      // the next byte. With a length of 5, bytes 1 to 5 are compared and the rest of the block is
      // ignored.
      const std::size_t length = std::min<std::size_t>((*blocks)[at], txt::kTextMax);
      if (match_.In(blocks->subspan(at + 1, length)))
        return true;
    }
    return false;
  }

  KeyCode AskOnFind() {
    Screen& screen = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    screen.ClearMessageLine();
    screen.WriteMarked(3, kScreenRows,
                       "Press ~Y~ or ~" + std::string(kEnterGlyph) +
                           "~ to continue, [~space~] to tag and continue, ~N~ or [~esc~] to stop.",
                       c.StatusHighlight, c.StatusColour);
    return ctx_.keyboard.ReadKeyFromSet({key::kEnter, key::kEsc, key::kSpace, 'N', 'Y'}).code;
  }

  Context& ctx_;
  SearchField field_;
  TextMatch match_;
  HeaderReader headers_;
  std::unique_ptr<TextReader> text_;
  bool found_ = false;
  PageSpot page_;
};

void Search(Context& ctx) {
  std::unique_ptr<TextReader> text;
  if (ctx.search.field == SearchField::kText) {
    // The text file is opened only for this kind of search. If that fails, the command ends before
    // the list has been moved.
    Result<std::unique_ptr<TextReader>> opened = TextReader::Open(ctx.fs, ctx.settings.base_dir);
    if (!opened.ok())
      return;
    text = std::move(*opened);
  }
  ListControl& control = *ctx.list_control;
  const NodeId original = ctx.list.current();
  const NodeId start = RunStart(ctx);
  // Taken after RunStart, which may have gone to the top: without a find, that is the page
  // returned to.
  const PageSpot at_start = control.CurrentPage();
  SearchWalk walk(ctx, std::move(text));
  // A pass stopped by a key or by an answer skips the question about going on.
  if (walk.Pass(start) == SearchWalk::End::kListEnd) {
    control.ShowNode(ctx.list.last());
    if (ctx.keyboard.AskYesNo("Continue searching from top [Y,n]?", true) == Answer::kYes) {
      control.ShowNode(ctx.list.first());
      // The second pass covers the whole list and does not end at the first one's start, so
      // messages already found are offered again.
      walk.Pass(ctx.list.first());
    }
  }
  // The page follows the last find, but the highlight goes back to the message that was current at
  // the start.
  control.ShowPage(walk.found() ? walk.page_at_last_find() : at_start, original);
}

}  // namespace

std::string& SearchText(SearchState& search) {
  return SearchTextOf(search, search.field);
}

// The result refers into the search state, so the dialog can edit and clear the texts through it.
std::string& SearchTextOf(SearchState& search, SearchField field) {
  switch (field) {
    case SearchField::kFrom:
      return search.from;
    case SearchField::kTo:
      return search.to;
    case SearchField::kSubject:
      return search.subject;
    case SearchField::kText:
      break;
  }
  return search.text;
}

std::string_view FieldLabel(SearchField field) {
  switch (field) {
    case SearchField::kFrom:
      return "From:";
    case SearchField::kTo:
      return "To:";
    default:
      return "Subject:";
  }
}

std::span<const std::uint8_t> RawField(const MsgHdrBytes& raw, SearchField field) {
  std::size_t at = hdr::kSubject;
  std::size_t max = hdr::kSubjectMax;
  if (field == SearchField::kFrom || field == SearchField::kTo) {
    at = field == SearchField::kFrom ? hdr::kWhofrom : hdr::kWhoto;
    max = hdr::kNameMax;
  }
  // A field is a length byte followed by its characters: a length of 5 gives the five bytes from
  // at + 1. A larger length than the field can hold is cut to its maximum. The span points into
  // raw, which must outlive it.
  const std::size_t length = std::min<std::size_t>(raw[at], max);
  return std::span<const std::uint8_t>(raw).subspan(at + 1, length);
}

void ShowSearchingLine(Context& ctx) {
  const ColourScheme& c = ctx.colours();
  ctx.screen.ClearMessageLine();
  ctx.screen.WriteMarked(2, kScreenRows, kSearchingLine, c.StatusHighlight, c.StatusColour);
  ctx.screen.Present();
}

NodeId RunStart(Context& ctx) {
  const MsgList& list = ctx.list;
  const NodeId current = list.current();
  // From the last message there would be nothing left to walk, so the run begins at the top. In a
  // list of five, message 3 starts at 3 but message 5 starts at 1. The list must not be empty,
  // which SearchCommand has checked.
  if (current != kNoNode && current != list.last())
    return current;
  ctx.list_control->ShowNode(list.first());
  return list.first();
}

void SearchCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  // The steps below use the list control without testing it and count on at least one message.
  if (ctx.list_control == nullptr || ctx.list.first() == kNoNode)
    return;
  const ScreenBuffer before = ctx.screen.SaveScreen();
  const PageSpot at_start = ctx.list_control->CurrentPage();
  const bool go = SearchDialog(ctx).Run();
  // The dialog is taken off the screen before the search or replace question, and also when the
  // command ends here.
  ctx.screen.RestoreScreen(before);
  if (!go)
    return;
  switch (AskMode(ctx)) {
    case Mode::kEnd:
      break;
    case Mode::kSearch:
      Search(ctx);
      break;
    case Mode::kReplace:
      // Gets the page from before the dialog, to go back to if its prompts are cancelled.
      ReplaceRun(ctx, at_start);
      break;
  }
}

}  // namespace tessel
