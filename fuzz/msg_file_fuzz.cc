// A *.MSG file on hostile bytes, as the import reads it: the header, the
// text up to its zero, the date forms, the INTL zones and the new header.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "maint/import_mapping.h"
#include "netmail/msg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  (void)tessel::ParseMsgDate(raw);
  std::uint8_t dest = 0;
  std::uint8_t orig = 0;
  tessel::ApplyIntlZones(raw, &dest, &orig);
  (void)tessel::MsgFileNumber(raw);
  auto header = tessel::DecodeMsgFileHeader(bytes);
  if (!header.ok())
    return 0;
  const std::string text = tessel::MsgFileText(bytes);
  if (text.find('\0') != std::string::npos)
    std::abort();
  const tessel::MsgHdr h = tessel::ImportedHeader(*header, text, 1, 2, true, {});
  if (h.whofrom.size() > 35 || h.whoto.size() > 35 || h.subject.size() > 72 ||
      h.posttime.size() > 5 || h.postdate.size() > 8)
    std::abort();
  return 0;
}
