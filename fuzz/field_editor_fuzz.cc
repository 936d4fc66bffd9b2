// The input field editor on hostile keys and settings: the text never
// grows beyond the field, holds only characters it started with (in
// either case) or that may be typed, and the editing ends only with one of its terminators.
// Input: width, column, flags (bit 0: continue editing, bit 1: German key
// help, bit 2: names only), the start text's length, the start text, then
// the keys.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/system.h"
#include "ui/field_editor.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4)
    return 0;
  tessel::EditFieldOptions options;
  options.width = 1 + data[0] % tessel::kMaxFieldWidth;
  options.col = 1 + data[1] % (tessel::kScreenCols - options.width + 1);
  options.row = 1 + data[1] % 25;
  options.continue_edit = data[2] & 1;
  options.allowed = (data[2] & 4) ? tessel::NameCharacterSet(true) : tessel::KeySet::Range(32, 255);
  options.terminators = tessel::FormTerminators();
  options.terminators.Add(tessel::key::kEsc);
  const std::size_t start_len = std::min<std::size_t>(data[3], size - 4);
  std::string text(reinterpret_cast<const char*>(data + 4), start_len);
  const std::string start = text;

  tessel::VirtualClock clock;
  tessel::HeadlessDisplay display;
  tessel::ScriptedInput input(clock);
  tessel::Screen screen(display, clock);
  tessel::Keyboard keyboard(input, screen);
  tessel::CountryInfo country;
  country.country_code = (data[2] & 2) ? tessel::kGermanCountryCode : 1;
  for (std::size_t i = 4 + start_len; i < size; ++i)
    input.Key(data[i]);
  tessel::KeyCode end = 0;
  try {
    end = tessel::EditField(keyboard, country, text, options);
  } catch (const tessel::ScriptExhausted&) {
    return 0;
  }
  if (!options.terminators.Has(end))
    std::abort();
  if (text.size() > static_cast<std::size_t>(options.width) && text != start)
    std::abort();
  for (const char c : text) {
    // The case keys may turn a character of the start text into its other
    // case.
    const bool from_start = std::any_of(start.begin(), start.end(), [c](char s) {
      return s == c || tessel::UpperChar(s) == c || tessel::LowerChar(s) == c;
    });
    if (!options.allowed.Has(static_cast<tessel::KeyCode>(c)) && !from_start) {
      std::fprintf(stderr, "character %02X typed, not allowed\n", static_cast<unsigned char>(c));
      std::abort();
    }
  }
  return 0;
}
