/*
 * Sets up the scratch directory and the headless context a command test runs on. The constructors
 * prepare settings, log and clock, but the message list stays unfilled until WriteBase has written
 * the base and opened its header file. Tag and RunCommand then work on that same context, and
 * FileText reads back what the command wrote.
 */
#include "tests/support/command_fixture.h"

#include <random>

#include "msgbase/header_file.h"
#include "tests/support/file_contents.h"

namespace tessel::doubles {

HeadlessTest::HeadlessTest(const std::string& prefix) : fs_(RealFileSystem()) {
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() /
         (prefix + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
}

HeadlessTest::~HeadlessTest() {
  // The context owns the open header file, so it goes before the directory is removed. The
  // error_code form keeps a failed removal from throwing out of the destructor.
  ctx_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

CommandTest::CommandTest() : HeadlessTest("tessel-command-") {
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
  // Must name the same day as the clock set above; change both together.
  ctx_->today = DayNumberOf(2026, 12, 20);
  ctx_->log.path = path("tessel.log");
  ctx_->log.enabled = true;
  ctx_->log.usable = true;
  ctx_->print_layout = PrintLayout::From(s.printer);
  ctx_->list_control = &list_;
}

void CommandTest::WriteBase(std::vector<small_base::TestMessage> messages) {
  small_base::WriteSmallBase(dir_.string(), messages);
  std::vector<MsgHdrBytes> records;
  for (const small_base::TestMessage& m : messages)
    records.push_back(EncodeMsgHdr(m.header));
  ctx_->list.BuildInOrder(small_base::NodesOfRecords(records));
  ctx_->list.set_count(static_cast<std::int32_t>(records.size()));
  ctx_->list.set_current(ctx_->list.first());
  ctx_->header_file = std::make_unique<HeaderFile>(fs_, HeaderFilePath(fs_, dir_.string()));
  ASSERT_TRUE(ctx_->header_file->Open(false).ok());
}

void CommandTest::Tag(std::initializer_list<int> records) {
  for (int r : records)
    ctx_->list.SetTag(r, true);
}

void CommandTest::RunCommand(CommandFn command, KeyCode key) {
  CommandCall call{*ctx_, key};
  // Running out of keys counts as a normal end, so the test can check the state reached; other
  // exceptions pass through.
  try {
    command(call);
  } catch (const ScriptExhausted&) {
  }
}

std::string CommandTest::FileText(const std::string& name) const {
  // A slash anywhere means the name is used as it stands, so "sub/a.txt" is not looked up in the
  // test's directory.
  return testing::FileText(name.find('/') == std::string::npos ? path(name) : name);
}

}  // namespace tessel::doubles
