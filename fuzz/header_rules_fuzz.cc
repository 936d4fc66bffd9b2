// The rules on header fields on one hostile header record: the handle,
// date and illegal-character tests of the scans, and the name and subject
// cleanups, whose results must fit their fields. (Neither cleanup is
// idempotent on odd input by its rules: a title or a particle dropped
// from the front of a name can leave another one there.) Input: two bytes of the valid range's last day, then the
// record (padded with zeros to its size).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "maint/duplicates.h"
#include "msgbase/header_tests.h"
#include "msgbase/name_rules.h"
#include "msgbase/records.h"
#include "msgbase/subject_junk.h"
#include "ui/dates.h"
#include "ui/text.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

void Fail(const char* what, const std::string& in, const std::string& out) {
  std::fprintf(stderr, "%s: \"%s\" gave \"%s\"\n", what, Escaped(in).c_str(),
               Escaped(out).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const tessel::DayNumber last = static_cast<tessel::DayNumber>(data[0] | (data[1] << 8));
  const auto decoded = tessel::fuzz::DecodePaddedHeader({data + 2, size - 2});
  if (!decoded.ok())
    return 0;
  const tessel::MsgHdr& header = *decoded;

  (void)tessel::IsFromHandle(header.whofrom);
  (void)tessel::IsToHandle(header.whoto);
  (void)tessel::IsQuestionableDate(header.postdate, {tessel::DayNumberOf(1991, 1, 1), last});
  (void)tessel::IsQuestionableDate(header.postdate, {last, last});
  (void)tessel::IsIllegalHeader(header);
  (void)tessel::HasJunkPrefix(header.subject);

  const std::string subject = tessel::StripSubjectJunk(header.subject);
  if (subject.size() > tessel::kCleanSubjectMax)
    Fail("subject too long", header.subject, subject);
  for (const std::string* name : {&header.whofrom, &header.whoto}) {
    const std::string normal = tessel::NormalisedName(*name);
    if (normal.size() > tessel::kNormalisedNameMax)
      Fail("name too long", *name, normal);
    std::string in_place = *name;
    tessel::NormaliseName(in_place);
    if (in_place != normal)
      Fail("in place differs", *name, in_place);
  }

  // Duplicates differ in nothing but the case of names and subject.
  tessel::MsgHdr other = header;
  other.whofrom = tessel::UpperText(other.whofrom);
  other.subject = tessel::LowerText(other.subject);
  if (tessel::DuplicateKey(other) != tessel::DuplicateKey(header))
    Fail("duplicate key depends on case", header.whofrom, other.whofrom);
  return 0;
}
