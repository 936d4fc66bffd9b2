#include "select/global_filter.h"

#include <random>
#include <string>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/bytes.h"
#include "msgbase/header_reader.h"
#include "msgbase/list_load.h"
#include "platform/paths.h"
#include "select/tag_dialog.h"

namespace tessel {
namespace {

constexpr int kFailureWaitSteps = 10;
// The bar is redrawn after this many records, not after each.
constexpr long kProgressInterval = 256;
constexpr std::size_t kReadChunk = 1024 * kSwapRecordSize;

void ErrorBeep(Context& ctx) {
  if (SoundsAllowed(ctx))
    ctx.keyboard.Beep();
}

// A failure the command survives: the message, its log line, the error beep
// and five seconds to read it.
void Report(Context& ctx, const std::string& text) {
  ctx.screen.ShowMessage(text);
  LogLine(ctx, "! " + text);
  ErrorBeep(ctx);
  ctx.keyboard.WaitForKey(kFailureWaitSteps);
}

Status RemoveSwapFile(Context& ctx, const std::string& path) {
  ctx.fs.ClearAttributes(path);
  return ctx.fs.Remove(path);
}

// The chosen nodes of the full list, in its order; false when a header could
// not be read (the command ends: the filter would be built on a guess).
bool ChooseNodes(Context& ctx, bool by_tags, std::vector<MsgNode>* chosen) {
  Screen& screen = ctx.screen;
  const MsgList& full = ctx.list;
  screen.ShowBoxMessage("Checking messagebase for matching records...");
  screen.ProgressFrame();
  const CriteriaMatch matches = CriteriaOf(ctx);
  HeaderReader reader(*ctx.header_file);
  const auto total = static_cast<long>(full.size());
  long done = 0;
  for (NodeId n = full.first(); n != kNoNode; n = full.Next(n)) {
    MsgNode node = full[n];
    bool take = false;
    if (by_tags) {
      // The subset shows which messages were tagged; tagging starts afresh.
      take = node.tag != 0;
      node.tag = 0;
    } else {
      Result<MsgHdr> header = reader.Read(node.recno);
      if (!header.ok())
        return false;
      take = matches(*header);
    }
    if (take)
      chosen->push_back(node);
    if (++done % kProgressInterval == 0 || done == total)
      screen.ProgressStep(done, total);
  }
  return true;
}

void SetFilter(Context& ctx) {
  Screen& screen = ctx.screen;
  bool by_tags = false;
  const std::int32_t tagged = ctx.list.CountTags();
  if (tagged >= kMinimumFiltered) {
    const Answer answer = ctx.keyboard.AskYesNo(
        "Display only the " + std::to_string(tagged) + " selected messages [Y,n]?", true);
    if (answer == Answer::kEsc)
      return;
    by_tags = answer == Answer::kYes;
  }
  if (!by_tags && !TagSelectionDialog(ctx, "Set global access filters"))
    return;

  screen.ShowBoxMessage("Please wait a few moments...");
  screen.Present();
  std::random_device device;
  std::uint32_t random = 0;
  Result<TempFile> made = CreateTempFile(ctx.fs, ctx.settings.temp_dir, ".SWP",
                                         [&] { return random = device(); });
  if (!made.ok()) {
    Report(ctx, "Unable to create temporary file " +
                    TempFileName(ctx.settings.temp_dir, random, ".SWP"));
    return;
  }
  const std::string path = made->path;
  screen.ShowMessage("Swapping all pointers from memory to " + path);
  screen.Present();
  const std::vector<std::uint8_t> records = EncodeSwapFile(ctx.list);
  const Status written = made->file->WriteAt(0, records);
  const Status closed = made->file->Close();
  if (!written.ok() || !closed.ok()) {
    Report(ctx, (written.ok() ? "Unable to close temporary file " : "Unable to write to file ") +
                    path);
    RemoveSwapFile(ctx, path);
    return;
  }

  std::vector<MsgNode> chosen;
  if (!ChooseNodes(ctx, by_tags, &chosen)) {
    RemoveSwapFile(ctx, path);
    Report(ctx, "Unable to read from " + ctx.header_file->path());
    return;
  }
  const auto found = static_cast<std::int32_t>(chosen.size());
  const auto all = static_cast<std::int32_t>(ctx.list.size());
  if (found < kMinimumFiltered || found == all) {
    if (found == 0) {
      screen.ShowMessage("* No matching messages were found. *");
    } else if (found == all) {
      screen.ShowMessage("* Sorry, that really was useless, " + ctx.settings.first_name + ". *");
    } else {
      screen.ShowMessage(
          "Found an insufficent number of messages. Try again using an other selection.");
    }
    RemoveSwapFile(ctx, path);
    ErrorBeep(ctx);
    ctx.keyboard.WaitForKey(kFailureWaitSteps);
    return;
  }

  LogLine(ctx, ": Global access filters have been selected");
  LogLine(ctx, ": Swapped " + std::to_string(records.size()) + " bytes to file " + path);
  // Only a mark: the file is this run's own and nothing else should touch it.
  ctx.fs.MakeReadOnly(path);
  MsgList filtered;
  filtered.BuildInOrder(chosen);
  filtered.set_count(found);
  filtered.set_current(filtered.first());
  ctx.full_list = std::move(ctx.list);
  ctx.list = std::move(filtered);
  ctx.filter_file = path;
  if (ctx.list_control != nullptr)
    ctx.list_control->ListReplaced(kNoNode);
}

// Reads the swap file through: the parked copy must still be there whole.
void ReadBackSwapFile(Context& ctx, const std::string& path, std::size_t expected) {
  Result<std::unique_ptr<File>> file = ctx.fs.Open(path, OpenOptions{OpenMode::kReadDenyNone});
  if (!file.ok()) {
    Report(ctx, "Unable to open file " + path);
    return;
  }
  std::vector<std::uint8_t> chunk(kReadChunk);
  std::uint64_t offset = 0;
  for (;;) {
    Result<std::size_t> got = (*file)->ReadAt(offset, chunk);
    if (!got.ok()) {
      Report(ctx, "Unable to read from file " + path);
      break;
    }
    if (*got == 0)
      break;
    offset += *got;
    ctx.screen.ProgressStep(static_cast<long>(offset / kSwapRecordSize),
                            static_cast<long>(expected));
  }
  if (!(*file)->Close().ok())
    Report(ctx, "Unable to close file " + path);
}

// The subset's nodes are copies of the full list's, and the commands run
// while the filter was on changed them as they changed the base: a move gave
// nodes their new folder, an import or a forward appended nodes and raised
// the count. The full list takes all of that over, except the tags, which
// go back to those it had when the filter was set.
void CarryOverToFullList(const MsgList& subset, MsgList& full) {
  std::vector<NodeId> by_recno(static_cast<std::size_t>(full.HighestRecno() + 1), kNoNode);
  for (NodeId n = full.first(); n != kNoNode; n = full.Next(n))
    by_recno[full[n].recno] = n;
  std::int32_t copies = 0;
  for (NodeId n = subset.first(); n != kNoNode; n = subset.Next(n)) {
    const MsgNode& node = subset[n];
    const NodeId original = node.recno < by_recno.size() ? by_recno[node.recno] : kNoNode;
    if (original == kNoNode) {
      MsgNode added = node;
      added.tag = 0;
      full.Append(added);
      continue;
    }
    ++copies;
    if (full[original].board != node.board)
      full.SetBoard(original, node.board);
    if (full[original].msgnum != node.msgnum)
      full.SetMsgnum(original, node.msgnum);
  }
  full.set_count(full.count() + subset.count() - copies);
}

void ReturnToFullList(Context& ctx) {
  Screen& screen = ctx.screen;
  const std::string path = ctx.filter_file;
  ctx.fs.ClearAttributes(path);
  screen.ShowBoxMessage("Please wait a few moments...");
  screen.ProgressFrame();
  // The full list waits in memory: a swap file that went missing or cannot
  // be read is reported, and the way back stays open.
  ReadBackSwapFile(ctx, path, ctx.full_list.size());
  if (!ctx.fs.Remove(path).ok()) {
    const std::string text = "Unable to delete file " + path;
    screen.ShowMessage(text);
    LogLine(ctx, text);
    ErrorBeep(ctx);
  }

  // Taken before the arrivals come in: appending leaves the list's current
  // node at its new last one.
  const NodeId shown = ctx.list.current();
  const std::int64_t recno = shown != kNoNode ? std::int64_t{ctx.list[shown].recno} : -1;
  // Arrivals are counted in the folders once, while the subset is current;
  // the full list then takes them in silently.
  if (ctx.list_control != nullptr)
    ctx.list_control->AppendArrivedMessages();
  CarryOverToFullList(ctx.list, ctx.full_list);
  ctx.list = std::move(ctx.full_list);
  ctx.full_list.Clear();
  ctx.filter_file.clear();
  AppendNewMessages(ctx.list, *ctx.header_file, nullptr);
  NodeId node = kNoNode;
  for (NodeId n = ctx.list.first(); n != kNoNode && recno >= 0; n = ctx.list.Next(n)) {
    if (ctx.list[n].recno == recno) {
      node = n;
      break;
    }
  }
  if (ctx.list_control != nullptr)
    ctx.list_control->ListReplaced(node);
  LogLine(ctx, ": Returned to the full, unfiltered message base");
}

}  // namespace

SwapRecord EncodeSwapRecord(const MsgNode& node) {
  SwapRecord r{};
  r[0] = node.tag;
  r[1] = node.board;
  bytes::PutI16(r, 2, node.msgnum);
  bytes::PutU16(r, 4, static_cast<std::uint16_t>(node.recno));
  return r;
}

std::vector<std::uint8_t> EncodeSwapFile(const MsgList& list) {
  std::vector<std::uint8_t> out;
  out.reserve(list.size() * kSwapRecordSize);
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    const SwapRecord r = EncodeSwapRecord(list[n]);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

void GlobalFilterCommand(CommandCall& call) {
  if (call.ctx.filter_active()) {
    ReturnToFullList(call.ctx);
  } else {
    SetFilter(call.ctx);
  }
}

}  // namespace tessel
