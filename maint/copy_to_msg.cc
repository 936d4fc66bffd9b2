// The tagged messages written as FidoNet *.MSG files into a directory,
// numbered on from its next free message file, each whole or not at all.
#include <string>

#include "core/context.h"
#include "core/log.h"
#include "maint/write_tagged.h"
#include "msgbase/header_reader.h"
#include "msgbase/msg_text.h"
#include "netmail/netmail_writer.h"
#include "select/list_scan.h"

namespace tessel {
namespace {

constexpr int kFailureWaitSteps = 20;

// The name of the message file after `written`: its number plus one, with
// its extension as written.
std::string NameAfter(const std::string& dir, const std::string& written) {
  const std::string base = BaseName(written);
  const std::size_t dot = base.find('.');
  const std::string extension = dot == std::string::npos ? ".msg" : base.substr(dot);
  return JoinPath(dir, std::to_string(MsgFileNumber(base) + 1) + extension);
}

// The text of a failed message file, for its report.
std::string FailureText(Context& ctx, const std::string& dir, const NetmailWritten& w) {
  switch (w.fault) {
    case NetmailFault::kTempFile:
      return "Unable to create temporary file in " + ctx.settings.temp_dir;
    case NetmailFault::kBody:
      return "Unable to close file " + w.tried;
    default:
      return "Unable to create new message in " + dir;
  }
}

void Fail(Context& ctx, const std::string& text) {
  ReportFailure(ctx, text, {.wait_steps = kFailureWaitSteps});
}

}  // namespace

void WriteTaggedMsgFiles(Context& ctx, const std::string& dir) {
  auto source_text = TextFile::Open(ctx.fs, ctx.settings.base_dir);
  if (!source_text) {
    ReportFailure(ctx, "Unable to open file " + BaseFilePath(ctx.fs, ctx.settings.base_dir,
                                                             kMsgTxtName));
    return;
  }
  const ScreenBuffer before = ctx.screen.SaveScreen();
  ctx.screen.GreyListRows();
  ctx.screen.ShowBoxMessage("Writing tagged messages to " + dir);
  ctx.screen.ProgressFrame();
  ctx.screen.Present();
  ctx.keyboard.FlushKeyboard();

  std::string name = NextMsgFileName(ctx.fs, dir);
  if (name.empty()) {
    Fail(ctx, "Unable to create new message in " + dir);
    ctx.screen.RestoreScreen(before);
    return;
  }
  const long total = ctx.list.CountTags();
  long written = 0;
  HeaderReader reader(*ctx.header_file);
  const Result<std::uint32_t> records = ctx.header_file->RecordCount();
  WalkPace pace(ctx);
  std::string failure;
  for (NodeId n = ctx.list.first(); n != kNoNode && failure.empty(); n = ctx.list.Next(n)) {
    if (ctx.list[n].tag == 0)
      continue;
    if (pace.KeyPressed()) {
      ctx.keyboard.FlushKeyboard();
      break;
    }
    const std::uint32_t recno = ctx.list[n].recno;
    Result<MsgHdr> header = reader.Read(recno);
    if (!header.ok()) {
      // A record past the end of the file cannot be located; one that
      // cannot be read is passed over.
      if (records && recno >= *records)
        failure = "Unable to locate record #" + std::to_string(recno);
      continue;
    }
    if (IsDeleted(*header))
      continue;
    const MessageText text = source_text.value()->ReadText(*header);
    if (text.fault == TextFault::kCannotLocate || text.fault == TextFault::kReadError) {
      failure = "Unable to locate text record #" + std::to_string(header->startblock);
      continue;
    }
    const NetmailWritten w = WriteMsgFile(ctx, name, MsgFileHeaderOf(*header), text.text);
    if (!w.ok()) {
      failure = FailureText(ctx, dir, w);
      continue;
    }
    name = NameAfter(dir, w.path);
    ++written;
    ctx.screen.ProgressStep(written, total);
  }
  ctx.screen.RestoreScreen(before);
  if (written > 0)
    SignalRescan(ctx);
  const std::string what =
      written == 1 ? std::string("one message") : std::to_string(written) + " messages";
  if (!failure.empty()) {
    if (written > 0)
      LogLine(ctx, "* Wrote " + what + " to " + dir);
    Fail(ctx, failure);
    return;
  }
  if (written == 0) {
    ctx.screen.ShowMessage("No messages have been written to " + dir);
  } else {
    ctx.screen.ShowMessage("Wrote " + what + " to " + dir);
    LogLine(ctx, "* Wrote " + what + " to " + dir);
  }
  ctx.keyboard.WaitForKey(10);
}

}  // namespace tessel
