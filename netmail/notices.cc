/*
 * Writes one notice after another for the tagged messages of the list. SendNotices asks for the
 * options, tries out the temporary directory, begins a write session if messages are to be
 * deleted, and then runs a NoticeBatch. Run passes each node through Eligible, takes the sender's
 * address from the message, lets Notice write the letter and only then deletes the message. The
 * session has to be begun before the walk and ended after it. The mailer is signalled once at the
 * end, and only when a letter was written.
 */
#include "netmail/notices.h"

#include <optional>
#include <string>

#include "core/base_write.h"
#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_reader.h"
#include "msgbase/message_delete.h"
#include "msgbase/msg_text.h"
#include "msgbase/name_rules.h"
#include "msgbase/write_session.h"
#include "netmail/netmail_writer.h"
#include "netmail/notice_letters.h"
#include "ui/option_box.h"
#include "ui/text.h"

namespace tessel {

namespace {

constexpr std::string_view kNoName = "[no name]";
// How long the line about a written letter stays up before the walk goes on.
constexpr int kSentPauseMs = 2000;

struct NoticeOptions {
  bool direct = true;
  bool cynical = false;
  bool delete_after = false;
};

std::optional<NoticeOptions> AskOptions(Context& ctx) {
  // Deleting is preset only when accessmode is set; otherwise its row starts switched off.
  const bool read_write = ctx.settings.accessmode;
  OptionRow rows[] = {
      {"Send flames directly to the destination", true},
      {"Use a somewhat cynical message style", false},
      {"Delete the echomail messages after flaming", read_write, !read_write},
  };
  OptionBoxLayout layout;
  layout.col1 = 16;
  layout.row1 = 14;
  layout.col2 = 65;
  layout.title = "[flame options]";
  layout.value_col = 61;
  layout.tab_moves = true;
  if (!RunOptionBox(ctx.screen, ctx.keyboard, layout, rows))
    return std::nullopt;
  // The answers are read back by position, so the order of the rows and the order of the members
  // of NoticeOptions must be changed together.
  return NoticeOptions{rows[0].value, rows[1].value, rows[2].value};
}

GreetingFacts Greeting(const Settings& s) {
  return GreetingFacts{s.SystemText(), s.address_text, s.frontdoor_mode, s.first_name};
}

std::string SenderName(std::string name) {
  return name.empty() ? std::string(kNoName) : name;
}

// A key typed during the walk ends it; a Control-Break ends the run.
bool KeyPressed(Context& ctx) {
  const bool waiting = ctx.input.KeyWaiting();
  if (ctx.input.BreakRequested())
    FatalError(ctx, "Control-Break was pressed");
  return waiting;
}

// The state of one walk: the counts, the last addressee and the header reader. Make a new one for
// each batch, as nothing resets them.
class NoticeBatch {
 public:
  NoticeBatch(Context& ctx, NoticeKind kind, const NoticeOptions& options)
      : ctx_(ctx), kind_(kind), options_(options), reader_(*ctx.header_file) {}

  // Walks the list from its first node to its end or a key.
  void Run(WriteSession* session);
  int written() const { return written_; }
  bool stopped_by_key() const { return stopped_by_key_; }
  bool deleted() const { return deleted_ > 0; }

 private:
  bool Eligible(NodeId node, MsgHdr* header);
  // Writes the notice for one message; false when the batch must end.
  bool Notice(NodeId node, const MsgHdr& header, const AuthorInfo& author, bool* sent);
  std::string Letter(const NoticeFacts& facts) const;
  std::string_view Subject() const;

  Context& ctx_;
  NoticeKind kind_;
  NoticeOptions options_;
  HeaderReader reader_;
  // Compared with the result of SenderName, which is never empty, so the empty start value matches
  // nobody. Only neighbours in the list are caught: senders A, A, B, A give three letters.
  std::string last_addressee_;
  int written_ = 0;
  int deleted_ = 0;
  bool stopped_by_key_ = false;
};

bool NoticeBatch::Eligible(NodeId node, MsgHdr* header) {
  const MsgNode& n = ctx_.list[node];
  // The tests that need only the list and the settings come first and spare the read of the
  // header. *header is filled only when the answer is true.
  if (!n.tag || ctx_.settings.folders.Excluded(n.board))
    return false;
  Result<MsgHdr> read = reader_.Read(n.recno);
  if (!read)
    return false;
  // A deleted message gets no notice about its date or a handle, but an illegal header is still
  // reported.
  if (kind_ != NoticeKind::kIllegalHeader && IsDeleted(*read))
    return false;
  *header = std::move(*read);
  return true;
}

std::string_view NoticeBatch::Subject() const {
  switch (kind_) {
    case NoticeKind::kQuestionableDate:
      return kDatedSubject;
    case NoticeKind::kHandle:
      return kHandleSubject;
    case NoticeKind::kIllegalHeader:
      return kIllegalSubject;
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return kDatedSubject;
}

std::string NoticeBatch::Letter(const NoticeFacts& facts) const {
  switch (kind_) {
    case NoticeKind::kQuestionableDate:
      return DatedLetter(facts, options_.cynical);
    case NoticeKind::kHandle:
      return HandleLetter(facts, options_.cynical);
    case NoticeKind::kIllegalHeader:
      return IllegalHeaderLetter(facts);
  }
  return "";
}

// Returns false only when no temporary file can be made, as the following letters need one too.
// After other failures it returns true but leaves *sent alone, so the walk goes on and the message
// is kept.
bool NoticeBatch::Notice(NodeId node, const MsgHdr& header, const AuthorInfo& author, bool* sent) {
  const Settings& s = ctx_.settings;
  const NetAddress dest{author.zone, author.net, author.node, author.point};
  NoticeFacts facts;
  facts.name = SenderName(author.name);
  facts.folder_name = s.folders.Defined(header.board) ? s.folders.Name(header.board) : "";
  facts.header = header;
  facts.day_first = ctx_.country.date_format != 0 && author.zone == s.address.zone;

  NetmailLetter letter;
  // The sender's name may itself hold the characters complained about, so the addressee field gets
  // the form from AsciiName. facts.name stays as it was, and the letter cleans it through Plain.
  letter.to = kind_ == NoticeKind::kIllegalHeader ? AsciiName(facts.name) : facts.name;
  letter.subject = std::string(Subject());
  letter.dest = dest;
  // The control lines have to stand before the text: first those of NetmailKludges, then the reply
  // line if there is one, then the flags.
  letter.text = NetmailKludges(ctx_, dest);
  const std::string reply =
      ReplyKludgeFor(ctx_.fs, s.base_dir, *ctx_.header_file, ctx_.list[node].recno);
  if (!reply.empty())
    letter.text += reply + "\r\n";
  // The literal is split because a hex escape takes all hex digits that follow: written in one
  // piece, the F of FLAGS would become part of the escape.
  if (options_.direct)
    letter.text +=
        "\x01"
        "FLAGS DIR\r\n";
  letter.text += Letter(facts) + GreetingText(Greeting(s));

  const NetmailWritten w = WriteNetmail(ctx_, letter);
  const std::string who = letter.to + ", " + AddressText(dest);
  switch (w.fault) {
    case NetmailFault::kNone:
      break;
    case NetmailFault::kNoDirectory:
    case NetmailFault::kHeader:
      return true;
    case NetmailFault::kTempFile:
      WarningBox(ctx_, WarningKind::kNoTempFile);
      return false;
    case NetmailFault::kBody:
      // Half a letter is no letter: it was removed again and is not counted.
      LogLine(ctx_, "? Unable to write the message to " + who);
      if (w.cleanup_failed)
        ctx_.keyboard.Beep();
      return true;
  }
  ++written_;
  *sent = true;
  // Run does not compare names for illegal headers, so each such message gets its own letter.
  if (kind_ != NoticeKind::kIllegalHeader)
    last_addressee_ = facts.name;
  ctx_.screen.ShowMessage("* Sending message to " + who + " *");
  LogLine(ctx_, "* Sending message to " + who);
  if (SoundsAllowed(ctx_))
    NoiseSound(ctx_);
  ctx_.screen.Present();
  ctx_.clock.SleepMs(kSentPauseMs);
  return true;
}

void NoticeBatch::Run(WriteSession* session) {
  const NameNormaliser normalise = [](std::string_view name) {
    std::string n(name);
    NormaliseName(n);
    return n;
  };
  // Next is asked after the body, when the message may already be deleted. DeleteMessage therefore
  // has to leave the node's link usable.
  for (NodeId node = ctx_.list.first(); node != kNoNode; node = ctx_.list.Next(node)) {
    if (KeyPressed(ctx_)) {
      stopped_by_key_ = true;
      // Takes the key that ended the walk out of the buffer, so that it does not act as a command
      // afterwards.
      ctx_.keyboard.FlushKeyboard();
      return;
    }
    MsgHdr header;
    if (!Eligible(node, &header))
      continue;
    const AuthorInfo author = AuthorAddress(ctx_.fs, ctx_.settings.base_dir, *ctx_.header_file,
                                            ctx_.list[node].recno, normalise);
    // Zone, net and node must all be known to address a letter. A point of 0 is accepted.
    if (author.zone == 0 || author.net == 0 || author.node == 0) {
      LogLine(ctx_, "? No sender's address found in message " + std::to_string(header.msgnum));
      continue;
    }
    // A repeated sender is passed over before the deletion, so that message stays in the base.
    if (kind_ != NoticeKind::kIllegalHeader && SenderName(author.name) == last_addressee_)
      continue;
    bool sent = false;
    if (!Notice(node, header, author, &sent))
      return;
    // Only a message whose sender has been told is deleted.
    if (!sent || session == nullptr)
      continue;
    Result<bool> done = DeleteMessage(*session, ctx_.list, node, ctx_.parked_list());
    if (!done) {
      // Said once; the next writes would fail alike, so the letters go on
      // and their messages stay.
      ReportWriteFailure(ctx_, done.message());
      session = nullptr;
      continue;
    }
    if (*done) {
      ++ctx_.deleted_messages;
      ++deleted_;
      // The deletion has changed the base, so headers the reader may still hold must not be used
      // for the next node.
      reader_.Invalidate();
    }
  }
}

}  // namespace

void SendNotices(Context& ctx, NoticeKind kind) {
  const ScreenBuffer before = ctx.screen.SaveScreen();
  std::optional<NoticeOptions> options = AskOptions(ctx);
  ctx.screen.RestoreScreen(before);
  if (!options)
    return;
  if (ctx.list_control != nullptr)
    ctx.list_control->ShowSearchStatus();
  ctx.screen.ShowBoxMessage(kind == NoticeKind::kQuestionableDate
                                ? "Writing netmail flames, wait a few seconds..."
                                : "Writing netmail flames, please stand by...");
  ctx.screen.Present();
  // Tried before the session begins, so that an unusable temporary directory is reported once and
  // the base is not touched.
  if (!TempDirectoryUsable(ctx)) {
    WarningBox(ctx, WarningKind::kNoTempFile);
    ctx.screen.RestoreScreen(before);
    return;
  }

  // Stays empty when nothing is to be deleted; Run then gets a null pointer and keeps every
  // message.
  std::optional<WriteSession> session;
  if (options->delete_after) {
    session.emplace(ctx.fs, ctx.settings.base_dir, *ctx.header_file);
    if (!BeginBaseWrite(ctx, *session)) {
      ctx.screen.RestoreScreen(before);
      return;
    }
  }
  NoticeBatch batch(ctx, kind, *options);
  batch.Run(session ? &*session : nullptr);
  if (session)
    EndBaseWrite(ctx, *session);
  ctx.screen.RestoreScreen(before);
  // The restored screen still shows the deleted messages, so the page is redrawn after it and not
  // before.
  if (batch.deleted() && ctx.list_control != nullptr)
    ctx.list_control->RedrawPage();
  if (batch.written() == 0)
    return;
  ctx.screen.ShowMessage(batch.written() == 1
                             ? std::string("One message has been written.")
                             : std::to_string(batch.written()) + " messages have been written.");
  SignalRescan(ctx);
  // An operator who stopped the walk by a key is not made to wait for another one.
  if (!batch.stopped_by_key())
    ctx.keyboard.WaitForKey(10);
}

}  // namespace tessel
