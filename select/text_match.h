// The case rule of the searches: a text is found when the searched text,
// upper-cased by the program's own conversion (accented code page 437
// letters included), occurs anywhere in the upper-cased field. The test
// folds each byte as it compares, so a field or a text block is searched
// where it lies, without an upper-cased copy.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tessel {

class TextMatch {
 public:
  explicit TextMatch(std::string_view wanted);

  bool empty() const { return upper_.empty(); }
  const std::string& upper() const { return upper_; }
  // True when the wanted text occurs in text (an empty one occurs nowhere).
  bool In(std::span<const std::uint8_t> text) const;
  bool In(std::string_view text) const {
    return In({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  }

 private:
  std::string upper_;
  std::array<std::uint8_t, 256> fold_{};
  // How far the window may move when its last byte (folded) is this one.
  std::array<std::uint8_t, 256> shift_{};
};

}  // namespace tessel
