/*
 * Damages a message base on disk in pseudo-random ways chosen by a seed, and returns a sentence
 * for each damage done. DamageBase draws one to four entries from the table in DamageKinds and
 * hands each a fresh seed; the chosen function then loads a file, alters the bytes in memory and
 * writes them back, or removes the file. The damages share only the directory, so each one meets
 * whatever the earlier ones left there. A seed repeats its result only on the same starting files
 * and with the same order of random draws, so adding, dropping or moving a draw changes what
 * existing seeds produce.
 */
#include "tests/reliability/base_damage.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "msgbase/records.h"
#include "tests/support/file_contents.h"
#include "tools/mkbase/rng.h"

namespace tessel::reliability {
namespace {

using Bytes = std::vector<std::uint8_t>;
using mkbase::Rng;

// The view is copied into a string because std::string has no operator+ for a string_view.
std::string PathOf(const std::string& dir, std::string_view name) {
  return dir + "/" + std::string(name);
}

// Stores the low byte first: 0x1234 at offset 4 puts 0x34 in b[4] and 0x12 in b[5]. A value that
// would not fit whole is dropped, so the buffer never grows.
void PutU16(Bytes& b, std::size_t at, std::uint16_t value) {
  if (at + 2 <= b.size()) {
    b[at] = static_cast<std::uint8_t>(value);
    b[at + 1] = static_cast<std::uint8_t>(value >> 8);
  }
}

// Reads in the byte order PutU16 writes. Past the end it gives 0, which callers cannot tell from a
// stored zero.
std::uint16_t GetU16(const Bytes& b, std::size_t at) {
  return at + 2 <= b.size() ? static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)) : 0;
}

// The header file must stay first: MissingFile skips entry 0 to choose among the other five.
constexpr std::string_view kBaseFiles[] = {kMsgHdrName,  kMsgIdxName, kMsgToIdxName,
                                           kMsgInfoName, kMsgTxtName, kLastReadName};

std::string_view AnyFile(Rng& rng) {
  return kBaseFiles[rng.Below(static_cast<int>(std::size(kBaseFiles)))];
}

// The header records and a record chosen from them (the file is left alone
// when it holds none).
struct Headers {
  std::string path;
  Bytes bytes;
  // Integer division leaves a partial record at the end uncounted, as CutFile or GrowFile may have
  // left one.
  std::size_t records() const { return bytes.size() / kMsgHdrSize; }
  // Needs at least one record, so callers check records() first.
  std::size_t Pick(Rng& rng) const { return static_cast<std::size_t>(rng.Below(static_cast<int>(records()))); }
  // Does no range check. Some callers index bytes directly with the result, which holds because
  // the record comes from Pick and so lies whole inside the buffer.
  std::size_t At(std::size_t record, std::size_t field) const { return record * kMsgHdrSize + field; }
};

Headers ReadHeaders(const std::string& dir) {
  Headers h{PathOf(dir, kMsgHdrName), {}};
  h.bytes = testing::FileBytes(h.path);
  return h;
}

// In 15 of 100 cases the file is emptied; otherwise it loses between 1 and 700 bytes, or up to its
// whole size when smaller. A file of 1000 bytes keeps 300 to 999, one of 500 keeps 0 to 499. The
// cut pays no heed to record boundaries.
std::string CutFile(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  const std::string_view name = AnyFile(rng);
  Bytes b = testing::FileBytes(PathOf(dir, name));
  // Mostly inside the last records, sometimes to nothing.
  const std::size_t keep = rng.Percent(15) || b.empty()
                               ? 0
                               : b.size() - 1 - static_cast<std::size_t>(rng.Below(
                                                    static_cast<int>(std::min<std::size_t>(b.size(), 700))));
  b.resize(keep);
  testing::WriteBytes(PathOf(dir, name), b);
  return std::string(name) + " cut to " + std::to_string(keep) + " bytes";
}

std::string GrowFile(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  const std::string_view name = AnyFile(rng);
  Bytes b = testing::FileBytes(PathOf(dir, name));
  // One to 600 bytes, so the tail need not be a whole number of records.
  const int extra = 1 + rng.Below(600);
  for (int i = 0; i < extra; ++i)
    b.push_back(static_cast<std::uint8_t>(rng.Next()));
  testing::WriteBytes(PathOf(dir, name), b);
  return std::string(name) + " grown by " + std::to_string(extra) + " random bytes";
}

std::string RandomHeaderBytes(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  // Nothing is written in this case, but DamageBase still lists the damage with this text as its
  // outcome.
  if (h.records() == 0)
    return "no headers";
  const int count = 1 + rng.Below(40);
  // Positions range over the whole file, including a partial last record, and may repeat. The
  // right side of an assignment is evaluated first since C++17, so the value is drawn before the
  // position.
  for (int i = 0; i < count; ++i)
    h.bytes[static_cast<std::size_t>(rng.Below(static_cast<int>(h.bytes.size())))] =
        static_cast<std::uint8_t>(rng.Next());
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS: " + std::to_string(count) + " random bytes";
}

std::string TextRunOutOfRange(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() == 0)
    return "no headers";
  const std::size_t r = h.Pick(rng);
  std::error_code missing;
  // The error_code overload reports a missing text file instead of throwing; an earlier
  // MissingFile may have removed it. The block count is then taken as 0.
  const std::uint64_t text_size = std::filesystem::file_size(PathOf(dir, kMsgTxtName), missing);
  const auto blocks = static_cast<std::uint32_t>(missing ? 0 : text_size / kMsgTxtBlockSize);
  std::string what;
  switch (rng.Below(4)) {
    case 0:
      PutU16(h.bytes, h.At(r, hdr::kNumblocks), 65535);
      what = "numblocks 65535";
      break;
    case 1:
      // Gives 200 to 30199 blocks.
      PutU16(h.bytes, h.At(r, hdr::kNumblocks), static_cast<std::uint16_t>(200 + rng.Below(30000)));
      what = "numblocks huge";
      break;
    case 2:
      // With 10 whole blocks in the text file this gives 10 to 14, the first number just after the
      // last block if they count from 0.
      PutU16(h.bytes, h.At(r, hdr::kStartblock), static_cast<std::uint16_t>(blocks + rng.Below(5)));
      what = "startblock at or past the end";
      break;
    default:
      PutU16(h.bytes, h.At(r, hdr::kStartblock), 65535);
      // A short run of one to three blocks, so that the start alone puts it out of range.
      PutU16(h.bytes, h.At(r, hdr::kNumblocks), static_cast<std::uint16_t>(1 + rng.Below(3)));
      what = "startblock 65535";
      break;
  }
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS record " + std::to_string(r) + ": " + what;
}

std::string LengthOverField(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() == 0)
    return "no headers";
  constexpr std::size_t kFields[] = {hdr::kPosttime, hdr::kPostdate, hdr::kWhoto, hdr::kWhofrom,
                                     hdr::kSubject};
  const std::size_t r = h.Pick(rng);
  const std::size_t field = kFields[rng.Below(5)];
  // Half the time 255, otherwise 73 to 254. Only the length byte changes; the characters after it
  // stay as they were.
  const auto length = static_cast<std::uint8_t>(rng.Percent(50) ? 255 : 73 + rng.Below(182));
  h.bytes[h.At(r, field)] = length;
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS record " + std::to_string(r) + ": length byte " + std::to_string(length) +
         " at offset " + std::to_string(field);
}

std::string FolderOutOfRange(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() == 0)
    return "no headers";
  constexpr std::uint8_t kFolders[] = {0, 201, 255};
  // Counts writes, not records: the same record may be picked more than once.
  const int count = 1 + rng.Below(4);
  for (int i = 0; i < count; ++i)
    h.bytes[h.At(h.Pick(rng), hdr::kBoard)] = kFolders[rng.Below(3)];
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS: " + std::to_string(count) + " folders 0, 201 or 255";
}

// Copies go one after another in the same buffer, so a later one may pass on a number that was
// itself just copied. Source and target may also be the same record, which changes nothing.
std::string DuplicateNumbers(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() < 2)
    return "too few headers";
  const int count = 1 + rng.Below(5);
  for (int i = 0; i < count; ++i) {
    const std::size_t from = h.Pick(rng);
    PutU16(h.bytes, h.At(h.Pick(rng), hdr::kMsgnum), GetU16(h.bytes, h.At(from, hdr::kMsgnum)));
  }
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS: " + std::to_string(count) + " numbers copied from other records";
}

std::string NumbersOutOfRange(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() == 0)
    return "no headers";
  // Stored unsigned; read as signed 16-bit values they are the ones named in the returned text.
  constexpr std::uint16_t kNumbers[] = {0, 0xFFFF, 0x8000, 32767, 0xFFFE};
  const int count = 1 + rng.Below(3);
  for (int i = 0; i < count; ++i)
    PutU16(h.bytes, h.At(h.Pick(rng), hdr::kMsgnum), kNumbers[rng.Below(5)]);
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS: " + std::to_string(count) + " numbers 0, -1, -32768, 32767 or -2";
}

// Reply links hold message numbers, not record positions, so the numbers of both records are read
// first.
std::string ReplyCircles(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() < 2)
    return "too few headers";
  const std::size_t a = h.Pick(rng);
  // May equal a, in which case the two-message circle below becomes a message linked to itself.
  const std::size_t b = h.Pick(rng);
  const std::uint16_t na = GetU16(h.bytes, h.At(a, hdr::kMsgnum));
  const std::uint16_t nb = GetU16(h.bytes, h.At(b, hdr::kMsgnum));
  std::string what;
  switch (rng.Below(3)) {
    case 0:  // a message that replies to itself
      PutU16(h.bytes, h.At(a, hdr::kPrevreply), na);
      PutU16(h.bytes, h.At(a, hdr::kNextreply), na);
      what = "replies to itself";
      break;
    case 1:  // two messages that are each other's reply
      PutU16(h.bytes, h.At(a, hdr::kNextreply), nb);
      PutU16(h.bytes, h.At(b, hdr::kNextreply), na);
      PutU16(h.bytes, h.At(a, hdr::kPrevreply), nb);
      PutU16(h.bytes, h.At(b, hdr::kPrevreply), na);
      what = "and record " + std::to_string(b) + " reply to each other";
      break;
    default:  // links to numbers nobody has
      // Gives 30000 to 31999.
      PutU16(h.bytes, h.At(a, hdr::kPrevreply), static_cast<std::uint16_t>(30000 + rng.Below(2000)));
      PutU16(h.bytes, h.At(a, hdr::kNextreply), 0xFFFF);
      what = "links to missing numbers";
      break;
  }
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS record " + std::to_string(a) + " " + what;
}

std::string DeletedFlags(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Headers h = ReadHeaders(dir);
  if (h.records() == 0)
    return "no headers";
  const int count = 1 + rng.Below(6);
  // Flips bit 0 and leaves the other attribute bits alone. A record picked twice gets its old flag
  // back. No index file is touched, so the headers and the indexes can disagree.
  for (int i = 0; i < count; ++i)
    h.bytes[h.At(h.Pick(rng), hdr::kMsgattr)] ^= 1;
  testing::WriteBytes(h.path, h.bytes);
  return "MSGHDR.BBS: " + std::to_string(count) + " deleted flags switched behind the index";
}

std::string IndexShorterOrLonger(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  const std::string_view name = rng.Percent(70) ? kMsgIdxName : kMsgToIdxName;
  // The record size must match the chosen file, as both cutting and growing work in whole records
  // of it.
  const std::size_t size = name == kMsgIdxName ? kMsgIdxSize : kMsgToIdxSize;
  Bytes b = testing::FileBytes(PathOf(dir, name));
  const std::size_t records = b.size() / size;
  std::string what;
  // An index without a whole record cannot be cut and is grown instead.
  if (rng.Percent(50) && records > 0) {
    // Keeps 0 to records - 1, so at least one record goes: an index of 10 keeps 0 to 9. Any
    // partial record at the end goes too.
    const std::size_t keep = static_cast<std::size_t>(rng.Below(static_cast<int>(records)));
    b.resize(keep * size);
    what = "cut to " + std::to_string(keep) + " records";
  } else {
    const int extra = 1 + rng.Below(rng.Percent(20) ? 20000 : 40);
    for (int i = 0; i < extra; ++i) {
      // Each byte is, at even odds, the one exactly a record earlier or a random one, so new
      // records partly resemble those before them. The size test keeps the subtraction from
      // wrapping while the file is shorter than one record.
      for (std::size_t k = 0; k < size; ++k)
        b.push_back(rng.Percent(50) && b.size() >= size ? b[b.size() - size]
                                                        : static_cast<std::uint8_t>(rng.Next()));
    }
    what = "grown by " + std::to_string(extra) + " records";
  }
  testing::WriteBytes(PathOf(dir, name), b);
  return std::string(name) + " " + what;
}

std::string IndexGarbage(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  constexpr std::string_view kIndexes[] = {kMsgIdxName, kMsgToIdxName, kMsgInfoName, kLastReadName};
  const std::string_view name = kIndexes[rng.Below(4)];
  Bytes b = testing::FileBytes(PathOf(dir, name));
  // An empty file offers no position to draw, so it is left as it is.
  if (b.empty())
    return std::string(name) + " empty";
  const int count = 1 + rng.Below(rng.Percent(20) ? 2000 : 30);
  for (int i = 0; i < count; ++i)
    b[static_cast<std::size_t>(rng.Below(static_cast<int>(b.size())))] = static_cast<std::uint8_t>(rng.Next());
  testing::WriteBytes(PathOf(dir, name), b);
  return std::string(name) + ": " + std::to_string(count) + " random bytes";
}

std::string TextGarbage(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  Bytes b = testing::FileBytes(PathOf(dir, kMsgTxtName));
  if (b.empty())
    return "MSGTXT.BBS empty";
  const int count = 1 + rng.Below(200);
  // Kludge marks, soft and hard returns, zero bytes and count bytes among
  // the random ones.
  constexpr std::uint8_t kSpecial[] = {0x01, 0x0D, 0x0A, 0x8D, 0x00, 0xFF, 0x1B};
  for (int i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(rng.Below(static_cast<int>(b.size())));
    // About 40 in 100 writes take a value from the table; the rest take any byte.
    b[at] = rng.Percent(40) ? kSpecial[rng.Below(7)] : static_cast<std::uint8_t>(rng.Next());
  }
  testing::WriteBytes(PathOf(dir, kMsgTxtName), b);
  return "MSGTXT.BBS: " + std::to_string(count) + " random bytes";
}

std::string MissingFile(const std::string& dir, std::uint64_t seed) {
  Rng rng(seed);
  // MSGHDR.BBS seldom: without it the run ends at once.
  const std::string_view name = rng.Percent(10) ? kMsgHdrName : kBaseFiles[1 + rng.Below(5)];
  // If an earlier damage already removed the file, this returns false rather than throwing, and
  // the text is the same.
  std::filesystem::remove(PathOf(dir, name));
  return std::string(name) + " removed";
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
// DamageBase picks by position, so adding or reordering entries changes which damage a seed
// selects.
const std::vector<DamageKind>& DamageKinds() {
  static const std::vector<DamageKind> kinds = {
      {"cut file", CutFile},
      {"grown file", GrowFile},
      {"random header bytes", RandomHeaderBytes},
      {"text run out of range", TextRunOutOfRange},
      {"length byte over its field", LengthOverField},
      {"folder out of range", FolderOutOfRange},
      {"duplicate numbers", DuplicateNumbers},
      {"numbers out of range", NumbersOutOfRange},
      {"reply circles", ReplyCircles},
      {"deleted flags", DeletedFlags},
      {"index shorter or longer", IndexShorterOrLonger},
      {"index garbage", IndexGarbage},
      {"text garbage", TextGarbage},
      {"missing file", MissingFile},
  };
  return kinds;
}

std::vector<std::string> DamageBase(const std::string& base_dir, std::uint64_t seed) {
  // The constant starts this stream from a different state than a plain Rng(seed) would have.
  Rng rng(seed ^ 0xDA3A6Eull);
  const auto& kinds = DamageKinds();
  const int count = 1 + rng.Below(4);
  std::vector<std::string> done;
  for (int i = 0; i < count; ++i) {
    const DamageKind& kind = kinds[static_cast<std::size_t>(rng.Below(static_cast<int>(kinds.size())))];
    // Each damage gets a seed of its own, so the number of draws it makes does not shift the
    // choice of later kinds. The same kind can come up more than once.
    done.push_back(std::string(kind.name) + ": " + kind.apply(base_dir, rng.Next()));
  }
  return done;
}

}  // namespace tessel::reliability
