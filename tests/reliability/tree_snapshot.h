// Every file under a directory with its bytes, and what a run did to each
// one, so a run can be held to the files its command is meant to write.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tessel::reliability {

// Relative path ("base/MSGHDR.BBS") -> contents.
using TreeSnapshot = std::map<std::string, std::vector<std::uint8_t>>;

TreeSnapshot SnapshotTree(const std::string& dir);

// What happened to one file between two snapshots. Each kind is one bit,
// so a rule can allow several.
enum Change : unsigned {
  kCreated = 1u << 0,
  kRemoved = 1u << 1,
  kInPlace = 1u << 2,   // same size, other bytes
  kAppended = 1u << 3,  // the old contents, then more
  kRewritten = 1u << 4, // anything else (shorter, or changed and longer)
};
// Any change to an existing file.
inline constexpr unsigned kChanged = kInPlace | kAppended | kRewritten;

struct FileChange {
  std::string path;
  Change change;
};

// The files that differ, in path order.
std::vector<FileChange> CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after);

std::string ChangeName(Change change);

// The header records of MSGHDR.BBS bytes that differ between two versions
// of the same size.
std::vector<std::uint32_t> ChangedRecords(const std::vector<std::uint8_t>& before,
                                          const std::vector<std::uint8_t>& after,
                                          std::size_t record_size);

}  // namespace tessel::reliability
