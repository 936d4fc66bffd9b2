// Drawing on the 80x25 cell screen: the live ScreenBuffer, the colour
// scheme, the primitives every Part draws with, the tilde markup, boxes with
// shadows, the message line, the progress bar and the cursor shapes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/screen_buffer.h"

namespace tessel {

// The ten attribute settings, fixed at start-up; the monochrome column
// replaces the colour one before anything is drawn.
struct ColourScheme {
  std::uint8_t AlertColour = 0x4F;
  std::uint8_t SpareColour = 0x31;
  std::uint8_t DialogColour = 0x31;
  std::uint8_t MarkColour = 0x07;
  std::uint8_t StatusColour = 0x70;
  std::uint8_t StatusHighlight = 0x74;
  std::uint8_t WorkAreaColour = 0x1F;
  std::uint8_t ListColour = 0x1E;
  std::uint8_t ViewerColour = 0x1F;
  std::uint8_t ViewerDimColour = 0x17;

  static ColourScheme Colour() { return ColourScheme{}; }
  static ColourScheme Monochrome();
};

// Fixed attributes used by name.
namespace attr {
inline constexpr std::uint8_t kWisdomMark = 0x1C;   // red question marks, tag mark
inline constexpr std::uint8_t kUnreadMark = 0x9C;   // blinking unread-mail mark
inline constexpr std::uint8_t kDeletedLine = 0x17;  // deleted lines, list during scans
inline constexpr std::uint8_t kMonoBar = 0x70;      // highlight bar, monochrome
inline constexpr std::uint8_t kUnavailable = 0x78;  // greyed menu items
inline constexpr std::uint8_t kFlash = 0x4F;        // flashing cells
inline constexpr std::uint8_t kEmphasis = 0x34;     // emphasised words in dialogs
}  // namespace attr

class Screen {
 public:
  Screen(Display& display, Clock& clock);

  ScreenBuffer& live() { return live_; }
  const ScreenBuffer& live() const { return live_; }
  bool monochrome() const { return monochrome_; }
  const ColourScheme& colours() const { return colours_; }
  Display& display() { return display_; }
  Clock& clock() { return clock_; }

  // The current text colour used by DrawBox and WriteMarked.
  std::uint8_t text_colour() const { return text_colour_; }
  void set_text_colour(std::uint8_t attr) { text_colour_ = attr; }

  void WriteAt(int col, int row, std::string_view text, std::uint8_t attr);
  static void WriteIntoImage(ScreenBuffer& image, int col, int row, std::string_view text,
                             std::uint8_t attr);
  void SetAttributes(int col1, int col2, int row, std::uint8_t attr);
  void SetBackground(int col1, int col2, int row, int colour);
  std::uint8_t AttributeAt(int col, int row) const;
  std::string TextAt(int col, int row, int count) const;
  void FillArea(int col1, int row1, int col2, int row2, std::uint8_t ch, std::uint8_t attr);
  void ScrollArea(int col1, int row1, int col2, int row2, int lines, std::uint8_t attr, bool down);
  void WriteMarked(int col, int row, std::string_view text, std::uint8_t highlight,
                   std::uint8_t normal);
  // The same centred on the row.
  void WriteMarkedCentred(int row, std::string_view text, std::uint8_t highlight,
                          std::uint8_t normal);
  // Cells a marked text takes (its "~" marks take none).
  static int MarkedWidth(std::string_view text);
  void DrawBox(int col1, int row1, int col2, int row2, bool shadow);
  // A dialog's box with its shadow in attr; the text colour stays.
  void DrawDialogBox(int col1, int row1, int col2, int row2, std::uint8_t attr);
  void ShowMessage(std::string_view text);
  void ClearMessageLine();
  void ShowBoxMessage(std::string_view text);
  void FlashCells(int col1, int col2, int row);
  // Rows 2 to 24 in the deleted-line colour: the list stands back behind a
  // scan, a walk over the tagged messages or the header screen.
  void GreyListRows();
  // The progress bar on row 25; ProgressStep also presents (throttled), as
  // it runs inside long scans that do not wait. total > 0.
  void ProgressFrame();
  void ProgressStep(long done, long total);

  void HideCursor();
  void BlockCursor(int col, int row);  // shown at that cell while editing
  void RestoreCursor();                // the shape found at start (hidden)

  ScreenBuffer SaveScreen() const { return live_; }
  void RestoreScreen(const ScreenBuffer& image) { live_ = image; }

  // Sends the live buffer to the display now (before every wait).
  void Present();
  // During long scans: presents at most every ~30 ms.
  void PresentThrottled();

 private:
  Display& display_;
  Clock& clock_;
  ScreenBuffer live_;
  bool monochrome_;
  ColourScheme colours_;
  std::uint8_t text_colour_ = 0x07;
  std::uint64_t last_present_ms_ = 0;
  // What the progress bar shows since ProgressFrame (-1: nothing yet).
  long progress_percent_ = -1;
  long progress_bar_ = -1;
  bool presented_ = false;
};

}  // namespace tessel
