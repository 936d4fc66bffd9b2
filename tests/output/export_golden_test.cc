// Whole exports of two messages (a netmail with its addresses, an echomail
// with control lines) compared byte for byte with approved files: plain text
// and Sprint, with the control lines shown and suppressed.
//
// A changed golden file is approved on purpose: run the test with
// TESSEL_UPDATE_GOLDEN=1 to write what the program now makes, then read the
// difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "print_fixture.h"

namespace tessel::testing_output {
namespace {

using namespace std::string_literals;

std::vector<TestMessage> TwoMessages() {
  MsgHdr netmail = LocalHeader(7);
  netmail.board = 1;
  netmail.msgattr = kMsgNetmail | kMsgPrivate | kMsgLocal;
  netmail.netattr = kNetCrash;
  netmail.whofrom = "joe sender";
  netmail.subject = "Re: Meeting on Friday";
  netmail.origzone = 2;
  netmail.orignet = 2490;
  netmail.orignode = 10;
  netmail.destzone = 2;
  netmail.destnet = 2490;
  netmail.destnode = 1;
  netmail.nextreply = 12345;
  const std::string netmail_text =
      "\x01INTL 2:2490/1 2:2490/10\r\x01" "FMPT 3\r"
      "Hello Ann,\r\rThe meeting is on Friday at 10:00 in the small room; bring the "
      "minutes of the last one, please.\r\r--- Joe\r";

  MsgHdr echo = LocalHeader(12345);
  echo.msgattr = kMsgReceived;
  echo.whofrom = "Ann Reader";
  echo.whoto = "All";
  echo.subject = "Kludges & co";
  echo.postdate = "12-31-90";
  echo.posttime = "23:59";
  echo.prevreply = 7;
  const std::string echo_text =
      "\x01MSGID: 2:2490/1 12345678\r\x01PID: Tessel\r"
      "Mail me at ann@example.org if anything in this rather long line of text is "
      "unclear - or call!\r"
      "Soft\x8D\nbreak and a NUL\x00 byte.\r\r"
      " * Origin: Somewhere (2:2490/1)\r"s;
  return {TestMessage{netmail, Blocks(netmail_text)},
          TestMessage{echo, Blocks(echo_text)}};
}

struct GoldenCase {
  const char* golden;   // file in tests/output/golden
  const char* name;     // output file name (".spr" makes Sprint)
  bool suppress;
};

class ExportGoldenTest : public PrintTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ExportGoldenTest, MatchesTheApprovedFile) {
  const GoldenCase& c = GetParam();
  WriteBase(TwoMessages());
  Tag({0, 1});
  ExportTo(c.name);
  input_.Key(key::kEnter).Char('y');
  if (c.suppress)
    input_.Key(key::kDown).Key(key::kDown).Key(key::kSpace);
  // Outside reply-linked order the Sprint subject carries the links.
  input_.Key(key::kEnd).Key(key::kSpace).Key(key::kEnter);
  Print();
  const std::string actual = FileText(c.name);

  const std::string golden = std::string(TESSEL_SOURCE_DIR) + "/tests/output/golden/" + c.golden;
  if (std::getenv("TESSEL_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in.good()) << golden;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << golden;
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ExportGoldenTest,
    ::testing::Values(GoldenCase{"plain.txt", "report.txt", false},
                      GoldenCase{"plain_suppressed.txt", "report.txt", true},
                      GoldenCase{"sprint.spr", "report.spr", false},
                      GoldenCase{"sprint_suppressed.spr", "report.spr", true}),
    [](const ::testing::TestParamInfo<GoldenCase>& param) {
      std::string name = param.param.golden;
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace tessel::testing_output
