// The statistics screens: the folder chart in its two views, the hint or
// the question that leads to the verbose report, and the report's four
// views (names, subjects, hours, weekdays), each composed once and kept as
// an image the keys switch between.
#include "stats/folder_statistics.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/log.h"
#include "msgbase/header_reader.h"
#include "msgbase/name_rules.h"
#include "stats/folder_tally.h"
#include "ui/text.h"

namespace tessel {
namespace {

constexpr int kRanks = 10;
constexpr int kFirstRankRow = 8;
constexpr std::uint8_t kBarChar = 0xFE;
constexpr std::uint8_t kMonoBar = 0x70;
constexpr std::uint8_t kNameColour = 0x30;
constexpr std::uint8_t kTitleColour = 0x34;
constexpr std::uint8_t kWeekColour = 0x5F;
constexpr std::uint8_t kWeekBar = 0x5E;
constexpr std::uint8_t kMonoWeekColour = 0x07;
// Bars start at column 11: 34 columns end at 44, before the names at 46, while the percentage view
// drops the names and runs 65 columns, up to 75.
constexpr int kNumbersBarMax = 34;
constexpr int kPercentBarMax = 65;
constexpr int kHoursBarMax = 53;
constexpr int kWeekBarMax = 16;
constexpr std::size_t kSubjectShownMax = 58;
// 53 characters and the six of " [...]" make 59, as long as a subject of 58 with its trailing
// blank; from column 9 both end at 67, just before the percentage.
constexpr std::size_t kSubjectCutTo = 53;
constexpr int kHintWaitSteps = 20;

constexpr std::array<std::uint8_t, kRanks> kRankColours = {0x3C, 0x3E, 0x3D, 0x3B, 0x3A,
                                                          0x39, 0x34, 0x35, 0x37, 0x30};
// Starts with "two" because Heading words a single entry differently; the index is the count less
// 2.
constexpr std::array<std::string_view, kRanks - 1> kNumberWords = {
    "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
// The blanks at index 2 and 8 are places for the country's time separator, which DrawHours fills
// in.
constexpr std::array<std::string_view, kPeriods> kPeriodLabels = {
    " 0 00- 1 59", " 2 00- 3 59", " 4 00- 5 59", " 6 00- 7 59", " 8 00- 9 59", "10 00-11 59",
    "12 00-13 59", "14 00-15 59", "16 00-17 59", "18 00-19 59", "20 00-21 59", "22 00-23 59"};
// The week chart's rows, Monday first, with their weekday counters
// (Sunday is 0).
struct WeekRow {
  std::string_view name;
  int weekday;
};
constexpr std::array<WeekRow, kWeekdays> kWeekRows = {{{"Monday", 1},
                                                       {"Tuesday", 2},
                                                       {"Wednesday", 3},
                                                       {"Thursday", 4},
                                                       {"Friday", 5},
                                                       {"Saturday", 6},
                                                       {"Sunday", 0}}};

// A number wider than width is not cut: 123456 in 5 columns still takes six.
std::string RightAligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// The length of a bar: count * longest / largest with the fraction dropped;
// none without a largest count.
int BarLength(long count, long largest, int longest) {
  if (largest <= 0 || count <= 0)
    return 0;
  // 17 of 40 at 34 columns gives 14.45, so 14; 1 of 100 gives 0 and no bar. Working in double
  // keeps the product from overflowing a long.
  return static_cast<int>(static_cast<double>(count) * longest / static_cast<double>(largest));
}

// The heading of a ranking of k shown entries; empty for none.
std::string Heading(int shown, int folder, std::string_view only_one, std::string_view most) {
  if (shown <= 0)
    return "";
  if (shown == 1)
    return std::string(only_one) + std::to_string(folder);
  // Valid for 2 to 10 entries: 3 picks index 1, "three"; a larger count would read past the table.
  return "The " + std::string(kNumberWords[static_cast<std::size_t>(shown - 2)]) + " " +
         std::string(most);
}

// The texts of a ranking's view.
struct RankingTexts {
  std::string_view only_one;  // heading of one entry, the folder number behind it
  std::string_view most;      // heading of more, behind "The <number> "
  int status_col;
  std::string_view status;  // row 25, with "~" marks
};

// Paints each view on the screen once, saves it as a ScreenBuffer and switches by restoring
// images. Later views are built on earlier images, so the order of the drawing calls matters.
class Statistics {
 public:
  Statistics(Context& ctx, const MsgInfo& info)
      : ctx_(ctx), screen_(ctx.screen), c_(ctx.colours()), info_(info) {}

  void Run() {
    const ScreenBuffer before = screen_.SaveScreen();
    ranking_ = RankFolders(info_, ctx_.settings.folders);
    // The percentage view divides by total_, so it is summed before DrawChart.
    for (const FolderEntry& e : ranking_)
      total_ += e.count;
    DrawChart();
    // DrawChart ends with the percentage view on the screen, while the numbers are to be seen
    // first.
    screen_.RestoreScreen(numbers_);
    SwitchViews('P', percentages_, 'N', numbers_);
    const int folder = ctx_.selected_folder;
    // The question needs a selected folder and at least one tag; otherwise the hint tells how to
    // get there. Answering no shows neither report nor hint.
    if (ValidFolder(folder) && ctx_.list.CountTags() > 0) {
      if (ctx_.keyboard.AskYesNo("Create verbose overview for the selected folder [Y,n]?", true) ==
          Answer::kYes) {
        VerboseReport(folder);
      }
    } else {
      Hint();
    }
    screen_.RestoreScreen(before);
  }

 private:
  std::uint8_t Bar(std::uint8_t colour) const { return ctx_.monochrome() ? kMonoBar : colour; }

  void StatusLine(int col, std::string_view marked) {
    screen_.ClearMessageLine();
    screen_.WriteMarked(col, kScreenRows, marked, c_.StatusHighlight, c_.StatusColour);
  }

  void DrawBar(int col, int row, int length, std::uint8_t attr) {
    // A length of 0 would give an area that ends one column before its start.
    if (length > 0)
      screen_.FillArea(col, row, col + length - 1, row, kBarChar, attr);
  }

  // Shows one image or the other on their keys until another key comes.
  void SwitchViews(KeyCode first_key, const ScreenBuffer& first, KeyCode second_key,
                   const ScreenBuffer& second) {
    // The key that ends the loop is used up here. The test for extended keeps a function or Alt
    // key with the same code from being taken for a letter.
    for (;;) {
      const KeyRead key = ctx_.keyboard.ReadKeyFromSet(KeySet::All());
      if (!key.extended && key.code == first_key) {
        screen_.RestoreScreen(first);
      } else if (!key.extended && key.code == second_key) {
        screen_.RestoreScreen(second);
      } else {
        return;
      }
    }
  }

  void DrawChart() {
    screen_.set_text_colour(c_.DialogColour);
    screen_.DrawBox(3, 5, 77, 18, true);
    screen_.WriteAt(11, 6, "Contents of the ten biggest echomail folders", c_.DialogColour);
    screen_.FillArea(5, 7, 75, 7, 0xC4, c_.DialogColour);
    // The first entry is taken as the highest count and gets the full bar; if ranking_ were not
    // sorted downwards, a later bar would outgrow its columns.
    const long largest = ranking_[0].count;
    for (int r = 0; r < kRanks; ++r) {
      const FolderEntry& e = ranking_[static_cast<std::size_t>(r)];
      const int row = kFirstRankRow + r;
      screen_.WriteAt(5, row, RightAligned(e.count, 5), c_.DialogColour);
      DrawBar(11, row, BarLength(e.count, largest, kNumbersBarMax),
              Bar(kRankColours[static_cast<std::size_t>(r)]));
      // Undefined folders share one name, so the number tells them apart.
      std::string name = e.name;
      if (name == kUndefinedFolder)
        name += " [" + std::to_string(e.folder) + "]";
      screen_.WriteAt(46, row, name, c_.DialogColour);
    }
    numbers_ = screen_.SaveScreen();
    StatusLine(15, "Press \"~P~\" for percentage, any other key to continue.");
    // Saved now, because the percentage view is painted over the same rows.
    const ScreenBuffer numbers_with_help = screen_.SaveScreen();

    for (int r = 0; r < kRanks; ++r) {
      const FolderEntry& e = ranking_[static_cast<std::size_t>(r)];
      const int row = kFirstRankRow + r;
      // Clears bar and name together, since the longest percentage bar needs the name columns too.
      screen_.FillArea(11, row, 75, row, ' ', c_.DialogColour);
      // An empty folder keeps its 0 from the numbers view; when total_ is 0 every row leaves here,
      // so nothing is divided by it.
      if (e.count == 0)
        continue;
      screen_.WriteAt(5, row, PercentText(e.count, total_, 4) + "%", c_.DialogColour);
      DrawBar(11, row, BarLength(e.count, largest, kPercentBarMax),
              Bar(kRankColours[static_cast<std::size_t>(r)]));
    }
    StatusLine(13, "Press \"~N~\" for actual numbers, any other key to continue.");
    percentages_ = screen_.SaveScreen();
    numbers_ = numbers_with_help;
  }

  void Hint() {
    screen_.FillArea(1, 24, kScreenCols, kScreenRows, ' ', c_.StatusColour);
    screen_.WriteMarked(12, 24, "~Hint~: press \"~T~\" for the tag menu, select a message folder.",
                        c_.StatusHighlight, c_.StatusColour);
    screen_.WriteMarked(18, kScreenRows, "Then use ~Alt~-~S~ for a verbose overview of this folder.",
                        c_.StatusHighlight, c_.StatusColour);
    ctx_.keyboard.WaitForKey(kHintWaitSteps);
  }

  FolderTally TallyFolder(int folder) {
    FolderTally tally;
    // Without an open header file the tally stays empty and the report shows no entries.
    if (ctx_.header_file == nullptr || !ctx_.header_file->is_open())
      return tally;
    HeaderReader reader(*ctx_.header_file);
    const MsgList& list = ctx_.list;
    for (NodeId n = list.first(); n != kNoNode; n = list.Next(n)) {
      // The board number is held in the list, so headers of other folders are not read from the
      // file here.
      if (list[n].board != folder)
        continue;
      // Unreadable headers are left out, and so are deleted messages: the
      // folder's count they are measured against does not hold them.
      Result<MsgHdr> header = reader.Read(list[n].recno);
      if (header && !IsDeleted(*header))
        tally.Add(*header);
    }
    return tally;
  }

  // The view of a ranking on the report's frame: its first ten entries,
  // the heading for as many as are shown, the keys on row 25.
  template <typename TextOf>
  ScreenBuffer RankingView(const ScreenBuffer& frame, const std::vector<CountTable::Entry>& ranked,
                           long messages, const TextOf& text_of, const RankingTexts& texts,
                           int folder) {
    // Starting from the frame image removes what the previous view wrote.
    screen_.RestoreScreen(frame);
    int shown = 0;
    for (int r = 0; r < kRanks; ++r) {
      const int row = kFirstRankRow + r;
      // A missing, empty or zero entry ends up as a blank row, which also wipes the dots of the
      // frame.
      const bool present = r < static_cast<int>(ranked.size()) &&
                           !ranked[static_cast<std::size_t>(r)].text.empty() &&
                           ranked[static_cast<std::size_t>(r)].count != 0;
      if (!present) {
        screen_.FillArea(5, row, 75, row, ' ', c_.DialogColour);
        continue;
      }
      const CountTable::Entry& e = ranked[static_cast<std::size_t>(r)];
      ++shown;
      screen_.WriteAt(4, row, RightAligned(e.count, 4) + " ", c_.DialogColour);
      // The text is written over the dots of the frame, and its trailing blank parts it from them.
      screen_.WriteAt(9, row, text_of(e.text), ctx_.monochrome() ? kMonoBar : kNameColour);
      screen_.WriteAt(68, row, " [" + PercentText(e.count, messages, 4) + "%]", c_.DialogColour);
    }
    // Written after the loop, as the wording depends on how many rows were filled.
    screen_.WriteAt(9, 6, Heading(shown, folder, texts.only_one, texts.most), c_.DialogColour);
    StatusLine(texts.status_col, texts.status);
    return screen_.SaveScreen();
  }

  void VerboseReport(int folder) {
    const std::string& name = ctx_.settings.folders.Name(folder);
    // The folder's count from info_ is the 100% of every view below, not the number of headers
    // read.
    const long messages = info_.Count(folder);
    screen_.RestoreScreen(numbers_);
    screen_.ShowMessage("Please wait while analyzing the messages...");
    // Puts the message on the display before the long walk through the headers begins.
    screen_.Present();
    const FolderTally tally = TallyFolder(folder);

    screen_.RestoreScreen(numbers_);
    screen_.FillArea(5, 6, 75, 6, ' ', c_.DialogColour);
    for (int row = kFirstRankRow; row < kFirstRankRow + kRanks; ++row)
      screen_.FillArea(5, row, 67, row, '.', c_.DialogColour);
    screen_.ClearMessageLine();
    // Makes the title end at column 76 whatever the name's length: with 10 letters it starts at
    // 63, the name covers 65 to 74 and the closing piece stands at 76, beside the corner at 77.
    const int title_col = 73 - static_cast<int>(name.size());
    screen_.WriteAt(title_col, 5, "\xB4 " + name + " \xC3", c_.DialogColour);
    if (!ctx_.monochrome()) {
      screen_.SetAttributes(title_col + 2, title_col + 1 + static_cast<int>(name.size()), 5,
                            kTitleColour);
    }
    const ScreenBuffer frame = screen_.SaveScreen();

    const ScreenBuffer names = RankingView(
        frame, tally.names.Ranked(), messages,
        [](const std::string& text) { return NormalisedName(text) + " "; },
        RankingTexts{"The only one user name found in folder #",
                     "most frequently encountered user names", 12,
                     "Press \"~S~\" for message subjects, any other key to continue."},
        folder);
    const ScreenBuffer subjects = RankingView(
        frame, tally.subjects.Ranked(), messages,
        [](const std::string& text) {
          return text.size() > kSubjectShownMax ? text.substr(0, kSubjectCutTo) + " [...]"
                                                : text + " ";
        },
        RankingTexts{"The only one message subject found in folder #",
                     "most frequently used message subjects", 15,
                     "Press \"~U~\" for user names, any other key to continue."},
        folder);

    screen_.RestoreScreen(names);
    SwitchViews('S', subjects, 'U', names);

    // The subjects may have been shown last; the hour chart is always drawn over the names image.
    screen_.RestoreScreen(names);
    DrawHours(tally, messages);
    screen_.FillArea(1, 24, kScreenCols, kScreenRows, ' ', c_.StatusColour);
    screen_.WriteAt(17, 24, "Message posting frequency per day for folder #" + std::to_string(folder),
                    c_.StatusColour);
    screen_.WriteMarked(17, kScreenRows, "Press ~Alt~-~D~ for more information, [~esc~] to quit.",
                        c_.StatusHighlight, c_.StatusColour);
    const ScreenBuffer hours = screen_.SaveScreen();
    std::optional<ScreenBuffer> week;
    for (;;) {
      const KeyRead key = ctx_.keyboard.ReadKeyFromSet(KeySet::All());
      // Esc is the only way out: Alt-D shows the week, and any other key brings the hours back.
      if (!key.extended && key.code == key::kEsc)
        break;
      if (key.extended && key.code == key::kAltD) {
        if (!week) {
          screen_.RestoreScreen(hours);
          // The week box covers only part of the screen, so the hour chart stays visible around
          // it.
          DrawWeek(tally, messages, folder);
          week = screen_.SaveScreen();
        }
        screen_.RestoreScreen(*week);
      } else {
        screen_.RestoreScreen(hours);
      }
    }
    LogLine(ctx_, "- Created verbose statistical report for folder \"" + name + "\"");
  }

  void DrawHours(const FolderTally& tally, long messages) {
    const long largest = *std::max_element(tally.periods.begin(), tally.periods.end());
    for (int i = 0; i < kPeriods; ++i) {
      const int row = 6 + i;
      const long count = tally.periods[static_cast<std::size_t>(i)];
      // Up to the frame: a name's " [100.0%]" reaches column 76.
      screen_.FillArea(5, row, 76, row, ' ', c_.DialogColour);
      std::string label(kPeriodLabels[static_cast<std::size_t>(i)]);
      label[2] = ctx_.country.time_separator;
      label[8] = ctx_.country.time_separator;
      screen_.WriteAt(5, row, label, c_.DialogColour);
      DrawBar(17, row, BarLength(count, largest, kHoursBarMax), Bar(kNameColour));
      // Behind the longest bar (columns 17 to 69), with a blank between.
      screen_.WriteAt(71, row, PercentText(count, messages, 4) + "%", c_.DialogColour);
    }
  }

  void DrawWeek(const FolderTally& tally, long messages, int folder) {
    const std::uint8_t text = ctx_.monochrome() ? kMonoWeekColour : kWeekColour;
    screen_.set_text_colour(text);
    // Seven rows from 9 to 15 fill the box between its borders at 8 and 16.
    screen_.DrawBox(23, 8, 58, 16, true);
    const long largest = *std::max_element(tally.weekdays.begin(), tally.weekdays.end());
    for (std::size_t i = 0; i < kWeekRows.size(); ++i) {
      const int row = 9 + static_cast<int>(i);
      // The rows run from Monday but the counters from Sunday: the last row reads counter 0.
      const long count = tally.weekdays[static_cast<std::size_t>(kWeekRows[i].weekday)];
      std::string line(kWeekRows[i].name);
      // Padding to 31 puts the "%" at column 56; the number takes the five columns from 51 to 55,
      // and the bar's 16 columns from 35 end at 50.
      line.resize(31, ' ');
      screen_.WriteAt(25, row, line + "%", text);
      DrawBar(35, row, BarLength(count, largest, kWeekBarMax), Bar(kWeekBar));
      screen_.WriteAt(51, row, PercentText(count, messages, 5), text);
    }
    // One letter longer than the daily line it replaces, so nothing of that shows behind it.
    screen_.WriteAt(17, 24, "Message posting frequency per week for folder #" + std::to_string(folder),
                    c_.StatusColour);
    // The 48 blanks cover the daily view's key line, which is 48 characters long from column 17;
    // the new one is shorter and starts at 22.
    screen_.WriteAt(17, kScreenRows, std::string(48, ' '), c_.StatusColour);
    screen_.WriteMarked(22, kScreenRows, "Any key for last screen, [~esc~] to quit.",
                        c_.StatusHighlight, c_.StatusColour);
  }

  Context& ctx_;
  Screen& screen_;
  const ColourScheme& c_;
  // Held by value, so the counts stay the same while the views are composed, even if the list
  // control's own change.
  const MsgInfo info_;
  FolderRanking ranking_;
  long total_ = 0;
  ScreenBuffer numbers_;
  ScreenBuffer percentages_;
};

}  // namespace

void FolderStatisticsCommand(CommandCall& call) {
  Context& ctx = call.ctx;
  const MsgInfo* counts =
      ctx.list_control != nullptr ? ctx.list_control->FolderCounts() : nullptr;
  Statistics(ctx, counts != nullptr ? *counts : MsgInfo{}).Run();
}

}  // namespace tessel
