// Search and replace in the real program: a To run replaces a name in every
// header that holds it and writes MSGTOIDX.BBS anew; both files are compared
// byte for byte with what the test computes, and nothing else is touched.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/e2e_support.h"

namespace tessel::e2e {
namespace {

std::string UpperAscii(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Every occurrence of `from` (in any case) replaced by `to`, as the test
// expects the program to do it in a name without accented letters.
std::string ReplacedName(const std::string& name, const std::string& from, const std::string& to) {
  std::string out = name;
  std::string upper = UpperAscii(name);
  const std::string wanted = UpperAscii(from);
  for (std::size_t at = upper.find(wanted); at != std::string::npos;
       at = upper.find(wanted, at + to.size())) {
    out.replace(at, from.size(), to);
    upper.replace(at, from.size(), UpperAscii(to));
  }
  return out;
}

std::string Bytes(const std::vector<MsgHdr>& headers) {
  std::string out;
  for (const MsgHdr& h : headers) {
    const MsgHdrBytes bytes = EncodeMsgHdr(h);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  return out;
}

std::string ToIndexBytes(const std::vector<MsgHdr>& headers) {
  std::string out;
  for (const MsgHdr& h : headers) {
    std::string name = h.whoto;
    if (h.msgattr & kMsgDeleted)
      name = "* Deleted *";
    if (h.msgattr & kMsgReceived)
      name = "* Received *";
    std::string record(36, '\0');
    record[0] = static_cast<char>(name.size());
    record.replace(1, name.size(), name);
    out += record;
  }
  return out;
}

class ReplaceE2eTest : public E2eTest {};

TEST_F(ReplaceE2eTest, ToRunReplacesTheNameEverywhereAndWritesMsgToIdx) {
  MakeBase();
  std::vector<MsgHdr> headers = BaseHeaders();
  // A person's name from the base (not "All"), in lower case as typed.
  auto named = std::find_if(headers.begin(), headers.end(), [](const MsgHdr& h) {
    return h.whoto != "All" && h.whoto.find(' ') != std::string::npos && h.whoto.size() > 8;
  });
  ASSERT_NE(named, headers.end());
  std::string search = named->whoto;
  std::transform(search.begin(), search.end(), search.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  const std::string replacement = "Henrietta Q. Replaced";
  std::vector<MsgHdr> expected = headers;
  int changed = 0;
  for (MsgHdr& h : expected) {
    if (UpperAscii(h.whoto).find(UpperAscii(search)) != std::string::npos) {
      h.whoto = ReplacedName(h.whoto, search, replacement).substr(0, 35);
      ++changed;
    }
  }
  ASSERT_GE(changed, 1);
  auto before = DirectorySnapshot(base_dir());

  auto shell = StartOnBase();
  shell->SendKeys("S");
  ASSERT_TRUE(shell->WaitFor("Enter item to search for")) << shell->Dump();
  shell->SendKeys("M-o");
  shell->SendKeys("C-y");
  shell->SendText(search);
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("earch only or search and")) << shell->Dump();
  shell->SendKeys("R");
  ASSERT_TRUE(shell->WaitFor("Replace with:")) << shell->Dump();
  shell->SendKeys("C-y");
  shell->SendText(replacement);
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("Confirm each exchange [y,N]?")) << shell->Dump();
  shell->SendKeys("Enter");
  const std::string count = changed == 1 ? "One message has been changed."
                                         : std::to_string(changed) + " messages have been changed.";
  ASSERT_TRUE(shell->WaitFor(count)) << shell->Dump();
  shell->SendKeys("Enter");
  ASSERT_TRUE(shell->WaitFor("MSGTOIDX.BBS [y,N]?")) << shell->Dump();
  shell->SendKeys("y");
  ASSERT_TRUE(shell->WaitFor("F10 Menu")) << shell->Dump();
  shell->SendKeys("M-x");
  ExpectShellRestored(*shell);

  auto after = DirectorySnapshot(base_dir());
  EXPECT_TRUE(after[base_dir() + "/MSGHDR.BBS"] == Bytes(expected)) << "MSGHDR.BBS differs";
  EXPECT_TRUE(after[base_dir() + "/MSGTOIDX.BBS"] == ToIndexBytes(expected))
      << "MSGTOIDX.BBS differs";
  // Nothing else of the base changed.
  for (const auto& [path, content] : before) {
    if (path.find("MSGHDR.BBS") == std::string::npos &&
        path.find("MSGTOIDX.BBS") == std::string::npos) {
      EXPECT_TRUE(after[path] == content) << path;
    }
  }
}

}  // namespace
}  // namespace tessel::e2e
