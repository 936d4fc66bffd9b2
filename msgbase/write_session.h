// The one way the program writes a Hudson base. Every command that changes
// a base (delete, move, link, header edits, cleanup, replacements, import,
// copy, forwarding, netmail notices, the index rebuild) opens a session,
// writes through it and ends it:
//
//   WriteSession session(fs, base_dir, header_file);
//   if (SessionStatus begun = session.Begin(); !begun) { ... }
//   session.WriteHeader(recno, header); ...
//   if (SessionStatus ended = session.End(); ended.fatal()) { ... }
//
// While a session is active it holds the lock other Hudson programs on this
// system take before they write a base (a write lock on byte 407 of
// MSGINFO.BBS), and MSGHDR.BBS is open in "deny write" read-write mode. The
// lock is taken first, so two writers wait for each other instead of one
// failing to switch its header file. Records are written whole; index files
// are written over in place (their peers may hold them open) and only after
// the space for their new contents is secured, so no kill, full disk or
// file-size limit leaves a base that cannot be opened. The session ends in
// its destructor on every path that skips End (an early return, an
// exception unwinding from FatalError).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/header_file.h"
#include "msgbase/index_images.h"
#include "msgbase/msg_text.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/status.h"

namespace tessel {

// The peers' lock: one byte behind the single record of MSGINFO.BBS.
inline constexpr std::uint64_t kPeerLockOffset = 407;
// How long Begin waits for another program to finish its write.
inline constexpr int kPeerLockWaitMs = 3000;

inline constexpr std::string_view kBaseLockedText =
    "The messagebase is being written by another program. Try again later.";
inline constexpr std::string_view kIndexOutOfStepText =
    "The index files do not match MSGHDR.BBS. Rebuild the index files first.";

// "Unable to create file " + path, "Unable to write to file " + path (the
// path in display form).
std::string UnableToCreateText(const std::string& path);
std::string UnableToWriteText(const std::string& path);

// How beginning or ending a session went: ok, failed (the text for the
// message line; the command ends, the run goes on) or fatal (the header
// file could not be switched between its sharing modes; the text is its
// fatal text and the caller ends the run with it).
class SessionStatus {
 public:
  SessionStatus() = default;
  static SessionStatus Ok() { return SessionStatus(); }
  static SessionStatus Failed(std::string message) {
    return SessionStatus(Status::Error(std::move(message)), false);
  }
  static SessionStatus Fatal(std::string message) {
    return SessionStatus(Status::Error(std::move(message)), true);
  }
  bool ok() const { return status_.ok(); }
  explicit operator bool() const { return ok(); }
  bool fatal() const { return fatal_; }
  const std::string& message() const { return status_.message(); }
  const Status& status() const { return status_; }

 private:
  SessionStatus(Status status, bool fatal) : status_(std::move(status)), fatal_(fatal) {}
  Status status_;
  bool fatal_ = false;
};

// A new message appended whole: its header record and text run.
struct AppendedMessage {
  std::uint32_t recno = 0;
  TextRun text;
};

class WriteSession {
 public:
  // header_file is the base's MSGHDR.BBS (the run's own for the run's base);
  // it must outlive the session. Nothing happens before Begin.
  WriteSession(FileSystem& fs, std::string base_dir, HeaderFile& header_file,
               int lock_wait_ms = kPeerLockWaitMs);
  // Ends an active session; a failure can no longer be reported here (End
  // reports it).
  ~WriteSession();
  WriteSession(const WriteSession&) = delete;
  WriteSession& operator=(const WriteSession&) = delete;

  // Takes the peers' lock, waiting up to lock_wait_ms while another program
  // holds it (failed: kBaseLockedText), reads the counters of MSGINFO.BBS,
  // then switches the header file to writing, keeping its record position
  // (fatal: the header file's texts). MSGINFO.BBS is created only when the
  // session writes it; while it is missing no peer can hold its lock.
  SessionStatus Begin();
  bool active() const { return active_; }

  // Writes header record recno whole. Failure: "Unable to write to file " +
  // the header file's path.
  Status WriteHeader(std::uint32_t recno, const MsgHdr& header);
  // Appends a header record and returns its number; refused past record
  // 65535. Nothing of a failed append stays in the file.
  Result<std::uint32_t> AppendHeader(const MsgHdr& header);

  // Appends a text to MSGTXT.BBS (created when missing) as the blocks of
  // EncodeTextBlocks; refused with kTextFileFullText when a block would pass
  // 65535. Nothing of a failed append stays in the file.
  Result<TextRun> AppendText(std::string_view text);
  // Opens MSGTXT.BBS for appending ("deny write", created when missing)
  // ahead of the appends, so a command finds a text file it cannot have
  // before anything is written. Failure: "Unable to access file " + path.
  Status OpenTextFile();

  // Appends the MSGIDX.BBS and MSGTOIDX.BBS records of the header appended
  // as record recno, both at record recno (refused with
  // kIndexOutOfStepText when either file does not hold exactly recno
  // records), and counts it into MSGINFO.BBS: high the largest number,
  // total and the folder's counter raised for a message that is not
  // deleted, low set when it was 0.
  Status AppendIndexEntries(std::uint32_t recno, const MsgHdr& header);

  // A whole new message: its text, then its header (startblock and
  // numblocks set to the text's run), then its index records and counters.
  // When a later step fails the earlier ones are undone, so the files stay
  // in step.
  Result<AppendedMessage> AppendMessage(MsgHdr header, std::string_view text);

  // Empties the base in place, for a new base written over an old one:
  // MSGHDR.BBS and MSGTXT.BBS cut to nothing, MSGIDX.BBS and MSGTOIDX.BBS
  // too, MSGINFO.BBS all zero (each created when missing). Failure: the
  // text of the file that could not be emptied.
  Status EmptyBase();

  // Writes MSGINFO.BBS's one record whole (created when missing).
  Status WriteInfo(const MsgInfo& info);
  // The counters as the session last read or wrote them.
  const MsgInfo& info() const { return info_; }

  // Opens MSGIDX.BBS and MSGTOIDX.BBS for writing ("deny write", created
  // when missing) ahead of a replacement, so a file another program holds
  // is found before a long read of the headers. Failure: "Unable to create
  // file " + path.
  Status OpenIndexFiles();
  // Replaces MSGINFO.BBS, MSGIDX.BBS and MSGTOIDX.BBS with the images: each
  // keeps its identity (peers may hold it open); the room for all three is
  // reserved before any is touched (a full disk or a file-size limit leaves
  // all three as they were), then each is written over from the start and
  // cut to its new length last, so a kill at any point leaves files of
  // whole records. Returns the message-line texts of the failures in order
  // ("Unable to create file ", "Unable to write to file ", "Unable to close
  // file " + path); empty when all three were replaced. MSGIDX.BBS and
  // MSGTOIDX.BBS are closed afterwards.
  std::vector<std::string> ReplaceIndexFiles(const IndexImages& images);
  // The same for MSGTOIDX.BBS alone (after names in the To field changed).
  std::vector<std::string> ReplaceToIndex(std::span<const std::uint8_t> contents);

  // Closes the files the session opened, switches the header file back to
  // "deny none" reading (fatal: its text; a header file closed meanwhile by
  // the fatal-error path stays closed) and releases the lock last. A close
  // failure is failed: "Unable to close file " + path.
  SessionStatus End();

  HeaderFile& header_file() { return header_file_; }
  const std::string& base_dir() const { return base_dir_; }

 private:
  struct Target;
  Status OpenInfo();
  // MSGTXT.BBS at path for writing ("deny write"), created when missing.
  Status OpenTextFile(const std::string& path);
  Result<File*> OpenIndexFile(std::unique_ptr<File>& file, std::string_view name);
  std::vector<std::string> Replace(std::span<Target> targets);
  Status CloseIndexFiles(std::vector<std::string>* failures);

  FileSystem& fs_;
  std::string base_dir_;
  HeaderFile& header_file_;
  int lock_wait_ms_;
  bool active_ = false;
  MsgInfo info_;
  std::string info_path_;
  std::unique_ptr<File> info_file_;  // holds the peers' lock
  std::unique_ptr<File> text_file_;
  std::unique_ptr<File> idx_file_;
  std::unique_ptr<File> toidx_file_;
};

}  // namespace tessel
