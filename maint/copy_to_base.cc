// The tagged messages written into another Hudson base, through that base's
// own write session (its peers' lock, whole records, the index records and
// counters appended in step with each header).
#include <memory>
#include <optional>
#include <string>

#include "core/context.h"
#include "core/log.h"
#include "maint/appending.h"
#include "maint/checking_window.h"
#include "maint/import_mapping.h"
#include "maint/write_tagged.h"
#include "msgbase/header_reader.h"
#include "msgbase/index_rebuild.h"
#include "msgbase/msg_text.h"
#include "msgbase/subject_junk.h"
#include "msgbase/write_session.h"
#include "select/list_scan.h"

namespace tessel {
namespace {

constexpr std::string_view kTargetFiles[] = {kMsgHdrName, kMsgTxtName, kMsgIdxName, kMsgToIdxName,
                                             kMsgInfoName};

struct Target {
  std::string dir;
  bool append = false;
  bool skip_dupes = false;
};

// Opens (or, for a new base, empties) the target's files in its session.
// False after the failure was reported.
bool OpenTarget(Context& ctx, const Target& target, WriteSession& session) {
  const std::string& dir = target.dir;
  const std::string failure = target.append
                                  ? "Unable to open the QuickBBS files in " + dir
                                  : std::string("Unable to create new QuickBBS message base files");
  if (!target.append) {
    // Files a new base lacks are made first, so the session finds them.
    for (std::string_view name : kTargetFiles) {
      OpenOptions options;
      options.mode = OpenMode::kReadWriteDenyWrite;
      options.create = true;
      auto made = ctx.fs.Open(BaseFilePath(ctx.fs, dir, name), options);
      if (!made || !(*made)->Close()) {
        ReportFailure(ctx, failure);
        return false;
      }
    }
  }
  const SessionStatus begun = session.Begin();
  if (!begun) {
    // The target's header file is not the run's: a failed switch of it
    // ends this command, not the run.
    ReportFailure(ctx, begun.message() == kBaseLockedText ? begun.message() : failure);
    return false;
  }
  Status ready = target.append ? session.OpenIndexFiles() : session.EmptyBase();
  if (ready && !target.append)
    ready = session.OpenIndexFiles();
  if (!ready) {
    static_cast<void>(session.End());
    ReportFailure(ctx, failure);
    return false;
  }
  return true;
}

struct CopyRun {
  long written = 0;
  bool failed = false;  // a failure ended the walk (reported)
};

CopyRun CopyMessages(Context& ctx, const Target& target, WriteSession& session,
                     HeaderFile& target_header, TextFile& source_text) {
  CopyRun run;
  std::optional<ImportedKeys> keys;
  std::optional<CheckingWindow> window;
  if (target.skip_dupes) {
    auto built = ImportedKeys::FromBase(ctx.fs, target.dir, target_header);
    if (!built) {
      ReportFailure(ctx, "Unable to open the QuickBBS files in " + target.dir);
      run.failed = true;
      return run;
    }
    keys = std::move(*built);
    window.emplace(ctx);
  } else {
    ctx.screen.ShowBoxMessage("Writing messages to messagebase in " + target.dir);
  }
  ctx.screen.ProgressFrame();
  ctx.screen.Present();
  ctx.keyboard.FlushKeyboard();

  const long total = ctx.list.CountTags();
  long done = 0;
  HeaderReader reader(*ctx.header_file);
  WalkPace pace(ctx);
  for (NodeId n = ctx.list.first(); n != kNoNode; n = ctx.list.Next(n)) {
    if (ctx.list[n].tag == 0)
      continue;
    if (pace.KeyPressed()) {
      ctx.keyboard.FlushKeyboard();
      break;
    }
    ctx.screen.ProgressStep(done++, total);
    Result<MsgHdr> read = reader.Read(ctx.list[n].recno);
    if (!read.ok())
      continue;
    MsgHdr header = std::move(read).value();
    MsgHdr copy = header;
    copy.prevreply = copy.nextreply = 0;
    copy.subject = StripSubjectJunk(header.subject);
    if (keys) {
      // The target holds the copies as they were written, their subjects
      // without "Re:" junk: a reply is known by its copy, or every run would
      // copy it again. A target that holds it as it stands here knows it
      // too.
      window->Show(copy);
      std::optional<std::uint32_t> match = keys->Find(copy);
      if (!match)
        match = keys->Find(header);
      if (match) {
        if (auto held = target_header.Read(*match))
          window->ShowMatch(*held);
        continue;
      }
    } else if (!target.append && IsDeleted(header)) {
      continue;
    }
    if (session.info().high >= kHighestMessageNumber) {
      ReportFailure(ctx, kNoNumbersText);
      run.failed = true;
      break;
    }
    const MessageText text = source_text.ReadText(header);
    if (text.fault == TextFault::kCannotLocate || text.fault == TextFault::kReadError) {
      ReportFailure(ctx, "Unable to locate text record #" + std::to_string(header.startblock));
      run.failed = true;
      break;
    }
    copy.msgnum = static_cast<std::int16_t>(session.info().high + 1);
    auto appended = session.AppendMessage(copy, text.text);
    if (!appended) {
      // Nothing of this message stays in the target; the next would fail
      // the same way.
      ReportFailure(ctx, appended.message());
      run.failed = true;
      break;
    }
    if (keys)
      keys->Add(copy, appended->recno);
    ++run.written;
  }
  ctx.screen.ProgressStep(done, total);
  return run;
}

// "one message" or "<n> messages".
std::string Messages(long n) {
  return n == 1 ? std::string("one message") : std::to_string(n) + " messages";
}

}  // namespace

void CopyTaggedToBase(Context& ctx, const std::string& dir) {
  Target target{dir};
  if (FileExistsNoCase(ctx.fs, dir, std::string(kMsgHdrName))) {
    const Answer append =
        ctx.keyboard.AskYesNo("Append to the existing QuickBBS message base files [Y,n]?", true);
    if (append == Answer::kEsc)
      return;
    target.append = append == Answer::kYes;
  }
  auto source_text = TextFile::Open(ctx.fs, ctx.settings.base_dir);
  if (!source_text) {
    ReportFailure(ctx, "Unable to open file " + BaseFilePath(ctx.fs, ctx.settings.base_dir,
                                                             kMsgTxtName));
    return;
  }
  HeaderFile target_header(ctx.fs, HeaderFilePath(ctx.fs, dir));
  if (target.append) {
    const Answer dupes =
        ctx.keyboard.AskYesNo("Append only new messages (check for dupes) [Y,n]?", true);
    if (dupes == Answer::kEsc)
      return;
    target.skip_dupes = dupes == Answer::kYes;
    // The target's index files must describe its headers before records
    // are appended to them.
    if (!IndexInStep(ctx, dir, [&] {
          static_cast<void>(RebuildIndexFiles(ctx.fs, dir, target_header));
        }))
      return;
  }

  const ScreenBuffer before = ctx.screen.SaveScreen();
  ctx.screen.GreyListRows();
  WriteSession session(ctx.fs, dir, target_header);
  if (!OpenTarget(ctx, target, session)) {
    ctx.screen.RestoreScreen(before);
    return;
  }
  const CopyRun run = CopyMessages(ctx, target, session, target_header, *source_text.value());
  const SessionStatus ended = session.End();
  ctx.screen.RestoreScreen(before);
  const std::string where = "message base in " + dir;
  // What was written stays written and is logged, also when a failure
  // (reported already) ended the walk.
  if (run.written > 0)
    LogLine(ctx, "* Wrote " + Messages(run.written) + " to " + where);
  const std::string closing = "Unable to close the QuickBBS message base files in " + dir;
  if (run.failed) {
    if (!ended)
      ReportFailure(ctx, closing);
    return;
  }
  if (run.written == 0)
    ctx.screen.ShowMessage("No messages have been written to " + where);
  else
    ctx.screen.ShowMessage("Wrote " + Messages(run.written) + " to " + where);
  if (!ended) {
    ReportFailure(ctx, closing);
    return;
  }
  ctx.keyboard.WaitForKey(10);
}

}  // namespace tessel
