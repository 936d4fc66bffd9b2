/*
 * Ranks the folders by message count and builds one folder's figures from its message headers.
 * FolderTally::Add is fed one header at a time and spreads it over the period and weekday counters
 * and the two CountTables; Ranked then gives a sorted copy, so counting may go on afterwards. In a
 * CountTable the entries and the index must change together, since the index holds positions in
 * the entries.
 */
#include "stats/folder_tally.h"

#include <algorithm>
#include <cstdio>

#include "msgbase/subject_junk.h"
#include "ui/dates.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr std::size_t kChartNameMax = 30;
constexpr int kMinutesPerPeriod = 120;
constexpr int kMinutesPerDay = 24 * 60;

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return UpperChar(c) != c || LowerChar(c) != c; });
}

// 0 (Sunday) .. 6 of a day number: 1 January 1901 was a Tuesday.
int WeekdayOfDay(DayNumber day) {
  // Remainders 0 to 4 become 2 to 6, while 5 and 6 wrap to 0 and 1, so a day number that is not
  // negative gives a valid index into weekdays.
  const int r = day % 7;
  return r < 5 ? r + 2 : r - 5;
}

}  // namespace

FolderRanking RankFolders(const MsgInfo& info, const FolderNames& names) {
  FolderRanking ranking;
  for (int folder = 1; folder <= kFolderCount; ++folder) {
    FolderEntry& e = ranking[static_cast<std::size_t>(folder - 1)];
    e.name = Cut(names.Name(folder), kChartNameMax);
    e.folder = folder;
    e.count = info.Count(folder);
  }
  // With counts 5, 5, 9 the first and third entries are exchanged, which leaves the first folder
  // behind the second although their counts are equal.
  for (std::size_t i = 0; i + 1 < ranking.size(); ++i) {
    for (std::size_t j = i + 1; j < ranking.size(); ++j) {
      if (ranking[i].count < ranking[j].count)
        std::swap(ranking[i], ranking[j]);
    }
  }
  return ranking;
}

void CountTable::Count(std::string_view text) {
  if (text.empty())
    return;
  std::string key = UpperText(text);
  if (auto found = index_.find(key); found != index_.end()) {
    ++entries_[found->second].count;
    return;
  }
  if (entries_.size() < kEntries) {
    // The index entry is made before the push, while size() is still the position the new entry
    // will get.
    index_.emplace(std::move(key), entries_.size());
    entries_.push_back(Entry{std::string(text), 1});
    return;
  }
  // Only the last position is reused, so the other positions in the index stay valid. The old key
  // must be erased before its text is overwritten, and the newcomer starts again at 1.
  Entry& last = entries_.back();
  index_.erase(UpperText(last.text));
  last = Entry{std::string(text), 1};
  index_.emplace(std::move(key), entries_.size() - 1);
}

std::vector<CountTable::Entry> CountTable::Ranked() const {
  std::vector<Entry> ranked = entries_;
  std::sort(ranked.begin(), ranked.end(), [](const Entry& a, const Entry& b) {
    if (a.count != b.count)
      return a.count > b.count;
    return a.text < b.text;
  });
  return ranked;
}

void FolderTally::Add(const MsgHdr& header) {
  const int minutes = TimeTextToMinutes(header.posttime);
  // The range check keeps the index within the twelve periods: 23:59 is minute 1439, and 1439 /
  // 120 gives 11.
  if (minutes >= 0 && minutes < kMinutesPerDay)
    ++periods[static_cast<std::size_t>(minutes / kMinutesPerPeriod)];
  if (const DayNumber day = HeaderDateToDayNumber(header.postdate); day != 0)
    ++weekdays[static_cast<std::size_t>(WeekdayOfDay(day))];

  subjects.Count(StripSubjectJunk(header.subject));
  names.Count(UpperText(header.whofrom));
  const std::string to = UpperText(header.whoto);
  if (to.rfind("ALL", 0) != 0 && HasLetter(to))
    names.Count(to);
}

std::string PercentText(long count, long total, int width) {
  const double percent = total > 0 ? static_cast<double>(count) * 100.0 / static_cast<double>(total)
                                   : 0.0;
  char text[32];
  std::snprintf(text, sizeof text, "%*.1f", width, percent);
  return text;
}

}  // namespace tessel
