/*
 * Index files are written to a temporary directory, loaded into a MsgList and checked for order,
 * numbers and flags. Fast reading keeps the file order, while slow reading, asked for or forced by
 * size, sorts by number. After a load, CheckDeletedEntries and AppendNewMessages bring the list up
 * to date from an open header file, and both are tested against hand-made headers. The last tests
 * draw the loading display on a headless screen and read back its cells.
 */
#include "msgbase/list_load.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/fake_files.h"
#include "platform/headless.h"
#include "tests/msgbase/test_base.h"
#include "ui/screen.h"

namespace tessel {
namespace {

using testing::Header;
using testing::TempDir;
using testing::WriteHeaders;
using testing::WriteIndex;

// Pairs are message number and folder. Numbers run from 1 to n and folders cycle through 1 to 5,
// so entry i belongs to record i.
std::vector<std::pair<int, int>> Entries(int n) {
  std::vector<std::pair<int, int>> e;
  for (int i = 0; i < n; ++i) {
    e.emplace_back(i + 1, 1 + i % 5);
  }
  return e;
}

// Follows the links rather than the storage, so the result shows the order a user would see.
std::vector<std::uint32_t> Recnos(const MsgList& list) {
  std::vector<std::uint32_t> out;
  for (NodeId id = list.first(); id != kNoNode; id = list.Next(id)) {
    out.push_back(list[id].recno);
  }
  return out;
}

// Keeps the last progress figures and the number of steps, enough to tell whether each record was
// reported and whether slow reading was chosen.
class CountingObserver : public LoadObserver {
 public:
  void Started(const std::string& path, std::uint32_t n, bool slow_reading) override {
    started_path = path;
    records = n;
    slow = slow_reading;
  }
  void Progress(std::uint32_t done, std::uint32_t total) override {
    ++steps;
    last_done = done;
    last_total = total;
  }
  std::string started_path;
  std::uint32_t records = 0;
  bool slow = false;
  int steps = 0;
  std::uint32_t last_done = 0;
  std::uint32_t last_total = 0;
};

TEST(LoadTest, RecordCountLimits) {
  // The table holds pointers into this string, so it must outlive the table.
  const std::string kTooFew = "The messagebase contains an insufficient number of messages.";
  const struct {
    std::size_t bytes;
    const char* expected;  // nullptr: loads
  } kCases[] = {
      {0, "The messagebase seems to contain nothing."},
      {2, "The messagebase seems to contain nothing."},  // less than one record
      {22 * 3, kTooFew.c_str()},
      {22 * 3 + 2, kTooFew.c_str()},  // a short tail is no record
      {23 * 3, nullptr},
      {23 * 3 + 1, nullptr},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < c.bytes; ++i) {
      // Every record becomes the bytes 1, 0, 0, that is number 1 in folder 0.
      data.push_back(i % 3 == 0 ? 1 : 0);
    }
    testing::WriteBytes(dir.File("MSGIDX.BBS"), data);
    MsgList list;
    Status st = LoadMsgList(RealFileSystem(), dir.path(), false, list);
    if (c.expected == nullptr) {
      EXPECT_TRUE(st.ok()) << c.bytes << ": " << st.message();
      EXPECT_EQ(list.count(), 23);
    } else {
      EXPECT_EQ(st.message(), c.expected) << c.bytes;
    }
  }
}

TEST(LoadTest, MissingIndexIsFatal) {
  TempDir dir;
  MsgList list;
  Status st = LoadMsgList(RealFileSystem(), dir.path(), false, list);
  EXPECT_EQ(st.message(), "Unable to open file " + dir.File("MSGIDX.BBS"));
}

TEST(LoadTest, CloseFailuresGiveTheirTexts) {
  TempDir dir;
  WriteIndex(dir.path(), Entries(30));
  const std::string path = dir.File("MSGIDX.BBS");
  // The number of closes let through before one fails. The first close and the second give
  // different texts, so the order in which the loader closes the index matters.
  const struct {
    int after;
    std::string expected;
  } kCases[] = {{0, "Unable to access file " + path}, {1, "Unable to close file " + path}};
  for (const auto& c : kCases) {
    FaultyFileSystem fs(RealFileSystem());
    fs.Fail(FileOp::kClose, path, c.after);
    MsgList list;
    EXPECT_EQ(LoadMsgList(fs, dir.path(), false, list).message(), c.expected);
  }
}

TEST(LoadTest, FastReadingKeepsFileOrderAndMarksDeletedEntries) {
  TempDir dir;
  auto entries = Entries(25);
  entries[3] = {900, 7};
  // Zero and negative numbers alike mark an entry as deleted, and the node's number becomes 0 in
  // each case. The other values must come through unchanged.
  entries[4] = {0, 2};
  entries[10] = {-1, 3};
  entries[11] = {-300, 4};
  WriteIndex(dir.path(), entries);
  MsgList list;
  CountingObserver seen;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list, &seen).ok());
  EXPECT_FALSE(seen.slow);
  // Progress is called once for each record, not once for each block read.
  EXPECT_EQ(seen.steps, 25);
  EXPECT_EQ(seen.last_done, 25u);
  std::vector<std::uint32_t> file_order(25);
  for (std::uint32_t i = 0; i < 25; ++i) {
    file_order[i] = i;
  }
  EXPECT_EQ(Recnos(list), file_order);
  EXPECT_EQ(list[3].msgnum, 900);
  EXPECT_EQ(list[3].board, 7);
  // Node ids follow the file order here, so id 4 is the entry of record 4.
  for (NodeId id : {4, 10, 11}) {
    EXPECT_EQ(list[id].msgnum, 0) << id;
  }
  EXPECT_TRUE(list.deleted_entries());
  EXPECT_EQ(list.current(), list.first());
  EXPECT_EQ(list.count(), 25);
  EXPECT_EQ(list.CountTags(), 0);
}

TEST(LoadTest, NoDeletedEntriesLeavesTheFlagClear) {
  TempDir dir;
  WriteIndex(dir.path(), Entries(23));
  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list).ok());
  EXPECT_FALSE(list.deleted_entries());
}

TEST(LoadTest, MoreThan21000RecordsAreReadSlowly) {
  // Only 21001 exceeds the limit, so these two sizes pin it exactly, although the caller did not
  // ask for slow reading.
  for (int n : {21000, 21001}) {
    TempDir dir;
    auto entries = Entries(n);
    // Reversed, the numbers fall from n to 1, so file order and sorted order have different first
    // nodes: number n for fast reading and number 1 for slow.
    std::reverse(entries.begin(), entries.end());
    WriteIndex(dir.path(), entries);
    MsgList list;
    CountingObserver seen;
    ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list, &seen).ok());
    EXPECT_EQ(seen.slow, n == 21001);
    EXPECT_EQ(list.count(), n);
    // Fast: file order, numbers falling; slow: numbers rising.
    EXPECT_EQ(list[list.first()].recno, n == 21001 ? static_cast<std::uint32_t>(n - 1) : 0u);
    EXPECT_EQ(list[list.first()].msgnum, n == 21001 ? 1 : n);
  }
}

TEST(LoadTest, SlowReadingGivesTheSortedInsertOrder) {
  TempDir dir;
  // The fixed seed makes the same entries in every run, so a failure can be repeated.
  std::mt19937 rng(3);
  std::vector<std::pair<int, int>> entries;
  for (int i = 0; i < 400; ++i) {
    const int r = static_cast<int>(rng() % 60);
    // A draw of 0 becomes -1 and draws 1 to 4 become 0, giving both kinds of deleted entry. With
    // 400 entries over so few numbers many are equal, so the order among equals is tested as well.
    entries.emplace_back(r < 5 ? (r == 0 ? -1 : 0) : r, 1);
  }
  WriteIndex(dir.path(), entries);
  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), true, list).ok());
  // The reference list is built by inserting the records one at a time in file order, with
  // negative numbers raised to 0 as the loader does.
  MsgList literal;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    MsgNode n;
    n.msgnum = static_cast<std::int16_t>(std::max(entries[i].first, 0));
    n.recno = i;
    literal.SortedInsert(n);
  }
  EXPECT_EQ(Recnos(list), Recnos(literal));
  EXPECT_TRUE(list.deleted_entries());
}

TEST(LoadTest, DeletedCheckGivesDeletedNodesTheirHeaderNumbers) {
  TempDir dir;
  std::vector<MsgHdr> headers;
  for (int i = 0; i < 24; ++i) {
    headers.push_back(Header(i + 1, 1));
  }
  headers[2].msgattr = kMsgDeleted;  // index says deleted, header too
  // The header decides: record 5 is deleted there and ends up with its header number 6, which it
  // already had, while record 7 is not deleted there and keeps the 0 from the index.
  headers[5].msgattr = kMsgDeleted;  // index not deleted, header deleted
  WriteHeaders(dir.path(), headers);
  auto entries = Entries(24);
  entries[2] = {-1, 1};
  entries[7] = {0, 1};  // index deleted, header not: keeps 0
  WriteIndex(dir.path(), entries);
  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), false, list).ok());
  HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  // The header file must be open by now, since the lost numbers are recovered from it.
  CheckDeletedEntries(list, hf);
  EXPECT_EQ(list[2].msgnum, 3);
  EXPECT_EQ(list[5].msgnum, 6);
  EXPECT_EQ(list[7].msgnum, 0);
  // The lookup by number must be updated too, or message 3 would be shown in the list but not
  // found.
  EXPECT_EQ(list.NodesWithNumber(3), (std::vector<NodeId>{2}));
  EXPECT_EQ(Recnos(list)[2], 2u);  // places kept
}

// The check compared node for node with the literal one (every node in
// list order gets its deleted header's number), for deleted entries first,
// last, in runs and everywhere, read fast and slowly; the number map must
// list each number's nodes in storage order as before.
TEST(LoadTest, DeletedCheckMatchesTheLiteralCheckNodeForNode) {
  constexpr int kRecords = 40;
  // Each pattern is a predicate on the record number and decides both the header's deleted flag
  // and the index entry.
  const std::vector<std::pair<const char*, std::function<bool(int)>>> patterns = {
      {"first", [](int r) { return r == 0; }},
      {"last", [](int r) { return r == kRecords - 1; }},
      {"runs", [](int r) { return (r >= 3 && r < 9) || (r >= 20 && r < 31); }},
      {"every other", [](int r) { return r % 2 == 1; }},
      {"all", [](int) { return true; }},
  };
  for (const auto& [name, deleted] : patterns) {
    for (const bool slow : {false, true}) {
      TempDir dir;
      std::vector<MsgHdr> headers;
      std::vector<std::pair<int, int>> entries;
      for (int r = 0; r < kRecords; ++r) {
        // Numbers out of file order, some shared, as bases renumbered by
        // hand have them.
        const int number = 1 + (r * 7) % 31;
        headers.push_back(Header(number, 1 + r % 3, deleted(r) ? kMsgDeleted : 0));
        // Deleted records alternate between the two index forms, 0 for every third record and -1
        // for the rest.
        entries.emplace_back(deleted(r) ? (r % 3 == 0 ? 0 : -1) : number, 1 + r % 3);
      }
      WriteHeaders(dir.path(), headers);
      WriteIndex(dir.path(), entries);
      MsgList list;
      ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), slow, list).ok());
      HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
      ASSERT_TRUE(hf.Open(false).ok());

      // The copy must be taken before CheckDeletedEntries runs, as that changes the list in place.
      std::vector<MsgNode> literal(list.size());
      for (NodeId id = 0; id < static_cast<NodeId>(list.size()); ++id) {
        literal[static_cast<std::size_t>(id)] = list[id];
      }
      for (NodeId id = list.first(); id != kNoNode; id = list.Next(id)) {
        auto header = hf.Read(list[id].recno);
        if (header && IsDeleted(*header)) {
          literal[static_cast<std::size_t>(id)].msgnum = header->msgnum;
        }
      }
      CheckDeletedEntries(list, hf);
      for (NodeId id = 0; id < static_cast<NodeId>(list.size()); ++id) {
        const MsgNode& want = literal[static_cast<std::size_t>(id)];
        const MsgNode& got = list[id];
        EXPECT_EQ(got.msgnum, want.msgnum) << name << " slow=" << slow << " node " << id;
        EXPECT_EQ(got.recno, want.recno) << name;
        // The links must be unchanged even after slow reading: a node keeps its place although its
        // recovered number no longer fits the sort order.
        EXPECT_EQ(got.next, want.next) << name;
        EXPECT_EQ(got.prev, want.prev) << name;
      }
      // The range goes one beyond the numbers in use at both ends. Number 0 must have no nodes
      // left, as each deleted record has a readable deleted header to take its number from.
      for (int number = 0; number <= 32; ++number) {
        std::vector<NodeId> stored;
        for (NodeId id = 0; id < static_cast<NodeId>(literal.size()); ++id) {
          if (literal[static_cast<std::size_t>(id)].msgnum == number)
            stored.push_back(id);
        }
        EXPECT_EQ(list.NodesWithNumber(static_cast<std::int16_t>(number)), stored)
            << name << " slow=" << slow << " number " << number;
      }
    }
  }
}

TEST(LoadTest, AppendNewMessagesTakesOnlyRecordsBeyondTheKnownOnes) {
  TempDir dir;
  std::vector<MsgHdr> headers;
  for (int i = 0; i < 23; ++i) {
    // Falling numbers make the sorted list end with record 0. Code that took the last node for the
    // highest record would then append known messages again.
    headers.push_back(Header(23 - i, 1));  // falling numbers
  }
  WriteHeaders(dir.path(), headers);
  std::vector<std::pair<int, int>> entries;
  for (const MsgHdr& h : headers) {
    entries.emplace_back(h.msgnum, h.board);
  }
  WriteIndex(dir.path(), entries);

  MsgList list;
  ASSERT_TRUE(LoadMsgList(RealFileSystem(), dir.path(), true, list).ok());
  ASSERT_EQ(list[list.last()].recno, 0u);  // sorted: the last node is record 0

  headers.push_back(Header(24, 7));
  headers.push_back(Header(25, 8, kMsgDeleted));
  headers.push_back(Header(26, 0));  // folder 0: appended, counted nowhere
  headers.push_back(Header(27, 7));
  auto bytes = testing::HeaderBytes(headers);
  // One missing byte makes message 27 an incomplete record, which must not be appended.
  bytes.resize(bytes.size() - 1);  // the last record is cut short
  testing::WriteBytes(dir.File("MSGHDR.BBS"), bytes);

  HeaderFile hf(RealFileSystem(), dir.File("MSGHDR.BBS"));
  ASSERT_TRUE(hf.Open(false).ok());
  MsgInfo info;
  // Of the four headers added, 24 and 26 count: 25 is deleted and 27 is cut short. The list grows
  // from 23 to 25 nodes.
  EXPECT_EQ(AppendNewMessages(list, hf, &info), 2);
  EXPECT_EQ(list.size(), 25u);
  EXPECT_EQ(list[list.last()].msgnum, 26);
  EXPECT_EQ(list.current(), list.last());
  EXPECT_EQ(list.count(), 23);  // count is the caller's
  EXPECT_EQ(info.Count(7), 1);
  EXPECT_EQ(info.Count(8), 0);
  // Nothing is appended twice.
  EXPECT_EQ(AppendNewMessages(list, hf, &info), 0);

  // A filtered list appends beyond the full list's highest record.
  MsgList filtered;
  // This list holds a single node, so its own highest record says nothing about what is new, and
  // the caller passes the limit. The full list's highest record leaves nothing to append; 22, the
  // last record of the first load, leaves the same two.
  filtered.Append(list[0]);
  EXPECT_EQ(AppendNewMessages(filtered, hf, nullptr, list.HighestRecno()), 0);
  EXPECT_EQ(AppendNewMessages(filtered, hf, nullptr, 22), 2);
}

TEST(LoadDisplayTest, FastBoxAndBar) {
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  // Fast reading shows no memory figure, so no callback is given.
  ScreenLoadDisplay shown(screen, nullptr);
  shown.Started("/b/MSGIDX.BBS", 160, false);
  EXPECT_EQ(display.Text(17).find("Reading /b/MSGIDX.BBS"), 29u);
  shown.Progress(1, 160);  // trunc(80/160) = 0: no bar yet
  EXPECT_EQ(screen.TextAt(1, 25, 1), " ");
  // The bar has trunc(80 * done / total) cells: 2 of 160 gives the first cell, and 160 of 160
  // fills all 80.
  shown.Progress(2, 160);
  EXPECT_EQ(static_cast<std::uint8_t>(screen.TextAt(1, 25, 1)[0]), 177);
  EXPECT_EQ(screen.TextAt(2, 25, 1), " ");
  shown.Progress(160, 160);
  screen.Present();
  EXPECT_EQ(display.Text(25), std::string(80, '\xB1'));
  EXPECT_EQ(display.Attr(80, 25), screen.colours().StatusHighlight);
}

TEST(LoadDisplayTest, SlowBoxShowsTheFreeMemory) {
  VirtualClock clock;
  HeadlessDisplay display;
  Screen screen(display, clock);
  // The callback's 42 appears padded to three digits, as 042.
  ScreenLoadDisplay shown(screen, [] { return std::uint64_t{42}; });
  const std::string path = "/base/MSGIDX.BBS";  // 16 characters: w = 41, x = 20
  shown.Started(path, 30000, true);
  shown.Progress(1, 30000);
  screen.Present();
  // The text has 9 + 16 + 12 = 37 characters. With two columns on either side the box is 41 wide
  // and spans columns 20 to 60, where the corners are looked for below.
  EXPECT_EQ(display.Text(20, 22, 37), "Checking /base/MSGIDX.BBS and sorting");
  EXPECT_EQ(display.Attr(22, 20), 0x17);
  EXPECT_EQ(display.Text(21, 32, 18), "[042 kb heap free]");
  EXPECT_EQ(static_cast<std::uint8_t>(display.Text(19, 20, 1)[0]), 0xDA);  // box corner
  EXPECT_EQ(static_cast<std::uint8_t>(display.Text(22, 60, 1)[0]), 0xD9);
}

}  // namespace
}  // namespace tessel
