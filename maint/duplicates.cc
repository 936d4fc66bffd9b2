/*
 * Tags the messages of the list whose key repeats an earlier one. The command times a sample of
 * headers to quote a duration, asks whether to go on, and then hands TagDuplicates a reader and
 * three hooks. The walk touches only the list and the reader; keyboard, count box and progress bar
 * are reached through the hooks. Its lasting result is the tags in the list, which stay set even
 * when the walk ends early.
 */
#include "maint/duplicates.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/context.h"
#include "core/log.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr int kFoundWaitSteps = 10;
constexpr int kAdviceWaitSteps = 20;
// Keys are looked for after every this many headers: looking costs a
// system call, the headers come from a buffer.
constexpr int kKeyInterval = 32;
// Headers read to measure the rate behind the time estimate.
constexpr int kSampleHeaders = 1000;

// The length byte in front keeps neighbouring fields apart: "ab" then "c" gives 2ab1c, while "a"
// then "bc" gives 1a2bc, so the two can't be mistaken for each other. The length has to fit one
// byte, so max must not exceed 255.
void Append(std::string& key, std::string_view field, std::size_t max) {
  const std::size_t n = std::min(field.size(), max);
  key.push_back(static_cast<char>(n));
  key.append(field.substr(0, n));
}

// The seconds the walk will take, from the time the first headers take to
// read and key; at least one.
long EstimatedSeconds(Context& ctx) {
  HeaderReader reader(*ctx.header_file);
  const std::uint64_t start = ctx.clock.MonotonicMs();
  long sampled = 0;
  // Unreadable headers count as sampled too, since reading them also took time. The key is built
  // and thrown away so that its cost is part of the measurement.
  for (NodeId n = ctx.list.first(); n != kNoNode && sampled < kSampleHeaders;
       n = ctx.list.Next(n), ++sampled) {
    if (Result<MsgHdr> header = reader.Read(ctx.list[n].recno))
      static_cast<void>(DuplicateKey(*header));
  }
  const double ms = static_cast<double>(ctx.clock.MonotonicMs() - start);
  // An empty list leaves nothing to divide by.
  if (sampled == 0)
    return 1;
  // Scales the sample up to the whole list: 1000 headers in 250 ms and a list of 10000 make 2500
  // ms, rounded up to 3 seconds. A sample too quick for the clock gives 0, which is raised to 1.
  const double total_ms = ms * static_cast<double>(ctx.list.size()) / static_cast<double>(sampled);
  return std::max(1L, static_cast<long>(std::ceil(total_ms / 1000.0)));
}

// "This may take mm:ss minutes.  Continue anyway [Y,n]?"; true to go on.
bool AskToGoOn(Context& ctx) {
  const long seconds = EstimatedSeconds(ctx);
  const ColourScheme& c = ctx.colours();
  // 125 seconds read "02:05".
  const std::string time = NumberText(static_cast<std::int32_t>(seconds / 60), 2) + ":" +
                           NumberText(static_cast<std::int32_t>(seconds % 60), 2);
  ctx.screen.ClearMessageLine();
  ctx.screen.WriteMarked(15, kScreenRows,
                         "This may take ~" + time + "~ minutes.  Continue anyway [Y,n]?",
                         c.StatusHighlight, c.StatusColour);
  const KeyCode answer =
      ctx.keyboard.ReadKeyFromSet(KeySet{key::kEnter, key::kEsc, 'N', 'Y'}).code;
  if (answer == key::kEnter || answer == 'Y')
    return true;
  ctx.screen.ClearMessageLine();
  ctx.screen.WriteMarked(5, kScreenRows,
                         "Try ~Alt~-~F~ to filter and then ~Alt~-~U~ to dupe-check only selected "
                         "messages.",
                         c.StatusHighlight, c.StatusColour);
  ctx.keyboard.WaitForKey(kAdviceWaitSteps);
  return false;
}

// The small box at the top left that counts the duplicates.
void ShowFound(Context& ctx, long found) {
  const std::string text =
      found == 1 ? "found one dupe" : "found " + std::to_string(found) + " dupes so far";
  Screen& screen = ctx.screen;
  // The text colour is state shared by the whole screen, so it is put back once the box is drawn.
  const std::uint8_t old = screen.text_colour();
  screen.set_text_colour(ctx.colours().DialogColour);
  screen.DrawBox(2, 2, static_cast<int>(text.size()) + 5, 4, false);
  screen.set_text_colour(old);
  screen.WriteAt(4, 3, text, ctx.colours().DialogColour);
  if (SoundsAllowed(ctx))
    ctx.keyboard.Beep();
  screen.PresentThrottled();
}

// Esc typed since the last look; other keys are read and ignored.
bool EscPressed(Context& ctx) {
  bool esc = false;
  // The buffer is emptied rather than looked at once, so an Esc typed behind other keys is still
  // found.
  while (ctx.input.KeyWaiting()) {
    std::optional<BiosKey> typed = ctx.input.TakeKey();
    if (!typed)
      break;
    // An extended key is told by its scan code, a plain one by its character; Esc may come either
    // way.
    if (typed->extended() ? ExtendedCode(typed->scan) == key::kEsc : typed->ch == key::kEsc)
      esc = true;
  }
  if (ctx.input.BreakRequested())
    FatalError(ctx, "Control-Break was pressed");
  return esc;
}

}  // namespace

// Two messages are duplicates exactly when these strings are equal, so a field added here narrows
// what counts as a duplicate. The folder needs no length byte because it always takes one byte.
std::string DuplicateKey(const MsgHdr& header) {
  std::string key;
  // Room for the folder byte and for each field with its length byte, so a key that fits is built
  // without growing the string.
  key.reserve(1 + 6 + 9 + 36 + 36 + 73);
  key.push_back(static_cast<char>(header.board));
  Append(key, header.posttime, hdr::kPosttimeMax);
  Append(key, header.postdate, hdr::kPostdateMax);
  Append(key, UpperText(header.whoto), hdr::kNameMax);
  Append(key, UpperText(header.whofrom), hdr::kNameMax);
  Append(key, UpperText(header.subject), hdr::kSubjectMax);
  return key;
}

DuplicateWalk TagDuplicates(MsgList& list, HeaderReader& reader, const DuplicateWalkHooks& hooks) {
  DuplicateWalk walk;
  std::unordered_set<std::string> keys;
  keys.reserve(list.size());
  const long total = static_cast<long>(list.size());
  long done = 0;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    // The hook is first asked before the second message, so the first one is read in any case.
    if (done > 0 && hooks.stop()) {
      walk.stopped = true;
      break;
    }
    Result<MsgHdr> header = reader.Read(list[n].recno);
    // The walk ends at this message and gives its number back; tags set before it stay.
    if (!header.ok()) {
      walk.unreadable = list[n].msgnum;
      break;
    }
    // The first message keeps its key even when it is deleted; later
    // deleted ones are neither tagged nor kept.
    if (done == 0) {
      // Keeping this key before any comparison lets a later copy of a deleted first message be
      // tagged.
      keys.insert(DuplicateKey(*header));
    } else if (!IsDeleted(*header) && !keys.insert(DuplicateKey(*header)).second) {
      list.SetTag(n, true);
      hooks.found(++walk.found);
    }
    hooks.step(++done, total);
  }
  return walk;
}

void DuplicateCheckCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list.first() == kNoNode || !AskToGoOn(ctx))
    return;
  LogLine(ctx, ": Checking for duplicate messages");
  ctx.screen.ShowBoxMessage("Checking for duplicate messages.  Press [esc] to stop.");
  ctx.screen.ProgressFrame();
  ctx.screen.Present();
  // An Esc typed before the walk must not stop it.
  ctx.keyboard.FlushKeyboard();
  HeaderReader reader(*ctx.header_file);
  int until_look = kKeyInterval;
  DuplicateWalkHooks hooks;
  hooks.stop = [&] {
    // Counts down from 32, so the keyboard is first looked at before message 33 and then every 32
    // messages.
    if (--until_look > 0)
      return false;
    until_look = kKeyInterval;
    return EscPressed(ctx);
  };
  hooks.found = [&](long found) { ShowFound(ctx, found); };
  hooks.step = [&](long done, long total) { ctx.screen.ProgressStep(done, total); };
  const DuplicateWalk walk = TagDuplicates(ctx.list, reader, hooks);
  // Drawn before the reports, so the new tags show even when Esc or an unreadable header ended the
  // walk.
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  if (walk.unreadable) {
    ReportFailure(ctx, "Unable to read header #" + std::to_string(*walk.unreadable),
                  {.log_mark = "? ", .alarm = false});
    return;
  }
  // A walk ended by Esc reports here as well, with the duplicates found until then.
  if (walk.found >= 2) {
    const std::string n = std::to_string(walk.found);
    ctx.screen.ShowMessage("Found " + n + " duplicate messages");
    LogLine(ctx, "* Found " + n + " duplicate messages");
    if (SoundsAllowed(ctx))
      ctx.keyboard.Beep();
    ctx.keyboard.WaitForKey(kFoundWaitSteps);
  }
}

}  // namespace tessel
