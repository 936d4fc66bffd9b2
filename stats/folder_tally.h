// The figures behind the statistics: the folders ranked by their message
// counts, and for one folder the most frequent names and subjects and the
// spread of its posting times over the hours of the day and the days of the
// week. Pure: the screens are drawn elsewhere.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/settings.h"
#include "msgbase/records.h"

namespace tessel {

struct FolderEntry {
  std::string name;  // cut to 30 characters
  int folder = 0;
  long count = 0;
};
using FolderRanking = std::array<FolderEntry, kFolderCount>;

// The 200 folders in folder order, then exchanged into ranks as the chart
// has always ranked them: an entry is swapped only with a later one that
// holds more messages, so equal counts do not keep their folder order.
FolderRanking RankFolders(const MsgInfo& info, const FolderNames& names);

// A table of up to 200 texts with their counts. Texts are compared by
// their upper-case forms; the form first stored is the one shown. When the
// table is full, a text that matches no entry replaces the last one.
class CountTable {
 public:
  static constexpr std::size_t kEntries = 200;

  struct Entry {
    std::string text;
    long count = 0;
  };

  // An empty text cannot be told from a free entry: it is not counted.
  void Count(std::string_view text);
  // The entries in use, the highest count first, equal counts in ascending
  // byte order of their texts.
  std::vector<Entry> Ranked() const;
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // upper-case text -> entry
};

// Two-hour periods of the day, and the days of the week Sunday first.
inline constexpr int kPeriods = 12;
inline constexpr int kWeekdays = 7;

struct FolderTally {
  std::array<long, kPeriods> periods{};
  std::array<long, kWeekdays> weekdays{};
  CountTable names;
  CountTable subjects;

  // Counts one header of the folder: its posting time (none past 23:59),
  // its weekday (none for a date that is no date), its subject without
  // reply junk, its sender, and its addressee unless that begins with ALL
  // or has no letter.
  void Add(const MsgHdr& header);
};

// count * 100 / total with one decimal, right-aligned in width places;
// 0.0 when there is no total.
std::string PercentText(long count, long total, int width);

}  // namespace tessel
