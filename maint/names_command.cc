#include "maint/names_command.h"

#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "maint/names_editor.h"
#include "maint/names_list.h"
#include "select/list_scan.h"
#include "ui/text.h"

namespace tessel {
namespace {

void Refuse(Context& ctx, const std::string& text) {
  ReportFailure(ctx, text, {.log_mark = "? ", .alarm = false});
}

NamesList& NamesListOf(Context& ctx) {
  if (!ctx.names_list)
    ctx.names_list = std::make_shared<NamesList>();
  return *ctx.names_list;
}

// The setup's user names, once per run, then the names of the file that
// are not in the list yet. False when the file cannot be read (reported).
bool Fill(Context& ctx, NamesList& list) {
  const Settings& s = ctx.settings;
  if (!list.seeded) {
    for (const std::string& name : s.own_names)
      list.Add(Cut(TrimChar(name, ' '), kListNameMax));
    list.seeded = true;
  }
  if (list.loaded || !s.names_list_exists) {
    list.Sort();
    return true;
  }
  const std::string& path = s.names_list_path;
  ctx.screen.ShowMessage("Reading ASCII file " + path + ", please wait.");
  ctx.screen.Present();
  auto bytes = ReadWholeFile(ctx.fs, path);
  if (!bytes) {
    Refuse(ctx, "Unable to access file " + path);
    return false;
  }
  const std::string text(bytes->begin(), bytes->end());
  for (const std::string& name : ParseNamesFile(text)) {
    if (list.full())
      break;
    list.Add(name);
  }
  ctx.screen.ShowMessage("Sorting " + std::to_string(list.size()) + " names, please wait.");
  ctx.screen.Present();
  list.Sort();
  return true;
}

// Writes TAGNAMES.TXT; false when it could not be written (reported).
bool Save(Context& ctx, const NamesList& list) {
  Settings& s = ctx.settings;
  const std::string& path = s.names_list_path;
  ctx.screen.ShowMessage("Writing ASCII file " + path + ", please wait.");
  ctx.screen.Present();
  const NamesFileWrite write =
      WriteNamesFile(ctx.fs, path, NamesFileText(list.names(), path, ctx.clock.Now()));
  if (!write.written) {
    Refuse(ctx, write.written.message());
    return false;
  }
  s.names_list_exists = true;
  if (!write.closed)
    Refuse(ctx, write.closed.message());
  return true;
}

// Tags every message not tagged yet whose From or To name, upper-cased,
// occurs in an upper-cased name of the list (so "JOHN SMITH" of the list
// finds "Smith"); an empty name finds nothing.
void TagByNames(Context& ctx, const NamesList& list) {
  std::vector<std::string> upper;
  for (const std::string& name : list.names())
    upper.push_back(UpperText(name));
  auto found = [&](const std::string& field) {
    if (field.empty())
      return false;
    const std::string wanted = UpperText(field);
    for (const std::string& name : upper) {
      if (name.find(wanted) != std::string::npos)
        return true;
    }
    return false;
  };
  MsgList& messages = ctx.list;
  ScanList(ctx, "Checking messagebase for matching headers", messages.first(),
           [&](NodeId node, const MsgHdr& header) {
             if (messages[node].tag == 0 && (found(header.whofrom) || found(header.whoto)))
               messages.SetTag(node, true);
           });
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
}

}  // namespace

void NamesListCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  NamesList& list = NamesListOf(ctx);
  if (!Fill(ctx, list))
    return;
  const Settings& s = ctx.settings;
  const std::size_t opened_with = list.size();
  const NamesEditorEnd end =
      EditNamesList(ctx, list, s.names_list_exists ? s.names_list_path : std::string());
  if (end != NamesEditorEnd::kEnter || list.empty())
    return;
  if (list.size() != opened_with &&
      ctx.keyboard.AskYesNo("Save names to file " + s.names_list_path + " [Y,n]?", true) ==
          Answer::kYes &&
      !Save(ctx, list)) {
    return;
  }
  list.loaded = true;
  TagByNames(ctx, list);
}

}  // namespace tessel
