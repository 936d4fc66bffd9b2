/*
 * Reads a directory tree into memory and sorts the differences between two such readings into
 * kinds of change. SnapshotTree keys each file by its path relative to the root, and CompareTrees
 * pairs files by that key. ChangedRecords looks closer at a single file, turning differing bytes
 * into record numbers.
 */
#include "tests/reliability/tree_snapshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tessel::reliability {

TreeSnapshot SnapshotTree(const std::string& dir) {
  TreeSnapshot tree;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Directories get no entry, so creating an empty one does not show as a change.
    if (!it->is_regular_file())
      continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    tree[std::filesystem::relative(it->path(), dir).string()] = std::move(bytes);
  }
  return tree;
}

std::vector<FileChange> CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::vector<FileChange> changes;
  for (const auto& [path, old_bytes] : before) {
    const auto now = after.find(path);
    if (now == after.end()) {
      changes.push_back({path, kRemoved});
      continue;
    }
    const std::vector<std::uint8_t>& new_bytes = now->second;
    if (new_bytes == old_bytes)
      continue;
    // From 10 old bytes: 10 others are in place, 12 that begin with the old 10 are appended, and
    // 12 with an early byte altered, or only 8, stay rewritten.
    Change change = kRewritten;
    if (new_bytes.size() == old_bytes.size()) {
      change = kInPlace;
    } else if (new_bytes.size() > old_bytes.size() &&
               std::equal(old_bytes.begin(), old_bytes.end(), new_bytes.begin())) {
      change = kAppended;
    }
    changes.push_back({path, change});
  }
  for (const auto& [path, bytes] : after) {
    if (!before.contains(path))
      changes.push_back({path, kCreated});
  }
  // Removed and changed files come from the first loop, created ones from the second; sorting
  // merges them into path order.
  std::sort(changes.begin(), changes.end(),
            [](const FileChange& a, const FileChange& b) { return a.path < b.path; });
  return changes;
}

std::string ChangeName(Change change) {
  switch (change) {
    case kCreated:
      return "created";
    case kRemoved:
      return "removed";
    case kInPlace:
      return "changed in place";
    case kAppended:
      return "appended to";
    case kRewritten:
      return "rewritten";
  }
  return "?";
}

std::vector<std::uint32_t> ChangedRecords(const std::vector<std::uint8_t>& before,
                                          const std::vector<std::uint8_t>& after,
                                          std::size_t record_size) {
  std::vector<std::uint32_t> records;
  const std::size_t size = std::min(before.size(), after.size());
  // Offsets only rise, so comparing with the last record is enough to list each once. With records
  // of 10 bytes, differences at 3, 7 and 25 give 0 and 2. Bytes past the shorter version are not
  // compared.
  for (std::size_t at = 0; at < size; ++at) {
    const auto record = static_cast<std::uint32_t>(at / record_size);
    if (before[at] != after[at] && (records.empty() || records.back() != record))
      records.push_back(record);
  }
  return records;
}

}  // namespace tessel::reliability
