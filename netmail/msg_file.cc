#include "netmail/msg_file.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "msgbase/bytes.h"
#include "ui/dates.h"
#include "ui/numbers.h"
#include "ui/text.h"

namespace tessel {

namespace {

using bytes::GetU16;
using bytes::PutU16;

// Copy blocks of this size from the text file, as a DOS program could hold.
constexpr std::size_t kCopyBlock = 49152;
// Numbers tried past a taken one before giving up: another program writing
// that many messages in the same moment is no longer a race but a fault.
constexpr int kTakenNumbersMax = 1000;
// What a message file is called while it is written.
constexpr std::string_view kUnfinishedExtension = ".$$$";
// 1.MSG is the highwater mark of the tossers and mailers here: they never
// send it, so a netmail written there would be lost.
constexpr std::uint64_t kFirstNewNumber = 2;

std::string TwoDigits(int value) {
  return NumberText(value % 100, 2);
}

void PutText(std::span<std::uint8_t> b, std::size_t at, std::size_t size, std::string_view text) {
  const std::size_t n = std::min(text.size(), size);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), n, b.begin() + at);
}

// The characters of a field up to its first byte 0 (or `alt`, when the
// field holds no byte 0 and alt is given); the whole field without either.
std::string GetText(std::span<const std::uint8_t> b, std::size_t at, std::size_t size,
                    int alt = -1) {
  auto first = b.begin() + static_cast<std::ptrdiff_t>(at);
  auto last = first + static_cast<std::ptrdiff_t>(size);
  auto end = std::find(first, last, std::uint8_t{0});
  if (end == last && alt >= 0)
    end = std::find(first, last, static_cast<std::uint8_t>(alt));
  return std::string(first, end);
}

// "12.msg" -> "13.msg" keeping the extension as written.
std::string NumberedName(const std::string& dir, std::uint64_t number, std::string_view ext) {
  return JoinPath(dir, std::to_string(number) + std::string(ext));
}

// The extension of a message file's name, ".msg" when it has none.
std::string MsgExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string(".msg") : name.substr(dot);
}

// The names a message file may take from path on: path itself, then the
// numbers after its own in its directory (extension kept), for a writer
// whose number another program took meanwhile.
class NamesFrom {
 public:
  explicit NamesFrom(const std::string& path) : dir_(DirName(path)), candidate_(path) {
    const std::string name = BaseName(path);
    ext_ = MsgExtensionOf(name);
    number_ = MsgFileNumber(name);
  }

  const std::string& candidate() const { return candidate_; }

  // Moves on to the next number; false for a name without one and once
  // kTakenNumbersMax numbers were taken.
  bool Next() {
    if (tries_ >= kTakenNumbersMax || number_ == 0)
      return false;
    ++tries_;
    candidate_ = NumberedName(dir_, ++number_, ext_);
    return true;
  }

 private:
  std::string dir_;
  std::string ext_;
  std::uint64_t number_ = 0;
  int tries_ = 0;
  std::string candidate_;
};

}  // namespace

std::string MsgDateTimeText(const LocalDateTime& when) {
  const int month = std::clamp(when.month, 1, 12);
  return TwoDigits(when.day) + " " + std::string(kMonthNames.substr((month - 1) * 3, 3)) + " " +
         TwoDigits(when.year) + "  " + TwoDigits(when.hour) + ":" + TwoDigits(when.minute) + ":" +
         TwoDigits(when.second);
}

std::uint16_t DosPackedDate(const LocalDateTime& when) {
  if (when.year < 1980 || when.year > 2107)
    return 0;
  return static_cast<std::uint16_t>((when.year - 1980) * 512 + when.month * 32 + when.day);
}

std::uint16_t DosPackedTime(const LocalDateTime& when) {
  return static_cast<std::uint16_t>(when.hour * 2048 + when.minute * 32 + when.second / 2);
}

MsgFileHeader NewMsgFileHeader(std::string_view from, std::string_view to, std::string_view subject,
                               std::uint16_t dest_net, std::uint16_t dest_node,
                               std::uint16_t orig_net, std::uint16_t orig_node,
                               std::uint16_t attribute, const LocalDateTime& when) {
  MsgFileHeader h;
  h.from = std::string(from.substr(0, msgfile::kNameWritten));
  h.to = std::string(to.substr(0, msgfile::kNameWritten));
  h.subject = std::string(subject.substr(0, msgfile::kSubjectWritten));
  h.date_text = MsgDateTimeText(when);
  h.dest_net = dest_net;
  h.dest_node = dest_node;
  h.orig_net = orig_net;
  h.orig_node = orig_node;
  h.attribute = attribute;
  h.date_written = DosPackedDate(when);
  h.time_written = DosPackedTime(when);
  return h;
}

MsgFileHeaderBytes EncodeMsgFileHeader(const MsgFileHeader& h) {
  MsgFileHeaderBytes b{};
  PutText(b, msgfile::kFromUserName, msgfile::kNameWritten, h.from);
  PutText(b, msgfile::kToUserName, msgfile::kNameWritten, h.to);
  PutText(b, msgfile::kSubject, msgfile::kSubjectWritten, h.subject);
  PutText(b, msgfile::kDateTime, msgfile::kDateTimeSize - 1, h.date_text);
  PutU16(b, msgfile::kTimesRead, h.times_read);
  PutU16(b, msgfile::kDestNode, h.dest_node);
  PutU16(b, msgfile::kOrigNode, h.orig_node);
  PutU16(b, msgfile::kCost, h.cost);
  PutU16(b, msgfile::kOrigNet, h.orig_net);
  PutU16(b, msgfile::kDestNet, h.dest_net);
  PutU16(b, msgfile::kDateWritten, h.date_written);
  PutU16(b, msgfile::kTimeWritten, h.time_written);
  PutU16(b, msgfile::kReplyTo, h.reply_to);
  PutU16(b, msgfile::kAttribute, h.attribute);
  PutU16(b, msgfile::kNextReply, h.next_reply);
  return b;
}

Result<MsgFileHeader> DecodeMsgFileHeader(std::span<const std::uint8_t> b) {
  if (b.size() < kMsgFileHeaderSize)
    return Status::Error(std::string(kNoMessageFileText));
  MsgFileHeader h;
  h.from = GetText(b, msgfile::kFromUserName, msgfile::kNameSize);
  h.to = GetText(b, msgfile::kToUserName, msgfile::kNameSize);
  h.subject = GetText(b, msgfile::kSubject, msgfile::kSubjectSize);
  h.date_text = GetText(b, msgfile::kDateTime, msgfile::kDateTimeSize, 0xFF);
  h.times_read = GetU16(b, msgfile::kTimesRead);
  h.dest_node = GetU16(b, msgfile::kDestNode);
  h.orig_node = GetU16(b, msgfile::kOrigNode);
  h.cost = GetU16(b, msgfile::kCost);
  h.orig_net = GetU16(b, msgfile::kOrigNet);
  h.dest_net = GetU16(b, msgfile::kDestNet);
  h.date_written = GetU16(b, msgfile::kDateWritten);
  h.time_written = GetU16(b, msgfile::kTimeWritten);
  h.reply_to = GetU16(b, msgfile::kReplyTo);
  h.attribute = GetU16(b, msgfile::kAttribute);
  h.next_reply = GetU16(b, msgfile::kNextReply);
  return h;
}

Result<MsgFileHeader> ReadMsgHeader(FileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, OpenOptions{});
  if (!file)
    return file.status();
  MsgFileHeaderBytes b{};
  auto got = (*file)->ReadAt(0, b);
  if (!got)
    return got.status();
  return DecodeMsgFileHeader(std::span<const std::uint8_t>(b.data(), *got));
}

std::uint32_t MsgFileNumber(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(stem.data(), stem.data() + stem.size(), value);
  if (stem.empty() || ec != std::errc() || end != stem.data() + stem.size())
    return 0;
  return value;
}

Result<std::vector<MsgFileEntry>> ListMsgFiles(FileSystem& fs, const std::string& dir) {
  auto entries = fs.List(dir);
  if (!entries)
    return entries.status();
  std::vector<MsgFileEntry> files;
  for (const DirEntry& entry : *entries) {
    if (!entry.directory && WildcardMatch("*.MSG", entry.name))
      files.push_back({MsgFileNumber(entry.name), entry.name});
  }
  std::sort(files.begin(), files.end(), [](const MsgFileEntry& a, const MsgFileEntry& b) {
    return a.number != b.number ? a.number < b.number : a.name < b.name;
  });
  return files;
}

std::string NextMsgFileName(FileSystem& fs, const std::string& dir) {
  const std::string folder = StripTrailingBackslash(dir);
  if (folder.empty() || !fs.IsDirectory(folder))
    return "";
  auto files = ListMsgFiles(fs, folder);
  if (!files)
    return "";
  // Names that are no number count as 0 and say nothing about the case
  // the mailer uses.
  if (files->empty() || files->back().number == 0)
    return NumberedName(folder, kFirstNewNumber, ".msg");
  const MsgFileEntry& largest = files->back();
  const std::string ext = largest.name.substr(largest.name.rfind('.'));
  return NumberedName(
      folder, std::max<std::uint64_t>(largest.number + std::uint64_t{1}, kFirstNewNumber), ext);
}

Result<std::string> WriteMsgHeader(FileSystem& fs, const std::string& path,
                                   const MsgFileHeader& header) {
  const MsgFileHeaderBytes bytes = EncodeMsgFileHeader(header);
  NamesFrom names(path);
  for (;;) {
    const std::string& candidate = names.candidate();
    auto file = fs.Open(
        candidate,
        OpenOptions{.mode = OpenMode::kReadWriteDenyWrite, .create = true, .exclusive = true});
    if (file) {
      Status written = (*file)->WriteAt(0, bytes);
      Status closed = (*file)->Close();
      if (written.ok() && closed.ok())
        return candidate;
      fs.Remove(candidate);
      return written.ok() ? closed : written;
    }
    // Only a number another program took meanwhile moves on; any other
    // failure is the directory's and would repeat.
    if (!fs.Exists(candidate) || !names.Next())
      return file.status();
  }
}

Status AppendMsgBody(FileSystem& fs, const std::string& message_path,
                     const std::string& text_path) {
  Status result = [&]() -> Status {
    auto message = fs.Open(message_path, OpenOptions{.mode = OpenMode::kReadWriteDenyWrite});
    if (!message)
      return message.status();
    auto text = fs.Open(text_path, OpenOptions{});
    if (!text)
      return text.status();
    auto size = (*message)->Size();
    if (!size)
      return size.status();
    std::uint64_t in = 0;
    std::uint64_t out = *size;
    std::vector<std::uint8_t> block(kCopyBlock);
    for (;;) {
      auto got = (*text)->ReadAt(in, block);
      if (!got)
        return got.status();
      if (*got == 0)
        break;
      // Only the bytes read: zero padding inside a text would end it early
      // for every reader.
      if (Status s = (*message)->WriteAt(out, std::span(block.data(), *got)); !s)
        return s;
      in += *got;
      out += *got;
    }
    const std::uint8_t end_of_text = 0;
    if (Status s = (*message)->WriteAt(out, std::span(&end_of_text, 1)); !s)
      return s;
    if (Status s = (*text)->Close(); !s)
      return s;
    return (*message)->Close();
  }();
  // The message is judged by its own bytes: a private temporary file left
  // behind costs nothing but room.
  fs.Remove(text_path);
  return result;
}

std::string UnfinishedMsgFileName(const std::string& path) {
  const std::string name = BaseName(path);
  return JoinPath(DirName(path), name.substr(0, name.find('.')) + std::string(kUnfinishedExtension));
}

std::string FinishedMsgFileName(const std::string& unfinished, const std::string& path) {
  return NumberedName(DirName(path), MsgFileNumber(BaseName(unfinished)),
                      MsgExtensionOf(BaseName(path)));
}

Result<std::string> FinishMsgFile(FileSystem& fs, const std::string& unfinished,
                                  const std::string& path) {
  NamesFrom names(path);
  for (;;) {
    const std::string& candidate = names.candidate();
    Status renamed = fs.RenameNoReplace(unfinished, candidate);
    if (renamed.ok())
      return candidate;
    // Only a number another program took meanwhile moves on.
    if (!fs.Exists(candidate) || !fs.Exists(unfinished) || !names.Next())
      return renamed;
  }
}

}  // namespace tessel
