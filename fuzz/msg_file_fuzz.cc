// One hostile *.MSG file through the netmail reader and the import's
// mapping: the header decoded (and, as written, read back unchanged), the
// file read from disk, its text, its date forms and INTL zones, and the
// Hudson header the import makes of it, which must fit its record. Input:
// a mode byte (bit 0: from the netmail folder, bit 1: only new, bit 2:
// mark as echomail, bits 3-7: the folder), then the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_files.h"
#include "maint/import_mapping.h"
#include "msgbase/records.h"
#include "netmail/msg_file.h"
#include "platform/files.h"

using tessel::fuzz::Fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  const std::string_view raw(reinterpret_cast<const char*>(file.data()), file.size());
  (void)tessel::ParseMsgDate(raw);
  (void)tessel::MsgFileNumber(raw);
  const std::string path = tessel::fuzz::ScratchDir() + "/0042.MSG";
  tessel::fuzz::PutFile(path, file);
  const auto read = tessel::ReadMsgHeader(tessel::RealFileSystem(), path);
  const auto decoded = tessel::DecodeMsgFileHeader(file);
  if (read.ok() != decoded.ok() || (read.ok() && !(*read == *decoded)))
    Fail("file and bytes read differently");
  if (!decoded.ok())
    return 0;
  const tessel::MsgFileHeader& header = *decoded;
  // Written texts keep a terminating zero inside their fields, so a
  // header as written reads back as it was written.
  const auto written = tessel::DecodeMsgFileHeader(tessel::EncodeMsgFileHeader(header));
  const auto again = tessel::DecodeMsgFileHeader(tessel::EncodeMsgFileHeader(*written));
  if (!written.ok() || !again.ok() || !(*again == *written))
    Fail("a written header does not read back");

  const std::string text = tessel::MsgFileText(file);
  if (text.find('\0') != std::string::npos)
    Fail("the text runs on past its zero");
  const tessel::PostedAt posted = tessel::ParseMsgDate(header.date_text);
  if (posted.postdate.size() > 8 || posted.posttime.size() > 5)
    Fail("posting date or time longer than its field");
  std::uint8_t destzone = 2;
  std::uint8_t origzone = 2;
  tessel::ApplyIntlZones(text, &destzone, &origzone);
  (void)tessel::IsMailerTraffic(header.from);

  tessel::ImportOptions options;
  options.only_new = mode & 2;
  options.mark_echomail = mode & 4;
  const int folder = 1 + (mode >> 3);
  const tessel::MsgHdr imported =
      tessel::ImportedHeader(header, text, folder, 2, mode & 1, options);
  if (imported.whofrom.size() > tessel::hdr::kNameMax ||
      imported.whoto.size() > tessel::hdr::kNameMax ||
      imported.subject.size() > tessel::hdr::kSubjectMax || imported.board != folder)
    Fail("imported header does not fit its record");
  const auto stored = tessel::DecodeMsgHdr(tessel::EncodeMsgHdr(imported));
  if (!stored.ok() || !(*stored == imported))
    Fail("imported header does not read back from its record");

  tessel::ImportedKeys keys;
  if (keys.Find(imported))
    Fail("an empty key table finds a message");
  keys.Add(imported, 7);
  if (keys.Find(imported) != 7u)
    Fail("a message added is not found");
  return 0;
}
