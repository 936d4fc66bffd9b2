#include "maint/reply_link.h"

#include <string>
#include <vector>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_reader.h"

namespace tessel {
namespace {

constexpr int kReportWaitSteps = 10;

struct Chain {
  std::vector<std::uint32_t> recnos;
  std::vector<MsgHdr> headers;
};

// The readable tagged messages of the folder of the first one, in list
// order. Tagged messages of other folders stay out of the chain and do not
// break it.
Chain TaggedOfFirstFolder(Context& ctx) {
  Chain chain;
  HeaderReader reader(*ctx.header_file);
  const MsgList& list = ctx.list;
  int folder = -1;
  for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
    if (list[n].tag == 0)
      continue;
    Result<MsgHdr> header = reader.Read(list[n].recno);
    if (!header.ok())
      continue;
    if (folder < 0)
      folder = header->board;
    if (header->board != folder)
      continue;
    chain.recnos.push_back(list[n].recno);
    chain.headers.push_back(std::move(header).value());
  }
  if (folder > 0)
    ctx.selected_folder = folder;
  return chain;
}

// The links of a chain in order: the first names the second as its
// nextreply and keeps its prevreply, each later one names the one before as
// prevreply and the one after as nextreply, the last has nextreply 0.
void LinkChain(std::vector<MsgHdr>& chain) {
  if (chain.size() < 2)
    return;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0)
      chain[i].prevreply = static_cast<std::uint16_t>(chain[i - 1].msgnum);
    chain[i].nextreply =
        i + 1 < chain.size() ? static_cast<std::uint16_t>(chain[i + 1].msgnum) : 0;
  }
}

}  // namespace

void ReplyLinkCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  if (ctx.list.CountTags() < 2) {
    ctx.screen.ShowMessage("There are not enough messages tagged for reply-linking.");
    ctx.keyboard.WaitForKey(kReportWaitSteps);
    return;
  }
  ctx.screen.ShowMessage("Please wait while reply-linking the tagged messages...");
  ctx.screen.Present();
  WriteSession session = RunWriteSession(ctx);
  if (!BeginBaseWrite(ctx, session))
    return;
  Chain chain = TaggedOfFirstFolder(ctx);
  LinkChain(chain.headers);
  long linked = 0;
  if (chain.headers.size() >= 2) {
    for (std::size_t i = 0; i < chain.headers.size(); ++i) {
      if (Status written = session.WriteHeader(chain.recnos[i], chain.headers[i]); !written) {
        ReportWriteFailure(ctx, written.message());
        break;
      }
      ++linked;
    }
  }
  EndBaseWrite(ctx, session);
  if (ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  if (linked < 2)
    return;
  const std::string n = std::to_string(linked);
  ctx.screen.ShowMessage(n + " messages have been reply-linked.");
  LogLine(ctx, "- " + n + " messages have been reply-linked");
  ctx.keyboard.WaitForKey(kReportWaitSteps);
}

}  // namespace tessel
