/*
 * Builds the Context the view tests run on and fills it from a small message base written to the
 * test's directory. WriteBase() encodes the messages and hands their headers to WriteRawHeaders(),
 * which links the list and opens the header file. UseMonochrome() replaces the Context, so it
 * belongs before either of them.
 */
#include "viewer_fixture.h"

#include "msgbase/header_file.h"
#include "view/viewer.h"

namespace tessel::testing_view {

ViewerTest::ViewerTest() : HeadlessTest("tessel-view-") {
  NewContext();
}

void ViewerTest::UseMonochrome() {
  display_.monochrome = true;
  NewContext();
}

void ViewerTest::NewContext() {
  ctx_ = std::make_unique<Context>(fs_, system_, clock_, display_, input_);
  ctx_->settings.base_dir = dir_.string();
  ctx_->settings.address = NetAddress{2, 2490, 1, 0};
  ctx_->settings.folders.Set(1, "Netmail");
  ctx_->settings.folders.Set(2, "Local chat");
  ctx_->today = DayNumberOf(2026, 12, 20);
  ctx_->list_control = &list_;
}

// The records must be on disk before the file is opened. Without headers, current_header keeps its
// former value.
void ViewerTest::WriteRawHeaders(const std::vector<MsgHdrBytes>& headers) {
  small_base::WriteHeaderRecords(dir_.string(), headers);
  ctx_->list.BuildInOrder(small_base::NodesOfRecords(headers));
  ctx_->list.set_count(static_cast<std::int32_t>(headers.size()));
  ctx_->list.set_current(ctx_->list.first());
  ctx_->header_file = std::make_unique<HeaderFile>(fs_, HeaderFilePath(fs_, dir_.string()));
  ASSERT_TRUE(ctx_->header_file->Open(false).ok());
  if (!headers.empty())
    ctx_->current_header = DecodeMsgHdr(headers.front()).value();
}

void ViewerTest::WriteBase(std::vector<TestMessage> messages) {
  small_base::WriteSmallBase(dir_.string(), messages);
  std::vector<MsgHdrBytes> headers;
  for (const TestMessage& m : messages)
    headers.push_back(EncodeMsgHdr(m.header));
  // Comes after the loop, since the move empties messages.
  messages_ = std::move(messages);
  WriteRawHeaders(headers);
}

void ViewerTest::View(bool from_list) {
  try {
    ViewMessage(*ctx_, from_list);
  } catch (const ScriptExhausted&) {
  }
}

// Takes the row first, whereas Attr() takes the column first.
std::string ViewerTest::Text(int row, int col, int count) const {
  return ctx_->screen.live().RowText(row, col, count);
}

std::uint8_t ViewerTest::Attr(int col, int row) const {
  return ctx_->screen.live().At(col, row).attr;
}

}  // namespace tessel::testing_view
