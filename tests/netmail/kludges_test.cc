// The control lines of a new netmail: which lines a destination gets, the
// MSGID with its domain, and serials that never repeat.
#include "netmail/kludges.h"

#include <gtest/gtest.h>

#include <string>

namespace tessel {
namespace {

KludgeSource Own(NetAddress own) {
  KludgeSource s;
  s.own = own;
  return s;
}

TEST(KludgesTest, ZoneAndPointLinesFollowTheAddresses) {
  struct Case {
    NetAddress own;
    NetAddress dest;
    const char* lines;  // the lines before the MSGID
  } cases[] = {
      {{2, 240, 1, 0}, {2, 240, 7, 0}, ""},
      {{2, 240, 1, 0}, {1, 105, 42, 0}, "\x01INTL 1:105/42 2:240/1\r\n"},
      {{2, 240, 1, 5},
       {2, 240, 7, 0},
       "\x01"
       "FMPT 5\r\n"},
      {{2, 240, 1, 0}, {2, 240, 7, 3}, "\x01TOPT 3\r\n"},
      // INTL names nodes only; the points travel in their own lines.
      {{2, 240, 1, 5},
       {1, 105, 42, 3},
       "\x01INTL 1:105/42 2:240/1\r\n\x01"
       "FMPT 5\r\n\x01TOPT 3\r\n"},
  };
  for (const Case& c : cases) {
    const std::string text = WriteKludges(Own(c.own), c.dest, 0x6b27b530);
    EXPECT_EQ(text.substr(0, text.find("\x01MSGID: ")), c.lines) << AddressText(c.dest);
  }
}

TEST(KludgesTest, WholeControlBlock) {
  KludgeSource s = Own({2, 2490, 1, 0});
  s.tz = "cet-1cest";
  EXPECT_EQ(WriteKludges(s, {2, 2490, 7, 0}, 0x6b27b530),
            "\x01MSGID: 2:2490/1@fidonet 6b27b530\r\n"
            "\x01TZ: CET-1CEST\r\n"
            "\x01PID: tessel [2.25]\r\n");
  s.tz.clear();
  EXPECT_EQ(WriteKludges(s, {2, 2490, 7, 0}, 1),
            "\x01MSGID: 2:2490/1@fidonet 00000001\r\n"
            "\x01PID: tessel [2.25]\r\n");
}

TEST(KludgesTest, MsgIdDomainComesFromTheZoneAndTheConfiguredTable) {
  std::array<DomainEntry, kDomainCount> table{};
  EXPECT_EQ(MsgIdLine({2, 2490, 1, 0}, table, 0x10), "\x01MSGID: 2:2490/1@fidonet 00000010");
  EXPECT_EQ(MsgIdLine({10, 1, 2, 3}, table, 0x10), "\x01MSGID: 10:1/2.3 00000010");
  EXPECT_EQ(MsgIdDomain(46, table), "chatnet");
  EXPECT_EQ(MsgIdDomain(223, table), "treknet");
  EXPECT_EQ(MsgIdDomain(255, table), "fdnet");
  EXPECT_EQ(MsgIdDomain(256, table), "");

  table[3] = {2, "othernet"};
  table[7] = {2, "lastnet"};  // the last entry for the zone wins
  table[8] = {3, ""};         // an empty name removes the built-in one
  table[9] = {10, "tennet"};
  EXPECT_EQ(MsgIdDomain(2, table), "lastnet");
  EXPECT_EQ(MsgIdDomain(3, table), "");
  EXPECT_EQ(MsgIdLine({10, 1, 2, 0}, table, 0x10), "\x01MSGID: 10:1/2@tennet 00000010");
}

TEST(KludgesTest, SerialsCountSecondsAndNeverRepeat) {
  std::uint32_t last = 0;
  EXPECT_EQ(NextMsgIdSerial({2026, 12, 20, 10, 0, 0, 0, 0}, last), 0x6b27b530u);
  // Two netmails in one second.
  EXPECT_EQ(NextMsgIdSerial({2026, 12, 20, 10, 0, 0, 50, 0}, last), 0x6b27b531u);
  // A clock set back does not repeat an earlier identifier either.
  EXPECT_EQ(NextMsgIdSerial({2026, 12, 20, 9, 0, 0, 0, 0}, last), 0x6b27b532u);

  std::uint32_t fresh = 0;
  const std::uint32_t early = NextMsgIdSerial({1992, 3, 2, 0, 47, 44, 0, 0}, fresh);
  const std::uint32_t late = NextMsgIdSerial({1992, 3, 2, 19, 0, 0, 0, 0}, fresh);
  EXPECT_EQ(early, 0x29b18940u);
  EXPECT_EQ(late, 0x29b28940u);
}

}  // namespace
}  // namespace tessel
