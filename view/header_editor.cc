// The editor's two phases on the header screen: choosing a field, then
// editing one field after another until Enter (write) or Esc (drop all).
#include "view/header_editor.h"

#include <algorithm>
#include <string>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/name_rules.h"
#include "msgbase/subject_junk.h"
#include "select/folder_picker.h"
#include "ui/field_editor.h"
#include "ui/numbers.h"
#include "ui/text.h"
#include "view/flag_box.h"
#include "view/header_field_rules.h"
#include "view/header_screen.h"
#include "view/header_texts.h"
#include "view/header_writes.h"
#include "ui/ring_keys.h"
#include "view/viewer_screen.h"

namespace tessel {
namespace {

using F = HeaderField;

constexpr std::string_view kSelectHelp =
    "~\x18 \x19~ [~tab~] [~shift tab~] [~home~] [~end~] move to field  ~\x11\xC4\xD9~ edit field  "
    "[~esc~] exit";
constexpr std::string_view kEditHelp =
    "~\x18\x19~ [~tab~] [~shift tab~] move  [~enter~] accept  [~esc~] abort  ~F1~ help";
constexpr std::string_view kInUseText = "This message number is already in use.";
constexpr std::string_view kNoChangesText = "No changes were made.";
constexpr std::string_view kLinkWarning =
    "You've changed fields containing links to other files in the message base.";
constexpr std::string_view kLinkQuestion =
    "Are you sure the new header should be written back to disk [y,N]?";
constexpr std::string_view kWriteQuestion = "Write changed header back to disk [Y,n]?";
constexpr std::string_view kChangeQuestion = "Change it [Y,n]?";

constexpr int kMarkBackground = 4;  // red
constexpr std::uint8_t kMonoMark = 0x70;
constexpr std::uint8_t kEditAttr = 0x4E;  // the value colour on the mark's red
constexpr std::uint8_t kValueAttr = 0x0E;
constexpr std::uint8_t kSuggestedAttr = 0x70;
constexpr int kNoChangesSteps = 5;  // 2.5 seconds
constexpr int kFolderDigits = 3;
constexpr int kNumberDigits = 5;
// The longer wording adds 12 characters (two quotes and \" suggested\"), so 58 characters make a
// line of 70. Longer subjects get the wording that adds only three.
constexpr std::size_t kSuggestionShortMax = 58;

const KeySet kSelectKeys{key::kTab,  key::kEnter, key::kEsc, key::kShiftTab, key::kHome,
                         key::kUp,   key::kLeft,  key::kRight, key::kEnd,    key::kDown};
// Left and Right are absent, so they do not end a field. Each key listed here has its own case in
// EditFields, apart from Esc, which takes the default.
const KeySet kFieldEnds{key::kTab, key::kEnter, key::kEsc, key::kShiftTab, key::kUp, key::kDown};

KeySet Digits() {
  return KeySet::Range('0', '9');
}

int Wrap(int field, int step) {
  // The remainder of a negative number is negative in C++, so the count is added first: step -1
  // from field 0 gives the last place, step 1 from the last gives 0. Steps must not be below
  // -kHeaderFieldPlaces.
  return (field + step + kHeaderFieldPlaces) % kHeaderFieldPlaces;
}

// One editing session on one header. current_ stays as it came in and work_ takes every change, so
// giving up needs no undoing of the record, and comparing the two tells what was changed.
class Editor {
 public:
  Editor(Context& ctx, NodeId node, const MsgHdr& current)
      : ctx_(ctx), node_(node), current_(current), work_(current) {}

  bool Run(MsgHdr& written) {
    // A reference into the context, so the chosen field is remembered for the next time the editor
    // opens. The clamp keeps the index inside the table of places before anything uses it.
    int& field = ctx_.header_editor_field;
    field = std::clamp(field, 0, kHeaderFieldPlaces - 1);
    // The editor works in decimal whatever the number base of the view.
    DrawHeaderValues(ctx_, work_, false);
    // The order carries the control flow: each phase runs only if the one before it returned true.
    // The caller's header is assigned only after a successful write.
    if (!SelectField(field) || !EditFields(field) || !Write())
      return false;
    written = work_;
    return true;
  }

 private:
  const HeaderFieldPlace& Place(int field) const {
    return HeaderFieldPlaces()[static_cast<std::size_t>(field)];
  }

  void MarkPlace(const HeaderFieldPlace& place) {
    const int last = place.value_col + place.width - 1;
    if (ctx_.monochrome()) {
      ctx_.screen.SetAttributes(place.value_col, last, place.value_row, kMonoMark);
    } else {
      ctx_.screen.SetBackground(place.value_col, last, place.value_row, kMarkBackground);
    }
  }

  void Alarm() {
    if (SoundsAllowed(ctx_))
      AlarmSound(ctx_);
  }

  // First phase: Esc leaves (false), Enter edits the chosen field.
  bool SelectField(int& field) {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
    s.WriteMarked(3, 24, kSelectHelp, c.StatusHighlight, c.StatusColour);
    // Holds the values and key help without message or mark. It is restored before the key is
    // looked at, so Enter too hands EditFields a screen without the selection mark.
    const ScreenBuffer plain = s.SaveScreen();
    for (;;) {
      s.ShowMessage(Place(field).help);
      MarkPlace(Place(field));
      // Only the keyboard path is limited to kSelectKeys; the mouse path passes no key set, so
      // StepThroughRing may be handed other codes.
      const KeyCode code = ctx_.keyboard.mouse_enabled()
                               ? ctx_.keyboard.ReadCommandKey(1, 2)
                               : ctx_.keyboard.ReadKeyFromSet(kSelectKeys).code;
      s.RestoreScreen(plain);
      if (code == key::kEnter)
        return true;
      if (code == key::kEsc)
        return false;
      StepThroughRing(code, kHeaderFieldPlaces, field);
    }
  }

  void DrawEditHelp() {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    s.FillArea(1, 24, kScreenCols, 24, ' ', c.StatusColour);
    s.WriteMarked(9, 24, kEditHelp, c.StatusHighlight, c.StatusColour);
  }

  // Second phase: true when Enter ended it (go on to writing).
  bool EditFields(int& field) {
    ctx_.screen.FillArea(1, 24, kScreenCols, 25, ' ', ctx_.colours().StatusColour);
    DrawEditHelp();
    for (;;) {
      ctx_.screen.ShowMessage(Place(field).help);
      const KeyCode end = EditOne(Place(field).field);
      // Drawn from work_ and not from what was typed, so the place shows the value in its stored
      // form, or the old one when the text was not taken over.
      DrawHeaderValue(ctx_, work_, Place(field).field, false);
      // Tab and Down go forward, Shift-Tab and Up back, both round the ends. Any other key EditOne
      // returns counts as Esc, so a new way of ending a field needs a case here.
      switch (end) {
        case key::kTab:
        case key::kDown:
          field = Wrap(field, 1);
          break;
        case key::kShiftTab:
        case key::kUp:
          field = Wrap(field, -1);
          break;
        case key::kEnter:
          return true;
        default:  // Esc drops every change
          return false;
      }
    }
  }

  KeyCode EditOne(HeaderField f) {
    switch (f) {
      case F::kMsgnum:
        return EditMsgnum();
      case F::kPostdate:
        return EditChecked(f, work_.postdate, KeySet(Digits()).Add('-'), StoredPostDate);
      case F::kPosttime:
        return EditChecked(f, work_.posttime, KeySet(Digits()).Add(':').Add(' '), StoredPostTime);
      case F::kBoard:
        return EditFolder();
      case F::kWhofrom:
        return EditName(f, work_.whofrom);
      case F::kWhoto:
        return EditName(f, work_.whoto);
      case F::kOrigin:
        return EditAddress(f, work_.origzone, work_.orignet, work_.orignode);
      case F::kDestination:
        return EditAddress(f, work_.destzone, work_.destnet, work_.destnode);
      case F::kSubject:
        return EditSubject();
      case F::kPrevreply:
        return EditWord(f, work_.prevreply);
      case F::kStartblock:
        return EditWord(f, work_.startblock);
      case F::kTimesread:
        return EditWord(f, work_.timesread);
      case F::kNextreply:
        return EditWord(f, work_.nextreply);
      case F::kNumblocks:
        return EditWord(f, work_.numblocks);
      case F::kCost:
        return EditWord(f, work_.cost);
      // One box edits both bytes, so either field opens the same one.
      case F::kMsgattr:
      case F::kNetattr:
        return EditFlags();
    }
    return key::kEsc;
  }

  // The input field over a value place.
  KeyCode EditText(HeaderField f, std::string& text, const KeySet& allowed, int width = 0,
                   bool typed_on = false) {
    const HeaderFieldPlace& place = PlaceOf(f);
    const ColourScheme& c = ctx_.colours();
    EditFieldOptions o;
    // Width 0 means the whole place. The message number, the folder and the word fields pass a
    // digit limit of their own.
    o.width = width > 0 ? width : place.width;
    o.col = place.value_col;
    o.row = place.value_row;
    o.allowed = allowed;
    o.terminators = kFieldEnds;
    o.edit_attr = ctx_.monochrome() ? kMonoMark : kEditAttr;
    o.done_attr = kValueAttr;
    o.help_highlight = c.StatusHighlight;
    o.help_normal = c.StatusColour;
    o.continue_edit = typed_on;
    // The place is cleared first: a shorter input field (the message
    // number) must not leave the old digits beside it.
    ctx_.screen.FillArea(place.value_col, place.value_row, place.value_col + place.width - 1,
                         place.value_row, ' ', kValueAttr);
    return EditField(ctx_.keyboard, ctx_.country, text, o);
  }

  // A field whose stored form comes from a rule: an untouched text keeps
  // the stored value as it is (a damaged one included), a changed one must
  // pass the rule.
  KeyCode EditChecked(HeaderField f, std::string& value, const KeySet& allowed,
                      std::optional<std::string> (*rule)(std::string_view)) {
    // The starting text is kept to recognise an untouched field. Typing the same text again also
    // counts as untouched and skips the rule.
    const std::string shown = value;
    std::string text = shown;
    for (;;) {
      const KeyCode end = EditText(f, text, allowed);
      if (end == key::kEsc || text == shown)
        return end;
      // The rule returns the form to store, or nothing when it refuses. After a refusal the alarm
      // sounds and the loop opens the field again with the typed text, so it can be corrected; Esc
      // is the way out without a valid value.
      if (std::optional<std::string> stored = rule(text)) {
        value = *stored;
        return end;
      }
      Alarm();
    }
  }

  // Walks the whole list, as it is not assumed to be in number order; an empty list gives 0.
  long HighestNumber() const {
    long highest = 0;
    const MsgList& list = ctx_.list;
    for (NodeId n = list.first(); n != kNoNode; n = list.Next(n))
      highest = std::max<long>(highest, list[n].msgnum);
    return highest;
  }

  KeyCode EditMsgnum() {
    const std::string shown = std::to_string(work_.msgnum);
    // The field is as wide as the longest number in the list, or as the shown number if that is
    // longer. With 950 as the highest, three digits can be typed, so 1000 cannot be entered.
    const int width = std::max(DigitCount(HighestNumber()), static_cast<int>(shown.size()));
    std::string text = shown;
    for (;;) {
      const KeyCode end = EditText(F::kMsgnum, text, Digits(), width);
      if (end == key::kEsc || text == shown)
        return end;
      const std::optional<std::int16_t> number = TypedMessageNumber(text);
      if (!number) {
        Alarm();
        continue;
      }
      // Compared with current_ and not work_: the list still holds the message under its original
      // number. After a change from 7 to 9, going back to 7 must not be refused as in use.
      if (*number != current_.msgnum && !ctx_.list.NodesWithNumber(*number).empty()) {
        ctx_.screen.ShowMessage(kInUseText);
        if (SoundsAllowed(ctx_))
          ctx_.keyboard.Beep();
        // Waits so that the notice can be read. The help line and field message are then put back
        // here, because EditFields writes them only before it calls EditOne.
        ctx_.keyboard.ReadKeyFromSet(KeySet::All());
        DrawEditHelp();
        ctx_.screen.ShowMessage(PlaceOf(F::kMsgnum).help);
        continue;
      }
      work_.msgnum = *number;
      return end;
    }
  }

  // The folder picker first; a digit typed there starts a typed number
  // instead.
  KeyCode EditFolder() {
    const HeaderFieldPlace& place = PlaceOf(F::kBoard);
    const FolderChoice choice = FolderPicker(ctx_, PickerBackdrop::kAsIs, place.help, work_.board);
    if (choice.chosen) {
      // The picker's closing key is passed on, so EditFields treats it like the key that ends an
      // input field.
      work_.board = static_cast<std::uint8_t>(choice.folder);
      return choice.key;
    }
    // Closing the picker with neither a choice nor a digit counts as Esc, which ends the whole
    // editor and drops the changes to the other fields too.
    if (!choice.digit())
      return key::kEsc;
    // The digit typed in the picker becomes the start of the text, and the last argument of
    // EditText asks the field to go on after it.
    std::string text(1, static_cast<char>(choice.key));
    for (;;) {
      const KeyCode end = EditText(F::kBoard, text, Digits(), kFolderDigits, true);
      if (end == key::kEsc)
        return end;
      // std::stoi throws on an empty text, so that case is read as 0. Three digits at most, 999,
      // cannot overflow an int. The check has to come before the cast to one byte, which would
      // turn 300 into 44.
      const int folder = text.empty() ? 0 : std::stoi(text);
      if (ValidFolder(folder)) {
        work_.board = static_cast<std::uint8_t>(folder);
        return end;
      }
      Alarm();
    }
  }

  // Offers a better form of a name or subject: the field in reverse, the
  // suggestion on row 24, the question on row 25.
  bool AcceptSuggestion(HeaderField f, const std::string& suggestion, bool question_mark) {
    const HeaderFieldPlace& place = PlaceOf(f);
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    s.SetAttributes(place.value_col, place.value_col + place.width - 1, place.value_row,
                    kSuggestedAttr);
    s.FillArea(1, 24, kScreenCols, 25, ' ', c.StatusColour);
    const int length = static_cast<int>(suggestion.size());
    // Both forms are centred on 80 columns after allowing for what they add, 3 or 12 characters. A
    // 60-character subject starts at (77 - 60) / 2 + 1 = 9, a 20-character name at (68 - 20) / 2 +
    // 1 = 25.
    if (question_mark) {
      WriteClipped(s.live(), (77 - length) / 2 + 1, 24, "\"" + suggestion + "\"?",
                   c.StatusColour);
    } else {
      WriteClipped(s.live(), (68 - length) / 2 + 1, 24, "\"" + suggestion + "\" suggested",
                   c.StatusColour);
    }
    const bool yes = ctx_.keyboard.AskYesNo(kChangeQuestion, true, true) == Answer::kYes;
    // The suggestion was written over the key help on row 24, and editing may go on with another
    // field.
    DrawEditHelp();
    return yes;
  }

  KeyCode EditName(HeaderField f, std::string& name) {
    std::string text = TrimChar(name, ' ');
    // Worked out once from the stored name, so a corrected form is not itself looked up again. The
    // correction is only put into the input field: Esc leaves the name as it was, any other end
    // key stores it.
    const std::string upper = UpperText(text);
    for (const NameException& entry : NameExceptions()) {
      if (entry.upper == upper)
        text = std::string(entry.corrected);
    }
    const KeyCode end = EditText(f, text, NameCharacterSet(ctx_.settings.wisdom));
    if (end == key::kEsc)
      return end;
    name = TrimChar(text, ' ');
    // Checked on the trimmed name already stored in work_, so declining keeps what was typed.
    // There is no question when the normalised form is the same.
    if (ctx_.settings.wisdom && NameNeedsNormalising(name)) {
      const std::string normalised = NormalisedName(name);
      if (normalised != name && AcceptSuggestion(f, normalised, false))
        name = normalised;
    }
    return end;
  }

  KeyCode EditSubject() {
    std::string text = work_.subject;
    const KeyCode end = EditText(F::kSubject, text, NameCharacterSet(ctx_.settings.wisdom));
    if (end == key::kEsc)
      return end;
    std::string subject = TrimChar(text, ' ');
    // The test for an empty subject comes first because there is no first character to change. The
    // upper-casing does not depend on typing: passing through the field with Tab turns \"hello\"
    // into \"Hello\", which Write then sees as a change.
    if (!subject.empty())
      subject[0] = UpperChar(subject[0]);
    // Stored before the suggestion is offered, so a refusal leaves the trimmed subject in place.
    work_.subject = subject;
    if (ctx_.settings.wisdom && HasJunkPrefix(subject)) {
      const std::string cleaned = StripSubjectJunk(subject);
      if (AcceptSuggestion(F::kSubject, cleaned, cleaned.size() > kSuggestionShortMax))
        work_.subject = cleaned;
    }
    return end;
  }

  KeyCode EditAddress(HeaderField f, std::uint8_t& zone, std::uint16_t& net,
                      std::uint16_t& node) {
    std::string text = AddressText(zone, net, node, 0);
    const KeyCode end = EditText(f, text, KeySet(Digits()).Add(':').Add('/'));
    // Zone, net and node refer to fields of work_ and are replaced together or not at all. The end
    // key is returned either way, and the redraw in EditFields then shows the address that was
    // kept.
    if (end == key::kEsc)
      return end;
    // A text of another shape leaves the address as it was, without a word.
    if (const std::optional<ZoneNetNode> address = ParseZoneNetNode(text)) {
      zone = address->zone;
      net = address->net;
      node = address->node;
    }
    return end;
  }

  KeyCode EditWord(HeaderField f, std::uint16_t& value) {
    std::string text = std::to_string(value);
    // Five digits are needed for 65535, the largest 16-bit value, but they also admit up to 99999;
    // TypedWord decides what such a text, or an empty one, becomes.
    const KeyCode end = EditText(f, text, Digits(), kNumberDigits);
    if (end != key::kEsc)
      value = TypedWord(text);
    return end;
  }

  KeyCode EditFlags() {
    FlagBoxOptions options;
    // Shows each toggle at once in the header behind the box. The callback captures this and is
    // used only while FlagBox runs, so the editor outlives it.
    options.on_toggle = [this](std::uint8_t msgattr, std::uint8_t netattr) {
      MsgHdr shown = work_;
      shown.msgattr = msgattr;
      shown.netattr = netattr;
      DrawHeaderValue(ctx_, shown, F::kMsgattr, false);
      DrawHeaderValue(ctx_, shown, F::kNetattr, false);
    };
    const KeyCode end = FlagBox(ctx_, work_.msgattr, work_.netattr, options);
    // FlagBox toggles work_ directly and undoes nothing, so Esc is handled here. Both bytes return
    // to the header as first read, not to their state when the box opened; toggles from an earlier
    // visit go too.
    if (end == key::kEsc) {
      work_.msgattr = current_.msgattr;
      work_.netattr = current_.netattr;
    }
    // The box gave back the screen from before its toggles.
    DrawHeaderValue(ctx_, work_, F::kMsgattr, false);
    DrawHeaderValue(ctx_, work_, F::kNetattr, false);
    DrawEditHelp();
    ctx_.screen.ClearMessageLine();
    return end;
  }

  bool ConfirmWrite() {
    Screen& s = ctx_.screen;
    const ColourScheme& c = ctx_.colours();
    bool links = false;
    for (const HeaderFieldPlace& place : HeaderFieldPlaces()) {
      // Only link fields that really differ are marked, so the user sees which links the warning
      // is about; one is enough to change the question.
      if (!IsLinkField(place.field) || !FieldDiffers(place.field, work_, current_))
        continue;
      links = true;
      s.SetAttributes(place.value_col, place.value_col + place.width - 1, place.value_row,
                      kSuggestedAttr);
    }
    if (!links)
      return ctx_.keyboard.AskYesNo(kWriteQuestion, true, true) == Answer::kYes;
    s.WriteAt(4, 24, kLinkWarning, c.StatusColour);
    s.WriteAt(8, 25, kLinkQuestion, c.StatusColour);
    // The riskier question defaults to no: any code but 'Y' refuses, Enter included. The ordinary
    // question above offers yes as its default.
    return ctx_.keyboard.ReadKeyFromSet(KeySet::All()).code == 'Y';
  }

  bool Write() {
    Screen& s = ctx_.screen;
    s.FillArea(1, 24, kScreenCols, 25, ' ', ctx_.colours().StatusColour);
    // Whole records are compared, so a value changed and then set back counts as no change, and
    // nothing is written.
    if (work_ == current_) {
      s.ShowMessage(kNoChangesText);
      ctx_.keyboard.WaitForKey(kNoChangesSteps);
      return false;
    }
    if (!ConfirmWrite())
      return false;
    // The record is found through the node, because the number in work_ may be a new one. A failed
    // write returns false, and Run then leaves the caller's header alone.
    if (!WriteHeaderBack(ctx_, ctx_.list[node_].recno, work_))
      return false;
    // Logs the number the message had before the edit, even when that number is what was changed.
    LogLine(ctx_, "- Header of message #" + std::to_string(current_.msgnum) + " was changed");
    return true;
  }

  Context& ctx_;
  NodeId node_;
  // A copy and not a reference: EditHeader passes the same header as source and as target, and the
  // comparisons need the original values.
  const MsgHdr current_;
  MsgHdr work_;
};

}  // namespace

bool EditHeader(Context& ctx, NodeId node, MsgHdr& header) {
  if (node == kNoNode)
    return false;
  // True means the header was written and now holds the new values; on false it is unchanged,
  // whether the user gave up, changed nothing or the write failed.
  return Editor(ctx, node, header).Run(header);
}

}  // namespace tessel
