// The replacement run of the search command: the prompts for the new text,
// the walk that changes every matching header through the base's write
// session, the preview of a subject, the counts, the log line and the offer
// to write MSGTOIDX.BBS anew after a To run.
#include <algorithm>
#include <optional>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "msgbase/bytes.h"
#include "msgbase/header_reader.h"
#include "msgbase/index_images.h"
#include "msgbase/name_rules.h"
#include "select/list_scan.h"
#include "select/search.h"
#include "select/search_steps.h"
#include "select/text_match.h"
#include "ui/field_editor.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr int kCountWaitSteps = 10;
// 28 columns just hold the 24 characters of "Current message subject:" with a border and a blank
// on either side; 76 leaves 72 for a subject.
constexpr int kPreviewMinWidth = 28;
constexpr int kPreviewMaxWidth = 76;

// Every occurrence of `from` (exact case) replaced by `to`.
void ReplaceExact(std::string& text, std::string_view from, std::string_view to) {
  // The next find starts behind the inserted text, so a replacement that contains the searched
  // text is not replaced again. The searched text must not be empty, as find would then match at
  // every position.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

EditFieldOptions PromptField(const ColourScheme& c, int col, int row, int width) {
  EditFieldOptions field = StatusLineField(c, col, width, KeySet::Range(32, 126));
  field.row = row;
  field.done_attr = c.StatusHighlight;
  field.continue_edit = false;
  return field;
}

void ClearRows(Context& ctx, int first, int last) {
  ctx.screen.FillArea(1, first, kScreenCols, last, ' ', ctx.colours().StatusColour);
}

// The new name for a From or To run; false when the run is cancelled.
bool AskNameReplacement(Context& ctx) {
  SearchState& s = ctx.search;
  const std::string& search = SearchText(s);
  const std::string upper = UpperText(search);
  // A name in the exceptions table overrides whatever s.replacement holds. Without a match the
  // earlier value stays as the suggestion: the last run's text, or the user name the dialog put
  // there for SYSOP.
  for (const NameException& e : NameExceptions()) {
    if (e.upper == upper) {
      s.replacement = std::string(e.corrected);
      break;
    }
  }
  const ColourScheme& c = ctx.colours();
  Screen& screen = ctx.screen;
  const bool from = s.field == SearchField::kFrom;
  const int value_col = from ? 43 : 42;
  ClearRows(ctx, 24, 25);
  screen.WriteAt(from ? 4 : 5, 24,
                 from ? "String to search in the \"From:\" field:"
                      : "String to search in the \"To:\" field:",
                 c.StatusColour);
  screen.WriteAt(value_col, 24, search, c.StatusHighlight);
  screen.WriteAt(from ? 29 : 28, 25, "Replace with:", c.StatusColour);
  // Subject runs keep their text in the same string, so it can be longer than a name may be.
  std::string text = Cut(s.replacement, hdr::kNameMax);
  const KeyCode end = EditField(ctx.keyboard, ctx.country, text,
                                PromptField(c, value_col, 25, static_cast<int>(hdr::kNameMax)));
  // A change of capitals alone is a replacement; the same text is none.
  if (end == key::kEsc || TrimChar(text, ' ').empty() || text == search) {
    // Clearing it keeps a cancelled text from being suggested at the next prompt.
    s.replacement.clear();
    return false;
  }
  s.replacement = TrimChar(text, ' ');
  return true;
}

// The new subject text; false when the run is cancelled.
bool AskSubjectReplacement(Context& ctx) {
  SearchState& s = ctx.search;
  const std::string& search = SearchText(s);
  const ColourScheme& c = ctx.colours();
  Screen& screen = ctx.screen;
  ClearRows(ctx, 22, 25);
  screen.WriteAt(5, 22, "Search for Subject:", c.StatusColour);
  screen.WriteAt(5, 23, "\"" + search + "\"", c.StatusHighlight);
  screen.WriteAt(5, 24, "Replace with Subject:", c.StatusColour);
  // The suggestion is worked out from the searched text each time; unlike a name prompt, this one
  // does not start from the previous replacement.
  std::string text = SuggestedSubject(search);
  const KeyCode end = EditField(ctx.keyboard, ctx.country, text,
                                PromptField(c, 5, 25, static_cast<int>(hdr::kSubjectMax)));
  // Only Esc or an unchanged text cancels. An empty reply is accepted here, and the run then puts
  // nothing in place of the found text.
  if (end == key::kEsc || text == search) {
    s.replacement.clear();
    return false;
  }
  s.replacement = text;
  return true;
}

// The subject before and after the change, over the list.
void ShowSubjectPreview(Context& ctx, const MsgHdr& now, const MsgHdr& changed) {
  Screen& screen = ctx.screen;
  const ColourScheme& c = ctx.colours();
  // The longer of the two subjects sets the width. With 40 characters it is 44, and on 80 columns
  // the box runs from 19 to 62.
  const int width = std::clamp(
      static_cast<int>(std::max(now.subject.size(), changed.subject.size())) + 4,
      kPreviewMinWidth, kPreviewMaxWidth);
  const int left = (kScreenCols - width) / 2 + 1;
  const int right = left + width - 1;
  const std::uint8_t emphasis = screen.monochrome() ? c.DialogColour : attr::kEmphasis;
  screen.DrawDialogBox(left, 16, right, 22, c.DialogColour);
  const std::string number = "message #" + std::to_string(now.msgnum);
  // Counted back from the right border, so the closing bracket stands at right - 2 however many
  // digits the number has.
  const int title_col = right - 2 - static_cast<int>(number.size());
  screen.WriteAt(title_col - 1, 16, "[", c.DialogColour);
  screen.WriteAt(title_col, 16, number, emphasis);
  screen.WriteAt(title_col + static_cast<int>(number.size()), 16, "]", c.DialogColour);
  screen.WriteAt(left + 2, 17, "Current message subject:", c.DialogColour);
  screen.WriteAt(left + 2, 18, now.subject, c.DialogColour);
  screen.WriteAt(left, 19, "\xC3" + Repeat('\xC4', width - 2) + "\xB4", c.DialogColour);
  screen.WriteAt(left + 2, 20, "New message subject:", c.DialogColour);
  screen.WriteAt(left + 2, 21, changed.subject, emphasis);
}

// Writes MSGTOIDX.BBS anew from the headers, after names in the To field
// changed.
void OfferToIndex(Context& ctx) {
  const std::string path = BaseFilePath(ctx.fs, ctx.settings.base_dir, kMsgToIdxName);
  if (ctx.keyboard.AskYesNo("Create a new file " + path + " [y,N]?", false) != Answer::kYes)
    return;
  ctx.screen.ShowMessage("Please wait while writing new file " + path);
  ctx.screen.Present();
  // This is a session of its own: ReplaceRun has already ended the one it changed the headers in.
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return;
  IndexBuilder builder;
  Result<std::uint32_t> records = ctx.header_file->RecordCount();
  const std::uint32_t count = records.ok() ? *records : 0;
  builder.Reserve(count);
  HeaderReader reader(*ctx.header_file);
  for (std::uint32_t recno = 0; recno < count; ++recno) {
    Result<MsgHdr> header = reader.Read(recno);
    // Add is called once per record, with nullopt for an unreadable header, so the count of calls
    // stays in step with the record numbers.
    builder.Add(header.ok() ? std::optional<MsgHdr>(*header) : std::nullopt);
  }
  const std::vector<std::string> failures = session.ReplaceToIndex(builder.Finish().msgtoidx);
  // The session is ended before the failures are looked at, because FatalError below does not come
  // back to do it.
  EndBaseWrite(ctx, session);
  for (const std::string& failure : failures) {
    // rfind from position 0 tests for a prefix. The kind of failure is known only by its wording,
    // so these two strings must agree with the messages ReplaceToIndex returns; other failures are
    // reported and the loop goes on.
    if (failure.rfind("Unable to create file", 0) == 0)
      FatalError(ctx, "Unable to create new file " + path);
    if (failure.rfind("Unable to close file", 0) == 0)
      FatalError(ctx, failure);
    ReportWriteFailure(ctx, failure);
  }
}

void LogChanges(Context& ctx, long changed) {
  SearchState& s = ctx.search;
  // Three changed To fields give: - Changed 3 "To:" fields from "A" to "B". Both texts are read
  // from the search state, so this must run before the next prompt alters them.
  const std::string label = "\"" + std::string(FieldLabel(s.field)) + "\"";
  const std::string tail = "from \"" + SearchText(s) + "\" to \"" + s.replacement + "\"";
  LogLine(ctx, changed == 1 ? "- Changed one " + label + " field " + tail
                            : "- Changed " + std::to_string(changed) + " " + label +
                                  " fields " + tail);
}

}  // namespace

std::string SuggestedSubject(std::string_view search) {
  // The steps build on each other. "V3 - NEW / OLD" becomes "v3 - new / old", "V3 - new / old",
  // "V3-new / old", "V3-New / old", "V.3-New / old" and at last "V.3-New/old".
  std::string t = LowerText(search);
  if (!t.empty() && t[0] >= 'a' && t[0] <= 'z')
    t[0] = static_cast<char>(t[0] - 'a' + 'A');
  // Closing up the hyphens comes before the loop below, which capitalises only a letter standing
  // directly behind one.
  ReplaceExact(t, " - ", "-");
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i - 1] == '-')
      t[i] = UpperChar(t[i]);
  }
  if (t.size() >= 2 && t[0] == 'V' && t[1] >= '0' && t[1] <= '9')
    t.insert(1, ".");
  int replaced = 0;
  ReplaceAll(t, "WINDOWS", "OS/2", replaced);
  ReplaceExact(t, " / ", "/");
  // The cut comes last because the inserted point can make the text longer than the searched one.
  return Cut(t, hdr::kSubjectMax);
}

bool ReplaceInHeader(MsgHdr& header, SearchField field, std::string_view search,
                     std::string_view replacement) {
  // Any field but From and To means the subject. A search for message text does not get this far,
  // since AskMode offers it no replacement.
  std::string& target = field == SearchField::kFrom ? header.whofrom
                        : field == SearchField::kTo ? header.whoto
                                                    : header.subject;
  int replaced = 0;
  ReplaceAll(target, search, replacement, replaced);
  // Nothing has been trimmed or cut yet, so on false the header is as the caller passed it.
  if (replaced == 0)
    return false;
  // One replacement tidies all three fields, not just the target: a To run also trims the sender's
  // name and capitalises the first letter of the subject.
  header.whofrom = Cut(TrimChar(header.whofrom, ' '), hdr::kNameMax);
  header.whoto = Cut(TrimChar(header.whoto, ' '), hdr::kNameMax);
  header.subject = Cut(TrimChar(header.subject, ' '), hdr::kSubjectMax);
  if (!header.subject.empty())
    header.subject[0] = UpperChar(header.subject[0]);
  return true;
}

void ReplaceRun(Context& ctx, const PageSpot& at_start) {
  SearchState& s = ctx.search;
  const SearchField field = s.field;
  const bool asked = field == SearchField::kSubject ? AskSubjectReplacement(ctx)
                                                    : AskNameReplacement(ctx);
  ListControl& control = *ctx.list_control;
  const NodeId original = ctx.list.current();
  // Keeps whatever page the run has reached but highlights the message that was current before it.
  // The cancelled prompts use at_start instead, which brings back the page from before the dialog.
  auto restore = [&] { control.ShowPage(control.CurrentPage(), original); };
  if (!asked) {
    control.ShowPage(at_start, original);
    return;
  }
  const Answer confirm = ctx.keyboard.AskYesNo("Confirm each exchange [y,N]?", false);
  if (confirm == Answer::kEsc) {
    control.ShowPage(at_start, original);
    return;
  }
  const bool confirming = confirm == Answer::kYes;
  const std::string search = SearchText(s);
  const TextMatch match(search);
  MsgList& list = ctx.list;
  // RunStart may move the highlight to the top of the list, so original has to be taken before it.
  const NodeId start = RunStart(ctx);
  ShowSearchingLine(ctx);
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session)) {
    restore();
    return;
  }
  HeaderReader reader(*ctx.header_file);
  WalkPace pace(ctx);
  long changed = 0;
  bool ended_early = false;
  for (NodeId n = start; n != kNoNode; n = list.Next(n)) {
    if (pace.KeyPressed()) {
      ctx.keyboard.FlushKeyboard();
      ended_early = true;
      break;
    }
    const std::uint32_t recno = list[n].recno;
    // The test is made on the raw record, and only a match is decoded, so the many headers that do
    // not match cost little.
    Result<MsgHdrBytes> raw = reader.ReadRaw(recno);
    if (!raw.ok())
      continue;
    pace.Read(bytes::GetI16(*raw, hdr::kMsgnum));
    if (!match.In(RawField(*raw, field)))
      continue;
    Result<MsgHdr> header = DecodeMsgHdr(*raw);
    if (!header.ok())
      continue;
    if (confirming) {
      control.ShowNode(n);
      if (field == SearchField::kSubject) {
        // The change is tried on a copy for the preview; the header itself stays as read until the
        // answer is known.
        MsgHdr after = *header;
        ReplaceInHeader(after, field, search, s.replacement);
        ShowSubjectPreview(ctx, *header, after);
      }
      const Answer answer = ctx.keyboard.AskYesNo("Change it [Y,n]?", true);
      ctx.screen.RestoreScreen(control.MainImage());
      // Esc ends the run but keeps the changes already written. It skips the count and the index
      // offer, not the log line.
      if (answer == Answer::kEsc) {
        ended_early = true;
        break;
      }
      if (answer == Answer::kNo) {
        ShowSearchingLine(ctx);
        continue;
      }
      // Read again: the answer may have taken a while.
      reader.Invalidate();
      // The record may have changed during the question, so the replacement is worked out from
      // this reading and not from the previewed copy.
      header = reader.Read(recno);
      if (!header.ok())
        continue;
    }
    MsgHdr& h = *header;
    // A header read again may no longer contain the text; it is then neither written nor counted.
    if (!ReplaceInHeader(h, field, search, s.replacement))
      continue;
    if (Status st = session.WriteHeader(recno, h); !st.ok()) {
      ReportWriteFailure(ctx, st.message());
      ended_early = true;
      break;
    }
    // The reader works from a buffer filled before this write, so it is dropped and later reads
    // fetch the records anew.
    reader.Invalidate();
    ++changed;
    // Without confirmation the page is not redrawn for each change; the RedrawPage at the end
    // shows them together.
    if (confirming) {
      control.RedrawPage();
      ShowSearchingLine(ctx);
    }
  }
  pace.Flush();
  // Ending the session here keeps it from staying open while the count waits for a key, and lets
  // OfferToIndex begin another.
  EndBaseWrite(ctx, session);
  restore();
  if (!ended_early) {
    if (changed > 0) {
      ctx.screen.ShowMessage(changed == 1 ? std::string("One message has been changed.")
                                          : std::to_string(changed) +
                                                " messages have been changed.");
      ctx.keyboard.WaitForKey(kCountWaitSteps);
    }
    // The offer depends on the field and on a full run, not on the number of changes.
    if (field == SearchField::kTo)
      OfferToIndex(ctx);
  }
  // What was changed stays changed and is logged, however the run ended.
  if (changed > 0)
    LogChanges(ctx, changed);
  control.RedrawPage();
}

}  // namespace tessel
