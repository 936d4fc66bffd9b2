// The texts the viewer's header block and the header screen make of one
// hostile header record: names, subject, dates, flags, reply links and
// numbers in both bases. Input: a mode byte (bit 0: hexadecimal numbers,
// bit 1: wisdom, bits 2-3: the country's date order), then the record
// (padded with zeros to its size).
#include <cstdint>
#include <cstdlib>

#include "core/context.h"
#include "fuzz/fuzz_files.h"
#include "msgbase/header_tests.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "ui/dates.h"
#include "view/header_screen.h"
#include "view/header_texts.h"
#include "view/viewer_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t mode = data[0];
  const auto decoded = tessel::fuzz::DecodePaddedHeader({data + 1, size - 1});
  if (!decoded.ok())
    return 0;
  const tessel::MsgHdr& header = *decoded;

  tessel::FakeSystem system;
  tessel::VirtualClock clock;
  tessel::HeadlessDisplay display;
  tessel::ScriptedInput input(clock);
  tessel::Context ctx(tessel::RealFileSystem(), system, clock, display, input);
  ctx.settings.hexnumbers = mode & 1;
  ctx.settings.wisdom = mode & 2;
  ctx.country.date_format = (mode >> 2) % 3;
  ctx.country.date_separator = (mode & 16) ? '.' : '-';
  for (int folder = 1; folder <= 20; ++folder)
    ctx.settings.folders.Set(folder, "Folder " + std::to_string(folder));
  const tessel::ValidDateRange valid{tessel::DayNumberOf(1991, 1, 1),
                                     tessel::DayNumberOf(2026, 12, 20)};

  tessel::DrawViewerFrame(ctx);
  tessel::DrawHeaderBlock(ctx, header, valid);
  tessel::DrawHeaderScreenFrame(ctx);
  tessel::DrawHeaderValues(ctx, header, true);
  tessel::DrawHeaderValues(ctx, header, false);
  for (const bool hex : {false, true}) {
    (void)tessel::ReplyChainText(header, hex, tessel::ReplyChainStyle::kViewer);
    (void)tessel::ReplyChainText(header, hex, tessel::ReplyChainStyle::kPrint);
  }
  if (tessel::PostingDateText(header, ctx.country).size() > 22)
    std::abort();
  (void)tessel::NameNeedsNormalising(header.whofrom);
  (void)tessel::NameNeedsNormalising(header.whoto);
  (void)tessel::ShortFlagText(header);
  return 0;
}
