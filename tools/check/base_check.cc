// Checking a base: every file read once, the index images computed from the
// headers as the program's rebuild computes them, and each rule of the
// format tested on its own.
#include "tools/check/base_check.h"

#include <algorithm>
#include <array>
#include <optional>

#include "msgbase/header_file.h"
#include "msgbase/header_reader.h"
#include "msgbase/index_images.h"
#include "msgbase/records.h"

namespace tessel::check {

namespace {

// Checks a message base in one pass and gathers what is wrong as a list of problems, changing
// nothing on disk. The headers are read first and kept in memory by record number; texts, links
// and the three index files are then measured against them. Without a directory or a header file
// that opens, the report is marked unreadable and no check runs. Other faults are added to the
// report and checking goes on. The report can then say whether rebuilding the index files would
// help. Reading in large chunks keeps the number of calls low for the text file.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// "MSGHDR.BBS record 12 (#13)": where a header's problem lies.
std::string HeaderPlace(const std::string& file, std::uint32_t recno,
                        const std::optional<MsgHdr>& header) {
  std::string place = file + " record " + std::to_string(recno);
  if (header) {
    place += " (#" + std::to_string(header->msgnum) + ")";
  }
  return place;
}

// Meant for one Run, since the report and the header vectors are filled and never cleared.
// Everything after ReadHeaders relies on headers_ and raw_ being complete.
class Checker {
 public:
  Checker(FileSystem& fs, const std::string& base_dir) : fs_(fs), dir_(base_dir) {}

  CheckReport Run() {
    if (!fs_.IsDirectory(dir_)) {
      return Unreadable(dir_ + ": no such directory");
    }
    if (!ReadHeaders()) {
      return report_;
    }
    CheckHeaderFields();
    CheckTexts();
    CheckNumbersAndLinks();
    // Must come before CheckInfo, which compares the counters with images_.info. The other two
    // index checks work from the headers directly.
    images_ = ComputeIndexImages(headers_);
    CheckIndex();
    CheckToIndex();
    CheckInfo();
    return report_;
  }

 private:
  // Used for failures that leave nothing to check. Run returns the result at once; ReadHeaders
  // ignores it and returns false, and Run then hands back the same report.
  CheckReport Unreadable(std::string why) {
    report_.readable = false;
    report_.unreadable = std::move(why);
    return report_;
  }
  // file must be one of the constant base file names, because NeedsRebuild compares it with them.
  // The spelling found on disk belongs in text.
  void Add(ProblemKind kind, std::string_view file, std::string text) {
    report_.problems.push_back(Problem{kind, file, std::move(text)});
  }
  std::string Name(std::string_view file) const { return BaseName(BaseFilePath(fs_, dir_, file)); }
  // recno must be below headers_.size(). An unreadable header gives the place without a number.
  std::string Place(std::uint32_t recno) const {
    return HeaderPlace(hdr_name_, recno, headers_[recno]);
  }

  // A whole file, or nullopt (with the problem reported) when it is missing
  // or cannot be read.
  std::optional<std::vector<std::uint8_t>> ReadFile(std::string_view name) {
    const std::string path = BaseFilePath(fs_, dir_, name);
    if (!FileExists(fs_, path)) {
      Add(ProblemKind::kFileMissing, name, std::string(name) + ": missing");
      return std::nullopt;
    }
    Result<std::vector<std::uint8_t>> data = ReadWholeFile(fs_, path);
    if (!data) {
      Add(ProblemKind::kFileMissing, name,
          BaseName(path) + ": cannot be read (" + data.message() + ")");
      return std::nullopt;
    }
    return std::move(data.value());
  }

  // A file of whole records? Reports the tail otherwise; the records count.
  std::uint32_t Records(std::string_view file, const std::string& name, std::uint64_t size,
                        std::size_t record) {
    // With 256-byte records, 1000 bytes would give one problem and a count of 3; the last 232
    // bytes are left out of later checks.
    if (size % record != 0) {
      Add(ProblemKind::kPartialRecord, file,
          name + ": " + std::to_string(size) + " bytes, not a whole number of " +
              std::to_string(record) + "-byte records");
    }
    return static_cast<std::uint32_t>(size / record);
  }

  bool ReadHeaders() {
    const std::string path = HeaderFilePath(fs_, dir_);
    hdr_name_ = BaseName(path);
    if (!FileExists(fs_, path)) {
      Unreadable(std::string(kMsgHdrName) + ": missing");
      return false;
    }
    HeaderFile file(fs_, path);
    Result<std::uint64_t> size = fs_.FileSize(path);
    if (!size || !file.Open(false)) {
      Unreadable(hdr_name_ + ": cannot be opened");
      return false;
    }
    const std::uint32_t count = Records(kMsgHdrName, hdr_name_, *size, kMsgHdrSize);
    HeaderReader reader(file);
    headers_.reserve(count);
    raw_.reserve(count);
    for (std::uint32_t r = 0; r < count; ++r) {
      Result<MsgHdrBytes> raw = reader.ReadRaw(r);
      if (!raw) {
        // An unreadable record still takes a slot in both vectors. The index in them is the record
        // number, and skipping one would pair all later headers with the wrong index entries.
        headers_.push_back(std::nullopt);
        raw_.push_back(MsgHdrBytes{});
        Add(ProblemKind::kUnreadableHeader, kMsgHdrName,
            hdr_name_ + " record " + std::to_string(r) + ": cannot be read (" + raw.message() +
                ")");
        continue;
      }
      raw_.push_back(*raw);
      headers_.push_back(*DecodeMsgHdr(*raw));
    }
    // Counts unreadable headers too, but not a partial record at the end.
    report_.headers = count;
    return true;
  }

  void CheckHeaderFields() {
    struct Field {
      const char* name;
      std::size_t offset;
      std::size_t max;
    };
    static constexpr std::array<Field, 5> kFields = {{
        {"posttime", hdr::kPosttime, hdr::kPosttimeMax},
        {"postdate", hdr::kPostdate, hdr::kPostdateMax},
        {"whoto", hdr::kWhoto, hdr::kNameMax},
        {"whofrom", hdr::kWhofrom, hdr::kNameMax},
        {"subject", hdr::kSubject, hdr::kSubjectMax},
    }};
    for (std::uint32_t r = 0; r < headers_.size(); ++r) {
      if (!headers_[r]) {
        continue;
      }
      const MsgHdr& h = *headers_[r];
      for (const Field& f : kFields) {
        // The raw length byte is tested because the decoded text no longer shows the excess: a
        // length beyond the field is read as the field's width.
        if (raw_[r][f.offset] > f.max) {
          Add(ProblemKind::kLengthOverField, kMsgHdrName,
              Place(r) + ": " + f.name + " length " + std::to_string(raw_[r][f.offset]) +
                  " over its " + std::to_string(f.max) + " characters");
        }
      }
      if (!ValidFolder(h.board)) {
        Add(ProblemKind::kFolderRange, kMsgHdrName,
            Place(r) + ": folder " + std::to_string(h.board) + " outside 1-200");
      }
      // The number is a signed 16-bit value and cannot exceed 32767, so the lower limit is the one
      // left to test.
      if (h.msgnum < 1) {
        Add(ProblemKind::kNumberRange, kMsgHdrName,
            Place(r) + ": number " + std::to_string(h.msgnum) + " outside 1-32767");
      }
    }
  }

  // The count byte of every block of MSGTXT.BBS; nullopt when it is missing.
  std::optional<std::vector<std::uint8_t>> BlockCounts() {
    const std::string path = BaseFilePath(fs_, dir_, kMsgTxtName);
    txt_name_ = BaseName(path);
    if (!FileExists(fs_, path)) {
      return std::nullopt;
    }
    Result<std::unique_ptr<File>> file = fs_.Open(path, OpenOptions{});
    // A failed open passes its status on as the size, so the one test below covers both failures.
    Result<std::uint64_t> size = file ? (*file)->Size() : Result<std::uint64_t>(file.status());
    if (!size) {
      return std::nullopt;
    }
    const std::uint32_t blocks = Records(kMsgTxtName, txt_name_, *size, kMsgTxtBlockSize);
    std::vector<std::uint8_t> counts;
    counts.reserve(blocks);
    std::vector<std::uint8_t> chunk(kReadChunk);
    for (std::uint64_t at = 0; counts.size() < blocks;) {
      Result<std::size_t> got = (*file)->ReadAt(at, chunk);
      // Less than one block would not move the position, and the loop would never end. The counts
      // read so far are returned, and later checks treat their number as the end of the file.
      if (!got || *got < kMsgTxtBlockSize) {
        Add(ProblemKind::kFileMissing, kMsgTxtName,
            txt_name_ + ": cannot be read past block " + std::to_string(counts.size()));
        break;
      }
      for (std::size_t b = 0; b + kMsgTxtBlockSize <= *got && counts.size() < blocks;
           b += kMsgTxtBlockSize) {
        counts.push_back(chunk[b + txt::kCount]);
      }
      // Moves on by whole blocks. If a read of 1000 bytes holds three 256-byte blocks, the next
      // one starts 768 further, and the cut block is read again in full.
      at += *got - *got % kMsgTxtBlockSize;
    }
    return counts;
  }

  void CheckTexts() {
    const std::optional<std::vector<std::uint8_t>> counts = BlockCounts();
    const std::uint32_t blocks = counts ? static_cast<std::uint32_t>(counts->size()) : 0;
    struct Run {
      std::uint32_t start, end, recno;
    };
    std::vector<Run> runs;
    bool any_text = false;
    for (std::uint32_t r = 0; r < headers_.size(); ++r) {
      // Deleted messages are not left out here: their blocks are checked like those of the others.
      if (!headers_[r] || headers_[r]->numblocks == 0) {
        continue;
      }
      any_text = true;
      const std::uint32_t start = headers_[r]->startblock;
      // The end is exclusive: start 5 with 3 blocks gives 8 and is reported as "5-7". The sum is
      // made in 32 bits, so it does not wrap at 65535.
      const std::uint32_t end = start + headers_[r]->numblocks;
      const std::string run =
          "text blocks " + std::to_string(start) + "-" + std::to_string(end - 1);
      if (counts && end > blocks) {
        Add(ProblemKind::kTextOutside, kMsgTxtName,
            Place(r) + ": " + run + " pass the end of " + txt_name_ + " (" +
                std::to_string(blocks) + " blocks)");
      }
      // Readers advance by the count, so a short block before the last one
      // drops the text behind it.
      for (std::uint32_t b = start; counts && b + 1 < std::min(end, blocks); ++b) {
        if ((*counts)[b] < txt::kTextMax) {
          Add(ProblemKind::kShortBlock, kMsgTxtName,
              Place(r) + ": text block " + std::to_string(b) + " holds " +
                  std::to_string((*counts)[b]) + " bytes but is not the text's last");
          // One report per message is enough, since the text behind the first short block is
          // already lost.
          break;
        }
      }
      runs.push_back(Run{start, end, r});
    }
    // A base whose headers claim no text may do without the text file.
    if (!counts && any_text) {
      Add(ProblemKind::kFileMissing, kMsgTxtName, std::string(kMsgTxtName) + ": missing");
    }
    // Sorted by start, a run overlaps another when it starts before the
    // furthest end reached so far.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.start < b.start; });
    // Comparing with the previous run would miss cases. For 0-9, 2-3 and 5-6 the third is clear of
    // the second but lies inside the first. Equal starts stay in record order, so the later record
    // is the one reported.
    const Run* furthest = nullptr;
    for (const Run& run : runs) {
      // Because ends are exclusive, a run that starts exactly where another ends does not overlap
      // it.
      if (furthest && run.start < furthest->end) {
        Add(ProblemKind::kTextOverlap, kMsgTxtName,
            Place(run.recno) + ": text blocks " + std::to_string(run.start) + "-" +
                std::to_string(run.end - 1) + " overlap those of " +
                HeaderPlace("record", furthest->recno, headers_[furthest->recno]));
      }
      if (!furthest || run.end > furthest->end) {
        furthest = &run;
      }
    }
  }

  void CheckNumbersAndLinks() {
    // The first record of every number, as unsigned 16-bit slots.
    std::vector<std::int64_t> first(65536, -1);
    for (std::uint32_t r = 0; r < headers_.size(); ++r) {
      if (!headers_[r] || headers_[r]->msgnum < 1) {
        continue;
      }
      // The cast gives an index within the 65536 slots. If records 3, 8 and 9 share a number, 8
      // and 9 are both reported against 3, because the slot keeps its first record.
      std::int64_t& slot = first[static_cast<std::uint16_t>(headers_[r]->msgnum)];
      if (slot >= 0) {
        Add(ProblemKind::kDuplicateNumber, kMsgHdrName,
            Place(r) + ": number also used by record " + std::to_string(slot));
      } else {
        slot = r;
      }
    }
    // A second pass, because a link may name a message that stands later in the file.
    for (std::uint32_t r = 0; r < headers_.size(); ++r) {
      if (!headers_[r]) {
        continue;
      }
      const std::pair<const char*, std::uint16_t> links[] = {{"prevreply", headers_[r]->prevreply},
                                                             {"nextreply", headers_[r]->nextreply}};
      for (const auto& [name, number] : links) {
        // Zero means no link. Numbers above 32767 cannot belong to a message, and the remaining
        // ones need a filled slot; a deleted message still fills its own.
        if (number != 0 && (number > 32767 || first[number] < 0)) {
          Add(ProblemKind::kMissingReply, kMsgHdrName,
              Place(r) + ": " + name + " #" + std::to_string(number) + " names no message");
        }
      }
    }
  }

  void CheckIndex() {
    const std::optional<std::vector<std::uint8_t>> data = ReadFile(kMsgIdxName);
    if (!data) {
      return;
    }
    const std::string name = Name(kMsgIdxName);
    const std::uint32_t count = Records(kMsgIdxName, name, data->size(), kMsgIdxSize);
    CheckCount(kMsgIdxName, name, count);
    // A wrong record count is reported once by CheckCount, and the records both files have are
    // still compared.
    for (std::uint32_t r = 0; r < std::min<std::size_t>(count, headers_.size()); ++r) {
      if (!headers_[r]) {
        continue;
      }
      const MsgHdr& h = *headers_[r];
      const MsgIdx entry =
          *DecodeMsgIdx(std::span<const std::uint8_t>(*data).subspan(std::size_t{r} * kMsgIdxSize));
      const std::string got =
          "#" + std::to_string(entry.msgnum) + " in folder " + std::to_string(entry.board);
      const std::string place = name + " record " + std::to_string(r);
      if (IsDeleted(h)) {
        // Any number of 0 or below marks a deleted entry.
        if (entry.msgnum > 0) {
          Add(ProblemKind::kIndexEntry, kMsgIdxName,
              place + ": " + got + ", but its header is deleted");
        }
      } else if (entry.msgnum != h.msgnum || entry.board != h.board) {
        Add(ProblemKind::kIndexEntry, kMsgIdxName,
            place + ": " + got + ", but its header is #" + std::to_string(h.msgnum) +
                " in folder " + std::to_string(h.board));
      }
    }
  }

  void CheckToIndex() {
    const std::optional<std::vector<std::uint8_t>> data = ReadFile(kMsgToIdxName);
    if (!data) {
      return;
    }
    const std::string name = Name(kMsgToIdxName);
    const std::uint32_t count = Records(kMsgToIdxName, name, data->size(), kMsgToIdxSize);
    CheckCount(kMsgToIdxName, name, count);
    for (std::uint32_t r = 0; r < std::min<std::size_t>(count, headers_.size()); ++r) {
      const std::span<const std::uint8_t> raw = std::span<const std::uint8_t>(*data).subspan(
          std::size_t{r} * kMsgToIdxSize, kMsgToIdxSize);
      const std::string place = name + " record " + std::to_string(r);
      // Tested before the header is looked up, as it concerns the index record alone and holds
      // even when the header could not be read.
      if (raw[toidx::kName] > toidx::kNameMax) {
        Add(ProblemKind::kLengthOverField, kMsgToIdxName,
            place + ": name length " + std::to_string(raw[toidx::kName]) +
                " over its 35 characters");
      }
      if (!headers_[r]) {
        continue;
      }
      const std::string got = DecodeMsgToIdx(raw)->name;
      const std::string want = ToIdxName(*headers_[r]);
      if (got != want) {
        Add(ProblemKind::kToIndexName, kMsgToIdxName,
            place + ": " + Quoted(got) + ", but its header gives " + Quoted(want));
      }
    }
  }

  void CheckCount(std::string_view file, const std::string& name, std::uint32_t count) {
    // headers_ includes the slots of unreadable headers, so these do not cause a false difference.
    if (count != headers_.size()) {
      Add(ProblemKind::kRecordCount, file,
          name + ": " + std::to_string(count) + " records for " + std::to_string(headers_.size()) +
              " headers");
    }
  }

  void CheckInfo() {
    const std::optional<std::vector<std::uint8_t>> data = ReadFile(kMsgInfoName);
    if (!data) {
      return;
    }
    const std::string name = Name(kMsgInfoName);
    // Three counters and one for each of 200 folders, two bytes each, make the 406 bytes. A longer
    // file is reported and its first record still compared; a shorter one cannot be decoded, so
    // the check stops.
    if (data->size() != kMsgInfoSize) {
      Add(ProblemKind::kPartialRecord, kMsgInfoName,
          name + ": " + std::to_string(data->size()) + " bytes, not one 406-byte record");
      if (data->size() < kMsgInfoSize) {
        return;
      }
    }
    const MsgInfo got = *DecodeMsgInfo(*data);
    const MsgInfo& want = images_.info;
    // The last argument is the phrase that leads up to the expected value, as in "low 3, but the
    // first header's number is 1".
    auto compare = [&](const std::string& counter, std::uint16_t have, std::uint16_t should,
                       const std::string& because) {
      if (have != should) {
        Add(ProblemKind::kInfoCounter, kMsgInfoName,
            name + ": " + counter + " " + std::to_string(have) + ", but " + because + " " +
                std::to_string(should));
      }
    };
    // Low is expected to be the number of the first header, which need not be the smallest one.
    compare("low", got.low, want.low, "the first header's number is");
    compare("high", got.high, want.high, "the largest number is");
    compare("total", got.total, want.total, "the messages not deleted are");
    for (int b = 1; b <= kFolderCount; ++b) {
      compare("folder " + std::to_string(b), got.Count(b), want.Count(b),
              "its messages not deleted are");
    }
  }

  FileSystem& fs_;
  std::string dir_;
  std::string hdr_name_;
  std::string txt_name_;
  std::vector<std::optional<MsgHdr>> headers_;
  // Same index as headers_. Unreadable records hold zeros here and are skipped by way of their
  // empty header.
  std::vector<MsgHdrBytes> raw_;
  IndexImages images_;
  CheckReport report_;
};

}  // namespace

// Judges by kind alone: these four are disagreements between an index file and the headers.
// Missing or partial files depend on which file it is, so NeedsRebuild settles those. A new kind
// counts as not mended until it is listed.
bool RebuildMends(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kRecordCount:
    case ProblemKind::kIndexEntry:
    case ProblemKind::kToIndexName:
    case ProblemKind::kInfoCounter:
      return true;
    default:
      return false;
  }
}

bool CheckReport::Has(ProblemKind kind) const {
  return std::any_of(problems.begin(), problems.end(),
                     [kind](const Problem& p) { return p.kind == kind; });
}

// A partial record in the index file asks for a rebuild, the same kind in the header file does
// not. An unreadable base has no problems listed and gives false.
bool CheckReport::NeedsRebuild() const {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) {
    // A missing or broken index file is mended too; the headers and texts
    // are never changed.
    const bool index_file =
        p.file == kMsgIdxName || p.file == kMsgToIdxName || p.file == kMsgInfoName;
    return RebuildMends(p.kind) || index_file;
  });
}

// One line per problem in the order found. A readable base without problems gives an empty string.
std::string CheckReport::Text() const {
  if (!readable) {
    return unreadable + "\n";
  }
  std::string out;
  for (const Problem& p : problems) {
    out += p.text + "\n";
  }
  return out;
}

// The checker lives for this call alone and Run returns the report by value, so the result does
// not depend on fs afterwards.
CheckReport CheckBase(FileSystem& fs, const std::string& base_dir) {
  return Checker(fs, base_dir).Run();
}

}  // namespace tessel::check
