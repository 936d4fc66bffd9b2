#include "print_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "core/command.h"
#include "core/log.h"
#include "msgbase/header_file.h"
#include "output/print.h"
#include "ui/text.h"

namespace tessel::testing_output {

MsgHdr LocalHeader(std::int16_t msgnum) {
  MsgHdr h;
  h.msgnum = msgnum;
  h.board = 2;
  h.posttime = "09:05";
  h.postdate = "03-09-92";
  h.whofrom = "Joe Sender";
  h.whoto = "Ann Reader";
  h.subject = "Hello there";
  h.msgattr = kMsgLocal;
  return h;
}

PrintTest::PrintTest() : fs_(RealFileSystem()) {
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() /
         ("tessel-print-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  LocalDateTime now;
  now.year = 2026;
  now.month = 12;
  now.day = 20;
  now.hour = 10;
  clock_.Set(now);
  ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
  Settings& s = ctx_->settings;
  s.base_dir = dir_.string();
  s.folders.Set(1, "Netmail");
  s.folders.Set(2, "Local chat");
  s.print2file = false;
  ctx_->today = DayNumberOf(2026, 12, 20);
  ctx_->log.path = path("tessel.log");
  ctx_->log.enabled = true;
  ctx_->log.usable = true;
  ctx_->print_layout = PrintLayout::From(s.printer);
  ctx_->list_control = &list_;
}

PrintTest::~PrintTest() {
  ctx_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void PrintTest::WriteBase(std::vector<TestMessage> messages) {
  small_base::WriteSmallBase(dir_.string(), messages);
  std::vector<MsgHdrBytes> records;
  for (const TestMessage& m : messages)
    records.push_back(EncodeMsgHdr(m.header));
  ctx_->list.BuildInOrder(small_base::NodesOfRecords(records));
  ctx_->list.set_count(static_cast<std::int32_t>(records.size()));
  ctx_->list.set_current(ctx_->list.first());
  ctx_->header_file = std::make_unique<HeaderFile>(fs_, HeaderFilePath(fs_, dir_.string()));
  ASSERT_TRUE(ctx_->header_file->Open(false).ok());
}

void PrintTest::Tag(std::initializer_list<int> records) {
  for (int r : records)
    ctx_->list.SetTag(r, true);
}

void PrintTest::Print() {
  CommandCall call{*ctx_, key::kAltP};
  try {
    PrintMessagesCommand(call);
  } catch (const ScriptExhausted&) {
  }
}

void PrintTest::ExportTo(const std::string& name) {
  ctx_->settings.print2file = true;
  const bool relative = !name.empty() && name[0] != '/' && UpperText(name) != "PRN";
  ctx_->settings.printfile = relative ? path(name) : name;
}

std::string PrintTest::FileText(const std::string& name) const {
  std::ifstream in(name.find('/') == std::string::npos ? path(name) : name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string PrintTest::LogText() const {
  return FileText("tessel.log");
}

}  // namespace tessel::testing_output
