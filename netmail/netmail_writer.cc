/*
 * Writes a netmail as a numbered message file that appears under its final name only once header
 * and text are complete. WriteNetmail picks a number and builds the header, then WriteMsgFile
 * claims an unfinished file, passes the text through a temporary file and renames the result. A
 * failure comes back as a fault code in NetmailWritten, with the reason's text where a file
 * operation gave one.
 */
#include "netmail/netmail_writer.h"

#include "core/context.h"
#include "netmail/kludges.h"
#include "platform/paths.h"

namespace tessel {

// Each call uses up a serial and stores it in ctx, so two calls for the same letter give different
// MSGID lines.
std::string NetmailKludges(Context& ctx, const NetAddress& dest) {
  const std::uint32_t serial = NextMsgIdSerial(ctx.clock.Now(), ctx.last_msgid_serial);
  return WriteKludges(KludgeSourceOf(ctx.settings), dest, serial);
}

NetmailWritten WriteNetmail(Context& ctx, const NetmailLetter& letter) {
  const Settings& s = ctx.settings;
  const std::string name = NextMsgFileName(ctx.fs, s.netmail_dir);
  if (name.empty()) {
    NetmailWritten out;
    out.fault = NetmailFault::kNoDirectory;
    return out;
  }
  const MsgFileHeader header =
      NewMsgFileHeader(s.user_name, letter.to, letter.subject, letter.dest.net, letter.dest.node,
                       s.address.net, s.address.node, letter.attribute, ctx.clock.Now());
  // The text is stored as given; control lines must already be in it.
  return WriteMsgFile(ctx, name, header, letter.text);
}

NetmailWritten WriteMsgFile(Context& ctx, const std::string& name, const MsgFileHeader& header,
                            std::string_view text) {
  NetmailWritten out;
  // Written under its unfinished name; the number it is claimed under is
  // the one it will carry unless another program takes it meanwhile.
  auto written = WriteMsgHeader(ctx.fs, UnfinishedMsgFileName(name), header);
  if (!written) {
    out.fault = NetmailFault::kHeader;
    out.message = written.message();
    return out;
  }
  const std::string unfinished = *written;
  // If 11.$$$ was taken, the header went to 12.$$$ and the wanted name moves from 11.msg to
  // 12.msg.
  const std::string wanted = FinishedMsgFileName(unfinished, name);
  out.tried = wanted;
  // For use only once the unfinished file exists, since it deletes it. A failed deletion is
  // flagged separately, so the original cause stays in message.
  auto fail = [&](NetmailFault fault, const Status& why) {
    out.fault = fault;
    out.message = why.message();
    out.cleanup_failed = !ctx.fs.Remove(unfinished).ok();
    return out;
  };

  auto temp = CreateTempFile(ctx.fs, ctx.settings.temp_dir, "");
  if (!temp)
    return fail(NetmailFault::kTempFile, temp.status());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  Status filled = temp->file->WriteAt(0, bytes);
  // Closed before AppendMsgBody opens the same file again by its path.
  Status closed = temp->file->Close();
  if (!filled.ok() || !closed.ok()) {
    // Only this early exit has to delete the temporary file; from AppendMsgBody on, that function
    // does it.
    ctx.fs.Remove(temp->path);
    return fail(NetmailFault::kBody, filled.ok() ? closed : filled);
  }
  if (Status body = AppendMsgBody(ctx.fs, unfinished, temp->path); !body)
    return fail(NetmailFault::kBody, body);
  auto finished = FinishMsgFile(ctx.fs, unfinished, wanted);
  if (!finished)
    return fail(NetmailFault::kHeader, finished.status());
  // May differ from wanted when the rename had to move on to a later number.
  out.path = *finished;
  out.tried = *finished;
  return out;
}

// Tests by really creating a file and removing it again.
bool TempDirectoryUsable(Context& ctx) {
  auto temp = CreateTempFile(ctx.fs, ctx.settings.temp_dir, "");
  if (!temp)
    return false;
  temp->file->Close();
  ctx.fs.Remove(temp->path);
  return true;
}

void SignalRescan(Context& ctx) {
  const Settings& s = ctx.settings;
  if (!s.frontdoor_mode || s.semaphore_dir.empty())
    return;
  const std::string path = FindNoCase(ctx.fs, s.semaphore_dir, std::string(kRescanName));
  // The file's presence is the signal: it is created empty, or emptied if it exists, and nothing
  // is written to it.
  auto file = ctx.fs.Open(
      path, OpenOptions{.mode = OpenMode::kReadWriteDenyWrite, .create = true, .truncate = true});
  if (file)
    (*file)->Close();
}

}  // namespace tessel
